/*
 * Runs one frame of the session and holds its global state. update drains queued script calls,
 * then steps the active scene, dialogs, the active transition, audio and looping sounds, and
 * counts whole seconds to drive the profile autosave. switchScene turns a scene name into
 * "chapter.scene", checks it, and starts a transition from the transitions map. That transition
 * stays in activeTransition while it reports that it is still running. getChapter finds a loaded
 * chapter dataset or builds one from its folder, and cleanMemory drops cached resources in each
 * library and in every loaded chapter.
 */
#include "Session.h"

#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <mirl/AudioManager.h>
#include <mirl/mirlMain.h>
#include <tovanparticle/tovanparticleMain.h>
#include <tovanui/ImageBox.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Profile.h"
#include "Scene.h"
#include "TransitionManager.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptTables.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

namespace Session
{
	Scene* activeScene = nullptr;
	Scene* previousScene = nullptr;
	TransitionManager* activeTransition = nullptr;
	// Transition effects keyed by name; switchScene throws when the requested name is absent.
	qmap<qstr, TransitionManager*> transitions;
	// Script calls in first-in first-out order, run at the start of the next update that has a
	// viewport.
	qarray<qstr> queuedCalls;
	bool paused = false;
	bool sceneLocked = false;
	KelmViewportObject* viewport = nullptr;
	// Time carried toward the next whole second; one whole second is taken out per frame at most,
	// so a long frame is worked off over several frames.
	float secondAccumulator = 0.0f;
	// Whole seconds counted since the last autosave; it keeps growing while paused or without a
	// profile.
	int autosaveCounter = 0;
	Profile* profile = nullptr;

	void update(float seconds)
	{
		// Before a viewport exists nothing runs, and queued calls wait in the queue.
		if (viewport == nullptr)
		{
			return;
		}
		// Queued calls run before the scene update, so their effects show in this same frame.
		executeQueuedCalls();
		if (activeScene != nullptr)
		{
			activeScene->update(seconds);
		}
		try
		{
			DialogManager::update(seconds);
		}
		catch (const quarn::exception& e)
		{
			// A dialog's misuse ends at the error screen; the rest of the frame still runs.
			if (UI::instance != nullptr)
			{
				UI::instance->showScriptingError(e.getMessage());
			}
		}
		// A transition returns false once it has finished; clearing it here makes
		// isTransitionOrLoadingActive false again.
		if (activeTransition != nullptr && !activeTransition->update(seconds))
		{
			activeTransition = nullptr;
		}
		if (mirl::manager != nullptr)
		{
			mirl::manager->update(seconds);
		}
		LoopSound::updateAll(seconds);
		kelm::ColorImage::updateAll(seconds);
		secondAccumulator += seconds;
		// Example: 0.98 carried plus a frame of 0.05 gives 1.03, so one second is counted and 0.03
		// is kept.
		if (secondAccumulator > 1.0f)
		{
			++autosaveCounter;
			secondAccumulator -= 1.0f;
			if (!paused && profile != nullptr)
			{
				// Saving syncs first itself.
				if (autosaveCounter <= 120)
				{
					profile->syncIfSaveAllowed();
				}
				else
				{
					if (profile->saveToFile())
					{
						qlog::write("kelm", "Game state autosaved", 4);
						autosaveCounter = 0;
					}
					else
					{
						autosaveCounter = 10;
					}
				}
			}
		}
	}

	void executeQueuedCalls()
	{
		// The check is repeated on each pass, so calls queued while others run are drained in the
		// same pass. A call is removed before it runs, so a call that throws is not run again.
		while (!queuedCalls.empty())
		{
			qstr call = queuedCalls.front();
			queuedCalls.erase(queuedCalls.begin());
			if (activeScene != nullptr)
			{
				// With neither a scene nor a UI, the call is dropped.
				activeScene->execute(call, false);
			}
			else if (UI::instance != nullptr)
			{
				UI::instance->execute(call);
			}
		}
	}

	void switchScene(const qstr& name, const qstr& transitionName, float seconds, const qstr& extra)
	{
		// Any running transition is dropped first, even when the checks below then throw.
		activeTransition = nullptr;
		qstr fullName;
		// A name without a dot is taken from the active scene's chapter; for example "hall" in
		// chapter "intro" becomes "intro.hall".
		if (name.find('.') == qstr::npos)
		{
			if (activeScene == nullptr)
			{
				throw quarn::exception("Can't switch to '" + name + "', active_scene is null therefore scene name must have a chapter prefix", __FILE__, __LINE__);
			}
			Chapter* chapter = activeScene->getChapter();
			if (!chapter->hasScene(name))
			{
				throw quarn::exception("Can't switch to '" + name + "', scene not found in chapter '" + chapter->getName() + "'", __FILE__, __LINE__);
			}
			fullName = chapter->getName() + "." + name;
		}
		else
		{
			if (name.startsWith("ui."))
			{
				throw quarn::exception(qsprintf("Unable to switch scene to UI chapter (%s), not permitted.", name.c_str()), __FILE__, __LINE__);
			}
			fullName = name;
			// A typo in either part is refused here, while the current scene still runs.
			qstr chapterName;
			qstr sceneName;
			fullName.split(".", chapterName, sceneName);
			// getChapter throws on an unknown chapter, and checkTarget checks the scene part.
			TransitionManager::checkTarget(getChapter(chapterName), sceneName);
		}
		TransitionManager* transition = transitions.tryGet(transitionName, nullptr);
		if (transition == nullptr)
		{
			throw tovanui::_GenericException("Transition effect '" + transitionName + "' not found!", "GenericException", __FILE__, __LINE__);
		}
		transition->start(fullName, seconds, extra);
		// A transition that is already done after a zero-second update is never kept as active.
		if (transition->update(0.0f))
		{
			activeTransition = transition;
		}
	}

	static bool isDebug()
	{
		return (UI::instance != nullptr && UI::instance->isDebugModeEnabled());
	}

	void setPaused(bool value)
	{
		// A repeated call changes nothing and notifies no one; the warning is logged only in debug
		// mode.
		if (value == paused)
		{
			if (isDebug())
			{
				qlog::write("kelm", value ? "Warning: Trying to pause an already paused Session." : "Warning: Trying to unpause an already unpaused Session.", 4);
			}
			return;
		}
		paused = value;
		qlog::write("kelm", value ? "Session paused" : "Session unpaused", 4);
		if (UI::instance != nullptr)
		{
			if (value)
			{
				UI::instance->onGamePaused();
			}
			else
			{
				UI::instance->onGameUnpaused();
			}
		}
	}

	bool isPaused()
	{
		return paused;
	}

	void lockScene()
	{
		if (sceneLocked)
		{
			qlog::write("kelm", "Scene Locked (was previously locked)", 4);
			return;
		}
		// Locking the scene also clears any selected inventory item.
		if (Inventory::getSelectedItem().toBool())
		{
			Inventory::selectItem(qstr());
		}
		sceneLocked = true;
		qlog::write("kelm", "Scene Locked", 4);
	}

	void unlockScene()
	{
		if (sceneLocked)
		{
			sceneLocked = false;
			qlog::write("kelm", "Scene Unlocked", 4);
		}
		else
		{
			qlog::write("kelm", "Scene Unlocked (wasn't previously unlocked)", 4);
		}
	}

	bool isSceneLocked()
	{
		return sceneLocked;
	}

	bool isTransitionOrLoadingActive()
	{
		return (activeTransition != nullptr || (UI::instance != nullptr && UI::instance->loading));
	}

	Chapter* getChapter(const qstr& name)
	{
		// A chapter found by dataset name is reused. Only a failed lookup falls back to the
		// chapter's folder, for example "intro" loads "data/chapters/intro/intro.datadef".
		tovanui::Dataset* dataset = nullptr;
		try
		{
			dataset = tovanui::getDatasetByName(name);
		}
		catch (const tovanui::_GenericException&)
		{
			qstr folder = "data/chapters/" + name;
			// An empty name is refused before the folder check.
			if (name.empty() || !qrdir::exists(folder, true))
			{
				throw tovanui::_GenericException("Chapter '" + name + "' not found!", "GenericException", __FILE__, __LINE__);
			}
			// The name becomes the chapter's script table; it must not replace another.
			qstr why;
			if (!Chapter::isUsableScriptName(name, &why))
			{
				throw quarn::exception("Chapter '" + name + "' cannot be used: " + why, __FILE__, __LINE__);
			}
			return new Chapter(folder + "/" + name + ".datadef");
		}
		// A dataset that has the name but is not a Chapter counts as not found.
		Chapter* chapter = dynamic_cast<Chapter*>(dataset);
		if (chapter == nullptr)
		{
			throw tovanui::_GenericException("Chapter '" + name + "' not found!", "GenericException", __FILE__, __LINE__);
		}
		return chapter;
	}

	qstr getActiveSceneName()
	{
		return (activeScene != nullptr ? activeScene->getName() : qstr());
	}

	qstr getActiveChapterName()
	{
		return (activeScene != nullptr ? activeScene->getChapter()->getName() : qstr());
	}

	vekta::Vector2 toSceneCoordinates(const vekta::Vector2& point)
	{
		// The scene's root object is used first, then the viewport; with neither, the point is
		// returned unchanged.
		tovanui::Object* space = (activeScene != nullptr && activeScene->getRootObject() != nullptr ? (tovanui::Object*)activeScene->getRootObject() :
			(tovanui::Object*)viewport);
		return (space != nullptr ? space->transformToLocalSpace(point) : point);
	}

	vekta::Vector2 getCursorPositionInScene()
	{
		return toSceneCoordinates(tovanui::getCursorPosition());
	}

	void setLocalization(const qstr& locale)
	{
		qstr previous = tovanui::getLocalization();
		tovanui::setLocalization(locale);
		// The locale is set even without a Lua state; only the script notification is skipped.
		lua_State* L = LuaInterface::luaState;
		if (L == nullptr)
		{
			return;
		}
		try
		{
			if (!LuaInterface::isFunction(L, "ui.OnLocalizationChanged"))
			{
				return;
			}
			qarray<qstr> args;
			args.push_back(previous);
			// The hook receives the previous locale; it can read the new one from the library.
			LuaInterface::callFunction(L, "ui.OnLocalizationChanged", args);
		}
		catch (const quarn::exception& e)
		{
			if (UI::instance != nullptr)
			{
				UI::instance->showScriptingError(e.getMessage());
			}
		}
	}

	qstr getVersion()
	{
		return "3.7.0";
	}
}

void cleanMemory()
{
	qlog::write("kelm", "cleanMemory() called, destroying unused resources...", 4);
	tovanui::unloadUnusedResources();
	if (fenro::renderer != nullptr)
	{
		fenro::renderer->clearCache();
	}
	if (mirl::manager != nullptr)
	{
		// Takes the manager's mutex itself.
		mirl::manager->clearMemory();
	}
	tovanparticle::clearCache();
	// Only datasets that are chapters hold resources to unload here; other datasets are skipped.
	for (const auto& entry : tovanui::getDatasets())
	{
		Chapter* chapter = dynamic_cast<Chapter*>(entry.second);
		if (chapter != nullptr)
		{
			chapter->unloadUnusedResources();
		}
	}
}
