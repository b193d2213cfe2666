/*
 * Joins a GridView's row list when attached to a grid whose scroll area exists, and leaves it when
 * detached from a scroll area that belongs to that grid.
 */
#include "tovanui/GridViewRow.h"

#include <quarn/qlog.h>

#include "tovanui/Event.h"
#include "tovanui/GridView.h"
#include "tovanui/ScrollArea.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	GridViewRow::GridViewRow(const qstr& name) : Container(name), gridView(nullptr)
	{
	}

	GridViewRow::GridViewRow(const GridViewRow& other) : Container(other), gridView(nullptr)
	{
	}

	GridViewRow::~GridViewRow()
	{
	}

	Object* GridViewRow::createInstance(const qstr& name)
	{
		return new GridViewRow(name);
	}

	GridViewRow* GridViewRow::clone()
	{
		return new GridViewRow(*this);
	}

	qstr GridViewRow::getClassName() const
	{
		return "GridViewRow";
	}

	void GridViewRow::notifyEvent(const qstr& type, EventArgs* args)
	{
		Container::notifyEvent(type, args);
		if (type == Event::AttachedToObject)
		{
			GridView* grid = dynamic_cast<GridView*>(this->parent);
			// _adoptRow moves the row into the grid's scroll area, so a grid without one gets an
			// error and the link is left unchanged.
			if (grid != nullptr && grid->getScrollArea() != nullptr)
			{
				this->gridView = grid;
				grid->_adoptRow(this);
			}
			else if (grid != nullptr)
			{
				qlog::errorf(logTag, "GridViewRow '%s' cannot be reattached to ScrollArea of GridView '%s', ScrollArea does not exist!",
					this->name.c_str(), grid->getName().c_str());
			}
			else if (dynamic_cast<ScrollArea*>(this->parent) == nullptr)
			{
				this->gridView = nullptr;
				qlog::errorf(logTag, "GridViewRow '%s' not attached to object of class GridView!", this->name.c_str());
			}
		}
		else if (type == Event::DetachedFromObject)
		{
			// The area's parent is compared, not followed: while a dataset unloads the grid may be gone.
			if (this->gridView != nullptr && this->parent != nullptr && this->parent->getParent() == this->gridView &&
				dynamic_cast<ScrollArea*>(this->parent) != nullptr)
			{
				GridView* grid = this->gridView;
				// The link is cleared before _dropRow is called.
				this->gridView = nullptr;
				grid->_dropRow(this);
			}
		}
	}
}
