#pragma once
// Stand-in for the debug UI: the operations the engine core calls, doing nothing and letting
// every input pass; the real debug UI replaces this file.

#include <quarn/qstr.h>
#include <tovanui/Object.h>

class DebugUI
{
public:
	DebugUI() = default;
	virtual ~DebugUI() = default;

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
};

class MultiTouchDebugCursor
{
public:
	void setPressed(bool value) { this->pressed = value; }
	bool pressed = false;
};

class DebugTab_Scene
{
public:
	bool isActive() const { return false; }
	void refresh() { }
	qarray<qstr> sceneItems;
	qarray<qstr> sceneVariables;
};
