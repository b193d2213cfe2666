// Loading screens: the scripts' handlers, and the in-game loading step that brings a scene's
// textures and video clips in one per frame while the screen is up.
#include "ui/UI.h"

#include <quarn/qlog.h>
#include <theoraplayback/FrameQueue.h>
#include <theoraplayback/VideoClip.h>
#include <tovan/AsyncTextureLoader.h>
#include <tovan/Texture.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Texture.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "TransitionManager.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"

namespace
{
	// Both handlers must exist before either runs, so the scripts never see the start of a loading
	// screen without its end.
	bool hasFullLoadingHandlers()
	{
		return LuaInterface::isFunction(LuaInterface::luaState, "ui.OnBeginLoading") &&
			LuaInterface::isFunction(LuaInterface::luaState, "ui.OnFinishLoading");
	}
}

void UI::onBeginInGameLoading(const qstr& from, const qstr& to, const qstr& effect)
{
	// The in-game screen gets a 3-second limit, against 10 for a full load; updateInGameLoading
	// counts it down and ends the screen when it runs out, even with textures still unloaded.
	this->loadingTimeout = 3.0f;
	this->loadingProgress = 0.0f;
	this->loading = true;
	this->callHandler("ui.OnBeginInGameLoading", "ui.OnBeginInGameLoading(" + UI::quote(from) + ", " + UI::quote(to) + ", " + UI::quote(effect) + ")");
}

void UI::onFinishInGameLoading()
{
	this->loadingTimeout = 0.0f;
	this->loadingProgress = 1.0f;
	this->loading = false;
	this->callHandler("ui.OnFinishInGameLoading", "ui.OnFinishInGameLoading()");
}

void UI::onBeginLoading(const qstr& name)
{
	this->loadingTimeout = 10.0f;
	this->loadingProgress = 0.0f;
	this->loading = true;
	if (hasFullLoadingHandlers())
	{
		// Before the interface chapter is in, no error screen can show the failure.
		this->execute("ui.OnBeginLoading(" + UI::quote(name) + ")", name == "ui");
		this->redrawNow();
	}
}

void UI::onFinishLoading(const qstr& name)
{
	this->loadingTimeout = 0.0f;
	this->loadingProgress = 1.0f;
	this->loading = false;
	if (hasFullLoadingHandlers())
	{
		this->execute("ui.OnFinishLoading(" + UI::quote(name) + ")");
		if (this->dataset != nullptr)
		{
			this->dataset->update(0.0f);
		}
	}
}

void UI::onUpdateLoading(float progress, bool redraw)
{
	// Progress only grows: a lower value is logged and dropped without calling the script. The
	// begin handlers reset it to 0 and the finish handlers set it to 1.
	if (progress < this->loadingProgress)
	{
		qlog::write("ui", qsprintf("WARNING: loading screen update trying to set progress lower than the one alredy set: %.3f -> %.3f",
			this->loadingProgress, progress));
		return;
	}
	this->loadingProgress = progress;
	if (LuaInterface::isFunction(LuaInterface::luaState, "ui.OnUpdateLoading"))
	{
		this->execute(qsprintf("ui.OnUpdateLoading(%f)", progress));
		if (redraw)
		{
			this->redrawNow();
		}
	}
}

// Runs each frame while loading: it recounts the scene's textures and video clips as progress
// units, starts at most one new load, and finishes the screen once every unit is done or the time
// limit passes.
void UI::updateInGameLoading(float seconds)
{
	Scene* scene = Session::activeScene;
	if (!this->loading || scene == nullptr)
	{
		return;
	}
	tovanui::Object* sceneRoot = scene->getRootObject();
	qarray<tovanui::Texture*> textures;
	if (sceneRoot != nullptr)
	{
		Session::collectTextures(sceneRoot, textures);
	}
	// Three units per texture; a loaded one counts all three at once.
	int total = 3 * (int)textures.size();
	int done = 0;
	bool busy = tovan::AsyncTextureLoader::isRunning();
	for (tovanui::Texture* texture : textures)
	{
		tovan::Texture* device = texture->getRenderTexture();
		if (device != nullptr && (device->isLoaded() || device->isLoadedAsync()))
		{
			done += 3;
		}
		else if (!busy && texture->loadAsync(true))
		{
			// Only one asynchronous load is begun per call, and none while the loader is already
			// running.
			busy = true;
		}
	}
	// With nothing loading and nothing started, every texture counts as done, so one that cannot
	// be started does not hold the screen.
	if (!busy && !tovan::AsyncTextureLoader::isRunning())
	{
		done = total;
	}
	// The first scene's bar runs from 0.6 to 1: with 6 of 12 units done it shows 0.6 + 0.4 × 0.5 =
	// 0.8.
	float base = (Session::previousScene == nullptr ? 0.6f : 0.0f);

	qarray<KelmVideoObject*> videos;
	if (sceneRoot != nullptr)
	{
		Session::collectObjectsOfType<KelmVideoObject>(sceneRoot, videos);
	}
	total += 3 * (int)videos.size();
	KelmVideoObject* candidate = nullptr;
	bool filling = false;
	for (KelmVideoObject* video : videos)
	{
		theoraplayback::VideoClip* clip = video->getClip();
		if (clip == nullptr)
		{
			// Clips wait until no texture is loading.
			if (candidate == nullptr && !busy)
			{
				candidate = video;
			}
			continue;
		}
		int size = clip->getFrameQueue()->getSize();
		float filled = (size > 0 ? (float)clip->getNumReadyFrames() / (float)size : 0.0f);
		// One unit per threshold passed: 10 ready frames of 16 is 0.625, which gives 2.
		done += (filled > 0.3f ? 1 : 0) + (filled > 0.6f ? 1 : 0) + (filled > 0.9f ? 1 : 0);
		filling = filling || (filled > 0.0f && filled < 1.0f);
	}
	// Clips are made one at a time, each once the one before has filled.
	if (!filling && candidate != nullptr)
	{
		try
		{
			candidate->createClip(false);
		}
		catch (const quarn::exception& e)
		{
			// The clip stays null, so the video is picked again on a later frame; its units never
			// count, and the time limit ends the screen.
			qlog::error("kelm", "Unable to create the video clip of '" + candidate->getFullName() + "': " + e.getMessage());
		}
	}

	float progress = (total == 0 ? 1.0f : base + (1.0f - base) * (float)done / (float)total);
	if (progress != this->loadingProgress)
	{
		this->onUpdateLoading(progress, false);
	}
	bool finish = false;
	if (this->loadingTimeout > 0.0f)
	{
		this->loadingTimeout -= seconds;
		if (this->loadingTimeout <= 0.0f)
		{
			this->loadingTimeout = 0.0f;
			finish = true;
		}
	}
	if (!finish)
	{
		finish = (done == total);
	}
	if (!finish)
	{
		return;
	}
	// Done first, so the script sees a full bar before the screen is finished.
	this->onUpdateLoading(1.0f, false);
	// A previous scene means the screen was begun as an in-game load.
	if (Session::previousScene != nullptr)
	{
		this->onFinishInGameLoading();
	}
	else
	{
		this->onFinishLoading(scene->getChapter()->getName());
	}
	if (Session::activeTransition != nullptr)
	{
		Session::activeTransition->onSceneSwitched();
	}
	// The scene is activated only after the screen is finished and the transition has been told.
	scene->onActivated();
}
