#pragma once
// The debug window's Scene tab: the state variables and inventory items the running scene
// uses (or all of them), a panel that shows the selected one with buttons that change it and
// reset the scene, statistics of the scene's object tree, and numbered slots that save and
// load the whole variable state. The tab exists in every mode, from the debug window's
// constructor to its destructor, and holds the record of the item and variable names that
// the running scene's own code uses, which engine objects and script functions feed.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "debug/DebugTab.h"
#include "debug/SceneNameRecord.h"

namespace tovanui
{
	class Label;
}

class DebugTab_Scene : public DebugTab
{
public:
	// Becomes the one Scene tab.
	DebugTab_Scene();
	// Clears the Scene-tab pointer when it is this tab.
	~DebugTab_Scene() override;

	// The one Scene tab; null while there is none.
	static DebugTab_Scene* instance;

	// Record an item or a state-variable name the running scene uses: only in debug mode,
	// only while the active scene runs its own code, never while the tab rebuilds its lists.
	static void recordItem(const qstr& name);
	static void recordVariable(const qstr& name);
	// Empties both lists; the user-interface object calls it at every scene reset and change,
	// so that the record describes the current scene.
	static void clearRecord();

	tovanui::TextImageButton* createButton(float x, float y, float height, tovanui::Object* parent) override;
	// The lists, the selection panel, the statistics and the slots; refreshed once.
	tovanui::Object* createContent(tovanui::Object* windowRoot) override;
	// Refreshes about once a second while shown.
	void update(float seconds) override;
	// Rebuilds both lists (keeping the selections by name), the statistics and the panel.
	void refresh();

	qstr getSelectedVariable();
	qstr getSelectedItem();

	void onVariablesLabelClick(tovanui::EventArgs* args);
	void onItemsLabelClick(tovanui::EventArgs* args);
	void onVariableSelected(tovanui::EventArgs* args);
	void onItemSelected(tovanui::EventArgs* args);
	void onIncreaseClick(tovanui::EventArgs* args);
	void onDecreaseClick(tovanui::EventArgs* args);
	void onToggleClick(tovanui::EventArgs* args);
	void onResetClick(tovanui::EventArgs* args);

	// ---- Save and load slots ----

	// The resource mount path, else ".".
	static qstr getSlotFolder();
	// The slot number of a slot file's name ("_slot" + two digits + "_" + scene + ".vars"),
	// with the scene's full name; -1 for any other name.
	static int parseSlotFileName(const qstr& fileName, qstr* sceneName = nullptr);
	// Writes the slot's file for the active scene, then removes its other files.
	bool saveSlot(int slot);
	// Checks the slot's file, then resets the state, applies it and switches to its scene.
	bool loadSlot(int slot);
	void onSlotSaveClick(tovanui::EventArgs* args);
	void onSlotLoadClick(tovanui::EventArgs* args);
	// The slot labels from the slot files in the folder.
	void updateSlotLabels();

	float refreshTimer = 0.0f;
	int slotCount = 25;
	// True while the tab rebuilds its lists from the record.
	bool refreshing = false;
	bool showAllVariables = false;
	bool showAllItems = false;
	// The current content's objects; used only while it exists.
	panelkit::ListBox* variablesListBox = nullptr;
	panelkit::ListBox* itemsListBox = nullptr;
	tovanui::Label* statsLabel = nullptr;
	SceneNameRecord sceneItems;
	SceneNameRecord sceneVariables;
	// The name behind each row of the two lists.
	qarray<qstr> itemNames;
	qarray<qstr> variableNames;

private:
	static bool isRecording();
	// The slot rows in the right-hand column, above the statistics.
	void createSlots(tovanui::Object* parent, float contentWidth);
	void refreshLists();
	void refreshStatistics();
	void refreshPanel();
	// The active scene is rebuilt from the state just changed.
	static void resetScene();
	// The slot number at the end of a clicked button's name; -1 when there is none.
	static int slotOfButton(tovanui::EventArgs* args);
};
