/*
 * Keeps a vertical list of ListBoxItem rows of equal height inside the list's scroll area. Rows
 * alternate between the even and odd colours, and the selected row takes the selection colour.
 * Rows are appended by _adoptItem, which the item's attach event calls; createItem registers a new
 * item and then moves it from the end to the requested position. _updateItem places and colours
 * one row, and the scroll area is sized to the row count times itemHeight. Every update and draw
 * hides the rows outside the visible part and marks them as culled.
 */
#include "tovanui/ListBox.h"

#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Dataset.h"
#include "tovanui/ListBoxItem.h"
#include "tovanui/ScrollArea.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	ListBox::ListBox(const qstr& name) :
		SelectionContainer(name), evenColor(0, 0, 0, 128), oddColor(63, 63, 63, 128)
	{
	}

	ListBox::ListBox(const ListBox& other) :
		SelectionContainer(other), evenColor(other.evenColor), oddColor(other.oddColor)
	{
	}

	ListBox::~ListBox()
	{
	}

	Object* ListBox::createInstance(const qstr& name)
	{
		return new ListBox(name);
	}

	ListBox* ListBox::clone()
	{
		return new ListBox(*this);
	}

	qstr ListBox::getClassName() const
	{
		return "ListBox";
	}

	qarray<PropertyDescription> ListBox::getPropertyDescriptions() const
	{
		// Built on the first call and then shared by every ListBox: the base descriptions followed
		// by the two row colours.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = SelectionContainer::getPropertyDescriptions();
			descriptions << PropertyDescription("even_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("odd_color", PropertyDescription::COLOR);
		}
		return descriptions;
	}

	qstr ListBox::getProperty(const qstr& name)
	{
		if (name == "even_color")	return this->evenColor.hex(false);
		if (name == "odd_color")	return this->oddColor.hex(false);
		return SelectionContainer::getProperty(name);
	}

	bool ListBox::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "even_color" || name == "odd_color")
		{
			// The conditional picks which of the two colour members is handed to _changeColor, so
			// both properties share one path.
			this->_changeColor(name == "even_color" ? this->evenColor : this->oddColor, tovan::Color(value));
			return true;
		}
		return SelectionContainer::setProperty(name, value);
	}

	void ListBox::update(float timeDelta)
	{
		// A pending refit is served before culling, so rows are culled at their new positions.
		if (this->refitPending)
		{
			this->refitPending = false;
			this->_updateItems();
		}
		this->_cullItems();
		SelectionContainer::update(timeDelta);
	}

	void ListBox::draw()
	{
		// Again here: the area may have moved since the update.
		this->_cullItems();
		SelectionContainer::draw();
	}

	void ListBox::_cullItems()
	{
		for (ListBoxItem* item : this->items)
		{
			bool inView = this->_isRowInView(item->getY(), item->getHeight());
			// Only rows hidden here carry the culled mark, so this loop never shows a row that
			// other code hid.
			if (!inView && item->isVisible())
			{
				item->setVisible(false);
				item->_setCulled(true);
			}
			else if (inView && item->isCulled())
			{
				item->setVisible(true);
				item->_setCulled(false);
			}
		}
	}

	int ListBox::getItemCount()
	{
		return (int)this->items.size();
	}

	void ListBox::_updateItem(int index)
	{
		// Out-of-range indexes are ignored, so callers may pass any index.
		if (index < 0 || index >= (int)this->items.size())
		{
			return;
		}
		ListBoxItem* item = this->items[index];
		// Rows are stacked without gaps: with itemHeight 32, row 3 starts at y 96.
		item->setY(index * this->itemHeight);
		item->setHeight(this->itemHeight);
		if (index != this->selectedIndex)
		{
			// Row 0 takes evenColor, row 1 oddColor, and so on; the selected row overrides both.
			item->setBackgroundColor(index % 2 == 0 ? this->evenColor : this->oddColor);
		}
		else
		{
			item->setBackgroundColor(this->selectedColor);
		}
	}

	void ListBox::_updateItems()
	{
		for (int i = 0; i < (int)this->items.size(); ++i)
		{
			this->_updateItem(i);
		}
		this->_fitScrollArea(this->items.size() * this->itemHeight, this->items.size() > 0);
	}

	void ListBox::_adoptItem(ListBoxItem* item)
	{
		// The new row goes at the end, so its index is the count before it is appended.
		int index = (int)this->items.size();
		this->_moveIntoScrollArea(item, index * this->itemHeight);
		this->items << item;
		item->setBackgroundBorder(false);
		this->_updateItem(index);
		this->_fitScrollArea(this->items.size() * this->itemHeight, true);
	}

	void ListBox::_dropItem(ListBoxItem* item)
	{
		// An item that is not in the list is ignored; otherwise the selection is adjusted for the
		// removed index.
		int index = this->items.lastIndexOf(item);
		if (index < 0)
		{
			return;
		}
		this->items.removeAt(index);
		this->_selectionAfterRemoval(index);
	}

	ListBoxItem* ListBox::createItem(int index, const qstr& name)
	{
		if (this->scrollArea == nullptr)
		{
			qlog::errorf(logTag, "Cannot create item at index '%d' in ListBox '%s', no internal ScrollArea is present!", index, this->name.c_str());
			return nullptr;
		}
		// The selected row is remembered by pointer and the selection is cleared, so recolouring
		// during the insertion marks no row while indexes shift.
		int oldSelected = this->selectedIndex;
		ListBoxItem* selected = (oldSelected >= 0 && oldSelected < (int)this->items.size() ? this->items[oldSelected] : nullptr);
		this->setSelectedIndex(-1);
		// The position is clamped into 0..count: with 5 rows, index -2 inserts first and index 9
		// appends as the sixth row.
		int position = (index < 0 ? 0 : std::min(index, (int)this->items.size()));
		ListBoxItem* item = new ListBoxItem(name != "" ? name : tovan::generateName("tovanui::ListBoxItem"));
		try
		{
			this->registerChild(item);
		}
		catch (quarn::exception& e)
		{
			// A name the dataset already holds: nothing is added.
			qlog::error(logTag, e.getMessage());
			delete item;
			// The list is as it was, so the remembered row is found again by pointer.
			this->setSelectedIndex(this->items.indexOf(selected));
			return nullptr;
		}
		// Joining the list appended it.
		if (this->items.size() > 0 && this->items.back() == item)
		{
			this->items.pop_back();
		}
		else
		{
			this->items.removeAll(item);
		}
		this->items.insert(this->items.begin() + position, item);
		if (selected != nullptr)
		{
			// Rows at or after the insertion point moved down by one: selection 2 with insertion
			// at 1 or 2 becomes 3, and with insertion at 3 it stays 2.
			this->setSelectedIndex(oldSelected < position ? oldSelected : oldSelected + 1);
		}
		// Only the rows from the new one on moved; a refit still due after a removal does all.
		if (this->refitPending)
		{
			this->refitPending = false;
			this->_updateItems();
			return item;
		}
		for (int i = position; i < (int)this->items.size(); ++i)
		{
			this->_updateItem(i);
		}
		this->_fitScrollArea(this->items.size() * this->itemHeight, true);
		return item;
	}
}
