#pragma once
// The developer's window into a running game, owned by the user-interface object, which
// calls it every frame and hands it every key and pointer event first. Outside debug mode
// it lets everything pass and does nothing, except at start: the console's log hook is
// installed and "cfg/vars.local" is applied in every mode.
//
// In debug mode: the debug window with its tab row (F1), the Lua console (TAB), the
// object-bounds and action-map overlays (F2, F5), printing and resetting the scene (F6, F8),
// copying the action-map colour under the pointer (Ctrl+C), quitting (Q, developer mode),
// the time warp (Space, Ctrl+Space), editing action-map centres (Ctrl+click with F5 on),
// the status line in the window title, the frame counter and the debug pointer cursors.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace tovanui
{
	class EventArgs;
	class ImageBox;
	class Object;
}

class DebugTab;
class DebugTab_Scene;
class DebugUI_Console;

class DebugUI
{
public:
	// Key codes the debug UI reads (the framework's virtual-key codes).
	enum KeyCode
	{
		KEY_BACKSPACE = 8,
		KEY_TAB = 9,
		KEY_SHIFT = 16,
		KEY_CTRL = 17,
		KEY_ALT = 18,
		KEY_SPACE = 32,
		KEY_END = 35,
		KEY_HOME = 36,
		KEY_LEFT = 37,
		KEY_UP = 38,
		KEY_RIGHT = 39,
		KEY_DOWN = 40,
		KEY_DELETE = 46,
		KEY_C = 67,
		KEY_Q = 81,
		KEY_F1 = 112,
		KEY_F2 = 113,
		KEY_F5 = 116,
		KEY_F6 = 117,
		KEY_F8 = 119
	};

	// Creates the console and the tabs.
	DebugUI();
	// Removes the log hook, deletes the tabs and then the console.
	~DebugUI();
	DebugUI(const DebugUI&) = delete;
	DebugUI& operator=(const DebugUI&) = delete;

	// Action maps draw their colours, and Ctrl+click edits their centres, while this is on;
	// program-wide, off at start.
	static bool actionMapOverlay;
	// Puts text on the system clipboard; true on success. Tests put their own in.
	static bool (*clipboardWriter)(const qstr& text);

	// After the scripts' ui.init, in every mode: the console's log hook, then "cfg/vars.local".
	void init();
	// The frame, at the start of the user interface's: may warp the time step that the rest
	// of the frame uses.
	void update(float& timeDelta);
	// After the object tree, in debug mode: the frame rate when "fps_counter" is "1".
	void drawFpsCounter();
	// False stops the key; true lets it go on to the game.
	bool onKeyDown(int key);
	bool onKeyUp(int key);
	// Forgets the held Shift, Alt, Ctrl and Space, whose releases will not come here.
	void releaseHeldKeys();
	// In debug mode; false stops the release.
	bool onPointerReleased(int button);

	// "kelm_debug_multitouch_cursor" with Alt held, "kelm_debug_cursor" for the pc idiom while
	// the window or the error screen is shown, else "" (always "" outside debug mode).
	qstr getCursorName();
	// Builds the cursor object of one of those names into the parent; other names do nothing.
	void createCursor(const qstr& name, tovanui::Object* parent);

	// The window exists, is visible and its alpha is above 0.
	bool isVisible() const;
	// The time warp: 5.0 while Space is held, 0.2 while Space and Ctrl are, else 1.0.
	float getTimeFactor() const;
	bool isAltPressed() const { return this->altDown; }
	// The window's root; null while closed.
	tovanui::Object* getWindow() const;
	DebugUI_Console* getConsole() const { return this->console; }
	// The one Scene tab; null while there is none.
	DebugTab_Scene* getSceneTab() const;
	// A plain line under the tag "DebugUI".
	static void log(const qstr& text);
	// Registers the font "debug" from the bytes built into the program, unless it exists.
	static void createDebugFont();

	// Opens and closes the window (F1).
	void show();
	void hide();
	// The tab shown; null when none.
	DebugTab* getActiveTab() const;
	// The shown tab, else the one shown last, else the Scene tab.
	DebugTab* getCurrentTab() const;
	// Shows the tab, deactivating every other.
	void activateTab(DebugTab* tab);
	void printActiveScene();

	DebugUI_Console* console = nullptr;
	qarray<DebugTab*> tabs;
	DebugTab* lastTab = nullptr;
	bool shiftDown = false;
	bool altDown = false;
	bool ctrlDown = false;
	bool spaceDown = false;
	tovanui::ImageBox* root = nullptr;
	// The window title in front of every status text, taken once from the first title.
	qstr titlePrefix;
	// Seconds (warped) until the status line is rewritten.
	float statusCountdown = 0.0f;

protected:
	void createWindow();
	// Fits the window to the screen at the debug scale; rebuilds the shown tab on a change.
	void updateLayout();
	void onTabButtonClick(tovanui::EventArgs* args);
	// The tab row, left to right; clicks go to onTabButtonClick.
	void createTabButtons();
	// The tab's content built anew, as after a change of the window's size.
	void rebuildTab(DebugTab* tab);
	void deactivateTab(DebugTab* tab);
	// The window's objects are gone: every tab forgets its button.
	void forgetTabButtons();
	void deleteTabs();
	// The shown tab's update and layout while the window is visible, every other tab's
	// inactive update.
	void updateTabs(float timeDelta);
	void updateStatusLine();
	// The action-map colour (RGB) under the GUI cursor; 0 for none.
	uint32_t getActionMapColorUnderCursor() const;
	void copyActionMapColor();
	// Ctrl+click with the overlay on: true when the click was over a region (the release is taken).
	bool editActionMapCenter();
	// Shows the text through ui.debugPrint when the scripts have it, else logs the plain text.
	void report(const qstr& markedUp, const qstr& plain);
	// The held-key flag a key code sets (Shift, Ctrl, Alt with their left and right codes, and
	// Space); null for other keys.
	bool* getKeyFlag(int key);
	// The keys the console leaves to the edit box; the others go to the console object.
	bool applyConsoleRule(int key, bool down);
};
