/*
 * A container base for lists of selectable rows. It holds a selected index, a row height, colours
 * for the hover, pushed and selected states, and a drag flag. When it is registered in a dataset
 * it creates its own ScrollArea, into which rows are moved. A change of row height or colour calls
 * _updateItems at once, while a removed item only sets refitPending, so the refit runs in the next
 * update. Subclasses such as TreeView supply getItemCount, _updateItem and _updateItems.
 */
#include "tovanui/SelectionContainer.h"

#include <math.h>

#include <tovan/tovanUtil.h>

#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/ScrollArea.h"

namespace tovanui
{
	// A new container starts with no selection (-1), 32-pixel rows, semi-transparent state colours
	// and dragging off.
	SelectionContainer::SelectionContainer(const qstr& name) :
		Container(name), selectedIndex(-1), itemHeight(32.0f), hoverColor(255, 255, 255, 192),
		pushedColor(191, 191, 191, 192), selectedColor(0, 127, 255, 192), selectedHoverColor(127, 191, 255, 192),
		selectedPushedColor(0, 63, 127, 192), allowDrag(false), refitPending(false)
	{
	}

	// The copy takes the styling and the drag flag but starts with no selection and no pending
	// refit, so it never points at rows it does not hold.
	SelectionContainer::SelectionContainer(const SelectionContainer& other) :
		Container(other), selectedIndex(-1), itemHeight(other.itemHeight), hoverColor(other.hoverColor),
		pushedColor(other.pushedColor), selectedColor(other.selectedColor), selectedHoverColor(other.selectedHoverColor),
		selectedPushedColor(other.selectedPushedColor), allowDrag(other.allowDrag), refitPending(false)
	{
	}

	void SelectionContainer::update(float timeDelta)
	{
		// The flag is cleared before the refit, and the refit runs before Container::update, so
		// children update against the new layout.
		if (this->refitPending)
		{
			this->refitPending = false;
			this->_updateItems();
		}
		Container::update(timeDelta);
	}

	SelectionContainer::~SelectionContainer()
	{
	}

	void SelectionContainer::notifyEvent(const qstr& type, EventArgs* args)
	{
		Container::notifyEvent(type, args);
		// The base class sees every event. Only a RegisteredInDataset event that arrives while no
		// scroll area exists goes on to create one, so registering a second time adds no second
		// area.
		if (type != Event::RegisteredInDataset || this->scrollArea != nullptr)
		{
			return;
		}
		ScrollArea* area = new ScrollArea(tovan::generateName("tovanui::ScrollArea"));
		// Attaching makes the area this container's scroll area.
		this->registerChild(area);
		// The area matches the container's size and stretches with its width but keeps its own
		// height. It stays hidden while there are no items.
		area->setSize(this->rect.width, this->rect.height);
		area->setAnchorLeft(true);
		area->setAnchorRight(true);
		area->setAnchorTop(true);
		area->setAnchorBottom(false);
		area->setVisible(this->getItemCount() > 0);
	}

	qarray<PropertyDescription> SelectionContainer::getPropertyDescriptions() const
	{
		// The list is built on the first call and then shared by every instance. The base
		// properties come first, and the read-only item_count comes last.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Container::getPropertyDescriptions();
			descriptions << PropertyDescription("selected_index", PropertyDescription::INT);
			descriptions << PropertyDescription("item_height", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("hover_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("pushed_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("selected_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("selected_hover_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("selected_pushed_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("allow_drag", PropertyDescription::BOOL);
			descriptions << PropertyDescription("item_count", PropertyDescription::INT);
		}
		return descriptions;
	}

	// Maps each of the five colour property names to its field and returns null for any other
	// name, so getProperty and setProperty share one lookup.
	tovan::Color* SelectionContainer::_colorField(const qstr& name)
	{
		if (name == "hover_color")			return &this->hoverColor;
		if (name == "pushed_color")			return &this->pushedColor;
		if (name == "selected_color")		return &this->selectedColor;
		if (name == "selected_hover_color")	return &this->selectedHoverColor;
		if (name == "selected_pushed_color")	return &this->selectedPushedColor;
		return nullptr;
	}

	qstr SelectionContainer::getProperty(const qstr& name)
	{
		if (name == "selected_index")	return qsprintf("%d", this->selectedIndex);
		if (name == "item_count")		return qsprintf("%d", this->getItemCount());
		if (name == "item_height")		return qsprintf("%f", this->itemHeight);
		if (name == "allow_drag")		return (this->allowDrag ? "1" : "0");
		tovan::Color* color = this->_colorField(name);
		if (color != nullptr)
		{
			return color->hex(false);
		}
		return Container::getProperty(name);
	}

	bool SelectionContainer::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "selected_index")
		{
			// The value goes through setSelectedIndex, so out-of-range values are clamped to -1
			// and the change event fires, just as for a direct call.
			this->setSelectedIndex(value.toInt());
			return true;
		}
		if (name == "item_height")
		{
			this->setItemHeight(value.toFloat());
			return true;
		}
		if (name == "allow_drag")
		{
			this->setAllowDrag(value.toBool());
			return true;
		}
		tovan::Color* color = this->_colorField(name);
		if (color != nullptr)
		{
			// The value is parsed into a separate colour so that _changeColor can compare it with
			// the field and lay out again only when it differs.
			tovan::Color parsed;
			parsed.set(value);
			this->_changeColor(*color, parsed);
			return true;
		}
		return Container::setProperty(name, value);
	}

	void SelectionContainer::setSelectedIndex(int index)
	{
		// Any negative index means no selection; a stored -2 would never match an item again.
		int selected = (index >= 0 && index < this->getItemCount() ? index : -1);
		// With 5 items, both 7 and -2 become -1, and if the selection is already -1 nothing
		// happens and no event fires.
		if (selected == this->selectedIndex)
		{
			return;
		}
		int old = this->selectedIndex;
		this->selectedIndex = selected;
		// Both the old row and the new row are refreshed, and either may be -1.
		this->_updateItem(old);
		this->_updateItem(selected);
		// The event argument is the new index as text, for example "3" or "-1".
		this->triggerEvent(Event::SelectedChanged, qsprintf("%d", selected), nullptr);
	}

	void SelectionContainer::setItemHeight(float value)
	{
		if (value != this->itemHeight)
		{
			this->itemHeight = value;
			this->_updateItems();
		}
	}

	void SelectionContainer::setAllowDrag(bool value)
	{
		if (value != this->allowDrag)
		{
			this->allowDrag = value;
			// Before dataset registration no scroll area exists, so only the flag is stored.
			if (this->scrollArea != nullptr)
			{
				this->scrollArea->setAllowDrag(value);
			}
		}
	}

	void SelectionContainer::_changeColor(tovan::Color& field, const tovan::Color& value)
	{
		if (field != value)
		{
			field = value;
			this->_updateItems();
		}
	}

	void SelectionContainer::setHoverColor(const tovan::Color& value) { this->_changeColor(this->hoverColor, value); }
	void SelectionContainer::setPushedColor(const tovan::Color& value) { this->_changeColor(this->pushedColor, value); }
	void SelectionContainer::setSelectedColor(const tovan::Color& value) { this->_changeColor(this->selectedColor, value); }
	void SelectionContainer::setSelectedHoverColor(const tovan::Color& value) { this->_changeColor(this->selectedHoverColor, value); }
	void SelectionContainer::setSelectedPushedColor(const tovan::Color& value) { this->_changeColor(this->selectedPushedColor, value); }

	// Moves a direct child into the scroll area as a full-width row at y. Its children receive the
	// width and height differences before setRect gives it the new size, and the row is anchored
	// to the top and both sides.
	void SelectionContainer::_moveIntoScrollArea(Object* item, float y)
	{
		this->removeChild(item);
		this->scrollArea->addChild(item);
		item->updateChildrenHorizontal(this->rect.width - item->getWidth());
		item->updateChildrenVertical(this->itemHeight - item->getHeight());
		item->setRect(0.0f, y, this->rect.width, this->itemHeight);
		item->setAnchorLeft(true);
		item->setAnchorRight(true);
		item->setAnchorTop(true);
		item->setAnchorBottom(false);
	}

	// Called for the index of an item that is leaving. If the selection is that item, it is
	// cleared and an event fires. A selection after it shifts down without an event, so selected 4
	// with 2 removed becomes 3. The layout waits for the next update.
	void SelectionContainer::_selectionAfterRemoval(int index)
	{
		if (this->selectedIndex == index)
		{
			this->selectedIndex = -1;
			this->triggerEvent(Event::SelectedChanged, "-1", nullptr);
		}
		else if (this->selectedIndex > index)
		{
			--this->selectedIndex;
		}
		this->refitPending = true;
	}

	bool SelectionContainer::_isRowInView(float top, float height) const
	{
		if (this->scrollArea == nullptr)
		{
			return true;
		}
		// When scrolled, the area's Y is zero or negative, so its negation is the content offset
		// at the top of the view. With Y at -100 and a height of 200, content from 100 to 300 is
		// shown, and a row at 290 that is 20 high counts. Rows whose edges only touch the view
		// count too. With no area, every row counts as in view.
		float viewTop = -this->scrollArea->getY();
		return (top + height >= viewTop && top <= viewTop + this->rect.height);
	}

	void SelectionContainer::_fitScrollArea(float height, bool hasItems)
	{
		ScrollArea* area = this->scrollArea;
		if (area == nullptr)
		{
			return;
		}
		float y = area->getY();
		// The items are placed by the container (top-anchored): they stay where they are.
		area->setContentHeight(height);
		if (area->getParent() != nullptr)
		{
			// Y is clamped to the range from (parent height minus area height, but never above 0)
			// up to 0. With a parent of 200 and an area of 500 the range is -300 to 0, so -400
			// becomes -300. An area shorter than its parent is pinned at 0.
			y = fminf(fmaxf(y, fminf(area->getParent()->getHeight() - area->getHeight(), 0.0f)), 0.0f);
		}
		area->setY(y);
		area->setVisible(hasItems);
	}
}
