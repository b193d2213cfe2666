// The inventory table: scripts test, add, remove and count the player's items.
#include <tovanui/Dataset.h>

#include "Inventory.h"
#include "debug/DebugTab_Scene.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"
#include "ui/UI.h"

namespace lua_inventory
{
	// The one string argument; recorded as an item the running scene's code uses.
	static qstr readItemName(lua_State* L, const char* functionName)
	{
		// Exactly one argument. Nil matches every signature letter, so a nil argument passes this
		// check and is refused by toString with its conversion error instead. A number passes as
		// its text.
		LuaInterface::checkArgCount(L, 1, functionName, "s");
		qstr name = LuaInterface::toString(L, 1);
		// The name is recorded before the inventory is asked, so a call that then fails has still
		// recorded it.
		DebugTab_Scene::recordItem(name);
		return name;
	}

	// Runs the inventory call; a missing item image becomes the scripts' item-image error.
	template <class Call> static auto translated(lua_State* L, const qstr& name, Call call) -> decltype(call())
	{
		// The return type follows the call, so the void lambdas of addItem and removeItem fit too.
		// raiseError never returns, so the catch needs no value. Any other exception passes on to
		// the native entry point.
		try
		{
			return call();
		}
		catch (const _ItemImageError&)
		{
			LuaInterface::raiseError(L, "Item image '" + name + "' not found!");
		}
	}

	static int isItemValid(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "inventory.isItemValid", "s");
		// Skips readItemName, so a name that is only tested for validity is not recorded, and no
		// item-image error is translated.
		lua_pushboolean(L, Inventory::isItemValid(LuaInterface::toString(L, 1)));
		return 1;
	}

	static int hasItem(lua_State* L)
	{
		qstr name = readItemName(L, "inventory.hasItem");
		lua_pushboolean(L, translated(L, name, [&name] { return Inventory::hasItem(name); }));
		return 1;
	}

	static int addItem(lua_State* L)
	{
		qstr name = readItemName(L, "inventory.addItem");
		translated(L, name, [&name] { Inventory::addItem(name); });
		return 0;
	}

	static int removeItem(lua_State* L)
	{
		qstr name = readItemName(L, "inventory.removeItem");
		translated(L, name, [&name] { Inventory::removeItem(name); });
		return 0;
	}

	static int getItemCount(lua_State* L)
	{
		qstr name = readItemName(L, "inventory.getItemCount");
		lua_pushinteger(L, translated(L, name, [&name] { return Inventory::getItemCount(name); }));
		return 1;
	}

	static int clear(lua_State*)
	{
		Inventory::clear();
		return 0;
	}

	void registerFunctions()
	{
		LuaInterface::registerAll(LuaInterface::luaState, "inventory.", {
			{ "isItemValid", &isItemValid },
			{ "hasItem", &hasItem },
			{ "addItem", &addItem },
			{ "removeItem", &removeItem },
			{ "getItemCount", &getItemCount },
			{ "clear", &clear },
		});
	}
}
