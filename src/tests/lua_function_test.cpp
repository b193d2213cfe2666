/*
 * Registers small LuaCppFunction subclasses as Lua functions and checks the argument checking the
 * base class derives from each signature string and optional maximum count, together with the
 * exact error texts it produces. Each subclass only pushes results in execute; counting and type
 * checks happen before it runs. A second test checks that a call re-entering itself from Lua keeps
 * its own result count, and that pushed objects arrive with the shared object metatable. The
 * fixture's start must run before registerFunction, since registration needs the Lua state.
 */
#include <gtest/gtest.h>
#include <tovanui/Object.h>

#include "lua/LuaCppFunction.h"
#include "lua_support.h"

namespace
{
	// Joins its string arguments; the signature asks for two.
	class include : public LuaInterface::LuaCppFunction
	{
	public:
		// Signature "ss" with no maximum: exactly two strings. It is registered as "lib.include",
		// yet its errors name it "include".
		include() : LuaCppFunction("include", "ss") { }
		// Only strings pass, so 5 is refused while 5 .. '' arrives as "5" and gives "a+5".
		void execute() override { this->pushString(this->getStringArg(1) + "+" + this->getStringArg(2)); }
	};

	// Up to three arguments; returns how many it got and its first as text.
	class upToThree : public LuaInterface::LuaCppFunction
	{
	public:
		// Signature "sns" with a maximum of 3 accepts 0 to 3 arguments; a fourth one is refused.
		upToThree() : LuaCppFunction("upToThree", "sns", 3) { }
		void execute() override
		{
			// The first result is the argument count as text, so upToThree('x', 2) yields "2" and
			// then "x", joined as "2,x".
			this->pushString(qstr(lua_gettop(this->L)));
			this->pushString(lua_gettop(this->L) > 0 ? this->getStringArg(1) : qstr("none"));
		}
	};

	class single : public LuaInterface::LuaCppFunction
	{
	public:
		// A single "n" with no maximum demands exactly one argument; both zero and two are
		// refused, and the error text says "1 argument".
		single() : LuaCppFunction("single", "n") { }
		void execute() override { }
	};

	class unchecked : public LuaInterface::LuaCppFunction
	{
	public:
		// No signature at all: neither count nor types are checked, so nine arguments pass.
		unchecked() : LuaCppFunction("unchecked") { }
		// Asks for the type of argument 7; called with none it returns "no value".
		void execute() override { this->pushString(this->getArgTypeName(7)); }
	};

	class throwing : public LuaInterface::LuaCppFunction
	{
	public:
		// An empty signature allows no arguments, so throwing(1) is refused.
		throwing() : LuaCppFunction("throwing", "") { }
		void execute() override
		{
			qstr held(500, 'h');
			// The error's text, context and C++ file and line are formatted into "<x>:1: inner
			// hh", a "Context:" line and a "C++ file: Binding.cpp:9" line.
			throw _LuaError("[string \"x\"]:1: inner " + held.substr(0, 2), "context", "Binding.cpp", 9);
		}
	};

	// Calls the Lua function it is given, which may call this function again: each call
	// must still count its own results.
	class reentrant : public LuaInterface::LuaCppFunction
	{
	public:
		// "?" with a maximum of 1: at most one argument, of any type.
		reentrant() : LuaCppFunction("reentrant", "?", 1) { }
		void execute() override
		{
			// Given a function, it runs Lua code that calls reentrant again with no arguments and
			// stores those results in the global inner; the outer call must still return exactly
			// its own two strings.
			if (lua_isfunction(this->L, 1))
			{
				lua_pushvalue(this->L, 1);
				LuaInterface::execute(this->L, "inner = { reentrant() }");
				// Removes the copy pushed above, so the outer call's stack is back as it was
				// before it pushes its own results.
				lua_pop(this->L, 1);
			}
			this->pushString("a");
			this->pushString("b");
		}
	};

	class pushesObject : public LuaInterface::LuaCppFunction
	{
	public:
		pushesObject() : LuaCppFunction("pushesObject") { }
		void execute() override
		{
			tovanui::Object object("thing");
			this->pushObject(&object);
			// A null pointer reaches Lua as nil, which the test reads back as "nil".
			this->pushObject(nullptr);
		}
	};
}

TEST_F(LuaTest, FunctionObjectsCheckCountAndTypes)
{
	this->start();
	LuaInterface::registerFunction(this->L, &LuaInterface::LuaCppFunction::entry<include>, "lib.include");
	LuaInterface::registerFunction(this->L, &LuaInterface::LuaCppFunction::entry<upToThree>, "upToThree");
	LuaInterface::registerFunction(this->L, &LuaInterface::LuaCppFunction::entry<single>, "single");
	LuaInterface::registerFunction(this->L, &LuaInterface::LuaCppFunction::entry<unchecked>, "unchecked");
	LuaInterface::registerFunction(this->L, &LuaInterface::LuaCppFunction::entry<throwing>, "throwing");
	// Each case holds the full expected error text, or "" when the call must succeed.
	this->expectRawErrors({
		{ "lib.include('a', 'b')", "" },
		{ "lib.include('a', 5)", "Error calling include(string, string), passed argument 2 as a number, expected string" },
		{ "lib.include('a')", "Error calling include(string, string) with 1 arguments, function expects 2 arguments." },
		{ "lib.include(nil, 'b')", "bad argument #1 to 'include' (string expected, got nil)" },
		{ "upToThree()", "" },
		{ "upToThree('a', 1, 'b')", "" },
		{ "upToThree('a', 1, 'b', 2)", "Error calling upToThree(string, number, string) with 4 arguments, function expects 0 to 3 arguments." },
		{ "single()", "Error calling single(number) with 0 arguments, function expects 1 argument." },
		{ "single(1, 2)", "Error calling single(number) with 2 arguments, function expects 1 argument." },
		{ "unchecked(1, 2, 3, 4, 5, 6, 7, 8, 9)", "" },
		{ "throwing()", "<x>:1: inner hh\nContext: context\nC++ file: Binding.cpp:9" },
		{ "throwing(1)", "Error calling throwing() with 1 arguments, function expects 0 argument." },
	});
	EXPECT_EQ(this->global("lib.include('a', 5 .. '')"), "a+5");
	EXPECT_EQ(this->global("table.concat({ upToThree('x', 2) }, ',')"), "2,x");
	EXPECT_EQ(this->global("unchecked()"), "no value");
}

TEST_F(LuaTest, FunctionObjectsKeepTheirCountWhenCalledAgainFromInside)
{
	this->start();
	LuaInterface::registerFunction(this->L, &LuaInterface::LuaCppFunction::entry<reentrant>, "reentrant");
	LuaInterface::registerFunction(this->L, &LuaInterface::LuaCppFunction::entry<pushesObject>, "pushesObject");
	// print is a function, so the nested call runs; both the outer results and inner must be
	// "a,b".
	EXPECT_EQ(this->global("table.concat({ reentrant(print) }, ',') .. '/' .. table.concat(inner, ',')"), "a,b/a,b");
	LuaInterface::execute(this->L, "local o, none = pushesObject(); name = o.__name; same = getmetatable(o) == __object__metatable; empty = none");
	EXPECT_EQ(this->global("name"), "thing");
	EXPECT_EQ(this->global("same"), "true");
	EXPECT_EQ(this->global("empty"), "nil");
}
