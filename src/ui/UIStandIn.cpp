// Stand-in bodies of the user-interface operations the handlers use before the user-interface
// object itself is built; its own code replaces them.
#include <quarn/qlog.h>

#include "Scene.h"
#include "Session.h"
#include "TransitionManager.h"
#include "ui/UI.h"

// Tracks a loading flag and a progress value: the begin handlers set them to true and 0, the
// finish handlers to false and 1. updateInGameLoading completes a load once a scene is active,
// then tells the transition and the scene. The idiom comes from the "target" setting: "pc" gives
// 1, "tablet" gives 3, anything else gives 2. The other scene, pause and achievement handlers do
// nothing.
int UI::getUIIdiom()
{
	// The configured idiom alone, without the scripts' override.
	qstr target = Session::getCfg("target");
	return (target == "pc" ? 1 : (target == "tablet" ? 3 : 2));
}

bool UI::isDebugModeEnabled()
{
	return Session::getCfg("debug_mode").toBool();
}

void UI::onBeginInGameLoading(const qstr&, const qstr&, const qstr&)
{
	this->loadingProgress = 0.0f;
	this->loading = true;
}

void UI::onFinishInGameLoading()
{
	this->loadingProgress = 1.0f;
	this->loading = false;
}

void UI::onBeginLoading(const qstr&)
{
	this->loadingProgress = 0.0f;
	this->loading = true;
}

void UI::onFinishLoading(const qstr&)
{
	this->loadingProgress = 1.0f;
	this->loading = false;
}

void UI::onUpdateLoading(float progress, bool)
{
	// Progress never goes down: 0.5 arriving after 0.7 is logged and dropped, so 0.7 stays.
	if (progress < this->loadingProgress)
	{
		qlog::write("ui", qsprintf("WARNING: loading screen update trying to set progress lower than the one alredy set: %.3f -> %.3f",
			this->loadingProgress, progress));
		return;
	}
	this->loadingProgress = progress;
}

void UI::updateInGameLoading(float)
{
	if (!this->loading || Session::activeScene == nullptr)
	{
		return;
	}
	// This also sets the progress to 1 on the way; it passes the check above, since no progress
	// exceeds 1.
	this->onUpdateLoading(1.0f, false);
	// A previous scene means a switch within the game; without one, the chapter's first load is
	// the one finishing.
	if (Session::previousScene != nullptr)
	{
		this->onFinishInGameLoading();
	}
	else
	{
		this->onFinishLoading(Session::getActiveChapterName());
	}
	if (Session::activeTransition != nullptr)
	{
		Session::activeTransition->onSceneSwitched();
	}
	// The scene is activated last, after loading is marked finished and any transition has heard
	// of the switch.
	Session::activeScene->onActivated();
}

qstr UI::onSceneChanging(const qstr&)
{
	return qstr();
}

void UI::onSceneTransitionBegan(const qstr&, const qstr&, float) { }
void UI::onSceneTransitionEnded() { }
void UI::onChapterLoaded(Chapter*) { }
void UI::onSceneActivating() { }
void UI::onSceneActivated() { }
void UI::onSceneChanged() { }
void UI::onSceneResetting() { }
void UI::onSceneReset() { }
void UI::onGamePaused() { }
void UI::onGameUnpaused() { }
void UI::onAchievementProgressChanged(const qstr&, float) { }
void UI::onAchievementUnlocked(const qstr&) { }
