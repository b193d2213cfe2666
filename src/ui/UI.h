#pragma once
// The engine's single user-interface object, reached through UI::instance. It owns the
// user-interface chapter "ui" with the root object every scene and overlay hangs under, the
// viewport the scenes are shown in, the scripted cursor, the system cursors, the debug window
// and the zoom camera. Each frame the event delegate calls update and draw; input and the
// session's events arrive through the virtual handlers, which do the engine-side work and
// forward the event to the game's Lua handler in the table "ui" when the script defines it.
// It is also the one place where script failures are caught and shown: the scripting-error
// screen, an overlay built in code over the whole interface. The game may subclass it.
//
// Texts handed to a Lua handler (item, scene and achievement names, dialog lines, cursor
// modes) go into the generated code as escaped string literals: an apostrophe is just a
// character and no text can add code.

#include <cstdint>

#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <vekta/Vector2.h>

#include "ui/UIMessageBoxManager.h"

namespace tovan
{
	class Cursor;
}

namespace tovanui
{
	class Container;
	class Dataset;
	class EventArgs;
	class Object;
}

class Chapter;
class DebugUI;
class Profile;
class SceneZoomController;

class UI : public UIMessageBoxManager
{
public:
	// Sets UI::instance; creates the debug window and the zoom camera.
	UI();
	// Deletes the system cursors, the debug window, the chapter (with the root, viewport and
	// cursor objects) and the zoom camera; clears UI::instance when it is this object.
	virtual ~UI();

	// The one object; null while there is none.
	static UI* instance;

	// ---- Start and frame ----

	// Creates the chapter "ui", the root and the viewport, runs "ui.setup" and puts up the
	// start-up loading screen.
	virtual void setup();
	// Loads the chapter, runs "ui.init", creates the system cursors, loads the interface's
	// textures, ends the start-up loading screen and requests the configured first scene.
	virtual void init();
	// The frame step: debug window, zoom edge panning, message boxes, queued events, the
	// datasets, the session, "ui.update", the cursor and the in-game loading step. Throws
	// without a dataset.
	virtual void update(float seconds);
	// The message boxes' own step stays reachable beside the frame step.
	using UIMessageBoxManager::update;
	// Draws the frame, nothing for a window that is gone: the game ends at the next turn, as
	// after a close.
	void draw();
	// Clears the frame and draws the root's tree (and the frame rate in debug mode), once the
	// window was found still there.
	virtual void drawFrame();
	// Whether the window can show nothing any more (another program destroyed it); asked
	// between the steps of a load too, where no turn of the main loop looks.
	static bool windowGone();

	// Runs the code globally. A failure goes to the scripting-error screen; with fatal it is
	// logged as an error and ends the program through the fatal "Scripting Error!" box.
	int execute(const qstr& code, bool fatal = false);
	// The code's results as text; a failure goes to the error screen and leaves none.
	void evaluate(const qstr& code, qarray<qstr>& results);
	// A line under the tag "ui".
	void log(const qstr& message);
	// The text as a Lua string literal, for code handed to the scripts.
	static qstr quote(const qstr& text);

	tovanui::Container* getRootObject() const { return this->root; }
	tovanui::Dataset* getDataset() const { return this->dataset; }
	// The GUI cursor in the root's own coordinates (the root's scaling undone).
	vekta::Vector2 getCursorPosition();
	// Moves the GUI cursor to the window's cursor and tells "ui.updateCursorPosition"; only
	// with the pc idiom, a primary press or a zoom drag. True when it moved.
	bool updateCursorPosition();
	// Keeps the scripted cursor object and the system cursor in line with "ui.getCursorMode".
	void updateCursor();
	// Every dataset looks anew for the object under the pointer at its next question.
	static void forgetObjectsUnderCursor();
	// While loading with a scene active: loads the scene's textures and video clips one per
	// frame, reports progress, and ends the loading screen when all is in or the time runs out.
	void updateInGameLoading(float seconds);

	// ---- Scripting-error screen ----

	// Whether the overlay "kelm_ui_error_bg" is up (it is its own state): the background this
	// object made, registered in the user-interface dataset. Another object of that name is
	// not the overlay.
	bool isErrorScreenShown();
	// The overlay's background, or null while it is not up. While it is up, it is drawn over
	// everything but the pointer and alone takes the pointer and the keys.
	tovanui::Object* getErrorScreen();
	// Logs the failure under "scripting" and, unless the overlay is up already, shows it with
	// its stack trace and context, a Quit and a Continue button, and cancels the game's input
	// in progress. A message holding "WARNING: " shows as a warning. A failure to build the
	// overlay ends in the fatal box.
	void showScriptingError(const qstr& message);
	// The quit button: "kelm.endProgram()".
	void quitFromErrorScreen(tovanui::EventArgs* args);
	// The continue button: destroys the overlay; the scene then hears the cancel of the
	// presses it had when the overlay came up.
	void hideScriptingError(tovanui::EventArgs* args);

	// Layers of the root's children (see tovanui::BaseObject::setLayer): the game's objects
	// in the common layer 0, the overlay above them whatever their z-orders, the scripted
	// cursor above all.
	static constexpr int errorScreenLayer = 1;
	static constexpr int cursorLayer = 2;

	// ---- Handlers ----

	// Debug mode: a profile whose lower-cased name is one of the "debug_mode_codes" (comma
	// separated; empty turns the names off), else "debug_mode" is "1". Decided once per
	// current profile.
	virtual bool isDebugModeEnabled();
	virtual bool isDeveloperModeEnabled();
	virtual bool spareQuery();
	// 1 pc, 2 mobile, 3 tablet: "ui.getUIIdiomOverride" when it answers a valid name, else
	// "target". Computed once per frame.
	virtual int getUIIdiom();

	virtual bool onPointerPressed(const vekta::Vector2& position, int button);
	virtual void onPointerMoved(const vekta::Vector2& position);
	virtual void onPointerScroll(float x, float y);
	virtual bool onPointerReleased(const vekta::Vector2& position, int button);
	virtual void onPointerCanceled(int button);
	virtual bool onKeyDown(int key);
	virtual bool onKeyUp(int key);
	virtual void onChar(unsigned int code);
	virtual void onTouch(const qarray<vekta::Vector2>& points);
	// False when the scripts did not take the change (no handler): deliver it again later.
	virtual bool onInputModeChanged(int mode);
	virtual void onLowMemoryWarning();
	virtual void onWindowSizeChanged(float width, float height);
	// True: close now. Saves the profile when the window closes without the scripts' say.
	virtual bool onWindowClose(bool canCancel);
	virtual void onFocusChanged(bool focused);

	// Loading screens: in game (a switch within loaded chapters) and full (a chapter loads).
	virtual void onBeginInGameLoading(const qstr& from, const qstr& to, const qstr& effect);
	virtual void onFinishInGameLoading();
	virtual void onBeginLoading(const qstr& name);
	virtual void onFinishLoading(const qstr& name);
	virtual void onUpdateLoading(float progress, bool redraw);

	virtual qstr getSelectedItem();
	virtual void selectItem(const qstr& name);
	virtual void onAchievementProgressChanged(const qstr& name, float value);
	virtual void onAchievementUnlocked(const qstr& name);
	virtual void spareHandler(const qstr& value);
	virtual void onUseItemFail(const qstr& item);
	virtual void onItemAdded(const qstr& item);
	virtual void onItemRemoved(const qstr& item);
	virtual void onSceneResetting();
	virtual void onSceneReset();
	virtual void onSceneTransitionBegan(const qstr& target, const qstr& effect, float seconds);
	// A full scene name "<chapter>.<scene>" the switch goes to instead, or "" for none.
	virtual qstr onSceneChanging(const qstr& target);
	virtual void onSceneChanged();
	virtual void onSceneTransitionEnded();
	virtual void onChapterLoaded(Chapter* chapter);
	virtual void onSceneActivating();
	virtual void onSceneActivated();
	virtual void onGamePaused();
	virtual void onGameUnpaused();
	virtual void startDialog();
	virtual void endDialog();
	virtual void displayDialogReplies(const qarray<qstr>& replies);
	// Seconds the line stays; 10000 when the scripts give no single number.
	virtual float displayDialog(const qstr& speaker, const qstr& text);

	// At a way out of the game: syncs the current profile when the scripts allow saving and
	// writes it. Never throws, so that the game always ends; a failure is logged.
	static void saveProfile();

	// ---- State ----

	// Number of draw calls; reset by init.
	int frameCount = 0;
	// The primary button (button 1) or the first touch is down.
	bool primaryPointerDown = false;
	bool initialized = false;
	// Pointer buttons 0 to 15 are followed; others reach the scripts alone.
	static constexpr int pointerButtons = 16;
	// Per button: the press started inside the active scene.
	bool pressedInScene[pointerButtons] = { };
	// Keys that went down into the tree and have not come up there yet.
	qarray<int> keysHeldInTree;
	// Notifications that came before init ("size").
	qarray<qstr> pendingNotifications;
	int touchCount = 0;
	// The user-interface chapter "ui" and its root object "root"; the set-up fills them.
	tovanui::Dataset* dataset = nullptr;
	tovanui::Container* root = nullptr;
	tovanui::Container* cursorObject = nullptr;
	qstr cursorMode;
	qstr selectedItem;
	qstr previousSceneName;
	qstr systemCursorName;
	// A loading screen is up; the start of the program counts as loading.
	bool loading = true;
	// A release with a selected item waits for an item receiver to take it.
	bool itemUsePending = false;
	// Progress last given to the loading screen, 0 to 1.
	float loadingProgress = 0.0f;
	// Seconds before the loading screen ends regardless of progress; 0 when not counting.
	float loadingTimeout = 0.0f;
	DebugUI* debugUI = nullptr;
	// The scene zoom camera; owned.
	SceneZoomController* zoomController = nullptr;
	// Cursors of "data/ui/cursors" by folder name; owned.
	qmap<qstr, tovan::Cursor*> systemCursors;

	// The body text of the overlay for a failure message: the stack trace and the context
	// marked up, the warning note appended.
	static qstr makeErrorText(const qstr& message, bool warning);

protected:
	// Runs the code when the dotted name is a Lua function.
	void callHandler(const qstr& function, const qstr& code);
	// The primary button's handler takes no argument; the others' take the button.
	void callButtonHandler(const qstr& primary, const qstr& other, int button);
	// Updates the dataset with no time, draws and presents: a loading screen shows at once.
	// Nothing for a window that is gone: the load goes on unseen, and the game ends after it.
	void redrawNow();
	// A key going down or up: to the error screen alone while it is up, else the debug window,
	// the interface and the scripts.
	bool onKey(int key, bool down);

	// Where input goes: nowhere (no root, or a loading screen without the overlay), to the
	// overlay alone, or to the game (debug window, scripts, scene, tree, zoom camera).
	enum class InputRoute
	{
		NONE,
		ERROR_SCREEN,
		GAME
	};
	InputRoute routeInput();
	// Runs the game's part of an input event. A failure anywhere in it (a handler of the
	// scripts, of the scene, of a tree object, of an object's queued Lua) brings the overlay up
	// and ends the event there: the work asks eventEnded after each step that may fail and
	// stops. The game lets go of what it holds once the event is over, so also of what the
	// event itself began: a tree object that fails on its own press or key is done with it first.
	// Takes the work as it is, with no allocation per event; defined beside its callers, the
	// input handlers.
	template <typename Work>
	bool runGameEvent(Work&& work);
	// A failure ended the game event in progress: none of its later steps is begun. Every game
	// event begins with the overlay down, and only a failure brings it up. Asked after each
	// step of every event, so the overlay is kept at hand, never looked up by its name.
	bool eventEnded() { return this->isErrorScreenShown(); }
	// The overlay came up: the tree lets go of the primary button and of its held keys, the
	// zoom camera of its press, drag or pinch, the debug window of its keys. Their releases go
	// to the overlay alone.
	void cancelGameInput();
	// Tells the active scene of each press it still holds, now that no overlay freezes its
	// scripts; stops at a failure that brings the overlay back.
	void cancelScenePresses();

	int idiomFrame = -1;
	int idiom = 1;
	// The serial of the profile the decision was made for; 0 for none.
	uint64_t debugModeProfileSerial = 0;
	bool debugModeDecision = false;
	bool audioSuspendedByFocus = false;
	bool windowSizeWarned = false;
	// Game events in progress, one inside another (a focus loss releases the pointer).
	int gameEventDepth = 0;

private:
	// The overlay's background, which forgets itself here when it is deleted (alone or with its
	// dataset); null while there is none.
	class ErrorScreen;
	ErrorScreen* errorScreen = nullptr;
	// The overlay no longer tells this object when it goes: this object goes first.
	void releaseErrorScreen();
};
