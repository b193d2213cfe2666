/*
 * Makes a clickable cell inside a grid row. On attach it registers with its row, sits to the right
 * of the row's previous last cell with the grid's horizontal spacing, takes the grid's item
 * height, and asks the grid to lay that row out again. On detach it unregisters from the row and
 * drops both links. Drawing fills its rect with the grid's pushed or hover color.
 */
#include "tovanui/GridViewCell.h"

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "tovanui/GridView.h"
#include "tovanui/GridViewRow.h"
#include "tovanui/GridViewRowTemplate.h"
#include "tovanui/ScrollArea.h"

#include "widgetDrawing.h"

namespace tovanui
{
	GridViewCell::GridViewCell(const qstr& name) :
		ButtonWidget<Container>(name), selectable(true), gridView(nullptr), row(nullptr)
	{
	}

	// The row and grid links are not copied; they are set again when the copy is attached.
	GridViewCell::GridViewCell(const GridViewCell& other) :
		ButtonWidget<Container>(other), selectable(other.selectable), gridView(nullptr), row(nullptr)
	{
	}

	GridViewCell::~GridViewCell()
	{
	}

	Object* GridViewCell::createInstance(const qstr& name)
	{
		return new GridViewCell(name);
	}

	GridViewCell* GridViewCell::clone()
	{
		return new GridViewCell(*this);
	}

	qstr GridViewCell::getClassName() const
	{
		return "GridViewCell";
	}

	qarray<PropertyDescription> GridViewCell::getPropertyDescriptions() const
	{
		// Shared by every cell and filled once, starting from Container's descriptions.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Container::getPropertyDescriptions();
			descriptions << PropertyDescription("selectable", PropertyDescription::BOOL);
		}
		return descriptions;
	}

	qstr GridViewCell::getProperty(const qstr& name)
	{
		if (name == "selectable")
		{
			// Written as "1" or "0".
			return (this->selectable ? "1" : "0");
		}
		return Container::getProperty(name);
	}

	bool GridViewCell::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "selectable")
		{
			this->selectable = value.toBool();
			return true;
		}
		return Container::setProperty(name, value);
	}

	void GridViewCell::notifyEvent(const qstr& type, EventArgs* args)
	{
		Container::notifyEvent(type, args);
		if (type == Event::AttachedToObject)
		{
			GridViewRow* parentRow = dynamic_cast<GridViewRow*>(this->parent);
			if (parentRow == nullptr)
			{
				// Under a ScrollArea the cell returns quietly with its links unchanged; any other
				// non-row parent clears them and logs an error.
				if (dynamic_cast<ScrollArea*>(this->parent) == nullptr)
				{
					this->gridView = nullptr;
					this->row = nullptr;
					qlog::errorf(logTag, "GridViewCell '%s' not attached to object of class GridViewRow!", this->name.c_str());
				}
				return;
			}
			this->row = parentRow;
			this->gridView = parentRow->getGridView();
			const qarray<GridViewCell*>& cells = parentRow->getCells();
			// Read before _addCell, so this is the cell that was last before this one, not this
			// cell.
			GridViewCell* previous = (cells.size() > 0 ? cells.back() : nullptr);
			parentRow->_addCell(this);
			// A row outside a grid has no spacing or height to give: the cell stays where it is.
			if (this->gridView == nullptr)
			{
				return;
			}
			// Example: a previous cell at x 0 with width 50 and spacing 4 puts this cell at x 54;
			// the first cell starts at 0.
			this->rect.x = (previous != nullptr ? previous->getX() + previous->getWidth() + this->gridView->getSpacingWidth() : 0.0f);
			this->rect.y = 0.0f;
			this->setHeight(this->gridView->getItemHeight());
			// Anchored left, right and top, so the height stays fixed while the width follows the
			// row.
			this->anchorLeft = true;
			this->anchorRight = true;
			this->anchorTop = true;
			this->anchorBottom = false;
			// The template row is not in the grid's row list, so only real rows are laid out
			// again.
			if (dynamic_cast<GridViewRowTemplate*>(parentRow) == nullptr)
			{
				this->gridView->_updateItem(this->gridView->getRows().indexOf(parentRow));
			}
		}
		else if (type == Event::DetachedFromObject)
		{
			// Unregisters only while still parented to its own row.
			if (this->row != nullptr && this->parent == this->row)
			{
				this->row->_dropCell(this);
			}
			this->row = nullptr;
			this->gridView = nullptr;
		}
	}

	void GridViewCell::draw()
	{
		// A cell outside a grid draws nothing.
		if (this->gridView == nullptr)
		{
			return;
		}
		// Transparent unless pushed or hovered; pushed takes precedence over hovered.
		tovan::Color fill(0, 0, 0, 0);
		if (this->pushed)
		{
			fill = this->gridView->getPushedColor();
		}
		else if (this->hovered)
		{
			fill = this->gridView->getHoverColor();
		}
		fill *= inheritedColor(*this);
		// After tinting, a fully transparent fill is not drawn.
		if (fill.a > 0)
		{
			tovan::renderSystem->drawFilledRect(this->getDrawRect(), fill);
		}
	}
}
