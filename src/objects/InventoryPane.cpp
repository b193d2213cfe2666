/*
 * Shows the inventory as a horizontal strip of item buttons, paged inside a scroll area. Every
 * live pane sits in a shared list. The first pane to join registers a listener on the "items"
 * system variable, the last to leave removes it, and onItemsChanged rebuilds every live pane's
 * buttons. A pane builds its children when attached to an object. A resize fits the visible width
 * to whole slots, rebuilds the buttons and snaps scrolling to a page. The current page, page count
 * and bullet indicators all come from the scroll area's x offset divided by _pageWidth.
 */
#include "objects/InventoryPane.h"

#include <cmath>

#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <quarn/qmath.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/Event.h>
#include <tovanui/Image.h>
#include <tovanui/ImageButton.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/ScrollBarH.h>

#include "Inventory.h"
#include "VariableDictionary.h"
#include "objects/InventoryPaneEvent.h"
#include "objects/InventoryPaneScrollArea.h"
#include "objects/KelmImageBox.h"
#include "ui/UI.h"

namespace
{
	const char* const logTag = "kelm";

	// Every live pane, in creation order.
	qarray<InventoryPane*>& livePanes()
	{
		static qarray<InventoryPane*> panes;
		return panes;
	}

	// The serial pairs with the pointer in isLive, so a new pane at a freed address does not pass
	// for the old one.
	unsigned lastSerial = 0;
	// Gives every item button a name of its own for the whole run.
	int itemObjectCounter = 0;

	Variable* itemsVariable()
	{
		VariableDictionary& variables = VariableDictionary::system();
		// hasKey is checked first, so a dictionary without "items" yields null instead of reaching
		// get.
		return (variables.variables.hasKey("items") ? &variables.get("items") : nullptr);
	}

	int uiIdiom()
	{
		// Without a UI, idiom 1 is assumed, which keeps updateBullets showing the arrows.
		return (UI::instance != nullptr ? UI::instance->getUIIdiom() : 1);
	}

	qarray<qstr> splitList(const qstr& text)
	{
		// A text that toBool reads as false gives no items; any other text is split on commas,
		// with duplicates kept.
		return (text.toBool() ? text.split(',') : qarray<qstr>());
	}

	tovanui::MemberCallbackEvent<InventoryPane>* handler(InventoryPane* pane, void (InventoryPane::*function)(tovanui::EventArgs*))
	{
		return new tovanui::MemberCallbackEvent<InventoryPane>(pane, function);
	}
}

InventoryPane::InventoryPane(const qstr& name) : ItemReceiver(name)
{
	this->_join();
}

InventoryPane::InventoryPane(const InventoryPane& other) : ItemReceiver(other), pressed(other.pressed),
	allowItemCombination(other.allowItemCombination), allowItemUseButton(other.allowItemUseButton),
	dragAndDropDelay(other.dragAndDropDelay), dragDistance(other.dragDistance), rolloverTime(other.rolloverTime),
	bulletPaneOffset(other.bulletPaneOffset), dragReachedScene(other.dragReachedScene), inventoryEnabled(other.inventoryEnabled)
{
	for (int i = 0; i < 4; ++i)
	{
		this->panningThresholds[i] = other.panningThresholds[i];
	}
	// The copied children are not the copy's: it builds its own once attached.
	this->scrollArea = nullptr;
	this->_join();
}

void InventoryPane::_join()
{
	// Only the first pane adds the listener, so there is a single registration however many panes
	// exist. If "items" is missing at that moment, none is added until the list empties and fills
	// again.
	if (livePanes().empty())
	{
		Variable* items = itemsVariable();
		if (items != nullptr)
		{
			items->listeners.push_back(&InventoryPane::onItemsChanged);
		}
	}
	livePanes().push_back(this);
	// Pre-increment makes the first serial 1.
	this->serial = ++lastSerial;
	// Replaces the copies of the original's handlers, which would call the original.
	this->registerEvent("UseItem", handler(this, &InventoryPane::onUseItem));
	this->registerEvent("CombineItems", handler(this, &InventoryPane::onCombineItems));
}

InventoryPane::~InventoryPane()
{
	qarray<InventoryPane*>& panes = livePanes();
	int index = panes.indexOf(this);
	if (index >= 0)
	{
		panes.removeAt(index);
	}
	// Once the last pane leaves, the listener goes; a later pane adds it again through _join.
	if (panes.empty())
	{
		Variable* items = itemsVariable();
		if (items != nullptr)
		{
			items->removeListener(&InventoryPane::onItemsChanged);
		}
	}
	// The queued "UseItem" and "CombineItems" calls go with the events.
}

qarray<qstr> InventoryPane::_heldItems()
{
	// Without an "items" variable the pane shows nothing, and Inventory::getItems is not called.
	return (itemsVariable() != nullptr ? Inventory::getItems() : qarray<qstr>());
}

bool InventoryPane::isLive(const InventoryPane* pane, unsigned serial)
{
	// If a pane with serial 3 is destroyed and a new one at the same address gets serial 7, then
	// isLive(p, 3) finds p but returns false.
	for (InventoryPane* live : livePanes())
	{
		if (live == pane)
		{
			return live->serial == serial;
		}
	}
	return false;
}

tovanui::Object* InventoryPane::createInstance(const qstr& name)
{
	return new InventoryPane(name);
}

InventoryPane* InventoryPane::clone()
{
	return new InventoryPane(*this);
}

qstr InventoryPane::getClassName() const
{
	return "kelm.InventoryPane";
}

void InventoryPane::notifyEvent(const qstr& type, tovanui::EventArgs* args)
{
	if (type == tovanui::Event::AttachedToObject)
	{
		// The null check keeps a second attachment from building a second set of children.
		if (this->itemContainer == nullptr)
		{
			this->createChildren();
		}
	}
	else if (type == tovanui::Event::Resized)
	{
		this->fitContainer();
	}
	(void)args;
}

tovanui::ScrollArea* InventoryPane::getScrollArea() const
{
	return this->scrollArea;
}

// ---- Children and layout ----

void InventoryPane::createChildren()
{
	float width = this->rect.width;
	float height = this->rect.height;
	// Registering with the dataset before addChild lets later lookups by name find each child;
	// with no dataset the child is only added.
	auto attach = [this](tovanui::Object* parent, tovanui::Object* child)
	{
		if (this->dataset != nullptr)
		{
			this->dataset->registerObjects(child);
		}
		parent->addChild(child);
	};
	this->itemContainer = new tovanui::Container(this->name + "/container");
	this->itemContainer->setSize(width, height);
	attach(this, this->itemContainer);

	this->scrollArea = new InventoryPaneScrollArea(this->name + "/scrollarea");
	this->scrollArea->setSize(width, height);
	this->scrollArea->setAllowDrag(true);
	attach(this->itemContainer, this->scrollArea);

	// Colour images and "null" come from the dataset: each box is attached first. A pane
	// outside a dataset goes without them.
	auto show = [this](KelmImageBox* box, const char* image)
	{
		try
		{
			box->setProperty("image", image);
		}
		catch (const quarn::exception& e)
		{
			qlog::error(logTag, "InventoryPane '" + this->name + "': " + e.getMessage());
		}
	};
	this->selector = new KelmImageBox(this->name + "/selector");
	this->selectedSelector = new KelmImageBox(this->name + "/selected_selector");
	const struct { KelmImageBox* box; int zOrder; const char* image; } frames[] =
	{
		{ this->selector, -1, "0xFFFF00" },
		{ this->selectedSelector, -2, "0xFF7F00" },
	};
	for (const auto& f : frames)
	{
		// Both frames are square, one slot on a side.
		f.box->setSize(height, height);
		f.box->setZOrder(f.zOrder);
		f.box->setHitTest(tovanui::Object::DISABLED_RECURSIVE);
		attach(this->scrollArea, f.box);
		show(f.box, f.image);
	}

	this->scrollBar = new tovanui::ScrollBarH(this->name + "/scrollbar");
	// The bar is a 5-unit strip along the bottom and hidden, but its grid size and addScrollValue
	// still drive the scrolling.
	this->scrollBar->setRect(0.0f, height - 5.0f, width, 5.0f);
	this->scrollBar->setVisible(false);
	attach(this->itemContainer, this->scrollBar);

	this->clickOverlay = new KelmImageBox(this->name + "/click_overlay");
	// The 100000 width keeps the overlay across every slot however far the scroll area extends; z
	// order 200 sets it apart from the frames' -1 and -2.
	this->clickOverlay->setSize(100000.0f, height);
	this->clickOverlay->setZOrder(200);
	this->clickOverlay->setHitTest(tovanui::Object::ENABLED);
	this->clickOverlay->registerEvent("MouseDown", handler(this, &InventoryPane::onClickOverlayMouseDown));
	this->clickOverlay->registerEvent("Click", handler(this, &InventoryPane::onClickOverlayClick));
	attach(this->scrollArea, this->clickOverlay);
	show(this->clickOverlay, "null");

	// The slot size is the pane's height at this moment. It is 0 if the pane has no height yet,
	// and fitContainer then catches the first real height.
	this->slotSize = height;
	// The count label fills the bottom 40% of a slot; for a height of 50 that is y 30 and a height
	// of 20.
	this->countLabelRect = vekta::Rectangle(0.0f, 0.6f * height, height, 0.4f * height);
	this->fitContainer();
}

void InventoryPane::_takeLateSlotSize()
{
	// Attached before it had a height (a pane made by a script): the slots follow the first
	// height it gets, as they would have at the start.
	float height = this->rect.height;
	this->slotSize = height;
	this->countLabelRect = vekta::Rectangle(0.0f, 0.6f * height, height, 0.4f * height);
	this->itemContainer->setHeight(height);
	this->scrollArea->setHeight(height);
	this->selector->setSize(height, height);
	this->selectedSelector->setSize(height, height);
	this->clickOverlay->setHeight(height);
	this->scrollBar->setRect(0.0f, height - 5.0f, this->rect.width, 5.0f);
}

float InventoryPane::_pageWidth() const
{
	float page = (this->itemContainer != nullptr ? this->itemContainer->getWidth() : 0.0f);
	// Guards every division by the page: a page is at least one slot, or there is none.
	return (this->slotSize > 0.0f && page >= this->slotSize && std::isfinite(page) ? page : 0.0f);
}

void InventoryPane::fitContainer()
{
	if (this->itemContainer == nullptr)
	{
		return;
	}
	// This runs only once; afterwards slotSize is above 0.
	if (this->slotSize <= 0.0f && this->rect.height > 0.0f)
	{
		this->_takeLateSlotSize();
	}
	float width = this->rect.width;
	float slot = this->slotSize;
	float page = 0.0f;
	// isfinite guards against an overflowing ratio, such as a huge width over a tiny slot.
	if (width > 0.0f && slot > 0.0f && std::isfinite(width / slot))
	{
		float slots = width / slot;
		float whole = std::trunc(slots);
		// The visible width rounds down to whole slots unless the leftover is over 0.8 slot. Width
		// 530 with slot 100 gives page 500 and x 15; width 590 gives 600 and x -5.
		page = (slots - whole > 0.8f ? whole + 1.0f : whole) * slot;
	}
	this->itemContainer->setWidth(page);
	this->itemContainer->setX((width - page) * 0.5f);
	// The buttons are rebuilt because the slot size may have just changed.
	this->refreshItems(_heldItems());
	this->scrollBar->setGridSize(page);
	page = this->_pageWidth();
	if (page > 0.0f)
	{
		// The offset snaps to the nearest page: with page 500, x -230 gives 0 and x -270 gives
		// -500.
		this->scrollArea->setX(std::floor(this->scrollArea->getX() / page + 0.5f) * page);
	}
}

bool InventoryPane::_isItemButtonName(const qstr& name) const
{
	// The match is by prefix. The "_cnt" and "_info" objects are children of the buttons, not of
	// the scroll area, so only the buttons themselves match.
	return name.startsWith(this->name + "/item");
}

qarray<tovanui::ImageButton*> InventoryPane::_itemButtons() const
{
	qarray<tovanui::ImageButton*> result;
	if (this->scrollArea != nullptr)
	{
		for (tovanui::Object* child : this->scrollArea->getChildObjects())
		{
			tovanui::ImageButton* button = dynamic_cast<tovanui::ImageButton*>(child);
			if (button != nullptr && this->_isItemButtonName(button->getName()))
			{
				result.push_back(button);
			}
		}
	}
	return result;
}

void InventoryPane::refreshItems(const qarray<qstr>& items)
{
	if (this->scrollArea == nullptr)
	{
		return;
	}
	// Cleared here because the button it may point to is about to be destroyed.
	this->hoveredButton = nullptr;
	for (tovanui::ImageButton* button : this->_itemButtons())
	{
		if (this->dataset != nullptr)
		{
			// Buttons registered with a dataset are destroyed through it; otherwise they are
			// removed and deleted directly.
			this->dataset->destroyObjects(button);
		}
		else
		{
			this->scrollArea->removeChild(button);
			delete button;
		}
	}
	qarray<qstr> names;
	qarray<int> counts;
	for (const qstr& item : items)
	{
		// Repeated items share a button: a,b,a gives names a,b with counts 2,1.
		int index = names.indexOf(item);
		if (index < 0)
		{
			names.push_back(item);
			counts.push_back(1);
		}
		else
		{
			++counts[index];
		}
	}
	float slot = this->slotSize;
	for (int i = 0; i < (int)names.size(); ++i)
	{
		const qstr& item = names[i];
		// The counter is never reset, so every rebuild uses fresh button names.
		qstr buttonName = this->name + "/item" + qstr(itemObjectCounter++);
		tovanui::ImageButton* button = new tovanui::ImageButton(buttonName);
		// Buttons are laid out left to right, one slot apart, in order of first appearance.
		button->setRect(i * slot, 0.0f, slot, slot);
		int total = Inventory::getCountFromHook(item);
		// The label text is "count/total" when the hook's total is above 1, otherwise the count:
		// counts 2 and total 5 give "2/5", and counts 2 with total 0 give "2".
		if (counts[i] > 1 || total > 1)
		{
			tovanui::Label* label = new tovanui::Label(buttonName + "_cnt");
			label->setRect(this->countLabelRect);
			label->setTextColor(tovan::Color("FFFFFF"));
			label->setHorzFormatting(fenro::Horizontal::RIGHT);
			label->setVertFormatting(fenro::Vertical::CENTER);
			label->setEffect(tovanui::LabelBase::EFFECT_BORDER);
			label->setFont(this->font);
			label->setHitTest(tovanui::Object::DISABLED_RECURSIVE);
			label->setText(total > 1 ? qstr(counts[i]) + "/" + qstr(total) : qstr(counts[i]));
			button->addChild(label);
		}
		KelmImageBox* use = new KelmImageBox(buttonName + "_info");
		// The use box is hidden in the top-right quarter of the slot, and clickable only when
		// allowItemUseButton is set.
		use->setRect(slot * 0.5f, 0.0f, slot * 0.5f, slot * 0.5f);
		use->setCenter(vekta::Vector2(slot * 0.5f, 0.0f));
		use->setVisible(false);
		use->setHitTest(this->allowItemUseButton ? tovanui::Object::ENABLED : tovanui::Object::DISABLED_RECURSIVE);
		use->registerEvent("Click", handler(this, &InventoryPane::onUseButtonClick));
		button->addChild(use);
		// The button is registered before it is added, the same order attach uses.
		if (this->dataset != nullptr)
		{
			this->dataset->registerObjects(button);
		}
		this->scrollArea->addChild(button);
		try
		{
			button->setImageByName("items/" + item);
		}
		catch (const quarn::exception& e)
		{
			// A missing image is logged and the button stays without one, so getItemName returns
			// "" for it.
			qlog::error(logTag, "InventoryPane '" + this->name + "': no image for the item '" + item + "': " + e.getMessage());
		}
		button->registerEvent("MouseDown", handler(this, &InventoryPane::onItemMouseDown));
	}
	// With page 500 and slot 100, seven items give total 700, one whole page and a 200 remainder
	// above 50, so width 1000; five items give 500. A page below 1 gives width 0.
	float page = std::trunc(this->_pageWidth());
	float width = 0.0f;
	if (page >= 1.0f)
	{
		float total = names.size() * slot;
		float pages = std::trunc(total / page);
		width = pages * page;
		// A page more once the last one holds more than half a slot.
		if (total - width > 0.5f * slot)
		{
			width += page;
		}
	}
	this->scrollArea->setWidth(width);
	this->updateBullets();
}

int InventoryPane::getCurrentPage()
{
	float page = this->_pageWidth();
	// Rounds the page index to nearest: x -1000 with page 500 gives 2, and x -240 gives 0.
	return (page > 0.0f ? (int)std::floor(0.5f - this->scrollArea->getX() / page) : 0);
}

int InventoryPane::getNumPages()
{
	float page = this->_pageWidth();
	// A width of 1000 with page 500 gives 2 pages; 0 when there is no page.
	return (page > 0.0f ? (int)std::floor(this->scrollArea->getWidth() / page + 0.5f) : 0);
}

tovanui::ImageButton* InventoryPane::getItemObject(const qstr& item)
{
	for (tovanui::ImageButton* button : this->_itemButtons())
	{
		if (getItemName(button) == item)
		{
			return button;
		}
	}
	return nullptr;
}

int InventoryPane::getItemPage(const qstr& item)
{
	tovanui::ImageButton* button = this->getItemObject(item);
	float page = this->_pageWidth();
	// The page index truncates toward zero; -1 when the item has no button or there is no page.
	return (button != nullptr && page > 0.0f ? (int)(button->getX() / page) : -1);
}

qstr InventoryPane::getItemName(tovanui::Object* object)
{
	tovanui::ImageButton* button = dynamic_cast<tovanui::ImageButton*>(object);
	if (button == nullptr || button->getImage() == nullptr)
	{
		return "";
	}
	qstr image = button->getImage()->getName();
	// The 6 characters of "items/" are removed; an image named any other way gives "".
	return (image.startsWith("items/") ? image(6, image.size() - 6) : qstr());
}

void InventoryPane::scrollToPage(int page)
{
	// The request is dropped while the user drags or a glide is running.
	if (this->scrollArea == nullptr || this->scrollArea->isDragging() || this->scrollArea->isScrolling())
	{
		return;
	}
	// The scroll bar's grid would round the glide to a page boundary of its own choosing;
	// without it the glide covers exactly the pages asked for.
	float grid = this->scrollBar->getGridSize();
	this->scrollBar->setGridSize(0.0f);
	try
	{
		// The distance is pages times page width: from page 0 to page 2 with page 500, 1000 is
		// added.
		this->scrollBar->addScrollValue((page - this->getCurrentPage()) * this->_pageWidth());
	}
	catch (...)
	{
		// The grid comes back even when the scroll throws, and the exception passes on.
		this->scrollBar->setGridSize(grid);
		throw;
	}
	this->scrollBar->setGridSize(grid);
}

void InventoryPane::scrollToItem(const qstr& item)
{
	int page = this->getItemPage(item);
	// Nothing happens when the item has no button or is already on the current page.
	if (page != -1 && page != this->getCurrentPage())
	{
		this->scrollToPage(page);
	}
}

float InventoryPane::getScrollStep(int slots)
{
	float slot = this->slotSize;
	if (this->scrollArea == nullptr || slot <= 0.0f)
	{
		return 0.0f;
	}
	if (this->scrollArea->isScrolling())
	{
		// During a glide the step is a plain multiple of the slot, without alignment.
		return slots * slot;
	}
	float offset = -this->scrollArea->getX();
	// Otherwise the step lands on a slot boundary: offset 200, slot 100 and one slot give
	// (2+1)*100-200 = 100.
	return (quarn::qround(offset / slot) + slots) * slot - offset;
}

int InventoryPane::getBulletPage(const qstr& name)
{
	// rfind takes the last "/bullet", and its 7 characters are skipped to reach the digits.
	size_t at = name.rfind("/bullet");
	if (at == qstr::npos)
	{
		return -1;
	}
	qstr digits = name.substr(at + 7);
	// At most six digits keeps toInt within 999999.
	if (digits.empty() || digits.size() > 6)
	{
		return -1;
	}
	for (char c : digits)
	{
		if (c < '0' || c > '9')
		{
			return -1;
		}
	}
	return digits.toInt();
}

void InventoryPane::updateBullets()
{
	this->_dropVanishedLinks();
	if (this->bulletPane == nullptr || this->dataset == nullptr)
	{
		return;
	}
	int pages = this->getNumPages();
	// A single page shows no bullets.
	pages = (pages == 1 ? 0 : pages);
	int current = this->getCurrentPage();
	float width = 0.0f;
	qstr prefix = this->bulletPane->getName();
	// The walk checks bullet0, bullet1 and so on, and stops at the first name missing from the
	// dataset.
	for (int i = 0;; ++i)
	{
		tovanui::ImageButton* bullet = dynamic_cast<tovanui::ImageButton*>(this->dataset->tryGetObject(prefix + "/bullet" + qstr(i)));
		if (bullet == nullptr)
		{
			break;
		}
		bullet->setVisible(i < pages);
		if (i < pages)
		{
			// The width ends at the right edge of the last visible bullet, truncated.
			width = std::trunc(bullet->getX() + bullet->getWidth());
		}
		bool isCurrent = (i == current);
		const qstr& image = (isCurrent ? this->bulletImage : this->bulletOtherImage);
		const qstr& other = (isCurrent ? this->bulletOtherImage : this->bulletImage);
		if (!image.empty())
		{
			// An empty image name leaves the bullet's image unchanged; the pushed image is always
			// set.
			bullet->trySetImageByName(image);
		}
		bullet->trySetPushedImageByName(other);
	}
	float page = this->_pageWidth();
	float containerX = (this->itemContainer != nullptr ? this->itemContainer->getX() : 0.0f);
	// The bullet pane is centred under the page: page 500, width 60 and container x 15 give 235
	// plus the offset.
	this->bulletPane->setX((page - width) * 0.5f + containerX + this->bulletPaneOffset);
	if (this->bulletPane->getWidth() != width)
	{
		this->bulletPane->setWidth(width);
	}
	tovanui::Object* left = this->dataset->tryGetObject(prefix + "/left");
	tovanui::Object* right = this->dataset->tryGetObject(prefix + "/right");
	if (left == nullptr || right == nullptr)
	{
		return;
	}
	if (uiIdiom() == 1)
	{
		float offset = -this->scrollArea->getX();
		float parentWidth = (this->scrollArea->getParent() != nullptr ? this->scrollArea->getParent()->getWidth() : 0.0f);
		// Scrolling left counts as possible past 0.1 slot of offset; scrolling right needs more
		// than 0.1 slot of content beyond the parent's width.
		bool canLeft = offset > 0.1f * this->slotSize;
		bool canRight = this->scrollArea->getWidth() - parentWidth - 0.1f * this->slotSize > offset;
		left->setVisible(true);
		right->setVisible(true);
		// An arrow shown at 90 is only a hint: it does not react.
		left->setAlpha(canLeft ? 255 : (canRight ? 90 : 0));
		right->setAlpha(canRight ? 255 : (canLeft ? 90 : 0));
	}
	else if (left->isVisible() && left->getAlpha() > 0)
	{
		// On other idioms the arrows are hidden, and only while the left one is visible and not
		// transparent.
		left->setVisible(false);
		right->setVisible(false);
	}
}

bool InventoryPane::onItemsChanged(Variable*, const qstr& newText, const qstr& oldText)
{
	if (livePanes().empty())
	{
		// Every path returns true.
		return true;
	}
	qarray<qstr> newList = splitList(newText);
	// added holds the new entries beyond the old ones, counted with repeats: old a,b and new
	// a,b,c,c give c,c.
	qarray<qstr> added = newList;
	for (const qstr& item : splitList(oldText))
	{
		int index = added.indexOf(item);
		if (index >= 0)
		{
			added.removeAt(index);
		}
	}
	// A pane that goes away while another rebuilds is not visited.
	for (InventoryPane* pane : qarray<InventoryPane*>(livePanes()))
	{
		if (livePanes().indexOf(pane) < 0)
		{
			continue;
		}
		// A pane that cannot show the list must not stop the change of the list itself.
		try
		{
			pane->refreshItems(newList);
			// The pane scrolls only for one or two new entries; larger changes leave the scroll
			// position alone.
			if (added.size() == 1 || added.size() == 2)
			{
				pane->scrollToItem(added[0]);
			}
		}
		catch (const quarn::exception& e)
		{
			// The failure is logged and the remaining panes are still refreshed.
			qlog::error(logTag, "InventoryPane '" + pane->getName() + "': " + e.getMessage());
		}
	}
	return true;
}
