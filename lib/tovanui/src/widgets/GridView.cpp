/*
 * Lays out a vertical list of rows inside a scroll area and exposes its colors and spacing as
 * string properties. Rows join through _adoptRow when attached and leave through _dropRow. Each
 * row's y is its index times (spacingHeight + itemHeight), and _fitRows sizes the scroll area to
 * the total height. Changing either spacing lays every row out again. Removals are reported to the
 * selection logic by index.
 */
#include "tovanui/GridView.h"

#include <math.h>

#include "tovanui/Event.h"
#include "tovanui/GridViewRow.h"
#include "tovanui/ScrollArea.h"

namespace tovanui
{
	GridView::GridView(const qstr& name) :
		SelectionContainer(name), evenColor(0, 0, 0, 128), oddColor(63, 63, 63, 128), spacingWidth(4.0f),
		spacingHeight(4.0f), rowTemplate(nullptr)
	{
	}

	// The copy does not take the source's row template; it starts with none.
	GridView::GridView(const GridView& other) :
		SelectionContainer(other), evenColor(other.evenColor), oddColor(other.oddColor),
		spacingWidth(other.spacingWidth), spacingHeight(other.spacingHeight), rowTemplate(nullptr)
	{
	}

	GridView::~GridView()
	{
	}

	Object* GridView::createInstance(const qstr& name)
	{
		return new GridView(name);
	}

	GridView* GridView::clone()
	{
		return new GridView(*this);
	}

	qstr GridView::getClassName() const
	{
		return "GridView";
	}

	qarray<PropertyDescription> GridView::getPropertyDescriptions() const
	{
		// Built on the first call and shared by every GridView; it is only filled while empty.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = SelectionContainer::getPropertyDescriptions();
			descriptions << PropertyDescription("even_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("odd_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("spacing_width", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("spacing_height", PropertyDescription::FLOAT);
		}
		return descriptions;
	}

	qstr GridView::getProperty(const qstr& name)
	{
		if (name == "even_color")		return this->evenColor.hex(false);
		if (name == "odd_color")		return this->oddColor.hex(false);
		// Spacing is written with %f, so 4 reads back as "4.000000".
		if (name == "spacing_width")	return qsprintf("%f", this->spacingWidth);
		if (name == "spacing_height")	return qsprintf("%f", this->spacingHeight);
		return SelectionContainer::getProperty(name);
	}

	bool GridView::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "even_color" || name == "odd_color")
		{
			// The ternary picks a reference to the matching field, which _changeColor updates in
			// place.
			this->_changeColor(name == "even_color" ? this->evenColor : this->oddColor, tovan::Color(value));
			return true;
		}
		if (name == "spacing_width" || name == "spacing_height")
		{
			this->_changeSpacing(name == "spacing_width" ? this->spacingWidth : this->spacingHeight, value.toFloat());
			return true;
		}
		return SelectionContainer::setProperty(name, value);
	}

	void GridView::_changeSpacing(float& field, float value)
	{
		// Setting the same value again skips the relayout.
		if (field != value)
		{
			field = value;
			this->_updateItems();
		}
	}

	int GridView::getItemCount()
	{
		return (int)this->rows.size();
	}

	void GridView::_updateItem(int index)
	{
		if (index < 0 || index >= (int)this->rows.size())
		{
			return;
		}
		GridViewRow* row = this->rows[index];
		// Example: spacingHeight 4, itemHeight 20 and index 2 give y = 48.
		row->setY((this->spacingHeight + this->itemHeight) * index);
		row->setHeight(this->itemHeight);
	}

	void GridView::_fitRows()
	{
		float count = (float)this->rows.size();
		// Total height is count rows plus count - 1 gaps: 3 rows of 20 with spacing 4 give 68.
		// With no rows, count - 1 is -1, so fmaxf clamps the height to 0 and the flag reports that
		// there are no rows.
		this->_fitScrollArea(fmaxf((count - 1.0f) * this->spacingHeight + count * this->itemHeight, 0.0f), count > 0.0f);
	}

	void GridView::_updateItems()
	{
		for (int i = 0; i < (int)this->rows.size(); ++i)
		{
			this->_updateItem(i);
		}
		this->_fitRows();
	}

	void GridView::_adoptRow(GridViewRow* row)
	{
		// The new row goes at the end, so its index is the current count; it is placed in the
		// scroll area before being listed, and the list entry lets _updateItem find it.
		int index = (int)this->rows.size();
		this->_moveIntoScrollArea(row, (this->spacingHeight + this->itemHeight) * index);
		this->rows << row;
		this->_updateItem(index);
		this->_fitRows();
	}

	void GridView::_dropRow(GridViewRow* row)
	{
		// A row that is not listed is ignored.
		int index = this->rows.lastIndexOf(row);
		if (index < 0)
		{
			return;
		}
		this->rows.removeAt(index);
		this->_selectionAfterRemoval(index);
	}
}
