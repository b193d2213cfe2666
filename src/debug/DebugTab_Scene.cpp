/*
 * Builds the Scene tab: two lists of the variable and item names recorded while the active scene
 * executes, an info panel with edit buttons for the selected entry, and statistics about the
 * active scene. The static record functions reach the one live tab through instance. isRecording
 * is false while refreshLists runs, so anything recorded during that pass is dropped. Refresh runs
 * once a second while shown and after every click. Each list keeps a parallel names array that
 * maps row index to name. Edits to a variable or the inventory reset the active scene so it shows
 * the change.
 */
#include "debug/DebugTab_Scene.h"

#include <algorithm>
#include <cstdio>

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <panelkit/ListBox.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovan/Texture.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/ScrollBarH.h>
#include <tovanui/ScrollBarV.h>
#include <tovanui/TextImageButton.h>
#include <tovanui/Texture.h>

#include "Inventory.h"
#include "Scene.h"
#include "Session.h"
#include "UnknownVariableException.h"
#include "VariableDictionary.h"
#include "objects/KelmVideoObject.h"
#include "ui/CodeObjects.h"
#include "ui/UI.h"

// Set by the constructor; the static record functions go through it.
DebugTab_Scene* DebugTab_Scene::instance = nullptr;

namespace
{
	typedef tovanui::MemberCallbackEvent<DebugTab_Scene> SceneEvent;

	tovanui::Dataset* uiDataset()
	{
		return UI::instance->getDataset();
	}

	// A button with the debug look, its caption and its click handler.
	tovanui::TextImageButton* makeButton(const qstr& name, float x, float y, float width, float height, const qstr& text,
		tovanui::Object* parent, DebugTab_Scene* tab, SceneEvent::Function handler)
	{
		tovanui::TextImageButton* button = DebugTab::createDebugButton(name, x, y, width, height, text, parent);
		button->registerEvent(tovanui::Event::Click, new SceneEvent(tab, handler));
		return button;
	}

	// A value that qstr::isNumber accepts, read as "%d" does: "2.5" is 2, what does not scan is 0.
	int scanInteger(const qstr& value)
	{
		int result = 0;
		// sscanf leaves result at 0 when nothing scans, so a text that fails to read counts as 0.
		sscanf(value.c_str(), "%d", &result);
		return result;
	}

	qstr displayName(const qstr& item)
	{
		tovanui::Dataset* dataset = uiDataset();
		// The display text "obj_<item>" from the dataset when it exists, otherwise the raw name.
		return (dataset->hasText("obj_" + item) ? dataset->getText("obj_" + item) : item);
	}

	// The item's count, false for a name without an item image.
	bool countItem(const qstr& name, int& count)
	{
		try
		{
			count = Inventory::getItemCount(name);
			return true;
		}
		catch (const _ItemImageError&)
		{
			return false;
		}
	}

	// Pre-order walk: the object comes before its children, and the root itself is counted.
	void collectTree(tovanui::Object* object, qarray<tovanui::Object*>& list)
	{
		list.push_back(object);
		for (tovanui::Object* child : object->getChildObjects())
		{
			collectTree(child, list);
		}
	}
}

DebugTab_Scene::DebugTab_Scene() : DebugTab("Scene")
{
	// A later tab replaces an earlier one as the recording target.
	DebugTab_Scene::instance = this;
}

DebugTab_Scene::~DebugTab_Scene()
{
	// Cleared only when this tab is still the registered one, so destroying an older tab does not
	// cut off a newer one.
	if (DebugTab_Scene::instance == this)
	{
		DebugTab_Scene::instance = nullptr;
	}
}

// Five conditions must all hold: a tab exists, no refresh pass is running, a scene exists, that
// scene is executing, and debug mode is on.
bool DebugTab_Scene::isRecording()
{
	// Outside debug mode nothing shows the record and nothing would ever empty it.
	return (DebugTab_Scene::instance != nullptr && !DebugTab_Scene::instance->refreshing &&
		Session::activeScene != nullptr && Session::activeScene->isExecuting() &&
		UI::instance != nullptr && UI::instance->isDebugModeEnabled());
}

void DebugTab_Scene::recordItem(const qstr& name)
{
	if (DebugTab_Scene::isRecording())
	{
		DebugTab_Scene::instance->sceneItems.add(name);
	}
}

void DebugTab_Scene::recordVariable(const qstr& name)
{
	if (DebugTab_Scene::isRecording())
	{
		DebugTab_Scene::instance->sceneVariables.add(name);
	}
}

void DebugTab_Scene::clearRecord()
{
	// Empties both records; with no tab this does nothing.
	if (DebugTab_Scene::instance != nullptr)
	{
		DebugTab_Scene::instance->sceneItems.clear();
		DebugTab_Scene::instance->sceneVariables.clear();
	}
}

tovanui::TextImageButton* DebugTab_Scene::createButton(float x, float y, float height, tovanui::Object* parent)
{
	this->button = DebugTab::createButton(x, y, height, "Scene", parent);
	return this->button;
}

tovanui::Object* DebugTab_Scene::createContent(tovanui::Object* windowRoot)
{
	tovanui::Dataset* dataset = windowRoot->getDataset();
	// mobile shrinks the lists' share of the height, halves the gaps and uses the smaller font.
	bool mobile = (UI::instance->getUIIdiom() == 2);
	float pw = windowRoot->getWidth();
	float ph = windowRoot->getHeight();
	tovanui::Container* root = DebugTab::createRoot("scene", windowRoot);
	float wc = pw;
	float hc = ph - 50.0f;
	tovanui::Object* parent = root;
	// Windows narrower than 800 lay the content out 800 wide inside the side scroll, 7 units
	// shorter to fit the bar. A 600 × 400 window gives wc 800 and hc 343.
	if (pw < 800.0f)
	{
		wc = 800.0f;
		hc = ph - 57.0f;
		parent = DebugTab::createSideScroll(root, hc);
	}
	// On desktop with hc 718: list height l = 493.5 and g = 4. The info panel is 718 − 4 − 493.5 −
	// 40 = 180.5 high, so each of the four buttons gets bh ≈ 45.
	float l = (mobile ? 0.66f : 0.75f) * hc - 45.0f;
	float g = (mobile ? 2.0f : 4.0f);
	float iw = 2.0f * wc / 3.0f - 5.0f;
	float ih = hc - g - l - 40.0f;
	float bh = ih / 4.0f;
	qstr font = (mobile ? "debug:0.8" : "debug");

	makeButton("debugui_scene_vars_label", 5.0f, 5.0f, wc / 3.0f - 5.0f, 30.0f, "Scene Variables:", parent, this, &DebugTab_Scene::onVariablesLabelClick);
	this->variablesListBox = DebugTab::createListBox("vars", 5.0f, 40.0f, wc / 3.0f - 5.0f, l, font, parent);
	this->variablesListBox->registerEvent("Select", new SceneEvent(this, &DebugTab_Scene::onVariableSelected));
	this->variablesListBox->registerEvent("DoubleClick", new SceneEvent(this, &DebugTab_Scene::onToggleClick));

	tovanui::Container* panel = UIObjects::create<tovanui::Container>(dataset, "debugui_scene_info_container", 5.0f, l + 40.0f + g, iw, ih);
	// The panel stays hidden until refreshPanel finds a selection.
	panel->setVisible(false);
	parent->addChild(panel);
	tovanui::ImageBox* panelImage = UIObjects::create<tovanui::ImageBox>(dataset, "debugui_scene_info_container_img", 0.0f, 0.0f, iw, ih);
	panelImage->setImageByName("0x0000007F");
	panel->addChild(panelImage);
	tovanui::ScrollArea* panelArea = UIObjects::create<tovanui::ScrollArea>(dataset, "debugui_scene_info_scrollarea", 0.0f, 0.0f, iw, ih);
	panelArea->setProperty("allow_drag", "1");
	panel->addChild(panelArea);
	panel->addChild(UIObjects::create<tovanui::ScrollBarV>(dataset, "debugui_scene_info_scrollbar", iw - 5.0f, 0.0f, 5.0f, ih));
	// The text starts at x 40 to clear the button column, and sits in the scroll area so long
	// values can be dragged.
	tovanui::Label* text = DebugTab::createLabel("debugui_scene_text", 40.0f, 0.0f, iw - 40.0f, ih, panelArea);
	text->setHorzFormatting(fenro::Horizontal::LEFT_WRAPPED);
	text->setVertFormatting(fenro::Vertical::TOP);
	makeButton("debugui_scene_inc", 0.0f, 0.0f, 40.0f - g, bh - g, "+", panel, this, &DebugTab_Scene::onIncreaseClick);
	makeButton("debugui_scene_dec", 0.0f, bh, 40.0f - g, bh - g, "-", panel, this, &DebugTab_Scene::onDecreaseClick);
	makeButton("debugui_scene_toggle", 0.0f, 2.0f * bh, 40.0f - g, bh - g, "T", panel, this, &DebugTab_Scene::onToggleClick);
	makeButton("debugui_scene_reset", 0.0f, 3.0f * bh, 40.0f - g, bh - g, "/", panel, this, &DebugTab_Scene::onResetClick);
	// The picture is a square of side ih − 10 in the panel's right-hand corner.
	tovanui::ImageBox* picture = UIObjects::create<tovanui::ImageBox>(dataset, "debugui_scene_info_img", iw - ih + 5.0f, 5.0f, ih - 10.0f, ih - 10.0f);
	picture->setVisible(false);
	panel->addChild(picture);

	makeButton("debugui_scene_items_label", wc / 3.0f + 5.0f, 5.0f, wc / 3.0f - 5.0f, 30.0f, "Scene Items:", parent, this, &DebugTab_Scene::onItemsLabelClick);
	this->itemsListBox = DebugTab::createListBox("items", wc / 3.0f + 5.0f, 40.0f, wc / 3.0f - 5.0f, l, font, parent);
	this->itemsListBox->registerEvent("Select", new SceneEvent(this, &DebugTab_Scene::onItemSelected));
	this->itemsListBox->registerEvent("DoubleClick", new SceneEvent(this, &DebugTab_Scene::onToggleClick));

	this->statsLabel = DebugTab::createLabel("debugui_scene_stats", 2.0f * wc / 3.0f + 5.0f, 0.0f, wc / 3.0f - 13.0f, hc, parent);
	this->statsLabel->setVertFormatting(fenro::Vertical::TOP);
	this->statsLabel->setHorzFormatting(fenro::Horizontal::RIGHT_WRAPPED);
	// The caption is a child of the statistics label 35 units above it, so it moves with the label
	// when refreshStatistics places it.
	tovanui::Label* caption = DebugTab::createLabel("debugui_scene_stats_label", 0.0f, -35.0f, wc / 3.0f - 13.0f, 30.0f, this->statsLabel);
	caption->setTextColor(tovan::Color("0x00FFFF"));
	caption->setText("Stats:");

	this->content = root;
	// The statistics find their place here, and the slots go above them.
	this->refresh();
	this->createSlots(parent, wc);
	return root;
}

void DebugTab_Scene::update(float seconds)
{
	// The timer is reset to 1 rather than carried over, so one long frame still gives a single
	// refresh.
	this->refreshTimer -= seconds;
	if (this->refreshTimer < 0.0f)
	{
		this->refreshTimer = 1.0f;
		if (this->content != nullptr)
		{
			this->refresh();
		}
	}
}

qstr DebugTab_Scene::getSelectedVariable()
{
	int index = (this->variablesListBox != nullptr ? this->variablesListBox->getSelectedIndex() : -1);
	// The index reads the names array, not the row text. -1 or an index past the end gives an
	// empty string, which every caller treats as no selection.
	return (index >= 0 && index < (int)this->variableNames.size() ? this->variableNames[index] : qstr());
}

qstr DebugTab_Scene::getSelectedItem()
{
	int index = (this->itemsListBox != nullptr ? this->itemsListBox->getSelectedIndex() : -1);
	return (index >= 0 && index < (int)this->itemNames.size() ? this->itemNames[index] : qstr());
}

void DebugTab_Scene::refresh()
{
	if (this->content == nullptr)
	{
		return;
	}
	// isRecording returns false while this flag is set, so lookups made while building the lists
	// are not recorded.
	this->refreshing = true;
	this->refreshLists();
	this->refreshing = false;
	// The statistics and the panel come after the lists, so the panel reads the selection the
	// lists restored.
	this->refreshStatistics();
	this->refreshPanel();
}

void DebugTab_Scene::refreshLists()
{
	// The selection is kept by name before the rebuild, so it can follow its entry if the rows
	// move.
	qstr selectedVariable = this->getSelectedVariable();
	qstr selectedItem = this->getSelectedItem();
	VariableDictionary& variables = VariableDictionary::system();

	qarray<qstr> rows;
	qarray<qstr> names;
	int variableSelection = -1;
	for (const qstr& name : this->sceneVariables.getNames())
	{
		auto it = variables.variables.find(name);
		if (it == variables.variables.end())
		{
			// A recorded name that is no longer in the dictionary gets no row.
			continue;
		}
		if (name == selectedVariable)
		{
			variableSelection = (int)rows.size();
		}
		// A row and its name are pushed together, which keeps index i of rows and names on the
		// same variable.
		rows.push_back(name + ": [c:FFFF00]" + it->second.getValue() + "[/c]");
		names.push_back(name);
	}
	if (this->showAllVariables)
	{
		for (const auto& entry : variables.variables)
		{
			// The all-variables mode appends every other dictionary entry in its own colour after
			// the scene's ones.
			if (this->sceneVariables.contains(entry.first))
			{
				continue;
			}
			if (entry.first == selectedVariable)
			{
				variableSelection = (int)rows.size();
			}
			rows.push_back("[c:00AF7C]" + entry.first + ": [/c][c:FFFF00]" + entry.second.getValue() + "[/c]");
			names.push_back(entry.first);
		}
	}
	// Only when the list changed are the names replaced and the selection re-applied at its new
	// index.
	if (DebugTab::updateListBox(this->variablesListBox, rows))
	{
		this->variableNames = names;
		if (variableSelection >= 0)
		{
			this->variablesListBox->setSelectedIndex(variableSelection);
		}
	}

	struct Entry { qstr name; int count; bool scene; };
	qarray<Entry> items;
	int itemSelection = -1;
	// listed stops an item from appearing twice across the scene pass and the all-items pass.
	SceneNameRecord listed;
	for (const qstr& name : this->sceneItems.getNames())
	{
		int count = 0;
		if (!countItem(name, count))
		{
			continue;
		}
		if (name == selectedItem)
		{
			itemSelection = (int)items.size();
		}
		items.push_back({ name, count, true });
		listed.add(name);
	}
	if (this->showAllItems)
	{
		for (const auto& entry : uiDataset()->getImages())
		{
			qstr prefix;
			qstr name;
			// Only image keys under "items/" count, and the part after the slash is the item name:
			// "items/key" gives "key".
			if (!entry.first.startsWith("items/") || !entry.first.split("/", prefix, name) || listed.contains(name))
			{
				continue;
			}
			int count = 0;
			if (countItem(name, count))
			{
				items.push_back({ name, count, false });
				listed.add(name);
			}
		}
	}
	rows.clear();
	names.clear();
	for (const Entry& item : items)
	{
		qstr display = displayName(item.name);
		// Count 0 shows the name only, coloured by whether the scene recorded it. Count 1 shows
		// the name. More than one appends the number, as in "Lamp: 3".
		if (item.count == 0)
		{
			rows.push_back((item.scene ? "[c:FFFFFF]" : "[c:00AF7C]") + display + "[/c]");
		}
		else if (item.count == 1)
		{
			rows.push_back("[c:00FF00]" + display + "[/c]");
		}
		else
		{
			rows.push_back("[c:00FF00]" + display + "[/c]: [c:FFFF00]" + qsprintf("%d", item.count) + "[/c]");
		}
		names.push_back(item.name);
	}
	if (DebugTab::updateListBox(this->itemsListBox, rows))
	{
		this->itemNames = names;
		if (itemSelection >= 0)
		{
			this->itemsListBox->setSelectedIndex(itemSelection);
		}
		tovanui::Dataset* dataset = uiDataset();
		for (int i = 0; i < (int)names.size(); ++i)
		{
			qstr image = "items/" + names[i];
			// Icons are set by row index, only after a change. Items without an image get null.
			this->itemsListBox->setItemImage(i, dataset->hasImage(image) ? dynamic_cast<tovanui::Image*>(dataset->getImage(image)) : nullptr);
		}
	}
}

void DebugTab_Scene::refreshStatistics()
{
	int objects = 0;
	int videos = 0;
	int playing = 0;
	int textureCount = 0;
	int64_t textureBytes = 0;
	// Without an active scene every figure stays 0.
	tovanui::Object* sceneRoot = (Session::activeScene != nullptr ? Session::activeScene->getRootObject() : nullptr);
	if (sceneRoot != nullptr)
	{
		qarray<tovanui::Object*> tree;
		collectTree(sceneRoot, tree);
		objects = (int)tree.size();
		for (tovanui::Object* object : tree)
		{
			KelmVideoObject* video = dynamic_cast<KelmVideoObject*>(object);
			if (video != nullptr)
			{
				++videos;
				playing += (video->isPlaying() ? 1 : 0);
			}
		}
		qarray<tovanui::Texture*> textures;
		Session::collectTextures(sceneRoot, textures);
		textureCount = (int)textures.size();
		for (tovanui::Texture* texture : textures)
		{
			// Every texture counts towards Textures, but only those with a render texture add to
			// the RAM figure.
			if (texture->getRenderTexture() != nullptr)
			{
				textureBytes += DebugTab::textureBytes(texture->getRenderTexture());
			}
		}
	}
	qstr text = qsprintf("Objects: [c:FFFF00]%d[/c]\nVideo clips: [c:FFFF00]%d[/c]\nActive video clips: [c:FFFF00]%d[/c]\nTextures: [c:FFFF00]%d[/c]\n"
		"Texture RAM: [c:FFFF00]%.1f MB[/c]", objects, videos, playing, textureCount, (double)textureBytes / 1048576.0);
	// An unchanged text is not set again, which spares a new layout each second.
	if (this->statsLabel->getText() != text)
	{
		this->statsLabel->setText(text);
	}
	// The statistics sit at the bottom of the column with their caption above them.
	float height = fenro::renderer->getTextHeight("debug", text, this->statsLabel->getWidth());
	// With a parent 718 high and text 120 high, the label goes to y 593.
	this->statsLabel->setY(this->statsLabel->getParent()->getHeight() - height - 5.0f);
}

void DebugTab_Scene::refreshPanel()
{
	tovanui::Dataset* dataset = uiDataset();
	tovanui::Object* panel = dataset->getObject("debugui_scene_info_container");
	qstr variable = this->getSelectedVariable();
	qstr item = this->getSelectedItem();
	// With neither list selected, the panel is hidden and nothing else is updated.
	if (variable.empty() && item.empty())
	{
		panel->setVisible(false);
		return;
	}
	panel->setVisible(true);
	tovanui::Label* label = dataset->getObject<tovanui::Label>("debugui_scene_text");
	tovanui::ImageBox* picture = dataset->getObject<tovanui::ImageBox>("debugui_scene_info_img");
	qstr text;
	// Selecting a variable clears the item selection, so the variable branch is taken whenever one
	// is selected.
	if (!variable.empty())
	{
		Variable& state = VariableDictionary::system()[variable];
		// " *" marks a variable whose value is not its default.
		text = "Var: [c:00FF00]" + variable + "[/c]" + (state.isDefault() ? "" : " *") + "\n[c:FFFF00]" + state.getValue() + "[/c]";
		picture->setVisible(false);
	}
	else
	{
		int count = 0;
		// When the count lookup fails, count stays 0 and the panel shows 0.
		countItem(item, count);
		text = "Item: [c:00FF00]" + item + "[/c]" + "\nName: [c:FFFF00]" + (dataset->hasText("obj_" + item) ? dataset->getText("obj_" + item) : qstr("UNKNOWN")) +
			"[/c]" + qsprintf("\nCount: [c:FFFF00]%d[/c]", count);
		if (dataset->hasImage("items/" + item))
		{
			picture->trySetImageByName("items/" + item);
			picture->setVisible(true);
		}
		else
		{
			picture->setVisible(false);
		}
	}
	if (label->getText() != text)
	{
		label->setText(text);
	}
	// The label is at least as tall as the panel. When it grows, the scroll area grows with it and
	// goes back to the top.
	float height = std::max(fenro::renderer->getTextHeight(label->getFont(), text, label->getWidth()), panel->getHeight());
	if (label->getHeight() != height)
	{
		label->setHeight(height);
		tovanui::Object* area = label->getParent();
		area->setHeight(height);
		// Placing the area at 0 undoes any earlier drag, so new content starts at its first line.
		area->setY(0.0f);
	}
}

void DebugTab_Scene::resetScene()
{
	if (Session::activeScene != nullptr)
	{
		Session::activeScene->reset();
	}
}

void DebugTab_Scene::onVariablesLabelClick(tovanui::EventArgs*)
{
	// The caption shows the mode, and refresh rebuilds the list in it at once.
	this->showAllVariables = !this->showAllVariables;
	uiDataset()->getObject<tovanui::TextImageButton>("debugui_scene_vars_label")->setText(
		this->showAllVariables ? "[c:FFFF00]All Variables:[/c]" : "Scene Variables:");
	this->refresh();
}

void DebugTab_Scene::onItemsLabelClick(tovanui::EventArgs*)
{
	this->showAllItems = !this->showAllItems;
	uiDataset()->getObject<tovanui::TextImageButton>("debugui_scene_items_label")->setText(
		this->showAllItems ? "[c:FFFF00]All Items:[/c]" : "Scene Items:");
	this->refresh();
}

void DebugTab_Scene::onVariableSelected(tovanui::EventArgs*)
{
	qstr name = this->getSelectedVariable();
	if (!name.empty())
	{
		qlog::write("VAR", name + ": " + VariableDictionary::system()[name].getValue(), 4);
		// Selecting a variable clears the item list's selection, so at most one entry drives the
		// panel.
		this->itemsListBox->setSelectedIndex(-1);
	}
	this->refresh();
}

void DebugTab_Scene::onItemSelected(tovanui::EventArgs*)
{
	if (!this->getSelectedItem().empty())
	{
		// Likewise, selecting an item clears the variable selection.
		this->variablesListBox->setSelectedIndex(-1);
	}
	this->refresh();
}

void DebugTab_Scene::onIncreaseClick(tovanui::EventArgs*)
{
	qstr variable = this->getSelectedVariable();
	qstr item = this->getSelectedItem();
	if (!variable.empty())
	{
		Variable& state = VariableDictionary::system()[variable];
		if (state.getValue().isNumber())
		{
			// Only numeric values are changed: "7" becomes "8" and "2.5" becomes "3". Other values
			// are left alone and the scene is not reset.
			state.set(qsprintf("%d", scanInteger(state.getValue()) + 1), false);
			DebugTab_Scene::resetScene();
		}
	}
	else if (!item.empty())
	{
		// Adds one of the selected item.
		Inventory::addItem(item);
		DebugTab_Scene::resetScene();
	}
	this->refresh();
}

void DebugTab_Scene::onDecreaseClick(tovanui::EventArgs*)
{
	qstr variable = this->getSelectedVariable();
	qstr item = this->getSelectedItem();
	if (!variable.empty())
	{
		Variable& state = VariableDictionary::system()[variable];
		if (state.getValue().isNumber())
		{
			state.set(qsprintf("%d", scanInteger(state.getValue()) - 1), false);
			DebugTab_Scene::resetScene();
		}
	}
	else if (!item.empty() && Inventory::hasItem(item))
	{
		// One appearance: "-" counts down, "T" takes them all.
		Inventory::removeItem(item);
		DebugTab_Scene::resetScene();
	}
	this->refresh();
}

void DebugTab_Scene::onToggleClick(tovanui::EventArgs*)
{
	qstr variable = this->getSelectedVariable();
	qstr item = this->getSelectedItem();
	if (!variable.empty())
	{
		Variable& state = VariableDictionary::system()[variable];
		if (state.getValue().isNumber())
		{
			// "0" becomes "1", and any other number, such as "5", becomes "0".
			state.set(state.getValue() == "0" ? "1" : "0", false);
			DebugTab_Scene::resetScene();
		}
	}
	else if (!item.empty())
	{
		if (!Inventory::hasItem(item))
		{
			// The toggle adds one of an item not held, or removes every copy of an item that is.
			Inventory::addItem(item);
		}
		else
		{
			// Bounded by the count held, in case a hook keeps the item.
			for (int count = (int)Inventory::getItems().size(); count > 0 && Inventory::hasItem(item); --count)
			{
				Inventory::removeItem(item);
			}
		}
		DebugTab_Scene::resetScene();
	}
	this->refresh();
}

void DebugTab_Scene::onResetClick(tovanui::EventArgs*)
{
	qstr variable = this->getSelectedVariable();
	if (!variable.empty())
	{
		Variable& state = VariableDictionary::system()[variable];
		// Back to the variable's default value, set with the flag true, unlike the edits above.
		state.set(state.defaultValue, true);
		DebugTab_Scene::resetScene();
	}
	// Reset does nothing for items; only a selected variable is restored.
	this->refresh();
}
