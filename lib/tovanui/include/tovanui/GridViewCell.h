#pragma once
// A cell of a grid view row: a container with button behaviour, placed after the row's
// previous cell when attached, drawn with the grid's hover and pushed colours. It fires the
// button events and never changes the grid's selection.

#include "tovanui/ButtonWidget.h"
#include "tovanui/Container.h"

namespace tovanui
{
	class GridView;
	class GridViewRow;

	class GridViewCell : public ButtonWidget<Container>
	{
	public:
		GridViewCell(const qstr& name);
		// The container's copy and the button flags; no grid view or row.
		GridViewCell(const GridViewCell& other);
		~GridViewCell() override;

		static Object* createInstance(const qstr& name);

		GridViewCell* clone() override;
		qstr getClassName() const override;
		// Joins the row when attached under it, and leaves it when detached.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "selectable" (kept and reported only), then the container's.
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		void draw() override;

		bool isSelectable() const { return this->selectable; }
		GridView* getGridView() const { return this->gridView; }
		GridViewRow* getRow() const { return this->row; }

	protected:
		bool selectable;
		GridView* gridView;
		GridViewRow* row;
	};
}
