#pragma once
// The scripts' window on the state variables: the global table "vars", whose metatable
// reads and writes the variables by name (numeric texts read as numbers), with functions
// to create, test, set quietly, list and revert them.

#include <lua.hpp>

#include <quarn/qstr.h>

#include "lua/LuaCppFunction.h"

namespace lua_vars
{
	// Pushes the text as a number when it is a plain decimal number ("-" and "." read as 0),
	// else as a string.
	void pushValue(lua_State* L, const qstr& value);

	class table : public LuaInterface::LuaCppFunction
	{
	public:
		table() : LuaCppFunction("table") { }
		void execute() override;
	};

	class create : public LuaInterface::LuaCppFunction
	{
	public:
		create() : LuaCppFunction("create", "s?") { }
		void execute() override;
	};

	class set : public LuaInterface::LuaCppFunction
	{
	public:
		set() : LuaCppFunction("set", "s?b", 3) { }
		void execute() override;
	};

	class exists : public LuaInterface::LuaCppFunction
	{
	public:
		exists() : LuaCppFunction("exists", "s") { }
		void execute() override;
	};

	class revertToProfile : public LuaInterface::LuaCppFunction
	{
	public:
		revertToProfile() : LuaCppFunction("revertToProfile") { }
		void execute() override;
	};

	class ___index : public LuaInterface::LuaCppFunction
	{
	public:
		___index() : LuaCppFunction("___index") { }
		void execute() override;
	};

	class ___newindex : public LuaInterface::LuaCppFunction
	{
	public:
		___newindex() : LuaCppFunction("___newindex") { }
		void execute() override;
	};
}
