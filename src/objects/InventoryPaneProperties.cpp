// The inventory pane's properties and the objects of its dataset it links to by name.
#include "objects/InventoryPane.h"

#include <algorithm>

#include <quarn/exception.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageButton.h>
#include <tovanui/Label.h>
#include <tovanui/ScrollArea.h>

#include "objects/InventoryPaneEvent.h"
#include "objects/InventoryPaneScrollArea.h"
#include "objects/KelmImageBox.h"
#include "ui/UI.h"

namespace
{
	// Prefixes of the per-item property names; getProperty takes the text after the first ':' as
	// the item's key.
	const char* const itemObjectPrefix = "itemObject:";
	const char* const itemPagePrefix = "itemPage:";
	// The order here is the index order of panningThresholds: left 0, top 1, right 2, bottom 3.
	// The descriptions list the sides in a different order.
	const char* const sideNames[4] = { "dragAndDropPanningTresholdLeft", "dragAndDropPanningTresholdTop",
		"dragAndDropPanningTresholdRight", "dragAndDropPanningTresholdBottom" };

	// Booleans are written as "1" or "0".
	qstr boolText(bool value)
	{
		return (value ? "1" : "0");
	}

	// A link that is not set reads as an empty string.
	qstr fullNameOf(tovanui::BaseObject* object)
	{
		return (object != nullptr ? object->getFullName() : qstr());
	}

	// Gives the index of a one-side threshold property, or -1 for any other name, so callers can
	// test and index with one call.
	int sideIndex(const qstr& name)
	{
		for (int i = 0; i < 4; ++i)
		{
			if (name == sideNames[i])
			{
				return i;
			}
		}
		return -1;
	}
}

// Appends this pane's properties to the receiver's own; the two "%" entries stand for the families
// read through the itemObject: and itemPage: prefixes.
qarray<tovanui::PropertyDescription> InventoryPane::getPropertyDescriptions() const
{
	typedef tovanui::PropertyDescription P;
	qarray<P> result = ItemReceiver::getPropertyDescriptions();
	const struct { const char* name; P::Type type; } table[] =
	{
		{ "scrollarea", P::STRING }, { "bullet_pane", P::STRING }, { "bulletPaneOffset", P::FLOAT }, { "itemContainer", P::STRING },
		{ "allowItemCombination", P::BOOL }, { "inventoryEnabled", P::BOOL }, { "allowItemUseButton", P::BOOL },
		{ "rollover_label", P::STRING }, { "font", P::STRING }, { "countLabelRect", P::STRING }, { "selector", P::STRING },
		{ "selected_selector", P::STRING }, { "dragAndDropActive", P::BOOL }, { "dragAndDropPanningEnabled", P::BOOL },
		{ "dragAndDropPanningTreshold", P::STRING }, { "dragAndDropPanningTresholdLeft", P::FLOAT },
		{ "dragAndDropPanningTresholdRight", P::FLOAT }, { "dragAndDropPanningTresholdTop", P::FLOAT },
		{ "dragAndDropPanningTresholdBottom", P::FLOAT }, { "currentPage", P::STRING }, { "numPages", P::STRING },
		{ "itemObject:%", P::STRING }, { "itemPage:%", P::STRING },
	};
	for (const auto& entry : table)
	{
		result.push_back(P(entry.name, entry.type));
	}
	return result;
}

// Linked objects read back as full names and flags as "1" or "0". Exact names are tried first,
// then the per-side, averaged and prefixed forms; anything left goes to ItemReceiver.
qstr InventoryPane::getProperty(const qstr& name)
{
	if (name == "scrollarea")					return fullNameOf(this->scrollArea);
	if (name == "bullet_pane")					return fullNameOf(this->bulletPane);
	if (name == "bulletPaneOffset")				return qstr(this->bulletPaneOffset);
	if (name == "itemContainer")				return fullNameOf(this->itemContainer);
	if (name == "allowItemCombination")			return boolText(this->allowItemCombination);
	if (name == "inventoryEnabled")				return boolText(this->inventoryEnabled);
	if (name == "allowItemUseButton")			return boolText(this->allowItemUseButton);
	if (name == "rollover_label")				return fullNameOf(this->rolloverLabel);
	if (name == "font")							return this->font;
	if (name == "selector")						return fullNameOf(this->selector);
	if (name == "selected_selector")			return fullNameOf(this->selectedSelector);
	// Reads true only while dragCountdown is exactly 0.
	if (name == "dragAndDropActive")			return boolText(this->dragCountdown == 0.0f);
	if (name == "dragAndDropPanningEnabled")	return boolText(this->dragReachedScene);
	if (name == "currentPage")					return qstr(this->getCurrentPage());
	if (name == "numPages")						return qstr(this->getNumPages());
	if (name == "countLabelRect")
	{
		// A pane without slots reads its rectangle as it is.
		float slot = (this->slotSize > 0.0f ? this->slotSize : 1.0f);
		const vekta::Rectangle& r = this->countLabelRect;
		// Written relative to slotSize, the inverse of _setCountLabelRect: with slotSize 64 a
		// stored rectangle 32,32,16,16 reads "0.500000,0.500000,0.250000,0.250000".
		return qsprintf("%f,%f,%f,%f", r.x / slot, r.y / slot, r.width / slot, r.height / slot);
	}
	if (name == "dragAndDropPanningTreshold")
	{
		const float* t = this->panningThresholds;
		// The sides may differ after per-side sets, so the single value is their mean: 0.1, 0.2,
		// 0.3 and 0.4 read 0.25.
		return qstr((t[0] + t[1] + t[2] + t[3]) / 4.0f);
	}
	int side = sideIndex(name);
	if (side >= 0)
	{
		return qstr(this->panningThresholds[side]);
	}
	if (name.startsWith(itemObjectPrefix))
	{
		// For "itemObject:key" the key is "key"; the prefix's own colon is the first one, so a key
		// may itself contain colons.
		return fullNameOf(this->getItemObject(name.substr(name.find(':') + 1)));
	}
	if (name.startsWith(itemPagePrefix))
	{
		return qstr(this->getItemPage(name.substr(name.find(':') + 1)));
	}
	return ItemReceiver::getProperty(name);
}

// Returns true for each name handled here, even when the value ends up ignored. Any other name,
// including links this method does not set, goes to ItemReceiver::setProperty.
bool InventoryPane::setProperty(const qstr& name, const qstr& value)
{
	if (name == "bullet_pane")
	{
		this->_setBulletPane(value);
	}
	else if (name == "bulletPaneOffset")
	{
		this->bulletPaneOffset = value.toFloat();
	}
	else if (name == "allowItemCombination")
	{
		this->allowItemCombination = value.toBool();
	}
	else if (name == "inventoryEnabled")
	{
		this->inventoryEnabled = value.toBool();
		// Without a linked scroll area only the flag is stored.
		if (this->scrollArea != nullptr)
		{
			this->scrollArea->setAllowDrag(this->inventoryEnabled);
		}
	}
	else if (name == "allowItemUseButton")
	{
		bool before = this->allowItemUseButton;
		this->allowItemUseButton = value.toBool();
		// Items are rebuilt only when the flag actually changes, while a font set rebuilds them
		// every time.
		if (before != this->allowItemUseButton)
		{
			this->refreshItems(_heldItems());
		}
	}
	else if (name == "rollover_label")
	{
		// A name that does not resolve, or resolves to something other than a Label, clears both
		// the link and its stored name.
		tovanui::Object* object = (this->dataset != nullptr ? this->dataset->tryGetObject(value) : nullptr);
		this->rolloverLabel = dynamic_cast<tovanui::Label*>(object);
		// The object's own name is stored so that _dropVanishedLinks can later check that the
		// dataset still holds this label.
		this->rolloverLabelName = (this->rolloverLabel != nullptr ? this->rolloverLabel->getName() : qstr());
	}
	else if (name == "font")
	{
		this->font = value;
		this->refreshItems(_heldItems());
	}
	else if (name == "countLabelRect")
	{
		this->_setCountLabelRect(value);
	}
	else if (name == "dragAndDropDelay")
	{
		this->dragAndDropDelay = value.toFloat();
	}
	else if (name == "dragAndDropPanningTreshold")
	{
		this->_setPanningThreshold(value);
	}
	else if (sideIndex(name) >= 0)
	{
		// Side properties take the value as given, without the clamping that _setPanningThreshold
		// applies.
		this->panningThresholds[sideIndex(name)] = value.toFloat();
	}
	else if (name == "currentPage")
	{
		int page = value.toInt();
		// A page equal to the current one or outside 0..numPages-1 is ignored without error: with
		// 3 pages, "5" or "-1" does nothing.
		if (page != this->getCurrentPage() && page >= 0 && page < this->getNumPages())
		{
			this->scrollToPage(page);
		}
	}
	else
	{
		return ItemReceiver::setProperty(name, value);
	}
	return true;
}

void InventoryPane::_setPanningThreshold(const qstr& value)
{
	// std::max and std::min both return a NaN first argument unchanged, so a NaN passes this clamp
	// and needs the test below; 1.7 becomes 1 and -0.2 becomes 0.
	float threshold = std::min(std::max(value.toFloat(), 0.0f), 1.0f);
	// Only NaN compares unequal to itself.
	if (!(threshold == threshold))
	{
		threshold = 0.0f;
	}
	for (float& side : this->panningThresholds)
	{
		side = threshold;
	}
}

void InventoryPane::_setCountLabelRect(const qstr& value)
{
	// Expects four numbers in slot units; any other count, or a part that is not a number, throws
	// before anything is changed.
	qarray<qstr> parts = value.split(',');
	bool valid = (parts.size() == 4);
	for (int i = 0; valid && i < 4; ++i)
	{
		valid = parts[i].isNumber();
	}
	if (!valid)
	{
		throw quarn::exception("InventoryPane: invalid countLabelRect property format, expecting '%f,%f,%f,%f', got: " + value, __FILE__, __LINE__);
	}
	// Stored in pixels for the current slotSize: "0.5,0.5,0.25,0.25" with slotSize 64 stores
	// 32,32,16,16.
	float slot = this->slotSize;
	this->countLabelRect = vekta::Rectangle(parts[0].toFloat() * slot, parts[1].toFloat() * slot, parts[2].toFloat() * slot,
		parts[3].toFloat() * slot);
}

void InventoryPane::_setBulletPane(const qstr& name)
{
	if (this->dataset == nullptr)
	{
		throw quarn::exception("InventoryPane '" + this->name + "': no dataset to find the bullet pane '" + name + "' in", __FILE__, __LINE__);
	}
	// Every lookup first, so that a missing part leaves the pane as it was.
	tovanui::Object* pane = this->dataset->getObject(name);
	// Child names are built from the found object's own name, not from the text passed in.
	qstr prefix = pane->getName();
	qarray<tovanui::Object*> arrows = { this->dataset->getObject(prefix + "/left"), this->dataset->getObject(prefix + "/right") };
	tovanui::ImageButton* first = this->dataset->getObject<tovanui::ImageButton>(prefix + "/bullet0");
	qarray<tovanui::Object*> bullets;
	// With no UI instance, or with idiom 1, the bullets get click handlers; otherwise the list
	// stays empty and only the arrows are wired.
	if (UI::instance == nullptr || UI::instance->getUIIdiom() == 1)
	{
		// bullet0 to bullet9 are looked up with getObject, like the arrows and the first bullet.
		for (int i = 0; i < 10; ++i)
		{
			bullets.push_back(this->dataset->getObject(prefix + "/bullet" + qstr(i)));
		}
		// Pages past 10 take their bullets as well when the data has them.
		for (int i = 10;; ++i)
		{
			tovanui::Object* bullet = this->dataset->tryGetObject(prefix + "/bullet" + qstr(i));
			if (bullet == nullptr)
			{
				// Numbering stops at the first gap: with bullet0 to bullet12 present and bullet13
				// absent, 13 bullets are wired and any bullet14 is ignored.
				break;
			}
			bullets.push_back(bullet);
		}
	}
	this->bulletPane = pane;
	this->bulletPaneName = prefix;
	// Each handler carries the pane's serial along with the pane itself.
	arrows[0]->registerEvent("Click", new InventoryPaneEvent(this, this->serial, &InventoryPane::onLeftClick));
	arrows[1]->registerEvent("Click", new InventoryPaneEvent(this, this->serial, &InventoryPane::onRightClick));
	for (tovanui::Object* bullet : bullets)
	{
		bullet->registerEvent("Click", new InventoryPaneEvent(this, this->serial, &InventoryPane::onBulletClick));
	}
	// The first bullet's normal and pushed image names are kept before updateBullets runs against
	// the new pane.
	this->bulletImage = first->getImageName();
	this->bulletOtherImage = first->getPushedImageName();
	this->updateBullets();
}

// Clears each link whose stored name no longer resolves in the dataset to the same object, or both
// links when there is no dataset; links that are already null are left alone.
void InventoryPane::_dropVanishedLinks()
{
	// The bullet pane and the rollover label belong to the dataset, which may destroy them first.
	if (this->bulletPane != nullptr && (this->dataset == nullptr || this->dataset->findOwnObject(this->bulletPaneName) != this->bulletPane))
	{
		this->bulletPane = nullptr;
	}
	if (this->rolloverLabel != nullptr &&
		(this->dataset == nullptr || this->dataset->findOwnObject(this->rolloverLabelName) != this->rolloverLabel))
	{
		this->rolloverLabel = nullptr;
	}
}
