/*
 * Runs the scene switch against state shared through Session (activeScene, previousScene) and
 * through the system variables active_scene and prev_scene. UI::instance may be null, and every
 * interface hook is skipped then. switchScene checks the target and any redirect, and confirms the
 * destination exists, before it touches the old scene. It then deactivates the old scene, unloads
 * the old chapter when leaving a non-resident one, and loads and activates the new scene; a throw
 * anywhere in that stretch goes to recover, which restores a scene and then rethrows. Afterwards
 * it unloads particle textures that only the old scene used and, on capable devices, preloads the
 * new scene's textures and videos.
 */
#include "TransitionManager.h"

#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <mirl/AudioManager.h>
#include <mirl/mirlMain.h>
#include <tovan/SystemInfo.h>
#include <tovan/Texture.h>
#include <tovanparticle/tovanparticleMain.h>
#include <tovanui/Container.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Texture.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptTables.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

// Leaves firstUpdate off, because only switchScene raises it; the shortened first step therefore
// applies to the update after a switch, not to the one after start.
void TransitionManager::start(const qstr& target, float duration, const qstr&)
{
	this->target = target;
	this->duration = duration;
	this->elapsed = 0.0f;
	this->firstUpdate = false;
}

bool TransitionManager::update(float seconds)
{
	if (this->firstUpdate)
	{
		this->firstUpdate = false;
		// Replaces whatever time the frame reports, so loading time is not counted as elapsed:
		// with duration 0.5 and a 2 s frame after a load, elapsed becomes 0.01, not 0.5.
		seconds = 0.01f;
	}
	this->elapsed += seconds;
	// Clamping makes elapsed equal duration exactly, which the return test relies on; a duration
	// of zero or below ends on the first update.
	if (this->elapsed > this->duration)
	{
		this->elapsed = this->duration;
	}
	return (this->elapsed != this->duration);
}

void TransitionManager::checkTarget(Chapter* chapter, const qstr& sceneName)
{
	// A scene made by code is registered before its chapter loads.
	if (chapter->hasScene(sceneName))
	{
		return;
	}
	// A loaded chapter has its complete scene table, so a missing name is final there; an unloaded
	// chapter is searched on disk instead.
	if (chapter->isLoaded())
	{
		throw _SceneNotFoundExeption(sceneName, chapter->getName(), __FILE__, __LINE__);
	}
	for (const qstr& entry : qrdir::entries(Session::getFolderOfPath(chapter->getFilename()) + "/scenes"))
	{
		qstr file = qrdir::baseName(entry);
		qstr name;
		qstr type;
		// A file counts only when it ends in .scene and splitting at "." gives the scene name as
		// the first part.
		if (file.endsWith(".scene") && file.split(".", name, type) && name == sceneName)
		{
			return;
		}
	}
	throw _SceneNotFoundExeption(sceneName, chapter->getName(), __FILE__, __LINE__);
}

void TransitionManager::switchScene()
{
	this->firstUpdate = true;
	VariableDictionary& variables = VariableDictionary::system();
	// Compared before target is cut down to the scene name; switching to the scene already active
	// passes false to deactivate.
	bool sceneChanges = variables["active_scene"].getValue() != this->target;
	qstr chapterName;
	qstr sceneName;
	if (!this->target.split(".", chapterName, sceneName))
	{
		throw quarn::exception("TransitionManager: unable to switch the scene, scene name format is incorrect, expecting '<chapter>.<scene>', got '" +
			this->target + "'", __FILE__, __LINE__);
	}
	// From here target holds only the scene name, and the chapter is carried in chapter.
	this->target = sceneName;
	Chapter* chapter = Session::getChapter(chapterName);
	UI* ui = UI::instance;
	// The interface may answer with another full scene name to go to; an empty answer keeps the
	// destination.
	qstr redirect = (ui != nullptr ? ui->onSceneChanging(chapter->getName() + "." + sceneName) : qstr());
	tovanui::notifyEvent("SceneChanging");
	if (!redirect.empty())
	{
		if (!redirect.split(".", chapterName, sceneName))
		{
			throw quarn::exception("TransitionManager: unable to switch the scene, the redirect '" + redirect + "' is not '<chapter>.<scene>'", __FILE__, __LINE__);
		}
		this->target = sceneName;
		chapter = Session::getChapter(chapterName);
	}
	// Everything that can refuse the destination is asked before the old scene goes.
	TransitionManager::checkTarget(chapter, sceneName);

	// Captured before anything changes, so that recover knows which scene to return to.
	qstr left = variables["active_scene"].getValue();
	variables["prev_scene"].set(left);
	Session::previousScene = Session::activeScene;
	tovanui::Object* uiRoot = (ui != nullptr ? ui->getRootObject() : nullptr);
	qarray<tovan::Texture*> oldTextures;
	qarray<tovan::Texture*> interfaceTextures;
	// Lets recover tell whether the chapter was loaded by this switch.
	bool destinationWasLoaded = chapter->isLoaded();
	Scene* scene = nullptr;
	try
	{
		if (Session::activeScene != nullptr)
		{
			Session::collectParticleTextures(Session::activeScene->getRootObject(), oldTextures);
			Session::activeScene->deactivate(sceneChanges);
		}
		// Textures the interface uses must survive the cleanup below, even when the old scene used
		// them too.
		Session::collectParticleTextures(uiRoot, interfaceTextures);
		bool loadingScreen = false;
		if (!chapter->isLoaded())
		{
			if (ui != nullptr)
			{
				ui->onBeginLoading(chapterName);
			}
			loadingScreen = true;
		}
		else if (ui != nullptr)
		{
			ui->onBeginInGameLoading(left, chapter->getName() + "." + sceneName, "fade");
			ui->onUpdateLoading(0.0f, true);
		}
		Scene* previous = Session::previousScene;
		// Only crossing out of a non-resident chapter unloads; switches within a chapter, or out
		// of a resident one, keep everything loaded.
		if (previous != nullptr && previous->getChapter() != chapter && !previous->getChapter()->resident)
		{
			Chapter* oldChapter = previous->getChapter();
			tovanui::processEvents();
			if (ui != nullptr && ui->isDebugModeEnabled())
			{
				// In debug mode, an interface object still linked into the chapter about to unload
				// stops the switch; the throw goes through recover.
				qstr link = oldChapter->findDeadResourceLink(uiRoot);
				if (!link.empty())
				{
					throw quarn::exception("Dead resource link detected while unloading chapter '" + oldChapter->getName() + "': " + link, __FILE__, __LINE__);
				}
			}
			oldChapter->unload();
			// Both pointers refer to scenes of the unloaded chapter, so they are dropped before
			// the caches are cleared.
			Session::previousScene = nullptr;
			Session::activeScene = nullptr;
			if (fenro::renderer != nullptr)
			{
				fenro::renderer->clearCache();
			}
			if (mirl::manager != nullptr)
			{
				mirl::manager->clearMemory();
			}
			tovanparticle::clearCache();
		}
		if (loadingScreen)
		{
			if (ui != nullptr)
			{
				ui->onUpdateLoading(0.2f, true);
			}
			chapter->load();
			if (ui != nullptr)
			{
				ui->onChapterLoaded(chapter);
			}
		}
		LuaInterface::copyGlobal(LuaInterface::luaState, "chapter", chapter->getName());
		scene = chapter->getScene(sceneName);
		Session::activeScene = scene;
		scene->activate(true);
	}
	catch (...)
	{
		// recover ends the loading screen and restores a usable scene; the original exception then
		// propagates.
		this->recover(left, chapter, destinationWasLoaded);
		throw;
	}

	qarray<tovan::Texture*> newTextures;
	Session::collectParticleTextures(scene->getRootObject(), newTextures);
	qarray<tovan::Texture*> unused;
	// An old-scene texture is unloaded only when neither the interface nor the new scene uses it:
	// old {a, b}, interface {b} and new {} unload only a.
	for (tovan::Texture* texture : oldTextures)
	{
		if (!interfaceTextures.contains(texture) && !newTextures.contains(texture))
		{
			unused.push_back(texture);
		}
	}
	if (!unused.empty())
	{
		qlog::write("kelm", "Unloading " + qstr((int)unused.size()) + " unused tovanparticle textures", 4);
		for (tovan::Texture* texture : unused)
		{
			texture->unload();
		}
	}

	tovan::SystemInfo info = tovan::getSystemInfo();
	// Preloading runs only with more than one CPU core and a reported RAM of at least 512.
	if (info.cpuCores > 1 && info.ram >= 512 && scene->getRootObject() != nullptr)
	{
		qarray<tovanui::Texture*> textures;
		Session::collectTextures(scene->getRootObject(), textures);
		for (tovanui::Texture* texture : textures)
		{
			// The list already holds the linked textures.
			texture->loadAsync(true);
		}
		qarray<KelmVideoObject*> videos;
		Session::collectObjectsOfType(scene->getRootObject(), videos);
		for (KelmVideoObject* video : videos)
		{
			// A video that already has a clip is left as it is.
			if (video->getClip() != nullptr)
			{
				continue;
			}
			try
			{
				video->createClip(false);
			}
			catch (const quarn::exception& e)
			{
				// The scene shows without that video rather than not at all.
				qlog::error("kelm", "Unable to create the video clip of '" + video->getFullName() + "': " + e.getMessage());
			}
		}
	}
}

void TransitionManager::recover(const qstr& leftScene, Chapter* destination, bool destinationWasLoaded)
{
	UI* ui = UI::instance;
	// Closes whichever loading screen switchScene opened: the in-game one when there was a
	// previous scene, the chapter one otherwise.
	if (ui != nullptr && ui->loading)
	{
		if (Session::previousScene != nullptr)
		{
			ui->onFinishInGameLoading();
		}
		else
		{
			ui->onFinishLoading(destination->getName());
		}
	}
	// An active scene that has a root object is kept, and nothing is reloaded.
	if (Session::activeScene != nullptr && Session::activeScene->getRootObject() != nullptr)
	{
		return;
	}
	try
	{
		// A half-loaded destination goes, so that a later switch loads it whole.
		if (!destinationWasLoaded && destination->isLoaded() && !destination->resident)
		{
			destination->unload();
		}
		qstr chapterName;
		qstr sceneName;
		// A left name without a chapter part, such as when no scene was active before, leaves no
		// scene active.
		if (!leftScene.split(".", chapterName, sceneName))
		{
			Session::activeScene = nullptr;
			Session::previousScene = nullptr;
			return;
		}
		Chapter* chapter = Session::getChapter(chapterName);
		if (!chapter->isLoaded())
		{
			// The left chapter may have been unloaded during the switch, so it is loaded again.
			chapter->load();
		}
		Scene* scene = chapter->getScene(sceneName);
		qlog::write("kelm", "Scene switch failed, returning to scene " + leftScene, 4);
		Session::previousScene = nullptr;
		Session::activeScene = scene;
		LuaInterface::copyGlobal(LuaInterface::luaState, "chapter", chapter->getName());
		scene->activate(true);
		// Unlike switchScene, recover calls onActivated itself.
		scene->onActivated();
	}
	catch (const quarn::exception& e)
	{
		// When even the return fails, no scene is active; the error is logged, not rethrown, so
		// the original switch error is the one that propagates.
		Session::activeScene = nullptr;
		Session::previousScene = nullptr;
		qlog::error("kelm", "Unable to return to scene '" + leftScene + "' after a failed switch: " + e.getMessage());
	}
}
