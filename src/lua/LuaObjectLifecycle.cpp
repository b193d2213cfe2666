// Creating, cloning and destroying objects from scripts. A creation that fails after the
// object exists takes it away again before the error is raised: no half-made object stays.
#include <memory>

#include <quarn/qmap.h>
#include <tovan/tovanUtil.h>
#include <tovanui/Animator.h>
#include <tovanui/CallbackEvent.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Object.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"
#include "objects/KelmViewportObject.h"
#include "objects/ObjectDestructorEvent.h"
#include "ui/UI.h"

namespace lua_object
{
	// Registers the subtree, or nothing of it: the dataset stops at the first taken name.
	static void registerWhole(tovanui::Dataset* dataset, tovanui::BaseObject* object)
	{
		try
		{
			// Rethrowing keeps the exception's type, so create can tell a taken name apart from
			// other failures.
			dataset->registerObjects(object);
		}
		catch (...)
		{
			dataset->unregisterObjects(object);
			throw;
		}
	}

	struct CreateRequest
	{
		qstr type;
		qstr name;
		// The explicit parent, or the active scene's root when none was given.
		tovanui::Object* parent = nullptr;
		// Stays true unless argument 3 was nil or an empty string; only an explicit parent allows
		// an animator to be made.
		bool parentGiven = true;
		vekta::Rectangle rect;
		// Applied in byte order of the names.
		qmap<qstr, qstr> properties;
	};

	static void readParent(lua_State* L, CreateRequest& request)
	{
		// An empty string counts as no parent, just like nil.
		bool absent = lua_isnil(L, 3) || (lua_type(L, 3) == LUA_TSTRING && lua_objlen(L, 3) == 0);
		if (absent)
		{
			request.parentGiven = false;
			if (Session::activeScene == nullptr)
			{
				LuaInterface::raiseError(L, "Unable to attach " + request.type + " object to Scene, no active scene set!");
			}
			request.parent = Session::activeScene->getRootObject();
			if (request.parent == nullptr)
			{
				LuaInterface::raiseError(L, "Unable to attach " + request.type + " object, parent not found.");
			}
			return;
		}
		// A string is looked up by findObject directly; anything else must be an object table.
		tovanui::BaseObject* parent = (lua_type(L, 3) == LUA_TSTRING ? findObject(L, LuaInterface::toString(L, 3)) : toObject(L, 3));
		request.parent = dynamic_cast<tovanui::Object*>(parent);
		if (request.parent == nullptr)
		{
			// An animator given as parent is refused, and the error names its class.
			LuaInterface::raiseError(L, "Unable to attach " + request.type + " object to parent, incompatible parent class: " + parent->getClassName());
		}
	}

	// Numeric keys (array entries) are passed over; x, y, w and h make the rectangle.
	static void readProperties(lua_State* L, CreateRequest& request)
	{
		if (!lua_istable(L, 4))
		{
			return;
		}
		float x = 0.0f;
		float y = 0.0f;
		float w = 0.0f;
		float h = 0.0f;
		lua_pushnil(L);
		// Example: {x = 10, w = 50, text = "Hi", "a"} gives the rectangle (10, 0, 50, 0) and the
		// single property text = "Hi". The array entry "a" is skipped, and so is a string key such
		// as "5", which lua_isnumber also accepts.
		while (lua_next(L, 4) != 0)
		{
			// The key stays untouched for lua_next: only its copy is converted.
			if (lua_isnumber(L, -2))
			{
				lua_pop(L, 1);
				continue;
			}
			lua_pushvalue(L, -2);
			qstr key = LuaInterface::toString(L, -1);
			lua_pop(L, 1);
			// The value is converted where it sits, since it is popped right after and never
			// handed to lua_next.
			qstr value = LuaInterface::toString(L, -1);
			lua_pop(L, 1);
			if (key == "x")
			{
				x = value.toFloat();
			}
			else if (key == "y")
			{
				y = value.toFloat();
			}
			else if (key == "w")
			{
				w = value.toFloat();
			}
			else if (key == "h")
			{
				h = value.toFloat();
			}
			else
			{
				request.properties[key] = value;
			}
		}
		request.rect = vekta::Rectangle(x, y, w, h);
	}

	// The retained object of that name, which must still be a member of the chapter.
	static tovanui::Object* takeRetained(lua_State* L, const qstr& name)
	{
		// Without an active scene there is no retained object, and create makes a new one.
		tovanui::Object* object = (Session::activeScene != nullptr ? Session::activeScene->takeRetainedObject(name) : nullptr);
		if (object == nullptr)
		{
			return nullptr;
		}
		Chapter* chapter = Session::activeScene->getChapter();
		// The scene hands back the object by name, but it is used only if the chapter still maps
		// that name to the very same pointer, as object or as animator.
		if (chapter == nullptr || (chapter->findOwnObject(name) != object && (tovanui::BaseObject*)chapter->findOwnAnimator(name) != object))
		{
			LuaInterface::raiseError(L, "Error attaching retained object, object '" + name + "' has been manually destroyed before reattaching!");
		}
		return object;
	}

	static tovanui::BaseObject* makeNew(lua_State* L, const CreateRequest& request)
	{
		if (tovanui::objectFactories.hasKey(request.type))
		{
			// The object factories decide: a type they know becomes a GUI object with the
			// requested rectangle, and any other type is tried as an animator.
			tovanui::Object* object = tovanui::createObject(request.type, request.name);
			if (object != nullptr)
			{
				object->setRect(request.rect);
			}
			// A null result reaches create, which reports the type as not found.
			return object;
		}
		if (!request.parentGiven)
		{
			// An animator needs a parent named by the script, not the scene root.
			LuaInterface::raiseError(L, "Unable to create an object of type '" + request.type + "', parent must be set");
		}
		return tovanui::createAnimator(request.type, request.name);
	}

	// Sets the properties of a new member; a refused one destroys it and raises.
	static void applyProperties(lua_State* L, const CreateRequest& request, tovanui::Dataset* dataset, tovanui::BaseObject* object)
	{
		tovanui::Animator* animator = dynamic_cast<tovanui::Animator*>(object);
		for (const auto& entry : request.properties)
		{
			bool known = false;
			try
			{
				// setProperty returns false for a name it does not know, which is the only way
				// custom_func reaches the branch below.
				known = object->setProperty(entry.first, entry.second);
				if (!known && entry.first == "custom_func" && animator != nullptr)
				{
					// The event's name is the script function's name, and customAnimatorCallback
					// later reads the first event's name to find what to call.
					animator->setCustomFunction(&customAnimatorCallback);
					animator->setProperty("func", "custom");
					animator->registerEvent(entry.second, new tovanui::CallbackEvent(nullptr));
					known = true;
				}
			}
			catch (const quarn::exception& e)
			{
				// The object is already registered and attached, so the dataset destroys it before
				// the error leaves.
				dataset->destroyObjects(object);
				LuaInterface::raiseError(L, "An exception occurred while setting properties for object '" + request.name + "': " + e.getMessage());
			}
			if (!known)
			{
				dataset->destroyObjects(object);
				LuaInterface::raiseError(L, "Invalid object property: " + entry.first + "( " + entry.second + " )");
			}
		}
	}

	int create(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 4, "object.create", "ssot");
		CreateRequest request;
		// Every argument is read and checked before anything is made, so a bad parent or property
		// table leaves nothing behind.
		request.type = LuaInterface::toString(L, 1);
		request.name = LuaInterface::toString(L, 2);
		readParent(L, request);
		readProperties(L, request);
		if (request.name.empty())
		{
			qstr before;
			qstr after;
			// An empty name is generated from the part of the type after the dot: "ui.Button"
			// gives generateName("Button").
			request.name = tovan::generateName(request.type.split(".", before, after) ? after : request.type);
		}
		tovanui::BaseObject* object = nullptr;
		// A name ending in "__retain" brings back an object the scene kept, if there is one;
		// otherwise a new object of that name is made.
		if (request.name.endsWith("__retain"))
		{
			object = takeRetained(L, request.name);
		}
		tovanui::Dataset* dataset = request.parent->getDataset();
		if (dataset == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to attach " + request.type + " object, parent not found.");
		}
		bool isNew = (object == nullptr);
		if (isNew)
		{
			// The unique_ptr owns the new object until it is registered, so a raise here deletes
			// it.
			std::unique_ptr<tovanui::BaseObject> made(makeNew(L, request));
			if (made == nullptr)
			{
				LuaInterface::raiseError(L, "object.create(): unable to create object of type '" + request.type + "', type not found.");
			}
			try
			{
				registerWhole(dataset, made.get());
			}
			catch (const tovanui::_ResourceExistsException&)
			{
				LuaInterface::raiseError(L, "Unable to create object '" + request.name + "', object with the same name already exists!");
			}
			// From here on the dataset holds the object, and failures go through destroyObjects
			// instead.
			object = made.release();
		}
		try
		{
			// Attaching may throw, and then the object is destroyed in the dataset, whether it is
			// retained or new.
			request.parent->addChild(object);
		}
		catch (const quarn::exception& e)
		{
			dataset->destroyObjects(object);
			LuaInterface::raiseError(L, "An exception occurred while attaching a new object '" + request.name + "' to parent: " + e.getMessage());
		}
		// Properties apply only to new objects: a retained object comes back as it was, and the
		// request's table is ignored.
		if (isNew)
		{
			applyProperties(L, request, dataset, object);
			if (dynamic_cast<tovanui::Animator*>(object) != nullptr)
			{
				try
				{
					// One update at time 0, right after the properties are set, lets an animator's
					// setup fail now, such as a custom_func callback that raises. The animator is
					// then destroyed with it.
					object->update(0.0f);
				}
				catch (const quarn::exception& e)
				{
					dataset->destroyObjects(object);
					LuaInterface::raiseError(L, e.getMessage());
				}
			}
		}
		// The object table is pushed whether the object was made or taken from the retained ones.
		return pushObject(L, object);
	}

	clone::clone() : LuaInterface::LuaCppFunction("clone", "o?s", 3)
	{
	}

	void clone::execute()
	{
		// Read before any conversion: with fewer than 2 arguments the source's parent is used, and
		// with fewer than 3 a generated name.
		int count = lua_gettop(this->L);
		tovanui::BaseObject* base = toObject(this->L, 1);
		tovanui::Object* source = dynamic_cast<tovanui::Object*>(base);
		if (source == nullptr)
		{
			LuaInterface::raiseError(this->L, qsprintf("object.clone() supports only object types, '%s' is of class '%s'", base->getName().c_str(), base->getClassName().c_str()));
		}
		// nil as the second argument also means the source's parent; a given parent must be a GUI
		// object.
		tovanui::Object* parent = (count < 2 || lua_isnil(this->L, 2) ? source->getParent() : asGuiObject(this->L, toObject(this->L, 2)));
		if (parent == nullptr)
		{
			LuaInterface::raiseError(this->L, "Unable to attach " + source->getClassName() + " object, parent not found.");
		}
		qstr name = (count >= 3 ? this->getStringArg(3) : tovan::generateName(source->getClassName()));
		// The copy is owned here until it is attached, so a failed registration deletes it.
		std::unique_ptr<tovanui::Object> copy(source->clone());
		// The copy gets its name before registration, which files it under that name.
		copy->setProperty("name", name);
		tovanui::Dataset* dataset = parent->getDataset();
		// Without a dataset the copy is attached but not registered.
		if (dataset != nullptr)
		{
			registerWhole(dataset, copy.get());
		}
		try
		{
			parent->addChild(copy.get());
		}
		catch (...)
		{
			// Registration is undone before the rethrow, and the unique_ptr then deletes the copy.
			if (dataset != nullptr)
			{
				dataset->unregisterObjects(copy.get());
			}
			throw;
		}
		// Released only after addChild succeeded, so every failure above deletes the copy.
		this->pushObject(copy.release());
	}

	// The session and the user-interface object keep their roots: the refusal for removing
	// the object's subtree (without the object itself unless withSelf) when it holds one.
	static qstr findRootRefusal(tovanui::BaseObject* object, bool withSelf)
	{
		tovanui::Object* ancestor = dynamic_cast<tovanui::Object*>(object);
		const tovanui::Object* roots[] = { Session::activeScene != nullptr ? Session::activeScene->getRootObject() : nullptr, Session::viewport,
			UI::instance != nullptr ? UI::instance->getRootObject() : nullptr };
		for (const tovanui::Object* root : roots)
		{
			// destroy checks the object itself (withSelf) and its descendants, while
			// destroyChildren checks only the descendants, since the object stays. Destroying the
			// scene root, or any ancestor of it, is refused with the text its destructor event
			// supplies.
			if (root != nullptr && ((withSelf && root == object) || root->isDescendantOf(ancestor)))
			{
				return ObjectDestructorEvent::getRefusal(root);
			}
		}
		// An empty string means nothing protected would be removed.
		return qstr();
	}

	// A script that destroys a retained object must not leave the scene holding it.
	static void forgetRetained(tovanui::BaseObject* object)
	{
		// Only a name ending in "__retain" that belongs to the active chapter qualifies; the taken
		// object is dropped here, not destroyed.
		if (Session::activeScene != nullptr && object->getName().endsWith("__retain") && object->getDataset() == Session::activeScene->getChapter())
		{
			Session::activeScene->takeRetainedObject(object->getName());
		}
	}

	int destroy(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.destroy", "o");
		tovanui::BaseObject* object = toObject(L, 1);
		// The refusal check comes first, so a protected root never reaches destroyObjects.
		qstr refusal = findRootRefusal(object, true);
		if (!refusal.empty())
		{
			LuaInterface::raiseError(L, refusal);
		}
		tovanui::Dataset* dataset = object->getDataset();
		if (dataset == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to destroy object '" + object->getName() + "', it belongs to no dataset.");
		}
		// Runs before destroyObjects because it reads the object's name and dataset.
		forgetRetained(object);
		dataset->destroyObjects(object);
		return 0;
	}

	int destroyChildren(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.destroyChildren", "o");
		tovanui::BaseObject* object = toObject(L, 1);
		qstr refusal = findRootRefusal(object, false);
		if (!refusal.empty())
		{
			LuaInterface::raiseError(L, refusal);
		}
		// No dataset check here; the object's own destroyChildren does the removal.
		object->destroyChildren();
		return 0;
	}

	float customAnimatorCallback(tovanui::Animator* animator, float time)
	{
		qmap<qstr, tovanui::Event*> events = animator->getEvents();
		if (events.empty())
		{
			throw quarn::exception("Animator with custom Lua function needs to have one event assigned: " + animator->getName(), __FILE__, __LINE__);
		}
		// The first event's name is the function; applyProperties registers exactly one event for
		// it.
		qstr function = events.begin()->first;
		tovanui::Dataset* dataset = animator->getDataset();
		qstr environment;
		// Animators of the "ui" dataset run with an empty environment name, and all others in the
		// active scene's environment, named by its full name.
		if (dataset == nullptr || dataset->getName() != "ui")
		{
			if (Session::activeScene == nullptr)
			{
				throw quarn::exception("Unable to call the custom animator function '" + function + "' of '" + animator->getName() + "', there's no active scene.", __FILE__, __LINE__);
			}
			environment = Session::activeScene->getFullName();
		}
		lua_State* L = LuaInterface::luaState;
		// The stack height is saved so that both exits below restore it.
		int top = lua_gettop(L);
		LuaInterface::pushString(L, animator->getFullName());
		lua_pushnumber(L, (lua_Number)time);
		// Called with pushed arguments: no name is ever pasted into code.
		int results = LuaInterface::callNamed(L, environment, function.c_str(), false, 2, LUA_MULTRET,
			[&]() { return "custom animator function '" + function + "' of '" + animator->getName() + "'"; });
		// Zero results, or several, are refused.
		if (results != 1)
		{
			lua_settop(L, top);
			throw quarn::exception("Custom animator function must return exactly one value!, animator: " + animator->getName(), __FILE__, __LINE__);
		}
		qstr text = LuaInterface::valueToString(L, -1);
		lua_settop(L, top);
		// The result goes through its text, so a returned 0.5 or "0.5" gives 0.5.
		return text.toFloat();
	}
}
