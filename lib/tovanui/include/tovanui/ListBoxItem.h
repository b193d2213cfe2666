#pragma once
// One text row of a list box: a label with button behaviour that moves itself into the list's
// scroll area when attached under the list, draws its stripe or highlight behind its text and
// selects itself when clicked.

#include "tovanui/ButtonWidget.h"
#include "tovanui/Label.h"

namespace tovanui
{
	class ListBox;

	class ListBoxItem : public ButtonWidget<Label>
	{
	public:
		ListBoxItem(const qstr& name);
		// The label's copy, the button flags and the background colour; no list.
		ListBoxItem(const ListBoxItem& other);
		~ListBoxItem() override;

		static Object* createInstance(const qstr& name);

		ListBoxItem* clone() override;
		qstr getClassName() const override;
		// Joins the list when attached under it; leaves it when taken out of its scroll area.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// The stripe or highlight, then the label.
		void draw() override;

		// Whether the list's selected index names this item.
		bool isSelected() const;
		// Selects this item in its list.
		void select();

		ListBox* getListBox() const { return this->listBox; }
		// Hidden by its list while outside the view; only such a row is shown again by the list.
		bool isCulled() const { return this->culled; }
		void _setCulled(bool value) { this->culled = value; }
		tovan::Color getBackgroundColor() const { return this->background; }
		void setBackgroundColor(const tovan::Color& value) { this->background = value; }

	protected:
		ListBox* listBox;
		tovan::Color background;
		bool culled;

		void _clicked() override;
		bool _isOutOfView() const override;
	};
}
