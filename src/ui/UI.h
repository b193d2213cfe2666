#pragma once
// The engine's single user-interface object, reached through UI::instance. It owns the
// user-interface dataset with the root object every scene and overlay hangs under, the debug
// window, and it is the one place where script failures are caught and shown: the
// scripting-error screen, an overlay built in code over the whole interface.
//
// What is here so far: construction, running Lua code with the failure shown, the
// scripting-error screen, the message boxes (its second base), the zoom camera. The frame, the input handlers, the loading screens, the cursor and
// the set-up join this class as they are built.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "ui/UIMessageBoxManager.h"

namespace tovanui
{
	class Container;
	class Dataset;
	class EventArgs;
}

class Chapter;
class DebugUI;
class SceneZoomController;

class UI : public UIMessageBoxManager
{
public:
	// Sets UI::instance; creates the debug window and the zoom camera.
	UI();
	// Clears UI::instance when it is this object.
	virtual ~UI();

	// The one object; null while there is none.
	static UI* instance;

	// The interface idiom the scripts design for: 1 pc, otherwise touch.
	virtual int getUIIdiom();

	// Runs the code globally. A failure goes to the scripting-error screen; with fatal it is
	// logged as an error and ends the program through the fatal "Scripting Error!" box.
	int execute(const qstr& code, bool fatal = false);
	// The code's results as text; a failure goes to the error screen and leaves none.
	void evaluate(const qstr& code, qarray<qstr>& results);
	// A line under the tag "ui".
	void log(const qstr& message);

	tovanui::Container* getRootObject() const { return this->root; }
	tovanui::Dataset* getDataset() const { return this->dataset; }

	// ---- Scripting-error screen ----

	// Whether the overlay "kelm_ui_error_bg" is up (it is its own state).
	bool isErrorScreenShown();
	// Logs the failure under "scripting" and, unless the overlay is up already, shows it with
	// its stack trace and context, a Quit and a Continue button. A message holding "WARNING: "
	// shows as a warning. A failure to build the overlay ends in the fatal box.
	void showScriptingError(const qstr& message);
	// The quit button: "kelm.endProgram()".
	void quitFromErrorScreen(tovanui::EventArgs* args);
	// The continue button: destroys the overlay.
	void hideScriptingError(tovanui::EventArgs* args);

	// ---- Called by the session, chapters, scenes, transitions and profiles ----
	// Until the user-interface object is built, UIStandIn.cpp gives them their stand-in
	// bodies: the loading flag and progress, no script handlers.

	virtual bool isDebugModeEnabled();
	// Loading screens: in game (a switch within loaded chapters) and full (a chapter loads).
	virtual void onBeginInGameLoading(const qstr& from, const qstr& to, const qstr& effect);
	virtual void onFinishInGameLoading();
	virtual void onBeginLoading(const qstr& name);
	virtual void onFinishLoading(const qstr& name);
	virtual void onUpdateLoading(float progress, bool redraw);
	// While loading with a scene active: ends the loading screen, tells the active transition
	// that the scene switched and completes the scene's activation. The stand-in does not
	// wait for textures or video frames.
	void updateInGameLoading(float seconds);
	// A full scene name the switch goes to instead, or "" for none.
	virtual qstr onSceneChanging(const qstr& target);
	virtual void onSceneTransitionBegan(const qstr& target, const qstr& effect, float seconds);
	virtual void onSceneTransitionEnded();
	virtual void onChapterLoaded(Chapter* chapter);
	virtual void onSceneActivating();
	virtual void onSceneActivated();
	virtual void onSceneChanged();
	virtual void onSceneResetting();
	virtual void onSceneReset();
	virtual void onGamePaused();
	virtual void onGameUnpaused();
	virtual void onAchievementProgressChanged(const qstr& name, float value);
	virtual void onAchievementUnlocked(const qstr& name);
	// Progress last given to the loading screen, 0 to 1.
	float loadingProgress = 0.0f;

	// The primary button (button 1) or the first touch is down.
	bool primaryPointerDown = false;
	// A loading screen is up; the start of the program counts as loading.
	bool loading = true;

	// The user-interface dataset (the chapter "ui") and its root object "root"; the set-up
	// fills them.
	tovanui::Dataset* dataset = nullptr;
	tovanui::Container* root = nullptr;
	DebugUI* debugUI = nullptr;
	// The scene zoom camera; owned.
	SceneZoomController* zoomController = nullptr;

	// The body text of the overlay for a failure message: the stack trace and the context
	// marked up, the warning note appended.
	static qstr makeErrorText(const qstr& message, bool warning);
};
