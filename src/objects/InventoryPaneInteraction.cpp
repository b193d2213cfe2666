// What the player does with the inventory pane: the press that becomes a click or a drag,
// selecting, using and combining items, paging by arrows, bullets and the pane's edges,
// panning a zoomed scene while dragging, the frames and icons, and the rollover label.
#include "objects/InventoryPane.h"

#include <algorithm>
#include <cmath>

#include <mirl/AudioManager.h>
#include <mirl/mirlMain.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovanui/Dataset.h>
#include <tovanui/EventArgs.h>
#include <tovanui/ImageButton.h>
#include <tovanui/Label.h>
#include <tovanui/ScrollBarH.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Inventory.h"
#include "Session.h"
#include "objects/InventoryPaneScrollArea.h"
#include "objects/KelmImageBox.h"
#include "objects/KelmViewportObject.h"
#include "ui/SceneZoomController.h"
#include "ui/UI.h"

namespace
{
	// Tag for every warning and error this file logs.
	const char* const logTag = "kelm";

	// With no UI instance this reports idiom 1. That is the idiom in which the item under the
	// pointer counts even without a press.
	int uiIdiom()
	{
		return (UI::instance != nullptr ? UI::instance->getUIIdiom() : 1);
	}

	// Empty without a UI instance, and every caller in this file treats empty as nothing held.
	qstr selectedItem()
	{
		return (UI::instance != nullptr ? UI::instance->getSelectedItem() : qstr());
	}

	// Does nothing without a UI instance. The touch put-down in onItemMouseDown goes through
	// Inventory::selectItem instead.
	void selectItem(const qstr& name)
	{
		if (UI::instance != nullptr)
		{
			UI::instance->selectItem(name);
		}
	}

	// False without a UI instance, so update ends any armed or running drag at once.
	bool isPointerDown()
	{
		return (UI::instance != nullptr && UI::instance->primaryPointerDown);
	}

	tovanui::Object* uiRoot()
	{
		return (UI::instance != nullptr ? (tovanui::Object*)UI::instance->getRootObject() : nullptr);
	}

	// Null when there is no UI root; callers check for null before using the result.
	tovanui::Object* objectUnderCursor()
	{
		tovanui::Object* root = uiRoot();
		return (root != nullptr ? root->getChildUnderCursor() : nullptr);
	}

	// Clamps value plus change into [low, high]. Example: alpha 200 with change 0.05 * 2048 =
	// 102.4 gives 255; alpha 200 with change -25.6 gives 174.4, which the caller truncates to 174.
	float stepTowards(float value, float change, float low, float high)
	{
		return std::min(std::max(value + change, low), high);
	}

	// Takes the click overlay out of hit testing for a synthetic dispatch or a search under
	// it, and puts it back however the scope is left.
	class OverlayOutOfTheWay
	{
	public:
		// The overlay must not be null, and callers check clickOverlay first. Clearing the root's
		// cached child under the cursor makes the next search run again without the overlay.
		explicit OverlayOutOfTheWay(tovanui::Object* overlay) : overlay(overlay)
		{
			this->overlay->setHitTest(tovanui::Object::DISABLED_RECURSIVE);
			tovanui::Object* root = uiRoot();
			if (root != nullptr)
			{
				root->clearChildUnderCursor();
			}
		}
		// Always sets ENABLED, whatever the hit-test state was before the scope.
		~OverlayOutOfTheWay() { this->overlay->setHitTest(tovanui::Object::ENABLED); }
		// Not copyable, so the restore runs exactly once per scope.
		OverlayOutOfTheWay(const OverlayOutOfTheWay&) = delete;
		OverlayOutOfTheWay& operator=(const OverlayOutOfTheWay&) = delete;

	private:
		tovanui::Object* overlay;
	};

	// Moves the GUI cursor for a synthetic press and puts it back however the scope is left.
	class CursorMovedFor
	{
	public:
		// Keeps the GUI cursor position so the destructor can restore it after the synthetic
		// press.
		explicit CursorMovedFor(const vekta::Vector2& position) : saved(tovanui::getCursorPosition())
		{
			tovanui::setCursorPosition(position);
		}
		~CursorMovedFor() { tovanui::setCursorPosition(this->saved); }
		CursorMovedFor(const CursorMovedFor&) = delete;
		CursorMovedFor& operator=(const CursorMovedFor&) = delete;

	private:
		vekta::Vector2 saved;
	};
}

bool InventoryPane::_isLeftPressWhileIdle(tovanui::EventArgs* args)
{
	// A null args or a null object fails this gate, so callers may use args->object after it.
	return (args != nullptr && args->object != nullptr && args->keyCode == 1 && !Session::isTransitionOrLoadingActive());
}

void InventoryPane::_playClick()
{
	// Without an audio manager, UI or dataset the click is skipped silently.
	if (mirl::manager == nullptr || UI::instance == nullptr || UI::instance->getDataset() == nullptr)
	{
		return;
	}
	tovanui::Dataset* dataset = UI::instance->getDataset();
	Chapter* chapter = dynamic_cast<Chapter*>(dataset);
	// A dataset that is not a Chapter gets its own name with ".click" appended.
	qstr sound = (chapter != nullptr ? chapter->makeFullName("click") : dataset->getName() + ".click");
	// A failed play is only logged as a warning, so the click never stops the handler that asked
	// for it.
	try
	{
		mirl::manager->play(sound, 0.0f, false, 1.0f);
	}
	catch (const quarn::exception& e)
	{
		qlog::warn(logTag, "InventoryPane: cannot play '" + sound + "': " + e.getMessage());
	}
}

// ---- Under the pointer ----

tovanui::ImageButton* InventoryPane::getItemButtonUnderCursor()
{
	tovanui::Object* root = uiRoot();
	// Nothing counts as hovered unless the pane is fully opaque (derived alpha 255), so a fading
	// pane shows no frames.
	if (this->getDerivedAlpha() != 255 || root == nullptr || this->clickOverlay == nullptr)
	{
		return nullptr;
	}
	tovanui::Object* found = nullptr;
	{
		// The scope closes before the checks below, so the overlay is back in hit testing by then.
		OverlayOutOfTheWay away(this->clickOverlay);
		found = root->getChildUnderCursor();
	}
	if (found == nullptr || !this->_isItemButtonName(found->getName()))
	{
		return nullptr;
	}
	// A hit on a count label ("_cnt") or a use button ("_info") stands for the item button that is
	// its parent.
	if (found->getName().endsWith("_cnt") || found->getName().endsWith("_info"))
	{
		found = found->getParent();
	}
	return dynamic_cast<tovanui::ImageButton*>(found);
}

qstr InventoryPane::getItemNameUnderCursor()
{
	// In idiom 1 the item under the pointer counts at any time. In any other idiom it counts only
	// while the pointer is down.
	if (uiIdiom() == 1 || isPointerDown())
	{
		return getItemName(this->getItemButtonUnderCursor());
	}
	return "";
}

// ---- The press ----

void InventoryPane::onClickOverlayMouseDown(tovanui::EventArgs*)
{
	// A disabled pane leaves pressed false, so the following overlay click is dropped too.
	if (!this->inventoryEnabled)
	{
		return;
	}
	qstr selected = selectedItem();
	// A press on another item than the selected one combines on its click: no drag.
	if (!this->allowItemCombination || selected.empty() || selected == this->getItemNameUnderCursor())
	{
		// Arms the countdown and restarts the distance, so dragDistance measures only this drag.
		this->dragCountdown = this->dragAndDropDelay;
		this->dragDistance = 0.0f;
	}
	// The start point from which _updateDrag measures the distance the pointer travels.
	this->lastCursorPosition = tovanui::getCursorPosition();
	this->pressed = true;
}

void InventoryPane::beginDrag()
{
	if (this->clickOverlay == nullptr)
	{
		return;
	}
	OverlayOutOfTheWay away(this->clickOverlay);
	// With the overlay out of hit testing, this press reaches the item button beneath it.
	this->dispatchMouseDown(1);
	// Taken at 0 (a running drag) and also below 0 (no drag armed). Only a countdown still running
	// skips it.
	if (this->dragCountdown <= 0.0f)
	{
		this->scrollArea->stop();
		KelmViewportObject* viewport = Session::viewport;
		if (viewport != nullptr)
		{
			// The viewport and the scene see a press that the player's release completes.
			CursorMovedFor moved(viewport->getDerivedPosition() + vekta::Vector2(1.0f, 1.0f));
			viewport->dispatchMouseDown(1);
		}
	}
}

void InventoryPane::dispatchReleaseToItems()
{
	if (this->clickOverlay == nullptr)
	{
		return;
	}
	OverlayOutOfTheWay away(this->clickOverlay);
	this->dispatchMouseUp(1);
}

void InventoryPane::onClickOverlayClick(tovanui::EventArgs*)
{
	// A press made while the strip was scrolling is not forwarded; it only clears pressed.
	if (!this->scrolling && this->inventoryEnabled && this->pressed)
	{
		// The press goes first and the release second, so the item buttons see a whole click.
		this->beginDrag();
		this->dispatchReleaseToItems();
		this->pressed = false;
		if (this->dragCountdown > 0.0f)
		{
			// A short click is no drag.
			this->dragCountdown = -1.0f;
		}
		return;
	}
	this->pressed = false;
}

void InventoryPane::onItemMouseDown(tovanui::EventArgs* args)
{
	// While an item is held, _updateItems dims every other button to 128, so only the hovered or
	// selected one (255) passes this check.
	if (!_isLeftPressWhileIdle(args) || args->object->getDerivedAlpha() < 250)
	{
		return;
	}
	// Plays before any early return below, so the press that starts a drag also clicks.
	this->_playClick();
	qstr item = getItemName(args->object);
	qstr selected = selectedItem();
	if (this->dragCountdown == 0.0f && item == selected)
	{
		// The press that starts a drag, or its release over the dragged item: on touch a long
		// drag back onto the pane puts the item down.
		if (uiIdiom() != 1 && this->dragDistance > this->rect.height)
		{
			Inventory::selectItem("");
		}
		return;
	}
	// A locked scene still plays the click but selects, uses and combines nothing.
	if (Session::isSceneLocked())
	{
		return;
	}
	if (selected.empty() || !this->allowItemCombination)
	{
		// Without combination this toggles: the held item deselects, and any other item becomes
		// the selection.
		selectItem(item != selected ? item : qstr());
		return;
	}
	if (item == selected)
	{
		// The selection is cleared before the use is queued.
		selectItem("");
		this->triggerEvent("UseItem", item, nullptr);
	}
	else
	{
		// The string is "clicked,held"; onCombineItems splits it back in that order.
		this->triggerEvent("CombineItems", item + "," + selected, nullptr);
	}
	// Checks that the rollover label still exists before it is touched.
	this->_dropVanishedLinks();
	if (this->rolloverLabel != nullptr)
	{
		// Cleared and hidden at once instead of faded, so the old name does not linger after the
		// action.
		this->rolloverLabel->setText("");
		this->rolloverLabel->setAlpha(0);
	}
}

void InventoryPane::onUseButtonClick(tovanui::EventArgs* args)
{
	if (!_isLeftPressWhileIdle(args) || Session::isSceneLocked() || args->object->getDerivedAlpha() < 250 || !this->inventoryEnabled)
	{
		return;
	}
	// args->object is the use button, and its parent is the item button it belongs to.
	tovanui::Object* button = args->object->getParent();
	if (selectedItem().toBool())
	{
		// With an item held the use button is a press on its item.
		tovanui::EventArgs itemArgs(*args);
		itemArgs.object = button;
		itemArgs.baseObject = button;
		itemArgs.receiver = button;
		this->onItemMouseDown(&itemArgs);
		return;
	}
	// With nothing held, the item is used directly and the selection does not change.
	this->_playClick();
	this->triggerEvent("UseItem", getItemName(button), nullptr);
}

void InventoryPane::_onArrowClick(tovanui::EventArgs* args, int slots)
{
	// An arrow faded to 90 only hints that the strip ends there.
	if (args != nullptr && args->object != nullptr && args->keyCode == 1 && args->object->getAlpha() >= 200 && this->inventoryEnabled &&
		this->scrollBar != nullptr)
	{
		this->_playClick();
		// slots is -1 for the left arrow and 1 for the right.
		this->scrollBar->addScrollValue(this->getScrollStep(slots));
	}
}

void InventoryPane::onLeftClick(tovanui::EventArgs* args)
{
	this->_onArrowClick(args, -1);
}

void InventoryPane::onRightClick(tovanui::EventArgs* args)
{
	this->_onArrowClick(args, 1);
}

void InventoryPane::onBulletClick(tovanui::EventArgs* args)
{
	// Bullets answer only in idiom 1. A click on the current page's bullet plays no sound and does
	// nothing.
	if (args == nullptr || args->object == nullptr || args->keyCode != 1 || uiIdiom() != 1 || !this->inventoryEnabled)
	{
		return;
	}
	int page = getBulletPage(args->object->getName());
	if (page >= 0 && page != this->getCurrentPage())
	{
		this->_playClick();
		this->scrollToPage(page);
	}
}

void InventoryPane::onUseItem(tovanui::EventArgs* args)
{
	// The string is the item name that triggerEvent queued.
	Inventory::useItem(args->string);
}

void InventoryPane::onCombineItems(tovanui::EventArgs* args)
{
	qstr first;
	qstr second;
	// first is the clicked item and second the held one, as onItemMouseDown built them.
	args->string.split(",", first, second);
	Inventory::combineItems(first, second);
	// The selection is cleared after every combination.
	selectItem("");
}

// ---- The frame ----

void InventoryPane::update(float timeDelta)
{
	// The idiom is read once per frame and passed to the helpers.
	int idiom = uiIdiom();
	ItemReceiver::update(timeDelta);
	// Runs every frame before bulletPane, rolloverLabel or the other children are used.
	this->_dropVanishedLinks();
	// Before the children are built there is no scroll area, and the frames below would not exist.
	if (this->scrollArea == nullptr)
	{
		return;
	}
	if (this->dragCountdown >= 0.0f)
	{
		if (this->dragCountdown > 0.0f)
		{
			// If the scroll area took the press as a scroll of the strip, the countdown is
			// cancelled.
			if (this->scrollArea->isDragging() && this->scrollArea->_canDrag())
			{
				// The press has become a scroll of the strip.
				this->dragCountdown = -1.0f;
			}
			else
			{
				this->dragCountdown -= timeDelta;
				// Example: with a delay of 0.35 and frames of 0.2, the countdown goes to 0.15 and
				// then to -0.05. It is clamped to 0 and the drag begins.
				if (this->dragCountdown <= 0.0f)
				{
					this->dragCountdown = 0.0f;
					this->beginDrag();
				}
			}
		}
		// A release ends an armed or running drag. If the drag reached the scene and ends over
		// something outside the viewport, the item is put down.
		if (!isPointerDown())
		{
			this->dragCountdown = -1.0f;
			tovanui::Object* under = objectUnderCursor();
			if (this->dragReachedScene && under != nullptr && !under->isDescendantOf(Session::viewport))
			{
				selectItem("");
			}
			this->dragReachedScene = false;
		}
	}
	qstr selected = selectedItem();
	tovanui::ImageButton* button = nullptr;
	// In idiom 1 hovering is tracked always. In other idioms it is tracked only while an item is
	// held and the pointer is down.
	if (idiom == 1 || (selected.toBool() && isPointerDown()))
	{
		button = this->getItemButtonUnderCursor();
	}
	// Once the drag has reached the scene, no item is framed as hovered.
	if (button != nullptr && this->_isItemButtonName(button->getName()) && !this->dragReachedScene)
	{
		this->selector->setVisible(true);
		this->_centreOn(this->selector, button);
		this->hoveredButton = button;
	}
	else
	{
		this->selector->setVisible(false);
		this->hoveredButton = nullptr;
	}
	if (this->dragCountdown == 0.0f)
	{
		this->_updateDrag(timeDelta, idiom);
	}
	else
	{
		// The edge-flip timer runs only during a drag, so each new drag starts from 0.
		this->pageFlipTimer = 0.0f;
	}
	this->_updateItems(idiom);
	// Read by onClickOverlayClick on later frames to drop presses made while scrolling.
	this->scrolling = (this->scrollArea->isDragging() || this->scrollArea->isScrolling());
	this->updateRolloverLabel(timeDelta);
	this->updateBullets();
}

void InventoryPane::_centreOn(KelmImageBox* frame, tovanui::Object* button)
{
	// Only x changes. Example: a frame 120 wide over a button at x 300 that is 100 wide goes to x
	// 290.
	frame->setX(button->getX() - (frame->getWidth() - button->getWidth()) * 0.5f);
}

void InventoryPane::_updateDrag(float timeDelta, int idiom)
{
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	vekta::Vector2 travel = cursor - this->lastCursorPosition;
	this->lastCursorPosition = cursor;
	// Adds up the path length, not the straight line. A step of (3, 4) adds 5.
	this->dragDistance += std::sqrt(travel.x * travel.x + travel.y * travel.y);

	tovanui::Object* under = objectUnderCursor();
	bool overArrow = false;
	if (under != nullptr && this->bulletPane != nullptr)
	{
		qstr arrows = this->bulletPane->getName();
		// The arrows are found by name: the bullet pane's name plus "/left" or "/right".
		overArrow = (under->getName() == arrows + "/left" || under->getName() == arrows + "/right");
	}
	vekta::Rectangle bounds = this->getBoundingRect();
	float slot = this->slotSize;
	bool atEdge = false;
	if (!overArrow)
	{
		// Example: with slot 80 and a pane at x 0 that is 600 wide, the edge zones are x < 40 and
		// x > 560, within 60 of the pane's vertical centre.
		atEdge = (std::fabs(cursor.y - (bounds.y + bounds.height * 0.5f)) < 0.75f * slot &&
			(cursor.x - bounds.x < 0.5f * slot || cursor.x - bounds.x - bounds.width > -0.5f * slot));
		if (!atEdge)
		{
			this->pageFlipTimer = 0.0f;
		}
	}
	if (overArrow || atEdge)
	{
		// No page flips once the item is over the scene, or when combination is off.
		if (this->dragReachedScene || !this->allowItemCombination)
		{
			this->pageFlipTimer = 0.0f;
		}
		else
		{
			this->pageFlipTimer += timeDelta;
			if (this->pageFlipTimer >= 0.5f)
			{
				// Towards the edge the item rests at, every half second.
				this->scrollBar->addScrollValue(this->getScrollStep(cursor.x > bounds.x + bounds.width * 0.5f ? 1 : -1));
				this->pageFlipTimer = 0.0f;
			}
		}
	}
	// Runs on every drag frame; it is also what sets dragReachedScene.
	this->_updatePanning(timeDelta, idiom);
}

void InventoryPane::_updatePanning(float timeDelta, int idiom)
{
	tovanui::Object* root = SceneZoomController::getActiveSceneRoot();
	KelmViewportObject* viewport = Session::viewport;
	// No panning in idiom 1, or when the scene is not zoomed past scale 1, or when the maximum
	// zoom scale is 1 or less.
	if (root == nullptr || viewport == nullptr || UI::instance == nullptr || idiom == 1 || root->getScale().x <= 1.0f ||
		UI::instance->zoomController->getMaxZoomScale() <= 1.0f)
	{
		return;
	}
	vekta::Vector2 size = viewport->getSize();
	float areaWidth = viewport->viewportW * size.x;
	float areaHeight = viewport->viewportH * size.y;
	// Also rejects NaN sizes, since NaN compares false.
	if (!(areaWidth > 0.0f) || !(areaHeight > 0.0f))
	{
		return;
	}
	vekta::Vector2 p = viewport->transformToLocalSpace(tovanui::getCursorPosition());
	p.x -= viewport->viewportX * size.x;
	p.y -= viewport->viewportY * size.y;
	// nx and ny are the cursor's place inside the viewport area, clamped to 0..1.
	float nx = std::min(std::max(p.x / areaWidth, 0.0f), 1.0f);
	float ny = std::min(std::max(p.y / areaHeight, 0.0f), 1.0f);
	// Speed is 0 until the drag has reached the scene, so the first frame only detects the
	// arrival.
	float speed = (this->dragReachedScene ? timeDelta : 0.0f);
	const float left = this->panningThresholds[0];
	const float top = this->panningThresholds[1];
	const float right = this->panningThresholds[2];
	const float bottom = this->panningThresholds[3];
	vekta::Vector2 position = root->getPosition();
	float x = position.x;
	float y = position.y;
	// Each division is reached only with its threshold above the depth, so above 0.
	if (nx < left)
	{
		// Example: left 0.1, nx 0.05, size.x 1000 and timeDelta 0.02 move x by 1000 * 0.02 * 0.5 =
		// 10.
		x += size.x * speed * (left - nx) / left;
	}
	else if (nx > 1.0f - right)
	{
		x -= (nx - 1.0f + right) * size.x * speed / right;
	}
	if (ny < top)
	{
		y += size.y * speed * (top - ny) / top;
	}
	else if (ny > 1.0f - bottom)
	{
		y -= (ny - 1.0f + bottom) * size.y * speed / bottom;
	}
	// Being inside all four thresholds counts as reaching the scene.
	if (left <= nx && nx <= 1.0f - right && top <= ny && ny <= 1.0f - bottom)
	{
		// From the next frame on the borders pan the scene.
		this->dragReachedScene = true;
	}
	if (x != position.x || y != position.y)
	{
		// The pan is only sent when x or y changed, and always at the current scale.
		UI::instance->zoomController->setPanClamped(root->getScale().x, x, y);
	}
}

void InventoryPane::_updateItems(int idiom)
{
	// Hidden first; it is shown again only on the selected item's button.
	this->selectedSelector->setVisible(false);
	qstr selected = selectedItem();
	bool holding = selected.toBool();
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	for (tovanui::ImageButton* button : this->_itemButtons())
	{
		// The use button is the child named after the button plus "_info". If several match, the
		// last one wins.
		qstr useName = button->getName() + "_info";
		KelmImageBox* use = nullptr;
		for (tovanui::Object* child : button->getChildObjects())
		{
			if (child->getName() == useName)
			{
				use = dynamic_cast<KelmImageBox*>(child);
			}
		}
		// While an item is held, every button except the hovered one is dimmed to 128; the
		// selected item's button is set back to 255 below.
		button->setAlpha(holding && button != this->hoveredButton ? 128 : 255);
		if (use == nullptr)
		{
			continue;
		}
		use->setVisible(false);
		qstr item = getItemName(button);
		const char* icon = nullptr;
		// Holding an item: the combine icon shows on another hovered item. Holding nothing: the
		// use icon shows for items with a use handler, on every button in idioms other than 1.
		if (!selected.empty())
		{
			if (item == selected)
			{
				this->_centreOn(this->selectedSelector, button);
				this->selectedSelector->setVisible(true);
				button->setAlpha(255);
			}
			else if (button == this->hoveredButton && this->allowItemCombination)
			{
				icon = "InventoryPane/combine_item_icon";
			}
		}
		else if ((button == this->hoveredButton || idiom != 1) && Inventory::hasUseHandler(item))
		{
			icon = "InventoryPane/use_item_icon";
		}
		if (icon == nullptr)
		{
			continue;
		}
		use->setVisible(true);
		use->setScale(vekta::Vector2(1.0f, 1.0f));
		try
		{
			use->trySetImageByName(icon);
		}
		catch (const quarn::exception& e)
		{
			// Each failing icon name is logged once, not on every frame.
			if (this->missingIcon != icon)
			{
				this->missingIcon = icon;
				qlog::error(logTag, "InventoryPane '" + this->name + "': " + e.getMessage());
			}
		}
		// Over a use button with nothing held, it scales to 0.9 while pressed, 1.1 on hover in
		// idiom 1, and 1.0 otherwise. The hover frame is then hidden.
		if (selected.empty() && this->allowItemUseButton && use->isPointInside(cursor))
		{
			float scale = (isPointerDown() ? 0.9f : (idiom == 1 ? 1.1f : 1.0f));
			use->setScale(vekta::Vector2(scale, scale));
			this->selector->setVisible(false);
		}
	}
}

// ---- The rollover label ----

void InventoryPane::updateRolloverLabel(float timeDelta)
{
	tovanui::Label* label = this->rolloverLabel;
	if (label == nullptr)
	{
		return;
	}
	// Clears the text but leaves the alpha as it is.
	if (Session::isSceneLocked() || !this->inventoryEnabled)
	{
		if (!label->getText().empty())
		{
			label->setText("");
		}
		return;
	}
	int idiom = uiIdiom();
	qstr selected = selectedItem();
	qstr shown;
	if (this->isVisible() && this->getAlpha() > 0 && this->scrollArea != nullptr && !this->scrollArea->isScrolling() &&
		!this->scrollArea->isDragging() && !this->dragReachedScene && !(idiom != 1 && !this->pressed && selected.empty()))
	{
		shown = this->getItemNameUnderCursor();
		// With nothing hovered, the held item's name is shown instead.
		if (shown.empty() && selected.toBool())
		{
			shown = selected;
		}
	}
	float alpha = label->getAlpha();
	if (shown.empty())
	{
		this->rolloverTime = 0.0f;
		// Fades out at 512 per second, so full alpha is gone in about half a second; the hover
		// time restarts.
		label->setAlpha((unsigned char)stepTowards(alpha, -timeDelta * 512.0f, 0.0f, 255.0f));
		return;
	}
	// On touch the name shows only once the item has been held under the finger for a while.
	if (idiom == 1 || this->rolloverTime >= 0.5f)
	{
		// Fades in at 2048 per second, which is about 0.125 s from 0 to 255.
		label->setAlpha((unsigned char)stepTowards(alpha, timeDelta * 2048.0f, 0.0f, 255.0f));
	}
	else
	{
		// The hover time only grows while a name stays shown, since any frame without one resets
		// it.
		this->rolloverTime += timeDelta;
		label->setAlpha((unsigned char)stepTowards(alpha, -timeDelta * 512.0f, 0.0f, 255.0f));
	}
	// The text is set even while the label is still transparent.
	label->setText(this->_rolloverText(shown, selected));
}

qstr InventoryPane::_rolloverText(const qstr& shown, const qstr& selected)
{
	tovanui::Dataset* texts = this->dataset;
	if (texts == nullptr)
	{
		// Without a dataset, the raw item name is shown.
		return shown;
	}
	qstr name = texts->getCompositeText("obj_" + shown);
	// The plain name shows when nothing is held, over the held item itself, or when combination is
	// off.
	if (selected.empty() || selected == shown || !this->allowItemCombination)
	{
		return name;
	}
	qstr format = texts->getCompositeText("USE_A_WITH_B");
	qstr result;
	qstr error;
	// The hovered item fills the first "%s" and the held item the second.
	if (formatUseWithText(format, name, texts->getCompositeText("obj_" + selected), result, error))
	{
		return result;
	}
	// Each refused format is logged once; the plain name is shown instead.
	if (this->refusedFormat != format)
	{
		this->refusedFormat = format;
		qlog::error(logTag, "InventoryPane: the text USE_A_WITH_B '" + format + "' is refused: " + error);
	}
	return name;
}

bool InventoryPane::formatUseWithText(const qstr& format, const qstr& first, const qstr& second, qstr& result, qstr& error)
{
	const qstr* names[2] = { &first, &second };
	int used = 0;
	qstr text;
	const char* chars = format.c_str();
	for (size_t i = 0; i < format.size(); ++i)
	{
		if (chars[i] != '%')
		{
			text += chars[i];
			continue;
		}
		// A "%" at the end reads the string's terminating '\0', which is refused below.
		char next = chars[i + 1];
		if (next == '%')
		{
			text += '%';
		}
		else if (next == 's' && used < 2)
		{
			// Example: "Use %s with %s" with "key" and "door" gives "Use key with door". With one
			// "%s" or none, the unused names are simply left out.
			text += *names[used++];
		}
		else
		{
			error = (next == 's' ? qstr("more than two \"%s\"") : next == '\0' ? qstr("a \"%\" at the end") :
				"the conversion \"%" + qstr(next) + "\"");
			return false;
		}
		// Skips the character after "%", which has now been handled.
		++i;
	}
	// result is written only on success; on refusal it keeps its old value.
	result = text;
	return true;
}
