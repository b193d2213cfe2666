#pragma once
// The debug window's Scene tab. It exists in every mode, from the debug window's constructor
// to its destructor, and holds the record of the item and variable names that the running
// scene's own code uses, which engine objects and script functions feed.

#include <quarn/qstr.h>

#include "debug/DebugTab.h"
#include "debug/SceneNameRecord.h"

class DebugTab_Scene : public DebugTab
{
public:
	// Becomes the one Scene tab.
	DebugTab_Scene();
	// Clears the Scene-tab pointer when it is this tab.
	~DebugTab_Scene() override;
	DebugTab_Scene(const DebugTab_Scene&) = delete;
	DebugTab_Scene& operator=(const DebugTab_Scene&) = delete;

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
	tovanui::Object* createContent(tovanui::Object* windowRoot) override;
	void update(float seconds) override;
	void refresh() { }

	SceneNameRecord sceneItems;
	SceneNameRecord sceneVariables;
	// True while the tab rebuilds its lists from the record.
	bool refreshing = false;

private:
	static bool isRecording();
};
