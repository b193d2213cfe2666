#pragma once
// One row of a grid view: moves itself into the grid's scroll area when attached under the
// grid, and holds the cells placed in it left to right.

#include <quarn/qarray.h>

#include "tovanui/Container.h"

namespace tovanui
{
	class GridView;
	class GridViewCell;

	class GridViewRow : public Container
	{
	public:
		GridViewRow(const qstr& name);
		// No grid view and no cells.
		GridViewRow(const GridViewRow& other);
		~GridViewRow() override;

		static Object* createInstance(const qstr& name);

		GridViewRow* clone() override;
		qstr getClassName() const override;
		// Joins the grid when attached under it; leaves it when taken out of its scroll area.
		void notifyEvent(const qstr& type, EventArgs* args) override;

		GridView* getGridView() const { return this->gridView; }
		const qarray<GridViewCell*>& getCells() const { return this->cells; }
		// Called by the cells as they join and leave.
		void _addCell(GridViewCell* cell) { this->cells << cell; }
		void _dropCell(GridViewCell* cell) { this->cells.removeAll(cell); }

	protected:
		GridView* gridView;
		qarray<GridViewCell*> cells;
	};
}
