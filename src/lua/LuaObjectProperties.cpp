// Reading and writing the properties of objects from scripts: what obj.key and obj.key = v do.
#include <cmath>
#include <string>
#include <typeindex>
#include <unordered_map>

#include <quarn/qlog.h>
#include <tovanui/Animator.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Object.h>

#include "Scene.h"
#include "Session.h"
#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"
#include "ui/UI.h"

namespace lua_object
{
	// Derived values cross as "%f" text, as every property value does.
	static void pushDerived(lua_State* L, float value)
	{
		// Formatting with "%f" keeps six decimals, so 1.23456789 reaches the script as 1.234568,
		// and values below 0.0000005 become 0.
		lua_pushnumber(L, (lua_Number)qsprintf("%f", value).toFloat());
	}

	// The root the "derived_" values are relative to: the user-interface root for its own
	// objects, else the active scene's root.
	static tovanui::Object* findReferenceRoot(lua_State* L, tovanui::Object* object, const qstr& name)
	{
		// An object counts as part of the interface only when its dataset is the UI's own; an
		// object without a dataset falls through to the scene check.
		if (UI::instance != nullptr && object->getDataset() != nullptr && object->getDataset() == UI::instance->getDataset())
		{
			return UI::instance->getRootObject();
		}
		// Without an active scene or a scene root there is nothing to measure against, so the read
		// ends in a script error naming both the property and the object.
		if (Session::activeScene == nullptr || Session::activeScene->getRootObject() == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to get property '" + name + "' of object '" + object->getFullName() + "', there's no active scene.");
		}
		return Session::activeScene->getRootObject();
	}

	// In the space of the whole tree: the object's offset laid along the edges of its
	// parent's bounds turned about the parent's pivot.
	static vekta::Vector2 derivedCenter(tovanui::Object* object)
	{
		tovanui::Object* parent = object->getParent();
		// With no parent, or an unrotated one, the centre is the derived position plus half the
		// size: position (10, 20) and size (40, 30) give (30, 35).
		if (parent == nullptr || parent->getAngle() == 0.0f)
		{
			return object->getDerivedPosition() + object->getSize() * 0.5f;
		}
		vekta::Rectangle bounds = parent->getBoundingRect();
		vekta::Vector2 topLeft(bounds.x, bounds.y);
		// The pivot is the parent's centre scaled by its derived scale, measured from the top-left
		// of its bounds.
		vekta::Vector2 pivot = topLeft + parent->getCenter() * parent->getDerivedScale();
		// The direction the library turns points of rotated objects in.
		float angle = -parent->getAngle();
		vekta::Vector2 corner = pivot + (topLeft - pivot).rotated(angle);
		vekta::Vector2 right = pivot + (vekta::Vector2(bounds.x + bounds.width, bounds.y) - pivot).rotated(angle);
		vekta::Vector2 down = pivot + (vekta::Vector2(bounds.x, bounds.y + bounds.height) - pivot).rotated(angle);
		// In the rotated case the object's own x and y are laid along the unit vectors of the
		// turned top and left edges, starting from the turned top-left corner.
		return corner + (right - corner).normalized() * object->getX() + (down - corner).normalized() * object->getY();
	}

	static void pushDerivedValue(lua_State* L, tovanui::BaseObject* base, const qstr& name)
	{
		tovanui::Object* object = asGuiObject(L, base);
		// The centre values are handled first because they need no reference root, so they work
		// without an active scene.
		if (name == "derived_center_x" || name == "derived_center_y")
		{
			vekta::Vector2 center = derivedCenter(object);
			pushDerived(L, name == "derived_center_x" ? center.x : center.y);
			return;
		}
		tovanui::Object* root = findReferenceRoot(L, object, name);
		vekta::Vector2 rootScale = root->getScale();
		// Positions are made relative to the root and divided by its scale: a derived x of 300
		// under a root at x 100 with scale 2 gives (300 - 100) / 2 = 100.
		if (name == "derived_x")
		{
			pushDerived(L, (object->getDerivedPosition(root).x - root->getX()) / rootScale.x);
		}
		else if (name == "derived_y")
		{
			pushDerived(L, (object->getDerivedPosition(root).y - root->getY()) / rootScale.y);
		}
		else if (name == "derived_w")
		{
			pushDerived(L, object->getBoundingRect(root).width / rootScale.x);
		}
		else if (name == "derived_h")
		{
			pushDerived(L, object->getBoundingRect(root).height / rootScale.y);
		}
		else if (name == "derived_scale_x")
		{
			pushDerived(L, object->getDerivedScale(root).x);
		}
		else if (name == "derived_scale_y")
		{
			pushDerived(L, object->getDerivedScale(root).y);
		}
		else if (name == "derived_alpha")
		{
			// Alpha is pushed as it is, without the "%f" rounding that the other derived values
			// get.
			lua_pushnumber(L, (lua_Number)object->getDerivedAlpha(root));
		}
		else if (name == "derived_angle")
		{
			pushDerived(L, object->getDerivedAngle(root));
		}
		else
		{
			// Any other name beginning with "derived_" reads as 0 rather than nil.
			lua_pushnumber(L, 0.0);
		}
	}

	// A class's descriptions never change: they are built once per class, not at every read
	// of a field. The first of equal names counts, as in a search of the list.
	static const tovanui::PropertyDescription* findDescription(tovanui::BaseObject* object, const qstr& key)
	{
		// Keys are the plain description names; pushProperty maps a colon name to its "name:%"
		// form before it looks one up.
		typedef std::unordered_map<std::string, tovanui::PropertyDescription> Table;
		// The cache is keyed by the object's dynamic type and is never cleared, so it relies on
		// every instance of one type returning the same descriptions.
		static std::unordered_map<std::type_index, Table> tables;
		auto found = tables.find(std::type_index(typeid(*object)));
		if (found == tables.end())
		{
			Table table;
			for (const tovanui::PropertyDescription& description : object->getPropertyDescriptions())
			{
				// emplace leaves an existing key untouched, which is what makes the first of two
				// equal names win.
				table.emplace(description.getName(), description);
			}
			found = tables.emplace(std::type_index(typeid(*object)), std::move(table)).first;
		}
		auto description = found->second.find(key);
		// The returned pointer stays usable on later calls, because elements of an unordered_map
		// keep their addresses across rehashes and nothing here is ever erased.
		return (description != found->second.end() ? &description->second : nullptr);
	}

	int pushProperty(lua_State* L, tovanui::BaseObject* object, const qstr& name)
	{
		size_t colon = name.find(':');
		// Indexed names share one description: "frame:3" is looked up as "frame:%", while the
		// value itself is still read with the full name "frame:3".
		const tovanui::PropertyDescription* description = findDescription(object, colon == qstr::npos ? name : qstr(name.substr(0, colon) + ":%"));
		if (description != nullptr)
		{
			// A described property wins over the built-in names below, so a class that describes
			// "parent" or "type" shadows them.
			return LuaInterface::pushPropertyValue(L, object->getProperty(name), *description);
		}
		if (name == "parent")
		{
			return pushObject(L, object->getParent());
		}
		if (name == "type")
		{
			qstr className = object->getClassName();
			if (className.empty())
			{
				qlog::error("kelm", "Object reporting empty class name!");
				className = "UNKNOWN";
			}
			return LuaInterface::pushString(L, className);
		}
		// Every name with this prefix yields exactly one value, which pushDerivedValue leaves on
		// the stack.
		if (name.startsWith("derived_"))
		{
			pushDerivedValue(L, object, name);
			return 1;
		}
		// Unknown names read as nil, just as a missing table field would.
		lua_pushnil(L);
		return 1;
	}

	int getProperty(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "object.getProperty", "os");
		tovanui::BaseObject* object = toObject(L, 1);
		return pushProperty(L, object, LuaInterface::toString(L, 2));
	}

	int setProperty(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 3, "object.setProperty", "os?");
		tovanui::BaseObject* object = toObject(L, 1);
		qstr name = LuaInterface::toString(L, 2);
		qstr text;
		// Booleans become the text "1" or "0", because every property is set from text.
		if (lua_type(L, 3) == LUA_TBOOLEAN)
		{
			text = (lua_toboolean(L, 3) ? "1" : "0");
		}
		else
		{
			// lua_isnumber also accepts numeric strings, so a string that converts to an infinite
			// value, such as "1e999", is refused as well.
			if (lua_isnumber(L, 3) && !std::isfinite(lua_tonumber(L, 3)))
			{
				LuaInterface::raiseError(L, "setObjectProperty failed setting property '" + name + "' for object '" + object->getFullName() + "', NaN/INF value passed.");
			}
			// Only true numbers go through numberToText; strings, numeric ones included, pass
			// through unchanged.
			text = (lua_type(L, 3) == LUA_TNUMBER ? LuaInterface::numberToText(lua_tonumber(L, 3)) : LuaInterface::toString(L, 3));
		}
		bool known = false;
		try
		{
			// setProperty returns false for a name the object does not know; any exception it
			// throws becomes a script error carrying the property, the value and the object name.
			known = object->setProperty(name, text);
		}
		catch (const quarn::exception& e)
		{
			LuaInterface::raiseError(L, "Error while setting object property '" + name + ": " + text + "' to object '" + object->getName() + "'.\n" + e.getMessage());
		}
		if (!known)
		{
			LuaInterface::raiseError(L, "setObjectProperty failed, property '" + name + "' doesn't exist in object " + object->getFullName());
		}
		return 0;
	}

	int getProperties(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.getProperties", "o");
		tovanui::BaseObject* object = toObject(L, 1);
		lua_newtable(L);
		int count = 0;
		// Names come back as a sequence 1..n in description order. VECTOR2 properties are left
		// out, so n can be less than the number of descriptions.
		for (const tovanui::PropertyDescription& description : object->getPropertyDescriptions())
		{
			if (description.getType() != tovanui::PropertyDescription::VECTOR2)
			{
				LuaInterface::pushString(L, description.getName());
				lua_rawseti(L, -2, ++count);
			}
		}
		return 1;
	}

	// The GUI object of the first argument and the optional root of the second: an animator
	// as the root counts as none.
	static tovanui::Object* readObjectAndRoot(lua_State* L, const char* name, tovanui::Object*& root)
	{
		LuaInterface::checkArgCountRange(L, 1, 2, name, "oo");
		tovanui::Object* object = asGuiObject(L, toObject(L, 1));
		root = (lua_isnoneornil(L, 2) ? nullptr : dynamic_cast<tovanui::Object*>(toObject(L, 2)));
		return object;
	}

	int getBoundingRect(lua_State* L)
	{
		tovanui::Object* root = nullptr;
		tovanui::Object* object = readObjectAndRoot(L, "object.getBoundingRect", root);
		// The rectangle comes back as a table with the fields x, y, w and h.
		vekta::Rectangle rect = object->getBoundingRect(root);
		lua_newtable(L);
		const float values[] = { rect.x, rect.y, rect.width, rect.height };
		const char* names[] = { "x", "y", "w", "h" };
		for (int i = 0; i < 4; ++i)
		{
			lua_pushnumber(L, (lua_Number)values[i]);
			lua_setfield(L, -2, names[i]);
		}
		return 1;
	}

	int getDerivedScale(lua_State* L)
	{
		tovanui::Object* root = nullptr;
		tovanui::Object* object = readObjectAndRoot(L, "object.getDerivedScale", root);
		vekta::Vector2 scale = object->getDerivedScale(root);
		lua_newtable(L);
		lua_pushnumber(L, (lua_Number)scale.x);
		lua_setfield(L, -2, "x");
		lua_pushnumber(L, (lua_Number)scale.y);
		lua_setfield(L, -2, "y");
		return 1;
	}

	int getDerivedAlpha(lua_State* L)
	{
		tovanui::Object* root = nullptr;
		tovanui::Object* object = readObjectAndRoot(L, "object.getDerivedAlpha", root);
		lua_pushnumber(L, (lua_Number)object->getDerivedAlpha(root));
		return 1;
	}
}
