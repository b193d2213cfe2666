/*
 * Declares LuaCppFunction subclasses whose execute bodies live in LuaUtil.cpp. Each constructor
 * passes its dotted script name and, where one is given, a signature whose letters follow the
 * reads in execute: n for a number, s for a string, o for an object.
 */
#pragma once
// The util table (random numbers, clamping, float comparison, file inclusion, point
// transformation) and the two name registrations added to Lua's own debug table.

#include "lua/LuaCppFunction.h"

namespace lua_util
{
	class rand : public LuaInterface::LuaCppFunction
	{
	public:
		// No signature here: rand and irand count their own arguments and allow zero to two.
		rand() : LuaCppFunction("util.rand") { }
		void execute() override;
	};

	class clamp : public LuaInterface::LuaCppFunction
	{
	public:
		clamp() : LuaCppFunction("util.clamp", "nnn") { }
		void execute() override;
	};

	class irand : public LuaInterface::LuaCppFunction
	{
	public:
		irand() : LuaCppFunction("util.irand") { }
		void execute() override;
	};

	class include : public LuaInterface::LuaCppFunction
	{
	public:
		include() : LuaCppFunction("util.include", "ss", 2) { }
		void execute() override;
	};

	class floatEquals : public LuaInterface::LuaCppFunction
	{
	public:
		floatEquals() : LuaCppFunction("util.floatEquals", "nnn", 3) { }
		void execute() override;
	};

	class transformPoint : public LuaInterface::LuaCppFunction
	{
	public:
		transformPoint() : LuaCppFunction("util.transformPoint", "nnoo") { }
		void execute() override;
	};
}

namespace lua_debug
{
	class registerItem : public LuaInterface::LuaCppFunction
	{
	public:
		// No signature here either, so a non-string name is skipped rather than raising.
		registerItem() : LuaCppFunction("debug.registerItem") { }
		void execute() override;
	};

	class registerVar : public LuaInterface::LuaCppFunction
	{
	public:
		registerVar() : LuaCppFunction("debug.registerVar") { }
		void execute() override;
	};
}
