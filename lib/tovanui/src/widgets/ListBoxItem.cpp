/*
 * Implements one row of a ListBox: a clickable label that finds its list when attached and joins
 * it through _adoptItem. It leaves the list through _dropItem when it is taken out of the list's
 * scroll area. The listBox link is what selection, clicks and drawing use; while it is null,
 * select does nothing and no row background is drawn. Drawing picks a fill from the list's colours
 * by pressed, hovered and selected state, and skips rows the list reports as out of view.
 */
#include "tovanui/ListBoxItem.h"

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "tovanui/ListBox.h"
#include "tovanui/ScrollArea.h"

#include "widgetDrawing.h"

namespace tovanui
{
	ListBoxItem::ListBoxItem(const qstr& name) : ButtonWidget<Label>(name), listBox(nullptr), background(0, 0, 0, 0), culled(false)
	{
	}

	// A copy belongs to no list and is not culled until it is attached.
	ListBoxItem::ListBoxItem(const ListBoxItem& other) :
		ButtonWidget<Label>(other), listBox(nullptr), background(other.background), culled(false)
	{
	}

	ListBoxItem::~ListBoxItem()
	{
	}

	Object* ListBoxItem::createInstance(const qstr& name)
	{
		return new ListBoxItem(name);
	}

	ListBoxItem* ListBoxItem::clone()
	{
		return new ListBoxItem(*this);
	}

	qstr ListBoxItem::getClassName() const
	{
		return "ListBoxItem";
	}

	void ListBoxItem::notifyEvent(const qstr& type, EventArgs* args)
	{
		Label::notifyEvent(type, args);
		if (type == Event::AttachedToObject)
		{
			// A ListBox parent with a scroll area is joined, and one without a scroll area only
			// logs. A ScrollArea parent is accepted as it is and keeps the current link; any other
			// parent clears the link.
			ListBox* list = dynamic_cast<ListBox*>(this->parent);
			if (list != nullptr && list->getScrollArea() != nullptr)
			{
				this->listBox = list;
				list->_adoptItem(this);
			}
			else if (list != nullptr)
			{
				qlog::errorf(logTag, "ListBoxItem '%s' cannot be reattached to ScrollArea of ListBox '%s', ScrollArea does not exist!",
					this->name.c_str(), list->getName().c_str());
			}
			else if (dynamic_cast<ScrollArea*>(this->parent) == nullptr)
			{
				this->listBox = nullptr;
				qlog::errorf(logTag, "ListBoxItem '%s' not attached to object of class ListBox!", this->name.c_str());
			}
		}
		else if (type == Event::DetachedFromObject)
		{
			// Leaving the list's scroll area leaves the list. The area's parent is compared, not
			// followed: while a dataset unloads, the list may be gone already.
			if (this->listBox != nullptr && this->parent != nullptr && this->parent->getParent() == this->listBox &&
				dynamic_cast<ScrollArea*>(this->parent) != nullptr)
			{
				ListBox* list = this->listBox;
				this->listBox = nullptr;
				if (this->culled)
				{
					this->culled = false;
					// A culled row is made visible again, so it is not left hidden once it is
					// outside the list.
					this->visible = true;
				}
				list->_dropItem(this);
			}
		}
	}

	bool ListBoxItem::isSelected() const
	{
		if (this->listBox == nullptr)
		{
			return false;
		}
		int index = this->listBox->getSelectedIndex();
		const qarray<ListBoxItem*>& items = this->listBox->getItems();
		// Selection is a list index, so the item counts as selected only when the row at that
		// index is this object.
		return (index >= 0 && index < (int)items.size() && items[index] == this);
	}

	void ListBoxItem::select()
	{
		if (this->listBox != nullptr)
		{
			this->listBox->setSelectedIndex(this->listBox->getItems().indexOf(this));
		}
	}

	void ListBoxItem::_clicked()
	{
		this->select();
	}

	bool ListBoxItem::_isOutOfView() const
	{
		return (this->listBox != nullptr && !this->listBox->_isRowInView(this->rect.y, this->rect.height));
	}

	void ListBoxItem::draw()
	{
		// A long list would otherwise lay out the text of every row in every frame.
		if (this->_isOutOfView())
		{
			return;
		}
		tovan::Color drawColor = inheritedColor(*this);
		if (this->listBox != nullptr)
		{
			bool selected = this->isSelected();
			tovan::Color fill = this->background;
			if (this->pushed)
			{
				// Fill priority is pressed, then hovered, then selected, then the row's own
				// background; pressed and hovered each have a separate colour for the selected
				// row.
				fill = (selected ? this->listBox->getSelectedPushedColor() : this->listBox->getPushedColor());
			}
			else if (this->hovered)
			{
				fill = (selected ? this->listBox->getSelectedHoverColor() : this->listBox->getHoverColor());
			}
			else if (selected)
			{
				fill = this->listBox->getSelectedColor();
			}
			fill *= drawColor;
			// A fill that is fully transparent after tinting draws nothing.
			if (fill.a > 0)
			{
				tovan::renderSystem->drawFilledRect(this->getDrawRect(), fill);
			}
		}
		Label::draw();
	}
}
