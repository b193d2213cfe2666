/*
 * Loads and unloads a chapter around the GUI dataset it extends. load runs the dataset load first,
 * then the sounds, scenes, action maps, script namespace and lib scripts, reporting progress to
 * the interface between stages; unload removes them again. The chapter owns the Scene and
 * ActionMap objects in its two maps and deletes them on unload and on destruction. Action maps
 * read their files lazily, and update drops them again once their idle timers run out.
 */
#include "Chapter.h"

#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <mirl/AudioManager.h>
#include <mirl/mirlMain.h>
#include <tovanui/Image.h>
#include <tovanui/Object.h>
#include <tovanui/tovanuiMain.h>

#include "FolderWalk.h"
#include "Scene.h"
#include "Session.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptTables.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

// The folder that holds the file names the chapter: "data/chapters/hall/hall.datadef" gives
// "hall", and a path without a slash gives an empty name.
static qstr chapterNameOf(const qstr& path)
{
	qarray<qstr> parts = path.split('/');
	return (parts.size() >= 2 ? parts[parts.size() - 2] : qstr());
}

Chapter::Chapter(const qstr& path) : tovanui::Dataset(path, chapterNameOf(path))
{
}

Chapter::~Chapter()
{
	this->deleteScenesAndMaps();
}

void Chapter::deleteScenesAndMaps()
{
	// Both maps own their values: the objects are deleted and the entries cleared, so a later load
	// starts from empty maps.
	for (const auto& entry : this->actionMaps)
	{
		delete entry.second;
	}
	this->actionMaps.clear();
	for (const auto& entry : this->scenes)
	{
		delete entry.second;
	}
	this->scenes.clear();
}

bool Chapter::isUsableScriptName(const qstr& name, qstr* why)
{
	// An empty reason means usable; why is always written and is left empty on success.
	qstr reason;
	if (!LuaInterface::isIdentifier(name))
	{
		reason = "'" + name + "' is not a script name (letters, digits and '_', not starting with a digit)";
	}
	else if (LuaInterface::luaState != nullptr && LuaInterface::isGlobalBound(LuaInterface::luaState, name))
	{
		reason = "'" + name + "' is already a global script name";
	}
	if (why != nullptr)
	{
		*why = reason;
	}
	return reason.empty();
}

void Chapter::createNamespace()
{
	qstr why;
	if (!Chapter::isUsableScriptName(this->name, &why))
	{
		throw quarn::exception("Unable to create the script namespace of chapter '" + this->name + "': " + why, __FILE__, __LINE__);
	}
	LuaInterface::createNamespace(LuaInterface::luaState, this->name);
}

void Chapter::load()
{
	qlog::write("kelm", "Loading chapter " + this->name, 4);
	tovanui::Dataset::load();
	// The user-interface chapter loads scenes and maps, but skips the progress reports, the
	// scene-name check, the namespace and the scripts.
	bool ui = (this->name == "ui");
	if (!ui && UI::instance != nullptr)
	{
		UI::instance->onUpdateLoading(0.4f, true);
	}
	qstr folder = Session::getFolderOfPath(this->filename);
	qstr prefix = this->name + ".";
	if (!this->filename.empty())
	{
		qlog::write("kelm", "loading sounds", 4);
		if (mirl::manager != nullptr)
		{
			// Sounds are created under the "<chapter>." prefix, so that unload can destroy them by
			// that prefix.
			mirl::manager->createSoundsFromPath(folder + "/audio", prefix);
		}
	}
	if (!ui && UI::instance != nullptr)
	{
		UI::instance->onUpdateLoading(0.5f, true);
	}
	if (!this->filename.empty())
	{
		qlog::write("kelm", "loading scenes", 4);
		for (const qstr& entry : qrdir::entries(folder + "/scenes", true))
		{
			if (!entry.endsWith(".scene"))
			{
				continue;
			}
			qstr file = qrdir::baseName(entry);
			qstr sceneName;
			qstr type;
			// The base name is split at a dot: the first part names the scene, and the second is
			// the type passed to Scene::create.
			file.split(".", sceneName, type);
			qstr why;
			// Outside the user-interface chapter a bad scene name is logged and skipped rather
			// than thrown.
			if (!ui && !LuaInterface::isIdentifier(sceneName))
			{
				qlog::error("kelm", "Skipped scene file '" + qlog::escaped(entry) + "': '" + qlog::escaped(sceneName) +
					"' is not a script name (letters, digits and '_', not starting with a digit)");
				continue;
			}
			// A duplicate is logged and skipped, keeping the first scene, whereas duplicate action
			// maps throw.
			if (this->scenes.hasKey(sceneName))
			{
				qlog::error("kelm", "Skipped scene file '" + qlog::escaped(entry) + "': chapter '" + this->name + "' already has a scene '" +
					qlog::escaped(sceneName) + "'");
				continue;
			}
			this->scenes[sceneName] = Scene::create(type, this, sceneName, file);
		}
		qlog::write("kelm", "Registering Action Maps", 4);
		this->registerActionMaps(this->getFileDirectory() + "/action_maps");
	}
	if (ui)
	{
		return;
	}
	if (UI::instance != nullptr)
	{
		UI::instance->onUpdateLoading(0.6f, true);
	}
	// The namespace is created before the lib scripts run, because they are loaded under the
	// chapter's name.
	this->createNamespace();
	qstr lib = "data/chapters/" + this->name + "/lib/";
	if (!this->filename.empty() && qrdir::exists(lib, true))
	{
		qlog::write("kelm", "loading scripts from " + lib, 4);
		LuaInterface::loadScripts(LuaInterface::luaState, lib, this->name);
	}
}

void Chapter::registerActionMaps(const qstr& path)
{
	for (const qstr& entry : FolderWalk::files(path + "/", FolderWalk::actionMaps))
	{
		// Maps are only registered here; each one reads its file on first use.
		ActionMap* map = new ActionMap(entry);
		if (this->actionMaps.hasKey(map->name))
		{
			qstr mapName = map->name;
			// Deleted before the throw because nothing else holds it; maps registered before it
			// stay in the chapter.
			delete map;
			throw quarn::exception("Failed parsing action map '" + mapName + "' from path '" + qrdir::baseDir(entry) + "', name already registered",
				__FILE__, __LINE__);
		}
		this->actionMaps[map->name] = map;
	}
}

void Chapter::unload()
{
	if (!this->loaded)
	{
		return;
	}
	qlog::write("kelm", "Unloading chapter " + this->name, 4);
	// Scenes and maps are removed before the dataset itself.
	this->deleteScenesAndMaps();
	tovanui::Dataset::unload();
	LoopSound::destroyDatasetSounds(this);
	if (mirl::manager != nullptr)
	{
		// The manager's mutex is held while the sounds with the prefix are destroyed.
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		mirl::manager->_destroySoundsWithPrefix(this->name + ".");
	}
	if (this->name != "ui" && LuaInterface::luaState != nullptr)
	{
		// Removing the namespace lets a later load create it again; the user-interface chapter
		// never had one.
		LuaInterface::removeGlobal(LuaInterface::luaState, this->name);
	}
}

Scene* Chapter::getScene(const qstr& name)
{
	Scene* scene = this->scenes.tryGet(name, nullptr);
	if (scene == nullptr)
	{
		throw _SceneNotFoundExeption(name, this->name, __FILE__, __LINE__);
	}
	return scene;
}

qstr Chapter::makeFullName(const qstr& name) const
{
	return (name.find('.') != qstr::npos ? name : this->name + "." + name);
}

void Chapter::registerManualScene(Scene* scene)
{
	if (this->scenes.hasKey(scene->getName()))
	{
		throw quarn::exception("Unable to register manual scene '" + scene->getName() + "' in dataset '" + this->name + "', scene already exists.", __FILE__, __LINE__);
	}
	this->scenes[scene->getName()] = scene;
}

Scene* Chapter::unregisterManualScene(const qstr& name)
{
	Scene* scene = this->scenes.tryGet(name, nullptr);
	if (scene == nullptr)
	{
		throw quarn::exception("Unable to unregister scene '" + name + "' in dataset '" + this->name + "', scene not found.", __FILE__, __LINE__);
	}
	this->scenes.erase(name);
	return scene;
}

ActionMap* Chapter::getActionMap(const qstr& name)
{
	qstr chapterName;
	qstr mapName;
	// A dotted name is resolved in the named chapter: "town.gate" asks chapter "town" for "gate".
	// A dataset that is not a Chapter counts as missing.
	if (name.split(".", chapterName, mapName))
	{
		Chapter* chapter = dynamic_cast<Chapter*>(tovanui::getDatasetByName(chapterName));
		if (chapter == nullptr)
		{
			throw tovanui::_ResourceNotExistsException(name, "ActionMap", this, __FILE__, __LINE__);
		}
		return chapter->getActionMap(mapName);
	}
	ActionMap* map = this->actionMaps.tryGet(name, nullptr);
	if (map == nullptr)
	{
		throw tovanui::_ResourceNotExistsException(name, "ActionMap", this, __FILE__, __LINE__);
	}
	return map;
}

bool Chapter::hasText(const qstr& key)
{
	if (key.startsWith("{"))
	{
		return true;
	}
	qstr datasetName;
	qstr rest;
	if (key.split(".", datasetName, rest))
	{
		return tovanui::getDatasetByName(datasetName)->hasText(rest);
	}
	return tovanui::Dataset::hasText(key);
}

void Chapter::unloadUnusedResources()
{
	qlog::write("kelm", this->name + " dataset: unloading unused resources", 4);
	for (const auto& entry : this->actionMaps)
	{
		// Only the maps are unloaded, and each reloads its file the next time it is used.
		entry.second->unload();
	}
}

static qstr findDeadLink(Chapter* chapter, tovanui::Object* object)
{
	if (object == nullptr)
	{
		return qstr();
	}
	// Objects of this chapter are not checked themselves, but their children are still searched.
	if (object->getDataset() != chapter)
	{
		for (tovanui::BaseImage* image : object->getUsedImages())
		{
			if (image != nullptr && image->getDataset() == chapter)
			{
				tovanui::Image* named = dynamic_cast<tovanui::Image*>(image);
				return "Object '" + object->getFullName() + "' is using image '" + (named != nullptr ? named->getName() : qstr()) + "'.";
			}
		}
	}
	// The search is depth first and stops at the first finding; a child that is not an Object
	// gives an empty result and is passed over.
	for (tovanui::BaseObject* child : object->getChildren())
	{
		qstr found = findDeadLink(chapter, dynamic_cast<tovanui::Object*>(child));
		if (!found.empty())
		{
			return found;
		}
	}
	return qstr();
}

qstr Chapter::findDeadResourceLink(tovanui::Object* root)
{
	return findDeadLink(this, root);
}

void Chapter::update(float timeDelta)
{
	tovanui::Dataset::update(timeDelta);
	for (const auto& entry : this->actionMaps)
	{
		ActionMap* map = entry.second;
		// An unloaded map has a timer of 0 and is skipped.
		if (map->idleTimer > 0.0f)
		{
			map->idleTimer -= timeDelta;
			// At exactly 0 the timer would never be counted again.
			if (map->idleTimer <= 0.0f)
			{
				// unload resets the timer to 0. With 0.01 seconds left and a frame of 0.016, the
				// timer reaches -0.006 and the map is freed.
				map->unload();
			}
		}
	}
}

tovanui::BaseImage* Chapter::getImage(const qstr& name)
{
	// The image is registered first, so the base lookup below finds it.
	if (!this->hasImage(name) && name.startsWith("0x"))
	{
		this->registerImage(new kelm::ColorImage(name));
	}
	return tovanui::Dataset::getImage(name);
}
