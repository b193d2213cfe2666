#pragma once
// A selection container of text rows stacked one item height apart in its scroll area,
// striped with an even and an odd colour and highlighted by the hover, pushed and selected
// colours. Rows come from createItem or from a dataset placing ListBoxItems under the list.

#include <quarn/qarray.h>
#include <tovan/Color.h>

#include "tovanui/SelectionContainer.h"

namespace tovanui
{
	class ListBoxItem;

	class ListBox : public SelectionContainer
	{
	public:
		ListBox(const qstr& name);
		// The selection container's copy and both colours; no items.
		ListBox(const ListBox& other);
		~ListBox() override;

		static Object* createInstance(const qstr& name);

		ListBox* clone() override;
		qstr getClassName() const override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "even_color" and "odd_color", then the selection container's.
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;

		// Hides the rows outside the view (and shows them again as they come into it), so that
		// neither drawing nor the search for the object under the cursor visits them.
		void update(float timeDelta) override;
		void draw() override;
		int getItemCount() override;
		void _updateItems() override;
		void _updateItem(int index) override;
		// A new item at the index (clamped into the list; an empty name gets a generated one);
		// the selected row stays selected. Null, with an error line, before the list has its
		// scroll area.
		virtual ListBoxItem* createItem(int index, const qstr& name);

		const qarray<ListBoxItem*>& getItems() const { return this->items; }
		tovan::Color getEvenColor() const { return this->evenColor; }
		tovan::Color getOddColor() const { return this->oddColor; }

		// Called by an item joining the list: appended to the items, placed and styled.
		void _adoptItem(ListBoxItem* item);
		// Called by an item leaving the list: dropped from the items, the rest refitted.
		void _dropItem(ListBoxItem* item);

	protected:
		tovan::Color evenColor;
		tovan::Color oddColor;
		qarray<ListBoxItem*> items;

		// Hides the visible rows outside the view and shows the hidden ones that came back.
		void _cullItems();
	};
}
