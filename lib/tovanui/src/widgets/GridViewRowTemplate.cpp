/*
 * Makes a hidden, disabled row that a GridView keeps as its row template instead of listing it
 * among its rows. Attaching it to a grid registers it through _setRowTemplate, and detaching
 * clears that registration only while it is still the grid's template. A ScrollArea parent is
 * accepted without an error.
 */
#include "tovanui/GridViewRowTemplate.h"

#include <quarn/qlog.h>

#include "tovanui/Event.h"
#include "tovanui/GridView.h"
#include "tovanui/ScrollArea.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	GridViewRowTemplate::GridViewRowTemplate(const qstr& name) : GridViewRow(name)
	{
		// Starts hidden and disabled, and so does every copy.
		this->visible = false;
		this->enabled = false;
	}

	GridViewRowTemplate::GridViewRowTemplate(const GridViewRowTemplate& other) : GridViewRow(other)
	{
		this->visible = false;
		this->enabled = false;
	}

	GridViewRowTemplate::~GridViewRowTemplate()
	{
	}

	Object* GridViewRowTemplate::createInstance(const qstr& name)
	{
		return new GridViewRowTemplate(name);
	}

	GridViewRowTemplate* GridViewRowTemplate::clone()
	{
		return new GridViewRowTemplate(*this);
	}

	qstr GridViewRowTemplate::getClassName() const
	{
		return "GridViewRowTemplate";
	}

	void GridViewRowTemplate::notifyEvent(const qstr& type, EventArgs* args)
	{
		// Not a row of the grid: the row's joining is skipped.
		Container::notifyEvent(type, args);
		if (type == Event::AttachedToObject)
		{
			GridView* grid = dynamic_cast<GridView*>(this->parent);
			if (grid != nullptr)
			{
				this->gridView = grid;
				grid->_setRowTemplate(this);
			}
			else if (dynamic_cast<ScrollArea*>(this->parent) == nullptr)
			{
				this->gridView = nullptr;
				qlog::errorf(logTag, "GridViewRowTemplate '%s' not attached to object of class GridView!", this->name.c_str());
			}
		}
		else if (type == Event::DetachedFromObject)
		{
			// Checks that it is still the grid's child and still its template, so a newer template
			// is not cleared.
			if (this->gridView != nullptr && this->parent == this->gridView && this->gridView->getRowTemplate() == this)
			{
				this->gridView->_setRowTemplate(nullptr);
			}
			this->gridView = nullptr;
		}
	}

	// Does nothing and does not call the base update.
	void GridViewRowTemplate::update(float timeDelta)
	{
		(void)timeDelta;
	}
}
