#pragma once
// The scripts' window on the configuration: the global table "cfg", whose metatable reads
// settings (numbers as integers) and writes the defined ones and any "sys:" key, with
// rawset, and save and load of the user's settings.

#include <lua.hpp>

#include <quarn/qstr.h>

#include "lua/LuaCppFunction.h"

namespace lua_cfg
{
	// The integer a numeric setting reads as: its leading whole part ("0.75" is 0, "-" is
	// 0), held to the int range.
	int toInteger(const qstr& value);

	class save : public LuaInterface::LuaCppFunction
	{
	public:
		save() : LuaCppFunction("save") { }
		void execute() override;
	};

	class load : public LuaInterface::LuaCppFunction
	{
	public:
		load() : LuaCppFunction("load") { }
		void execute() override;
	};
}
