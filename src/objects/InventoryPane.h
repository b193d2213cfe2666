#pragma once
// The inventory bar: the held items as a strip of square buttons in pages that scroll
// sideways, with count labels, use buttons, a frame under the pointer and one on the selected
// item, paging bullets and arrows in a separate bullet pane, and a label naming the item under
// the pointer. It draws nothing itself: every visible part is a child object.
//
// The player picks an item with a click, uses it by clicking it again (or its use button),
// combines it by clicking another item, and drags it into the scene by holding the press.
// A use or a combination is queued as the pane's event "UseItem" or "CombineItems", so a
// hook's error never interrupts the pane's own handler.
//
// Every pane rebuilds its item buttons, under new names, on each change of "items".

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "objects/ItemReceiver.h"

class KelmImageBox;
class Variable;

namespace tovanui
{
	class Container;
	class EventArgs;
	class ImageButton;
	class Label;
	class Object;
	class ScrollArea;
	class ScrollBarH;
}

class InventoryPaneScrollArea;

class InventoryPane : public ItemReceiver
{
public:
	explicit InventoryPane(const qstr& name);
	// The settings; no children, bullet pane or rollover label, no drag. Children come when
	// the copy is attached.
	InventoryPane(const InventoryPane& other);
	~InventoryPane() override;

	static tovanui::Object* createInstance(const qstr& name);

	InventoryPane* clone() override;
	// "AttachedToObject" builds the children once; "Resized" refits the page window.
	void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;
	qstr getClassName() const override;
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;
	void update(float timeDelta) override;

	// ---- Layout and paging ----

	void createChildren();
	// Sizes the page window to whole slots (a slot that fits more than 80 % counts) and
	// centres it. A pane without width or height, or narrower than 0.8 of a slot, has no
	// page window and is not laid out.
	void fitContainer();
	// Rebuilds the item buttons for the list (repeats counted) and sizes the strip.
	void refreshItems(const qarray<qstr>& items);
	void updateBullets();
	// 0 and 0 while there is no page window.
	int getCurrentPage();
	int getNumPages();
	tovanui::ImageButton* getItemObject(const qstr& item);
	// -1 when the item has no button, or there is no page window.
	int getItemPage(const qstr& item);
	void scrollToPage(int page);
	void scrollToItem(const qstr& item);
	// What the arrows and edge flips add to the scroll value: the way to the slot boundary k
	// slots from the nearest one.
	float getScrollStep(int slots);

	// The rest of an "items/" image name of an image button; "" for anything else.
	static qstr getItemName(tovanui::Object* object);
	// The "items" listener of all panes; never refuses a change.
	static bool onItemsChanged(Variable* variable, const qstr& newText, const qstr& oldText);
	// The text "USE_A_WITH_B" with its first two "%s" replaced by the names as plain text
	// ("%%" gives "%"). Any other conversion refuses the text: false, with the reason in error.
	static bool formatUseWithText(const qstr& format, const qstr& first, const qstr& second, qstr& result, qstr& error);

	// ---- Interaction ----

	void onClickOverlayMouseDown(tovanui::EventArgs* args);
	void onClickOverlayClick(tovanui::EventArgs* args);
	void onItemMouseDown(tovanui::EventArgs* args);
	void onUseButtonClick(tovanui::EventArgs* args);
	void onLeftClick(tovanui::EventArgs* args);
	void onRightClick(tovanui::EventArgs* args);
	void onBulletClick(tovanui::EventArgs* args);
	void onUseItem(tovanui::EventArgs* args);
	void onCombineItems(tovanui::EventArgs* args);

	// Re-sends the press to the item under the pointer with the overlay out of the way; for a
	// running drag also stops the scroll area and presses the game viewport.
	void beginDrag();
	void dispatchReleaseToItems();
	void updateRolloverLabel(float timeDelta);
	tovanui::ImageButton* getItemButtonUnderCursor();
	qstr getItemNameUnderCursor();

	// The page of a bullet: the whole number after "/bullet" in its name; -1 for none.
	static int getBulletPage(const qstr& name);
	// Whether the pane is alive and is the one that had the serial.
	static bool isLive(const InventoryPane* pane, unsigned serial);

	float getSlotSize() const { return this->slotSize; }
	float getDragCountdown() const { return this->dragCountdown; }
	float getPageFlipTimer() const { return this->pageFlipTimer; }
	bool isPressed() const { return this->pressed; }
	bool isScrolling() const { return this->scrolling; }
	bool hasReachedScene() const { return this->dragReachedScene; }
	tovanui::ScrollArea* getScrollArea() const;
	tovanui::Container* getItemContainer() const { return this->itemContainer; }
	KelmImageBox* getClickOverlay() const { return this->clickOverlay; }
	KelmImageBox* getSelector() const { return this->selector; }
	KelmImageBox* getSelectedSelector() const { return this->selectedSelector; }
	tovanui::ScrollBarH* getScrollBar() const { return this->scrollBar; }
	tovanui::Label* getRolloverLabel() const { return this->rolloverLabel; }

protected:
	bool pressed = false;
	bool scrolling = false;
	bool allowItemCombination = true;
	bool allowItemUseButton = true;
	// Below 0: no drag armed; above 0: time left before the press becomes a drag; 0: dragging.
	float dragCountdown = -1.0f;
	float pageFlipTimer = 0.0f;
	float dragAndDropDelay = 0.35f;
	float dragDistance = 0.0f;
	vekta::Vector2 lastCursorPosition;
	float slotSize = 0.0f;
	float rolloverTime = 0.0f;
	float bulletPaneOffset = 0.0f;
	qstr bulletImage;
	qstr bulletOtherImage;
	qstr font;
	bool dragReachedScene = false;
	bool inventoryEnabled = true;
	// Left, top, right, bottom.
	float panningThresholds[4] = { 0.1f, 0.1f, 0.1f, 0.1f };
	InventoryPaneScrollArea* scrollArea = nullptr;
	KelmImageBox* selector = nullptr;
	KelmImageBox* selectedSelector = nullptr;
	KelmImageBox* clickOverlay = nullptr;
	tovanui::ScrollBarH* scrollBar = nullptr;
	tovanui::Object* bulletPane = nullptr;
	tovanui::Label* rolloverLabel = nullptr;
	// Their names in the dataset: a link whose name no longer finds it is dropped.
	qstr bulletPaneName;
	qstr rolloverLabelName;
	tovanui::Container* itemContainer = nullptr;
	vekta::Rectangle countLabelRect;
	// The item button under the pointer in this frame; null when none.
	tovanui::ImageButton* hoveredButton = nullptr;
	// Tells this pane from a later one at the same address, for the handlers on the bullet
	// pane, which may outlive it.
	unsigned serial = 0;
	// Said once each: the icon image that is missing, the "USE_A_WITH_B" text refused.
	qstr missingIcon;
	qstr refusedFormat;

	void _join();
	// The held items; none while the game has no "items".
	static qarray<qstr> _heldItems();
	void _dropVanishedLinks();
	void _takeLateSlotSize();
	// The page window's width; 0 while the pane cannot be laid out.
	float _pageWidth() const;
	// Whether the name is one of this pane's item buttons.
	bool _isItemButtonName(const qstr& name) const;
	qarray<tovanui::ImageButton*> _itemButtons() const;
	// Wires the bullet pane's arrows and bullets and takes bullet 0's two images.
	void _setBulletPane(const qstr& name);
	void _setCountLabelRect(const qstr& value);
	void _setPanningThreshold(const qstr& value);
	// Plays the user-interface chapter's "click"; a missing sound is logged.
	void _playClick();
	void _onArrowClick(tovanui::EventArgs* args, int slots);
	// The handlers' shared gate: the left button, no transition or loading screen.
	static bool _isLeftPressWhileIdle(tovanui::EventArgs* args);
	void _updateDrag(float timeDelta, int idiom);
	void _updatePanning(float timeDelta, int idiom);
	void _updateItems(int idiom);
	void _centreOn(KelmImageBox* frame, tovanui::Object* button);
	qstr _rolloverText(const qstr& shown, const qstr& selected);
};
