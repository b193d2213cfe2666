/*
 * Builds the list box's parts at run time. The first inserted row fixes the row height from the
 * font and creates the scroll area and the thin bar. Each row is an image button holding a label
 * and an optional icon. Every change restyles the rows from the changed index on through
 * _updateItems, which also sizes the scroll area's content. Clicks reach _onRowClick through a
 * callback each row registers. Parts leave through destroyPart, so rows, icons and scroll parts
 * are removed the same way in and outside a dataset.
 */
#include "panelkit/ListBox.h"

#include <math.h>

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>
#include <tovanui/Animator.h>
#include <tovanui/Dataset.h>
#include <tovanui/EventArgs.h>
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>
#include <tovanui/ImageButton.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/ScrollBarV.h>

#include "panelkit/panelkit.h"

namespace panelkit
{
	namespace
	{
		// The stripe images by row state: normal, hover and pushed.
		const char* const evenImages[3] = { "0xFFFFFF1F", "0xFFFFFFAF", "0xFFFFFFCF" };
		// The odd table's hover name equals the even one's, and _updateItems reuses the even
		// lookup for it.
		const char* const oddImages[3] = { "0x00000000", "0xFFFFFFAF", "0xFFFFFF5F" };
		const char* const selectedImages[3] = { "0xEDA7057F", "0xEDA705AF", "0xEDA705CF" };
		// The row height when not even a default font exists.
		const float fallbackItemHeight = 32.0f;

		// Declared ahead because it and destroyChildParts call each other down the tree.
		void destroyPart(tovanui::BaseObject* object);

		// Animators go before objects, as when a dataset destroys an object's children: they
		// act on the objects they sit under.
		void destroyChildParts(tovanui::BaseObject* object)
		{
			for (tovanui::BaseObject* child : object->getChildAnimators())
			{
				destroyPart(child);
			}
			for (tovanui::BaseObject* child : object->getChildObjects())
			{
				destroyPart(child);
			}
		}

		// The one way parts leave: the object and its subtree are detached and deleted, through
		// the dataset that holds it (which takes the subtree and forgets each), else directly.
		void destroyPart(tovanui::BaseObject* object)
		{
			if (object->getDataset() != nullptr)
			{
				object->getDataset()->destroyObjects(object);
				return;
			}
			// Outside a dataset the children go first, depth first, so each object is deleted only
			// after everything under it.
			destroyChildParts(object);
			if (object->getParent() != nullptr)
			{
				object->getParent()->removeChild(object);
			}
			delete object;
		}
	}

	// The scroll parts and the row height stay unset until the first insertItem; selectedIndex -1
	// means no selection.
	ListBox::ListBox(const qstr& name) :
		tovanui::Container(name), itemHeight(0.0f), selectedIndex(-1), missingImagesLogged(false)
	{
	}

	ListBox::~ListBox()
	{
		// Outside a dataset nobody else would delete them; a dataset deletes its own as it unloads.
		for (tovanui::Object* part : { (tovanui::Object*)this->scrollArea, (tovanui::Object*)this->scrollBarV })
		{
			// A part held by a dataset or moved under another parent is left alone; null covers a
			// list that never got a row.
			if (part != nullptr && part->getDataset() == nullptr && part->getParent() == this)
			{
				destroyPart(part);
			}
		}
	}

	tovanui::Object* ListBox::createInstance(const qstr& name)
	{
		return new ListBox(name);
	}

	qstr ListBox::getClassName() const
	{
		return "panelkit.ListBox";
	}

	void ListBox::_checkIndex(int index)
	{
		if (index < 0 || index >= (int)this->items.size())
		{
			throw quarn::exception("Listbox index " + qstr(index) + " out of range in listbox: " + this->name, "ObjectListBox", 99);
		}
	}

	tovanui::ImageButton* ListBox::getRow(int index)
	{
		this->_checkIndex(index);
		return this->items[index].row;
	}

	float ListBox::_rowHeightFromFont()
	{
		// Without a renderer there is no font at all, and the fallback below is taken with no
		// "does not exist" line.
		fenro::Font* font = (fenro::renderer != nullptr ? fenro::renderer->getFont(this->fontName) : nullptr);
		// An empty name already asked for the default font, so the retry and its log line are only
		// for a named font that is missing.
		if (font == nullptr && fenro::renderer != nullptr && this->fontName != "")
		{
			qlog::errorf(logTag, "ListBox '%s': font '%s' does not exist, using the default font.", this->name.c_str(), this->fontName.c_str());
			font = fenro::renderer->getFont("");
		}
		if (font == nullptr)
		{
			qlog::errorf(logTag, "ListBox '%s': no font to measure rows with, rows are %g high.", this->name.c_str(), fallbackItemHeight);
			return fallbackItemHeight;
		}
		// Rows are twice the line height: a line height of 10 gives rows of 20.
		return 2.0f * font->getLineHeight();
	}

	void ListBox::_createScrollParts()
	{
		this->itemHeight = this->_rowHeightFromFont();
		// Attached, each records itself as the container's scroll area or vertical bar.
		tovanui::ScrollArea* area = new tovanui::ScrollArea(this->name + "_" + tovan::generateName("scrollarea"));
		area->setSize(this->rect.width, this->rect.height);
		this->registerChild(area);
		area->setAnchorLeft(true);
		area->setAnchorRight(true);
		area->setAnchorTop(true);
		area->setAnchorBottom(false);
		area->setAllowDrag(true);
		tovanui::ScrollBarV* bar = new tovanui::ScrollBarV(this->name + "_" + tovan::generateName("scrollbar"));
		// A 5-wide bar along the right edge: for a 200 by 100 list its rect is (195, 0, 5, 100).
		bar->setRect(this->rect.width - 5.0f, 0.0f, 5.0f, this->rect.height);
		this->registerChild(bar);
		bar->setAnchorLeft(false);
		bar->setAnchorRight(true);
		bar->setAnchorTop(true);
		bar->setAnchorBottom(true);
		// Scroll steps snap to one row, so this depends on itemHeight having been set at the top.
		bar->setGridSize(this->itemHeight);
		bar->setUseFading(true);
	}

	void ListBox::insertItem(const qstr& text, int index)
	{
		// Checked first, so that a bad index leaves nothing behind.
		if (index < 0 || index > (int)this->items.size())
		{
			throw quarn::_container_index_error(index, "ObjectListBox", __LINE__);
		}
		// Only a list with neither part makes them; a list that kept its bar but lost its area
		// falls through to the error below.
		if (this->scrollArea == nullptr && this->scrollBarV == nullptr)
		{
			this->_createScrollParts();
		}
		if (this->scrollArea == nullptr)
		{
			qlog::errorf(logTag, "ListBox '%s' has lost its scroll area, no row is added.", this->name.c_str());
			return;
		}
		// The label is named after the row plus "_label" and the icon after the label plus
		// "_image", which is how the dataset's lookups find them.
		tovanui::ImageButton* row = new tovanui::ImageButton(this->name + "_" + tovan::generateName("item"));
		row->setSize(this->rect.width, this->itemHeight);
		// Registered with the list's dataset before being attached, like the label and icon, so
		// destroyPart later hands it back to that dataset.
		if (this->dataset != nullptr)
		{
			this->dataset->registerObjects(row);
		}
		row->setAnchorLeft(true);
		row->setAnchorRight(true);
		row->setAnchorTop(true);
		row->setAnchorBottom(false);
		// Each row carries its own callback into this list; _onRowClick finds the row by comparing
		// the event's object.
		row->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<ListBox>(this, &ListBox::_onRowClick));
		tovanui::Label* label = new tovanui::Label(row->getName() + "_label");
		// The label is indented by a tenth of the row height: 2 for rows of 20.
		label->setRect(0.1f * this->itemHeight, 0.0f, this->rect.width, this->itemHeight);
		if (this->dataset != nullptr)
		{
			this->dataset->registerObjects(label);
		}
		label->setText(text);
		label->setAnchorLeft(true);
		label->setAnchorRight(true);
		label->setAnchorTop(true);
		label->setAnchorBottom(false);
		if (this->fontName != "")
		{
			label->setFont(this->fontName);
		}
		label->setProperty("horz_formatting", "left");
		label->setHitTest(tovanui::Object::DISABLED);
		row->addChild(label);
		this->scrollArea->addChild(row);
		// A new row has no icon until setItemImage gives it one.
		this->items.insertAt(index, Item{ nullptr, row, label });
		// The rows before it keep their places and stripes.
		this->_updateItems(index);
	}

	tovanui::Image* ListBox::_findImage(const qstr& name)
	{
		// Images are looked up only in the list's own dataset; a list outside any dataset gets
		// null for every stripe.
		if (this->dataset != nullptr && this->dataset->hasImage(name))
		{
			return dynamic_cast<tovanui::Image*>(this->dataset->getImage(name));
		}
		// The flag is per list and never reset, so only the first missing name in a list's life is
		// logged.
		if (!this->missingImagesLogged)
		{
			this->missingImagesLogged = true;
			qlog::errorf(logTag, "ListBox '%s': image '%s' not found, rows are drawn without it.", this->name.c_str(), name.c_str());
		}
		return nullptr;
	}

	void ListBox::_updateItems(int from)
	{
		tovanui::Image* even[3];
		tovanui::Image* odd[3];
		tovanui::Image* selected[3];
		// Eight lookups per call, whatever the row count, so appending a row costs the same at any
		// length.
		for (int i = 0; i < 3; ++i)
		{
			even[i] = this->_findImage(evenImages[i]);
			odd[i] = (i == 1 ? even[1] : this->_findImage(oddImages[i]));
			selected[i] = this->_findImage(selectedImages[i]);
		}
		for (int i = from; i < (int)this->items.size(); ++i)
		{
			tovanui::ImageButton* row = this->items[i].row;
			// Row i sits at i times the row height, so an insertion at index k moves only rows k
			// and later, which is why from can start there.
			row->setY(i * this->itemHeight);
			// The selected row takes the selected set; the others alternate by parity, row 0
			// taking the even set.
			tovanui::Image** stripe = (i == this->selectedIndex ? selected : (i % 2 == 0 ? even : odd));
			// The selected row is always rewritten, others only when their normal image differs,
			// which also clears a highlight left on a previously selected row.
			if (i == this->selectedIndex || row->getImage() != stripe[0])
			{
				row->setImage(stripe[0]);
				row->setHoverImage(stripe[1]);
				row->setPushedImage(stripe[2]);
			}
		}
		// Rows times row height, never less than the view: 3 rows of 20 in a 100-high list give
		// 100, 8 rows give 160.
		float y = this->items.size() * this->itemHeight;
		if (this->scrollArea != nullptr)
		{
			// The rows are top-anchored and placed here: resizing the area need not visit them.
			this->scrollArea->setContentHeight(fmaxf(y, this->rect.height));
			// When everything fits, the area goes back to the top, so an emptied list starts its
			// next rows at 0.
			if (y <= this->rect.height)
			{
				this->scrollArea->setY(0.0f);
			}
		}
	}

	void ListBox::_onRowClick(tovanui::EventArgs* args)
	{
		// A click from an object that is not one of this list's rows does nothing.
		for (int i = 0; i < (int)this->items.size(); ++i)
		{
			if (this->items[i].row == args->object)
			{
				if (i == this->selectedIndex)
				{
					this->triggerEvent("DoubleClick", (void*)nullptr);
					return;
				}
				// "Select" is triggered before setSelectedIndex runs.
				this->triggerEvent("Select", (void*)nullptr);
				this->setSelectedIndex(i);
				return;
			}
		}
	}

	void ListBox::setSelectedIndex(int index)
	{
		// Any value other than -1 outside the rows throws before selectedIndex changes.
		if (index != -1)
		{
			this->_checkIndex(index);
		}
		this->selectedIndex = index;
		// Every row is restyled, since both the old and the new selected row may change.
		this->_updateItems();
	}

	void ListBox::setItemText(int index, const qstr& text)
	{
		this->_checkIndex(index);
		this->items[index].label->setText(text);
	}

	qstr ListBox::getItem(int index)
	{
		this->_checkIndex(index);
		return this->items[index].label->getText();
	}

	qarray<qstr> ListBox::getItems()
	{
		qarray<qstr> result;
		for (const Item& item : this->items)
		{
			result << item.label->getText();
		}
		return result;
	}

	void ListBox::setItemImage(int index, tovanui::Image* image)
	{
		this->_checkIndex(index);
		Item& item = this->items[index];
		float rowWidth = item.row->getWidth();
		if (item.icon != nullptr)
		{
			if (image != nullptr)
			{
				// An existing icon only swaps its image; no object is made or removed.
				item.icon->setImage(image);
				return;
			}
			// Without the icon the label gets back the full row width and the tenth-of-a-row
			// indent from insertItem.
			destroyPart(item.icon);
			item.icon = nullptr;
			item.label->setWidth(rowWidth);
			item.label->setX(0.1f * this->itemHeight);
			return;
		}
		if (image == nullptr)
		{
			return;
		}
		// The label starts after the icon: rows 20 high and 200 wide put it at x 22 with width
		// 178.
		item.label->setWidth(rowWidth - 1.1f * this->itemHeight);
		item.label->setX(1.1f * this->itemHeight);
		tovanui::ImageBox* icon = new tovanui::ImageBox(item.label->getName() + "_image");
		icon->setSize(this->itemHeight, this->itemHeight);
		if (this->dataset != nullptr)
		{
			this->dataset->registerObjects(icon);
		}
		icon->setImage(image);
		item.row->addChild(icon);
		item.icon = icon;
		icon->setHitTest(tovanui::Object::DISABLED);
	}

	void ListBox::clearItems()
	{
		this->items.clear();
		if (this->scrollArea != nullptr)
		{
			// Every child under the area goes, each row taking its label and icon along.
			destroyChildParts(this->scrollArea);
		}
		this->selectedIndex = -1;
		// With no rows the content height falls back to the view height and the area returns to y
		// 0.
		this->_updateItems();
	}

	void ListBox::draw()
	{
		tovanui::Container::draw();
		if (this->scrollArea == nullptr)
		{
			return;
		}
		// The visible band in content coordinates: with the area at y -50 in a 100-high list it
		// runs from 50 to 150.
		float top = -this->scrollArea->getY();
		float bottom = this->rect.height - this->scrollArea->getY();
		for (const Item& item : this->items)
		{
			float y = item.row->getY();
			// A row shows when any part of it touches the band: with rows of 20, those at 40 and
			// 140 show, the one at 20 does not.
			item.row->setVisible(y + this->itemHeight >= top && y <= bottom);
		}
	}
}
