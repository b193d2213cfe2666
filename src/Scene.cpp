/*
 * Runs one scene's life cycle. activate builds a hidden root image box under the viewport, creates
 * the script namespace and runs the script. onActivated (or activate itself without deferral) runs
 * OnActivate and shows the root, and deactivate tears both down again. Script calls go through
 * execute and callHandler, which set executing and use a weak copy of lifeToken to notice that the
 * scene was deleted during the call. reset keeps the root, pulls out "__retain" objects, then
 * deactivates and reactivates. attachObject and takeRetainedObject act on Session::activeScene
 * rather than on this.
 */
#include "Scene.h"

#include <quarn/qlog.h>
#include <tovan/SystemInfo.h>
#include <tovanui/Image.h>
#include <tovanui/Container.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Texture.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptTables.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

// The type "scene" never reaches this table; create handles it directly.
qmap<qstr, Scene::Factory> Scene::factories;

Scene* Scene::create(const qstr& type, Chapter* chapter, const qstr& name, const qstr& fileName)
{
	if (type == "scene")
	{
		return new Scene(chapter, name, fileName);
	}
	// A type with no registered factory gives nullptr here and then throws.
	Factory factory = Scene::factories.tryGet(type, nullptr);
	if (factory == nullptr)
	{
		throw quarn::exception("Unable to instantiate scene of type '" + type + "', no factory registered for that type.", __FILE__, __LINE__);
	}
	return factory(chapter, name, fileName);
}

Scene::Scene(Chapter* chapter, const qstr& name, const qstr& fileName) : chapter(chapter), name(name), fileName(fileName)
{
}

Scene::~Scene()
{
	// Retained objects are held outside the root's tree, so they are destroyed separately before
	// the root.
	this->destroyRetained();
	if (this->root != nullptr)
	{
		this->chapter->destroyObjects(this->root);
		this->root = nullptr;
	}
}

qstr Scene::getFullName() const
{
	return this->chapter->getName() + "." + this->name;
}

qstr Scene::getScript()
{
	// "<empty>" is the initial value and means "not read yet". A failed read leaves it unchanged,
	// so the next call tries again.
	if (this->script == "<empty>")
	{
		try
		{
			this->script = LuaInterface::readFile(this->chapter->getFileDirectory() + "/scenes/" + this->fileName);
		}
		catch (const quarn::exception& e)
		{
			if (UI::instance != nullptr)
			{
				UI::instance->showScriptingError(e.getMessage());
			}
			return qstr();
		}
	}
	return this->script;
}

qstr Scene::getChunkName() const
{
	// For example, chapter "cave" and scene "hall" give "data/chapters/cave/scenes/hall.scene".
	return "data/chapters/" + this->chapter->getName() + "/scenes/" + this->name + ".scene";
}

bool Scene::reportScriptError(const quarn::exception& e)
{
	this->executing = false;
	return reportError(e);
}

bool Scene::reportError(const quarn::exception& e)
{
	qlog::write("kelm", "Scene scripting error: " + e.getMessage(), 4);
	if (UI::instance != nullptr)
	{
		UI::instance->showScriptingError(e.getMessage());
	}
	return false;
}

// Code of a scene can switch to another chapter at once, which deletes the scene before the
// code returns: after running it, the scene is touched only while its token lives.
bool Scene::execute(const qstr& code, bool inNamespace)
{
	// The weak copy outlives the scene, so expired() tells whether the code deleted it.
	std::weak_ptr<char> alive = this->lifeToken;
	this->executing = true;
	try
	{
		LuaInterface::execute(LuaInterface::luaState, code, (inNamespace ? this->getFullName() : qstr()), this->getChunkName());
	}
	catch (const quarn::exception& e)
	{
		// Once the scene is gone, only the static reporter runs, so no member is touched.
		return (alive.expired() ? reportError(e) : this->reportScriptError(e));
	}
	if (!alive.expired())
	{
		this->executing = false;
	}
	return true;
}

bool Scene::callHandler(const char* handler, int argumentCount)
{
	std::weak_ptr<char> alive = this->lifeToken;
	this->executing = true;
	int result = 0;
	try
	{
		// Called, not compiled: OnUpdate runs every frame.
		result = LuaInterface::callNamed(LuaInterface::luaState, this->getFullName(), handler, true, argumentCount, 0,
			[this, alive, handler] { return (alive.expired() ? qstr(handler) : this->getChunkName()); });
	}
	catch (const quarn::exception& e)
	{
		if (alive.expired())
		{
			reportError(e);
		}
		else
		{
			this->reportScriptError(e);
		}
	}
	if (!alive.expired())
	{
		this->executing = false;
	}
	// Only a negative result, meaning no such function, gives false. A thrown failure leaves
	// result at 0, so it gives true.
	return (result >= 0);
}

void Scene::update(float seconds)
{
	// The root stays hidden until onActivated, so no handler runs before activation completes.
	if (Session::isPaused() || this->root == nullptr || !this->root->isVisible())
	{
		return;
	}
	std::weak_ptr<char> alive = this->lifeToken;
	this->onUpdate(seconds);
	// Calls queued while this loop runs are handled in the same update. The loop stops as soon as
	// a call deletes the scene.
	while (!alive.expired() && !this->queuedCalls.empty())
	{
		qstr call = this->queuedCalls.front();
		// The call is copied and erased before it runs, because running it may delete the scene
		// and its queue.
		this->queuedCalls.erase(this->queuedCalls.begin());
		this->execute(call, true);
	}
}

void Scene::onActivate()
{
	this->callHandler("OnActivate", 0);
}

void Scene::onDeactivate()
{
	this->callHandler("OnDeactivate", 0);
}

void Scene::onUpdate(float seconds)
{
	// The pushed value is the handler's single argument; callHandler takes it off the stack.
	LuaInterface::pushNumber(LuaInterface::luaState, seconds);
	this->callHandler("OnUpdate", 1);
}

bool Scene::onPointerPressed()
{
	this->callHandler("OnPointerPressed", 0);
	return true;
}

bool Scene::onPointerReleased()
{
	this->callHandler("OnPointerReleased", 0);
	return true;
}

bool Scene::onAltPointerPressed(int button)
{
	LuaInterface::pushNumber(LuaInterface::luaState, (float)button);
	this->callHandler("OnAltPointerPressed", 1);
	return true;
}

bool Scene::onAltPointerReleased(int button)
{
	LuaInterface::pushNumber(LuaInterface::luaState, (float)button);
	this->callHandler("OnAltPointerReleased", 1);
	return true;
}

void Scene::onPointerCanceled(int button)
{
	LuaInterface::pushNumber(LuaInterface::luaState, (float)button);
	// With no OnPointerCanceled function, OnPointerReleased runs instead, without the button.
	if (!this->callHandler("OnPointerCanceled", 1))
	{
		this->callHandler("OnPointerReleased", 0);
	}
}

void Scene::createRoot()
{
	tovanui::ImageBox* box = new tovanui::ImageBox(this->name + "_sceneRootObject");
	tovanui::Object* uiRoot = (UI::instance != nullptr ? UI::instance->getRootObject() : nullptr);
	if (uiRoot != nullptr)
	{
		box->setSize(uiRoot->getSize());
	}
	try
	{
		// If registration throws, the box is deleted and root stays null, so a later activation
		// tries again.
		this->chapter->registerObjects(box);
	}
	catch (...)
	{
		delete box;
		throw;
	}
	// Z order -1 and all four anchors keep the root behind other objects and stretched with the
	// viewport.
	box->setZOrder(-1);
	box->setPosition(0.0f, 0.0f);
	box->setAnchorLeft(true);
	box->setAnchorRight(true);
	box->setAnchorTop(true);
	box->setAnchorBottom(true);
	// The viewport's size, when there is one, replaces the size taken from the user interface
	// root.
	if (Session::viewport != nullptr)
	{
		box->setSize(Session::viewport->getSize());
	}
	box->setVisible(false);
	this->root = box;
	if (Session::viewport != nullptr)
	{
		Session::viewport->addChild(box);
	}
}

void Scene::activate(bool deferCompletion)
{
	qlog::write("kelm", "activating scene " + this->name, 4);
	VariableDictionary::system()["active_scene"].set(this->getFullName());
	// Both flags start fresh on each activation; the script may set backgroundChosen while it
	// runs.
	this->scriptFailed = false;
	this->backgroundChosen = false;
	if (this->root == nullptr)
	{
		this->createRoot();
	}
	try
	{
		// A namespace failure is shown, but activation continues and the script still runs.
		LuaInterface::createSceneNamespace(LuaInterface::luaState, this->chapter->getName(), this->name, this->root);
	}
	catch (const quarn::exception& e)
	{
		qlog::write("kelm", "Scene scripting error: " + e.getMessage(), 4);
		if (UI::instance != nullptr)
		{
			UI::instance->showScriptingError(e.getMessage());
		}
	}
	if (UI::instance != nullptr)
	{
		UI::instance->onSceneActivating();
	}
	// A failed script sets scriptFailed, which later stops onActivated from setting the default
	// background.
	if (!this->execute(this->getScript(), true))
	{
		this->scriptFailed = true;
	}
	if (!deferCompletion)
	{
		this->onActivate();
		if (UI::instance != nullptr)
		{
			UI::instance->onSceneActivated();
		}
	}
}

void Scene::onActivated()
{
	if (this->root != nullptr)
	{
		this->root->setVisible(true);
	}
	// OnActivate may switch chapter and delete this scene, so nothing after it may run once the
	// token expires.
	std::weak_ptr<char> alive = this->lifeToken;
	this->onActivate();
	if (alive.expired())
	{
		return;
	}
	// The default background is the image named after the scene, used only when the script
	// succeeded and chose none.
	if (!this->scriptFailed && !this->backgroundChosen && this->root != nullptr)
	{
		try
		{
			this->root->setImageByName(this->name);
		}
		catch (const quarn::exception& e)
		{
			// A scene without a picture of its own name still runs, without a background.
			qlog::warn("kelm", "scene '" + this->getFullName() + "' has no background image '" + this->name + "' in its chapter: " + e.getMessage());
		}
	}
	if (UI::instance != nullptr)
	{
		UI::instance->onSceneActivated();
		UI::instance->onSceneChanged();
	}
	tovanui::notifyEvent("SceneChanged");
}

namespace
{
	// The interface's pictures stay loaded across scenes.
	bool isOutsideScenes(const tovanui::Image* image)
	{
		// An image with no dataset, or whose dataset is named "ui", is passed over.
		return (image->getDataset() == nullptr || image->getDataset()->getName() == "ui");
	}
}

void Scene::unloadSceneTextures()
{
	qarray<tovanui::Texture*> textures;
	Session::collectTextures(Session::viewport, textures, &isOutsideScenes);
	for (tovanui::Texture* texture : textures)
	{
		// Only textures that have a file name are unloaded.
		if (!texture->getFilename().empty())
		{
			texture->unload();
		}
	}
}

void Scene::deactivate(bool unloadTextures)
{
	qlog::write("kelm", "deactivating scene " + this->getFullName(), 4);
	if (this->root != nullptr)
	{
		if (unloadTextures && tovan::getSystemInfo().ram < 1024)
		{
			this->unloadSceneTextures();
		}
		// The root is destroyed before OnDeactivate runs, so that handler sees no root.
		this->chapter->destroyObjects(this->root);
		this->root = nullptr;
	}
	this->onDeactivate();
	try
	{
		LuaInterface::removeSceneNamespace(LuaInterface::luaState, this->chapter->getName(), this->name);
	}
	catch (const quarn::exception& e)
	{
		qlog::error("kelm", e.getMessage());
	}
}

void Scene::collectRetained(tovanui::Object* object)
{
	// Children are visited first, so a retained object nested inside another retained object is
	// detached and kept on its own.
	for (tovanui::BaseObject* child : object->getChildren())
	{
		tovanui::Object* childObject = dynamic_cast<tovanui::Object*>(child);
		if (childObject != nullptr)
		{
			this->collectRetained(childObject);
		}
	}
	if (object != this->root && object->getName().endsWith("__retain"))
	{
		if (object->getParent() == nullptr)
		{
			throw tovanui::_ObjectWithoutParentException(object->getName());
		}
		object->getParent()->removeChild(object);
		// Entries are keyed by name; a later object with the same name replaces the earlier entry.
		this->retainedObjects[object->getName()] = object;
	}
}

void Scene::destroyRetained()
{
	for (const auto& entry : this->retainedObjects)
	{
		this->chapter->destroyObjects(entry.second);
	}
	this->retainedObjects.clear();
}

void Scene::reset()
{
	if (UI::instance != nullptr)
	{
		UI::instance->onSceneResetting();
	}
	if (this->root != nullptr)
	{
		this->collectRetained(this->root);
		this->root->destroyChildren();
	}
	// The root is held aside and root is set to null, so deactivate keeps it; restoring it makes
	// activate reuse it instead of creating a new one.
	tovanui::ImageBox* kept = this->root;
	this->root = nullptr;
	this->deactivate(false);
	VariableDictionary::system()["prev_scene"].set(this->getFullName());
	this->root = kept;
	this->activate(false);
	// Retained objects the script did not reclaim through takeRetainedObject are destroyed here.
	this->destroyRetained();
	if (UI::instance != nullptr)
	{
		UI::instance->onSceneReset();
	}
}

void Scene::attachObject(tovanui::Object* object)
{
	// The active scene is used, not this; this only supplies the name in the error when there is
	// no active scene.
	Scene* active = Session::activeScene;
	if (active == nullptr || active->root == nullptr)
	{
		throw quarn::exception("Unable to attach object to scene '" + (active != nullptr ? active->name : this->name) + "', scene's root object is NULL.", __FILE__, __LINE__);
	}
	// An object without a dataset is registered in the active scene's chapter before it is added.
	if (object->getDataset() == nullptr)
	{
		active->chapter->registerObjects(object);
	}
	active->root->addChild(object);
}

tovanui::Object* Scene::takeRetainedObject(const qstr& name)
{
	Scene* active = Session::activeScene;
	if (active == nullptr)
	{
		return nullptr;
	}
	// Removing the entry hands the object to the caller, so destroyRetained will no longer destroy
	// it.
	tovanui::Object* object = active->retainedObjects.tryGet(name, nullptr);
	if (object != nullptr)
	{
		active->retainedObjects.erase(name);
	}
	return object;
}
