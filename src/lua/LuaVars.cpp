/*
 * Binds the state variables of VariableDictionary::system() to the Lua table vars. Reads go
 * through ___index, which pushes numeric text as a Lua number and records the name for the scene
 * debug tab. Writes through ___newindex or set reach Variable::set and raise for unknown names, so
 * a variable must be created first. table takes a snapshot with every value as a string.
 * registerFunctions must register the functions before it installs the metatable that names them.
 */
#include "lua/LuaVars.h"

#include <charconv>

#include "Profile.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "debug/DebugTab_Scene.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_vars
{
	void pushValue(lua_State* L, const qstr& value)
	{
		if (!value.isNumber())
		{
			LuaInterface::pushString(L, value);
			return;
		}
		// Parsed without the locale, so "0.5" reads the same under any LC_NUMERIC; a text
		// with no digits ("-", ".") stays 0.
		double number = 0.0;
		std::from_chars(value.data(), value.data() + value.size(), number);
		lua_pushnumber(L, (lua_Number)number);
	}

	// The value argument as Lua writes it ("%.14g").
	static qstr valueArg(LuaInterface::LuaCppFunction& function, lua_State* L, int index)
	{
		if (lua_type(L, index) == LUA_TNUMBER)
		{
			return LuaInterface::numberToText(lua_tonumber(L, index));
		}
		return function.getStringArg(index);
	}

	// Variable::set on a variable of the state; the name and value reach the error text as given.
	static void setVariable(lua_State* L, const qstr& name, const qstr& value, bool silent)
	{
		auto& variables = VariableDictionary::system().variables;
		auto it = variables.find(name);
		if (it == variables.end())
		{
			LuaInterface::raiseError(L, "Attempting to set state variable $" + name + ": " + value + ", variable not found.");
		}
		it->second.set(value, silent);
	}

	void table::execute()
	{
		const auto& variables = VariableDictionary::system().variables;
		lua_createtable(this->L, 0, (int)variables.size());
		for (const auto& entry : variables)
		{
			lua_pushlstring(this->L, entry.first.data(), entry.first.size());
			// Values stay strings here, unlike in ___index: "0.5" is the string "0.5".
			lua_pushlstring(this->L, entry.second.value.data(), entry.second.value.size());
			lua_rawset(this->L, -3);
		}
		++this->resultCount;
	}

	void create::execute()
	{
		qstr name = this->getStringArg(1);
		qstr value = this->getStringArg(2);
		// A name that is already present raises instead of being overwritten.
		if (VariableDictionary::system().variables.hasKey(name))
		{
			LuaInterface::raiseError(this->L, "Unable to create new var '" + name + "', var already exists.");
		}
		VariableDictionary::create(name, value, true);
	}

	void set::execute()
	{
		qstr name = this->getStringArg(1);
		qstr value = valueArg(*this, this->L, 2);
		// The call is silent only with exactly three arguments and a truthy third; set("x", 1,
		// false) and any call with four arguments are not silent.
		bool silent = (lua_gettop(this->L) == 3 && lua_toboolean(this->L, 3));
		setVariable(this->L, name, value, silent);
	}

	void exists::execute()
	{
		// Unlike ___index, this does not record the name for the debug tab.
		lua_pushboolean(this->L, VariableDictionary::system().variables.hasKey(this->getStringArg(1)));
		++this->resultCount;
	}

	void revertToProfile::execute()
	{
		if (Session::profile == nullptr)
		{
			LuaInterface::raiseError(this->L, "Unable to execute profile.revertToProfile(), profile is NULL");
		}
		Session::profile->revertToLastSync();
	}

	void ___index::execute()
	{
		// Argument 1 is the vars table itself, as Lua passes it to __index; the key is argument 2.
		qstr name = this->getStringArg(2);
		const auto& variables = VariableDictionary::system().variables;
		auto it = variables.find(name);
		if (it == variables.end())
		{
			LuaInterface::raiseError(this->L, "Attempting to evaluate state variable $" + name + ", variable not found.");
		}
		DebugTab_Scene::recordVariable(name);
		pushValue(this->L, it->second.value);
		++this->resultCount;
	}

	void ___newindex::execute()
	{
		qstr name = this->getStringArg(2);
		qstr value = valueArg(*this, this->L, 3);
		// Assignment through the table is never silent.
		setVariable(this->L, name, value, false);
	}

	void registerFunctions()
	{
		LuaInterface::registrationPrefix = "vars.";
		LuaInterface::LuaCppFunction::registerEntry<table>("table");
		LuaInterface::LuaCppFunction::registerEntry<create>("create");
		LuaInterface::LuaCppFunction::registerEntry<set>("set");
		LuaInterface::LuaCppFunction::registerEntry<exists>("exists");
		LuaInterface::LuaCppFunction::registerEntry<revertToProfile>("revertToProfile");
		LuaInterface::LuaCppFunction::registerEntry<___index>("___index");
		LuaInterface::LuaCppFunction::registerEntry<___newindex>("___newindex");
		LuaInterface::registrationPrefix = "";
		// Lua calls __index and __newindex only for keys the table lacks, so vars.set and the
		// other registered functions shadow any variable of the same name.
		LuaInterface::execute(LuaInterface::luaState, "setmetatable(vars, { __index = vars.___index, __newindex = vars.___newindex, __serialize = vars.table })");
	}
}
