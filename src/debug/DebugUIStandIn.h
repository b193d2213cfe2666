#pragma once
// Stand-in for the debug UI: the operations the engine core calls, doing nothing and letting
// every input pass; the real debug UI replaces this file. The state that objects and scripts
// read (the switches, the time factor and the Scene tab with its name record) is real.

#include <quarn/qstr.h>
#include <tovanui/Object.h>

#include "debug/DebugTab_Scene.h"

class DebugUI
{
public:
	// Creates the Scene tab.
	DebugUI();
	virtual ~DebugUI();
	DebugUI(const DebugUI&) = delete;
	DebugUI& operator=(const DebugUI&) = delete;

	// Action maps draw their colours while this is on; program-wide, off at start.
	static bool actionMapOverlay;
	// The time warp: 5.0 while Space is held, 0.2 while Space and Ctrl are, else 1.0.
	float getTimeFactor() const;
	DebugTab_Scene* getSceneTab() const { return this->sceneTab; }

	// Held keys as the window's key handling saw them.
	bool spaceDown = false;
	bool ctrlDown = false;

	// Registers the font "debug" when it does not exist: the monospaced Inconsolata of the
	// system's fonts (free licence); a missing file is logged and leaves no font.
	static void createDebugFont();
	void init() { }
	// May scale the time step in debug mode.
	void update(float& seconds) { (void)seconds; }
	void drawFpsCounter() { }
	// False when the debug window took the input; true when it passes on.
	bool onKeyDown(int key) { (void)key; return true; }
	bool onKeyUp(int key) { (void)key; return true; }
	bool onPointerReleased(int button) { (void)button; return true; }
	// Whether Alt is held, as the debug UI saw it.
	bool isAltPressed() const { return false; }
	// The cursor the debug window forces, or "".
	qstr getCursorName() const { return qstr(); }
	void createCursor(const qstr& name, tovanui::Object* container) { (void)name; (void)container; }
	// The debug window object; null while there is none.
	tovanui::Object* getWindow() const { return nullptr; }

private:
	DebugTab_Scene* sceneTab = nullptr;
};

class MultiTouchDebugCursor
{
public:
	void setPressed(bool value) { this->pressed = value; }
	bool pressed = false;
};
