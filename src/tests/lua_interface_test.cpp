/*
 * Exercises the LuaInterface wrapper against a live interpreter started by the LuaTest fixture. It
 * covers registering C functions under dotted names, checking their arguments, turning C++
 * exceptions into script errors, running code in environments, and calling script functions by
 * name with callNamed. Small native functions in the anonymous namespaces are registered into the
 * interpreter and then driven from Lua code through the fixture's global, errorOf and
 * expectRawErrors helpers. Most tests call start() first and end by checking that lua_gettop is 0,
 * since each wrapper call must leave the stack as it found it. Later tests cover script loading at
 * startup: file order, log text, library removal outside developer mode, linked folders, walk
 * limits, size limits and non-regular files.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <quarn/qlog.h>
#include <tovanui/PropertyDescription.h>

#include "ActionOnLookup.h"
#include "FileBytes.h"
#include "Fifo.h"
#include "FolderWalk.h"
#include "LogCapture.h"
#include "lua/LuaCppFunction.h"
#include "lua_support.h"

namespace
{
	// Accepts one to three arguments, typed by the letters s, n, s; the error text shows the ones
	// past the first as optional, as in f(string, [number], [string]).
	int rangeChecked(lua_State* L)
	{
		LuaInterface::checkArgCountRange(L, 1, 3, "f", "sns");
		return 0;
	}

	// Demands exactly two arguments; in the cases below the letter o accepts tables, strings and
	// nil but refuses a boolean.
	int countChecked(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "g", "so");
		return 0;
	}

	// Checks types only, not the count: ? takes anything, and arguments past the five letters are
	// not looked at.
	int typesChecked(lua_State* L)
	{
		LuaInterface::checkArgumentTypes(L, "h", "s?btf");
		return 0;
	}

	// Holds heap memory when it throws: leaks would show under the sanitizer.
	int throwingWithObjects(lua_State*)
	{
		std::vector<std::string> held(20, std::string(100, 'x'));
		qstr text = "held " + qstr((int)held.size());
		// The file and line given here come back in front of the text, as [binding.cpp:7], in the
		// script's error.
		throw quarn::exception(text, "binding.cpp", 7);
	}

	// A standard exception: its what() text is all the script sees, with no file and line in
	// front.
	int throwingStd(lua_State*)
	{
		std::string held(1000, 'y');
		throw std::runtime_error("standard " + held.substr(0, 3));
	}

	int raising(lua_State* L)
	{
		// The percent sign must come through as it is in the script's error text.
		qstr text = "100% raised";
		LuaInterface::raiseError(L, text);
	}

	// Runs its argument's code through the wrapper and returns the caught error's message.
	int runNested(lua_State* L)
	{
		qstr code = LuaInterface::toString(L, 1);
		try
		{
			// An error here reaches C++ as a _LuaError, so the interpreter has to stay usable for
			// the pushString in the catch.
			LuaInterface::execute(L, code);
		}
		catch (const _LuaError& e)
		{
			return LuaInterface::pushString(L, e.getMessage().find("inner") != qstr::npos ? "caught inner" : "caught other");
		}
		return LuaInterface::pushString(L, "ran");
	}

	// Runs its argument's code through the wrapper and lets the failure go on.
	int runThrough(lua_State* L)
	{
		// Nothing catches here: the failure reaches the calling script as an error, which an outer
		// pcall catches with the inner text still in it.
		LuaInterface::execute(L, LuaInterface::toString(L, 1));
		return 0;
	}

	// Raises its argument as the error value, the way only C code can (no C++ object here).
	int throwValue(lua_State* L)
	{
		// Keeps only the first argument, so lua_error raises it as the error value, which may be a
		// table or a function rather than text.
		lua_settop(L, 1);
		return lua_error(L);
	}

	int convert(lua_State* L)
	{
		// Echoes its argument as text; toString throws for values it cannot convert, naming the
		// type and the stack index.
		return LuaInterface::pushString(L, LuaInterface::toString(L, 1));
	}
}

TEST_F(LuaTest, RegistrationUnderDottedNames)
{
	this->start();
	// An existing table with a field: registering under a.b.c must add b inside it and leave keep
	// in place.
	LuaInterface::execute(this->L, "a = { keep = 1 }");
	// Each dot-separated part but the last becomes a nested table; the last part holds the
	// function.
	LuaInterface::registerFunction(this->L, &convert, "a.b.c");
	LuaInterface::registerFunction(this->L, &convert, "plain");
	EXPECT_EQ(this->global("a.keep"), "1");
	EXPECT_EQ(this->global("a.b.c(5)"), "5");
	EXPECT_EQ(this->global("plain('x')"), "x");
	// No global is made under a mangled single-name form of the dotted path.
	EXPECT_EQ(this->global("___a___b___c"), "nil");
	EXPECT_TRUE(LuaInterface::isFunction(this->L, "a.b.c"));
	EXPECT_TRUE(LuaInterface::isTable(this->L, "a.b"));
	EXPECT_FALSE(LuaInterface::isDefined(this->L, "a.none"));
	EXPECT_FALSE(LuaInterface::isFunction(this->L, "ui.OnTouch")) << "a missing field reads as nil through ui's fallback to the globals";
	try
	{
		// Unlike a missing last part, which reads as false, a missing parent table makes the
		// lookup throw.
		LuaInterface::isFunction(this->L, "nothere.x");
		FAIL() << "a missing parent table must throw";
	}
	catch (const quarn::exception& e)
	{
		// The message quotes the whole path and names the part where the lookup stopped.
		EXPECT_TRUE(e.getMessage().endsWith("] lua symbol not found: 'nothere.x', failed at 'x'")) << e.getMessage();
	}
	EXPECT_EQ(lua_gettop(this->L), 0) << "lookups leave the stack as it was";

	LuaInterface::execute(this->L, "s = 'text'; n = 2.5; t = {}");
	// getGlobalString gives a number as its text, 2.5 becoming "2.5", and throws for a table.
	EXPECT_EQ(LuaInterface::getGlobalString(this->L, "s"), "text");
	EXPECT_EQ(LuaInterface::getGlobalString(this->L, "n"), "2.5");
	EXPECT_THROW(LuaInterface::getGlobalString(this->L, "t"), quarn::exception);
	EXPECT_EQ(lua_gettop(this->L), 0);
}

TEST_F(LuaTest, ArgumentChecksOfPlainFunctions)
{
	this->start();
	LuaInterface::registerFunction(this->L, &rangeChecked, "f");
	LuaInterface::registerFunction(this->L, &countChecked, "g");
	LuaInterface::registerFunction(this->L, &typesChecked, "h");
	// Each pair is code and the raw error it must raise, empty for none. The signature in a
	// message is built from the letters: arguments past the minimum are bracketed, and a count
	// error states the count given against the range. The last case passes three userdata values,
	// and the fourth and fifth letters go unchecked because those arguments are absent.
	this->expectRawErrors({
		{ "f('a')", "" },
		{ "f('a', 1, 'b')", "" },
		{ "f('a', 1, 'b', 4)", "Error calling f(string, [number], [string]) with 4 arguments, function expects 1 to 3 arguments)" },
		{ "f()", "Error calling f(string, [number], [string]) with 0 arguments, function expects 1 to 3 arguments)" },
		{ "f(1)", "Error calling f(string, [number], [string]), passed argument 1 as a number, expected string" },
		{ "g('a', {})", "" },
		{ "g('a', 'name')", "" },
		{ "g(nil, nil)", "" },
		{ "g('a')", "Error calling g(string, object) with 1 arguments, function expects 2 arguments)" },
		{ "g('a', true)", "Error calling g(string, object), passed argument 2 as a boolean, expected object" },
		{ "h('a', 1, true, {}, print)", "" },
		{ "h('a', 1, true, {}, print, 'extra')", "" },
		{ "h('a', 1, true, {}, 'print')", "Error calling h(string, ?, boolean, table, function), passed argument 5 as a string, expected function" },
		{ "h(io.stdout, io.stdout, io.stdout)", "" },
	});
	// With no letters the signature is empty parentheses; an unknown letter is shown as ? and,
	// being past a minimum of zero, is bracketed.
	EXPECT_EQ(LuaInterface::makeSignatureText("f", nullptr, 0), "f()");
	EXPECT_EQ(LuaInterface::makeSignatureText("f", "x", 0), "f([?])");
}

TEST_F(LuaTest, BindingErrorsBecomeScriptErrors)
{
	this->start();
	LuaInterface::registerFunction(this->L, &throwingWithObjects, "bad.objects");
	LuaInterface::registerFunction(this->L, &throwingStd, "bad.standard");
	LuaInterface::registerFunction(this->L, &raising, "bad.raise");
	LuaInterface::registerFunction(this->L, &convert, "convert");
	// A quarn::exception gains its file and line in brackets, a standard exception gives only its
	// text, and convert refuses a table and an absent argument, naming each along with the stack
	// index.
	this->expectRawErrors({
		{ "bad.objects()", "[binding.cpp:7] held 20" },
		{ "bad.standard()", "standard yyy" },
		{ "bad.raise()", "100% raised" },
		{ "convert({})", "C++ interface: Unable to convert table to string at stack index 1" },
		{ "convert()", "C++ interface: Unable to convert no value to string at stack index 1" },
	});
	// Many rounds: anything a skipped destructor failed to free would show as a leak.
	LuaInterface::execute(this->L, "for i = 1, 2000 do pcall(bad.objects); pcall(bad.standard); pcall(bad.raise) end");
	// Every failure caught in the pcall loop must leave nothing behind on the C stack.
	EXPECT_EQ(lua_gettop(this->L), 0);
}

TEST_F(LuaTest, ReplacedErrorFunction)
{
	this->start();
	// error is replaced. A string or number comes back as its text, and a table, nil or a missing
	// argument each get a fixed explanation. A second argument is ignored, and a warning is
	// appended.
	this->expectRawErrors({
		{ "error('boom')", "boom" },
		{ "error(42)", "42" },
		{ "error({})", "$table$ argument provided to 'error()'" },
		{ "error(nil)", "Unknown error occured!\n(error() called with 'nil' argument)" },
		{ "error()", "Unknown error occured!\n(error() called without an argument)" },
		{ "error('boom', 2)", "boom\n<WARNING> error() called with more then one argument, additional arguments ignored." },
	});
}

TEST_F(LuaTest, ExecuteEnvironmentsTracebacksAndErrorTexts)
{
	this->start();
	// Environments are tables found by dotted name; code run in one writes its globals there, not
	// into _G.
	LuaInterface::execute(this->L, "env = {}; outer = { inner = {} }");
	LuaInterface::execute(this->L, "x = 1", "env");
	LuaInterface::execute(this->L, "y = 2", "outer.inner");
	EXPECT_EQ(this->global("env.x"), "1");
	EXPECT_EQ(this->global("outer.inner.y"), "2");
	EXPECT_EQ(this->global("x"), "nil");
	// ui falls back to the globals for reads, so type(print) works there, while z is stored in ui.
	LuaInterface::execute(this->L, "z = type(print)", "ui");
	EXPECT_EQ(this->global("ui.z"), "function") << "ui sees the globals";

	// A run that succeeds yields the empty string from errorOf.
	EXPECT_EQ(this->errorOf("ran = true", "") , "");
	try
	{
		// A missing environment throws before any of the code runs.
		LuaInterface::execute(this->L, "missingRan = true", "missing");
		FAIL() << "a missing environment must throw";
	}
	catch (const _LuaError& e)
	{
		// The 38 characters are the 37 of the environment line, newline included, plus the first
		// letter of the line after it.
		EXPECT_EQ(e.getMessage().substr(0, 38), "Unable to find environment 'missing'\nC");
	}
	EXPECT_EQ(this->global("missingRan"), "nil") << "the code does not run";

	// With no chunk name the position reads <>, the context quotes the code itself, and the C++
	// file that raised the error follows.
	std::string compile = this->errorOf("x = = 1");
	EXPECT_EQ(compile.substr(0, 6), "<>:1: ") << compile;
	EXPECT_NE(compile.find("\nContext: string 'x = = 1'\nC++ file: LuaInterface.cpp:"), std::string::npos) << compile;

	// The chunk is named, so its name appears in angle brackets with the failing line, 2, followed
	// by a traceback and the name again as context.
	std::string runtime = this->errorOf("local t = nil\nreturn t.x", "chapter/lib/a.lua");
	EXPECT_EQ(runtime.substr(0, 24), "<chapter/lib/a.lua>:2: a") << runtime;
	EXPECT_NE(runtime.find("stack traceback:"), std::string::npos) << runtime;
	EXPECT_NE(runtime.find("\nContext: chapter/lib/a.lua\n"), std::string::npos) << runtime;
	EXPECT_EQ(lua_gettop(this->L), 0) << "a failed run leaves the stack as it was";

	std::string longCode = "x = 1 -- " + std::string(300, 'c');
	// Code longer than 199 characters is cut to its first 199 and ended with ...; longCode has 9 +
	// 300 = 309 characters, while a text of exactly 199 is kept whole.
	EXPECT_EQ(LuaInterface::makeContextText(longCode, ""), "string '" + longCode.substr(0, 199) + "...'");
	EXPECT_EQ(LuaInterface::makeContextText(std::string(199, 'c'), ""), "string '" + std::string(199, 'c') + "'");
	// Text that starts with the compiled-chunk header is named as pre-compiled code rather than
	// quoted.
	EXPECT_EQ(LuaInterface::makeContextText("\x1bLuaQ", ""), "pre-compiled code");

	qarray<qstr> results;
	// evaluate returns the count of results and their texts, with nil kept as a value; 0.5 prints
	// as 0.500000, as in ValueTexts.
	EXPECT_EQ(LuaInterface::evaluate(this->L, "return 1, 'two', nil, 0.5", "", results), 4);
	EXPECT_EQ(results, (qarray<qstr>{ "1", "two", "nil", "0.500000" }));
	EXPECT_EQ(lua_gettop(this->L), 0);

	// The handler is one value, and results are all a run leaves.
	EXPECT_EQ(LuaInterface::pushTraceback(this->L), 1);
	EXPECT_EQ(lua_type(this->L, 1), LUA_TFUNCTION);
	// executeWithResults leaves its results above the handler at index 1, so the stack holds 1 + 2
	// = 3 values.
	EXPECT_EQ(LuaInterface::executeWithResults(this->L, "return 7, 8"), 2);
	EXPECT_EQ(lua_gettop(this->L), 3);
	// 7 * 10 + 8 = 78 checks both values and their order.
	EXPECT_EQ(lua_tointeger(this->L, 2) * 10 + lua_tointeger(this->L, 3), 78);
	// Clears the handler and the results, which the caller must remove itself here.
	lua_settop(this->L, 0);
}

TEST_F(LuaTest, NamedCallsFindFunctionsAsCodeDoesWithoutCompiling)
{
	this->start();
	// Sets up a global function, a ui field, an environment whose metatable falls back to _G, and
	// a non-function value; each function appends to calls, so the test can see which one ran.
	LuaInterface::execute(this->L, "calls = '' "
		"function record(...) calls = calls .. table.concat({ ... }, ',') .. ';' return 'r1', 2 end "
		"chapter = { scene = setmetatable({ Own = function(x) calls = calls .. 'own' .. x .. ';' end }, { __index = _G }) } "
		"notFunction = 5 "
		"function ui.step(dt) calls = calls .. 'step' .. dt .. ';' end "
		"function update(dt) calls = calls .. 'global' .. dt .. ';' end");
	// One lookup: the environment and dotted name, whether non-functions count as missing, the
	// expected return, and the text calls must hold afterwards.
	struct Case
	{
		const char* environment;
		const char* name;
		bool functionsOnly;
		int result;
		const char* calls;
	};
	// Every case gets the arguments 0.1 and "two".
	const Case cases[] = {
		{ "", "record", true, 0, "0.1,two;" },
		{ "", "ui.step", true, 0, "step0.1;" },
		{ "", "ui.update", false, 0, "global0.1;" }, // ui's missing fields come from the globals, as in code
		{ "chapter.scene", "Own", true, 0, "own0.1;" },
		{ "chapter.scene", "record", true, 0, "0.1,two;" },
		{ "", "missing", false, -1, "" },
		{ "", "ui.missing", true, -1, "" },
		{ "", "notFunction", true, -1, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.environment) + " " + c.name);
		LuaInterface::execute(this->L, "calls = ''");
		lua_pushnumber(this->L, 0.1);
		lua_pushstring(this->L, "two");
		// callNamed returns 0 for a call that keeps no results, and -1 when the name resolves to
		// nil or, under functionsOnly, to a non-function; the context lambda is meant for failures
		// only.
		EXPECT_EQ(LuaInterface::callNamed(this->L, c.environment, c.name, c.functionsOnly, 2, 0, [] { return qstr("unused"); }), c.result);
		EXPECT_EQ(lua_gettop(this->L), 0) << "the arguments are taken off";
		EXPECT_EQ(this->global("calls"), c.calls);
	}

	// Results replace the arguments.
	lua_pushinteger(this->L, 7);
	// With LUA_MULTRET both results of record are kept: r1 and 2 replace the one argument, and the
	// count 2 is returned.
	ASSERT_EQ(LuaInterface::callNamed(this->L, "", "record", true, 1, LUA_MULTRET, [] { return qstr(); }), 2);
	EXPECT_EQ(LuaInterface::valueToString(this->L, 1), "r1");
	EXPECT_EQ(LuaInterface::valueToString(this->L, 2), "2");
	lua_pushinteger(this->L, 7);
	// Asking for one result returns 1, which lands on top of the two still on the stack, three in
	// all.
	EXPECT_EQ(LuaInterface::callNamed(this->L, "", "record", true, 1, 1, [] { return qstr(); }), 1);
	EXPECT_EQ(lua_gettop(this->L), 3);
	lua_settop(this->L, 0);

	// Failures: the interpreter's message with a traceback and the context, made only then;
	// every one raised inside the protected call, lookups through a failing metatable too.
	LuaInterface::execute(this->L, "function fails() error('bad step') end "
		"strict = setmetatable({}, { __index = function(t, k) error('undefined ' .. k) end })", "", "lib/fails.lua");
	struct Failure
	{
		const char* environment;
		const char* name;
		bool functionsOnly;
		const char* start;
	};
	// The failing code was run as chunk lib/fails.lua, so its errors read <lib/fails.lua>:1:. Each
	// message must begin with its text: a script error with traceback, a non-function called while
	// functionsOnly is false, an error raised by an __index function, indexing through a missing
	// parent, and a missing environment.
	const Failure failures[] = {
		{ "", "fails", true, "<lib/fails.lua>:1: bad step\nstack traceback:" },
		{ "", "notFunction", false, "attempt to call a number value" },
		{ "", "strict.x", true, "<lib/fails.lua>:1: undefined x" },
		{ "", "missing.x", true, "attempt to index a nil value" },
		{ "chapter.gone", "Own", true, "Unable to find environment 'chapter.gone'" },
	};
	for (const Failure& c : failures)
	{
		SCOPED_TRACE(c.name);
		int asked = 0;
		lua_pushboolean(this->L, 1);
		try
		{
			// The context lambda counts its calls; it must run exactly once for each failure.
			LuaInterface::callNamed(this->L, c.environment, c.name, c.functionsOnly, 1, 0, [&asked] {
				++asked;
				return qstr("the call's context");
			});
			ADD_FAILURE() << "must throw";
		}
		catch (const _LuaError& e)
		{
			std::string message = e.getMessage();
			// find returning 0 means the message starts with the expected text.
			EXPECT_EQ(message.find(c.start), 0u) << message;
			EXPECT_NE(message.find("\nContext: the call's context\n"), std::string::npos) << message;
		}
		EXPECT_EQ(asked, 1);
		EXPECT_EQ(lua_gettop(this->L), 0);
	}
	EXPECT_EQ(this->global("1 + 1"), "2") << "the interpreter goes on";
}

// Named calls keep the names they were asked already cut; the tables along the way must still
// be the script's of this frame.
TEST_F(LuaTest, NamedCallsFollowWhatTheScriptChangedBetweenFrames)
{
	this->start();
	// mark builds a closure that appends its letter and dt, so the calls text shows which function
	// ran in each step.
	LuaInterface::execute(this->L, "calls = '' function mark(m) return function(dt) calls = calls .. m .. dt end end "
		"ui.update = mark('a') chapter = { scene = {} }");
	struct Step
	{
		const char* change;
		const char* environment;
		const char* name;
		int result;
		const char* calls;
	};
	// Each step changes the script first and then calls: functions replaced, tables on the path
	// replaced, metatable fallbacks added and changed, fields removed. Each change must show on
	// the very next call.
	const Step steps[] = {
		{ "", "", "ui.update", 0, "a1" },
		{ "ui.update = mark('b')", "", "ui.update", 0, "b1" },
		{ "ui = { update = mark('c') }", "", "ui.update", 0, "c1" },
		{ "ui.update = nil", "", "ui.update", -1, "" },
		{ "setmetatable(ui, { __index = { update = mark('d') } })", "", "ui.update", 0, "d1" },
		{ "getmetatable(ui).__index = { update = mark('e') }", "", "ui.update", 0, "e1" },
		{ "", "chapter.scene", "OnUpdate", -1, "" },
		{ "chapter.scene.OnUpdate = mark('f')", "chapter.scene", "OnUpdate", 0, "f1" },
		{ "chapter.scene = { OnUpdate = mark('g') }", "chapter.scene", "OnUpdate", 0, "g1" },
		{ "chapter = { scene = setmetatable({}, { __index = { OnUpdate = mark('h') } }) }", "chapter.scene", "OnUpdate", 0, "h1" },
		{ "later = { deep = {} }", "", "later.deep.step", -1, "" },
		{ "later.deep.step = mark('i')", "", "later.deep.step", 0, "i1" },
		{ "later.deep = { step = mark('j') }", "", "later.deep.step", 0, "j1" },
		{ "later = { deep = { step = mark('k') } }", "", "later.deep.step", 0, "k1" },
		{ "later.deep.step = nil", "", "later.deep.step", -1, "" },
	};
	for (const Step& c : steps)
	{
		SCOPED_TRACE(c.change);
		// The change and the reset of calls run as one chunk before the call.
		LuaInterface::execute(this->L, std::string(c.change) + " calls = ''");
		lua_pushinteger(this->L, 1);
		EXPECT_EQ(LuaInterface::callNamed(this->L, c.environment, c.name, true, 1, 0, [] { return qstr("frame"); }), c.result);
		EXPECT_EQ(this->global("calls"), c.calls);
		EXPECT_EQ(lua_gettop(this->L), 0);
	}

	// An environment that is missing, then made; the name given as engine text this time.
	const qstr environment = "chapter.other";
	// Round 0 finds no environment and throws; the execute at the end of that round creates it, so
	// round 1 calls m with 2.
	for (int round = 0; round < 2; ++round)
	{
		LuaInterface::execute(this->L, "calls = ''");
		lua_pushinteger(this->L, 2);
		try
		{
			EXPECT_EQ(LuaInterface::callNamed(this->L, environment, "OnUpdate", true, 1, 0, [] { return qstr("frame"); }), 0);
			EXPECT_EQ(round, 1) << "found only once it exists";
			EXPECT_EQ(this->global("calls"), "m2");
		}
		catch (const _LuaError& e)
		{
			EXPECT_EQ(round, 0) << e.getMessage();
			EXPECT_EQ(e.getMessage().find("Unable to find environment 'chapter.other'\n"), 0u) << e.getMessage();
		}
		EXPECT_EQ(lua_gettop(this->L), 0);
		LuaInterface::execute(this->L, "chapter.other = { OnUpdate = mark('m') }");
	}
}

// Lookups through metatables find what a script's own lookup finds, errors included: raw steps
// where they tell the same, the protected lookup where only it can tell.
TEST_F(LuaTest, NamedCallsLookUpThroughMetatablesAsCodeDoes)
{
	this->start();
	// chain(n, value) buries value n metatable levels deep, and loop indexes itself. The other
	// tables reach fields through an __index function, a number, the string metatable, or no
	// __index at all.
	LuaInterface::execute(this->L, "got = '' function mark(m) return function() got = m end end "
		"function chain(n, value) local t = { f = value } for i = 1, n do t = setmetatable({}, { __index = t }) end return t end "
		"c98 = chain(98, mark('98')) c99 = chain(99, mark('99')) c100 = chain(100, mark('100')) "
		"loop = setmetatable({}, {}) getmetatable(loop).__index = loop "
		"viaFunction = setmetatable({}, { __index = function(t, k) return mark('function ' .. k) end }) "
		"viaNumber = setmetatable({}, { __index = 5 }) "
		"text = 'abc' string.mark = mark('string') "
		"noIndex = setmetatable({}, { __newindex = print })");
	// The chains around a hundred levels deep must match whatever the interpreter's own lookup
	// gives at that depth, a result or an error; c99.g names a field no level has.
	const char* names[] = { "c98.f", "c99.f", "c100.f", "loop.f", "viaFunction.f", "viaNumber.f", "text.mark", "noIndex.f", "c99.g" };
	for (const char* name : names)
	{
		SCOPED_TRACE(name);
		// What a script gets: the function called, or the lookup's error.
		LuaInterface::execute(this->L, "got = ''");
		// The script's own answer: pcall around the plain lookup, then a call if a value came
		// back, so a lookup error is returned as text.
		std::string code = "local ok, f = pcall(function() return " + std::string(name) + " end) "
			"if not ok then return 'error: ' .. f end if f then f() end return got";
		std::string expected = this->global("(function() " + code + " end)()");
		LuaInterface::execute(this->L, "got = ''");
		std::string actual;
		try
		{
			int result = LuaInterface::callNamed(this->L, "", name, true, 0, 0, [] { return qstr("frame"); });
			// -1 means nothing to call, which matches the script leaving got empty.
			actual = (result == -1 ? std::string() : this->global("got"));
		}
		catch (const _LuaError& e)
		{
			std::string message = e.getMessage();
			// Only the message before the traceback is compared.
			actual = "error: " + message.substr(0, message.find("\nstack traceback:"));
		}
		// The script's error has its position as the chunk of the test's code; only the text counts.
		auto text = [](const std::string& error) {
			// Keeps what follows the last ': ', dropping the positions that differ between the two
			// chunks.
			size_t cut = error.rfind(": ");
			return (cut == std::string::npos ? error : error.substr(cut + 2));
		};
		EXPECT_EQ(actual.substr(0, 7) == "error: " ? text(actual) : actual, expected.substr(0, 7) == "error: " ? text(expected) : expected);
		EXPECT_EQ(lua_gettop(this->L), 0);
	}
	EXPECT_EQ(this->global("got"), "") << "nothing called twice";
}

// The kept names and handler belong to one interpreter: another one, open at the same time or
// started after the first closed, never sees them; more names than are kept still resolve.
TEST_F(LuaTest, NamedCallsKeepTheirNamesPerInterpreterAndWithinBounds)
{
	this->start();
	// Every call here uses the empty environment and passes no arguments and keeps no results.
	auto call = [](lua_State* L, const char* name) {
		return LuaInterface::callNamed(L, "", name, true, 0, 0, [] { return qstr("frame"); });
	};
	LuaInterface::execute(this->L, "who = '' function ui.update() who = 'first' end");
	ASSERT_EQ(call(this->L, "ui.update"), 0);

	// A second interpreter made directly, without the fixture, and open alongside the first.
	lua_State* other = luaL_newstate();
	luaL_openlibs(other);
	LuaInterface::execute(other, "who = '' ui = { update = function() who = 'other' end }");
	// The calls alternate, and each must reach its own interpreter's ui.update in every round.
	for (int round = 0; round < 3; ++round)
	{
		EXPECT_EQ(call(other, "ui.update"), 0);
		EXPECT_EQ(call(this->L, "ui.update"), 0);
		EXPECT_EQ(LuaInterface::getGlobalString(other, "who"), "other");
		EXPECT_EQ(this->global("who"), "first");
	}
	lua_close(other);

	// After closing and starting again, the old interpreter's kept names must not reach the new
	// one.
	LuaInterface::destroy();
	this->start();
	LuaInterface::execute(this->L, "who = '' function ui.update() who = 'second' end");
	EXPECT_EQ(call(this->L, "ui.update"), 0);
	EXPECT_EQ(this->global("who"), "second");

	// Three hundred names, each asked twice, around a name asked all along.
	LuaInterface::execute(this->L, "count = 0 for i = 1, 300 do _G['f' .. i] = function() count = count + i end end");
	for (int round = 0; round < 2; ++round)
	{
		for (int i = 1; i <= 300; ++i)
		{
			std::string name = "f" + std::to_string(i);
			ASSERT_EQ(call(this->L, name.c_str()), 0) << name;
			ASSERT_EQ(call(this->L, "ui.update"), 0);
		}
	}
	// Each round adds 1 + 2 + ... + 300 = 45150, so the two rounds give 90300.
	EXPECT_EQ(this->global("count"), std::to_string(2 * 300 * 301 / 2));
	EXPECT_EQ(lua_gettop(this->L), 0);
}

// A script may take what the calls keep out of the registry: they make it again or put it
// back, and go on with the same texts.
TEST_F(LuaTest, NamedCallsSurviveAScriptClearingTheRegistry)
{
	this->start();
	// The chunk is named lib/r.lua so the failure text below has a known start.
	LuaInterface::execute(this->L, "function fails() error('bad') end function ui.update() frames = (frames or 0) + 1 end", "", "lib/r.lua");
	// Returns the failure text up to its context line, so it can be compared before and after the
	// registry is cleared.
	auto failure = [this] {
		try
		{
			LuaInterface::callNamed(this->L, "", "fails", true, 0, 0, [] { return qstr("frame"); });
		}
		catch (const _LuaError& e)
		{
			std::string message = e.getMessage();
			return message.substr(0, message.find("\nContext:"));
		}
		return std::string("no failure");
	};
	std::string before = failure();
	EXPECT_EQ(before.find("<lib/r.lua>:1: bad\nstack traceback:"), 0u) << before;
	EXPECT_EQ(LuaInterface::callNamed(this->L, "", "ui.update", true, 0, 0, [] { return qstr("frame"); }), 0);
	// Removes every userdata key and function value from the registry and collects twice, so
	// anything the calls kept there is gone.
	LuaInterface::execute(this->L, "local r = debug.getregistry() "
		"for k, v in pairs(r) do if type(k) == 'userdata' or type(v) == 'function' then r[k] = nil end end "
		"collectgarbage() collectgarbage()");
	// frames reaches 2: one call before the clearing and one after.
	EXPECT_EQ(LuaInterface::callNamed(this->L, "", "ui.update", true, 0, 0, [] { return qstr("frame"); }), 0);
	EXPECT_EQ(this->global("frames"), "2");
	EXPECT_EQ(failure(), before);
	EXPECT_EQ(lua_gettop(this->L), 0);
}

TEST_F(LuaTest, CallsIntoScriptsGiveWhatDebugTracebackGives)
{
	this->start();
	LuaInterface::execute(this->L, "function deep() error('down here') end function fails() deep() end", "", "lib/t.lua");
	// The text shown before the call's context.
	auto shown = [](const std::string& message) { return message.substr(0, message.find("\nContext:")); };
	auto failureOf = [this, &shown](const char* name) {
		try
		{
			LuaInterface::callNamed(this->L, "", name, true, 0, 0, [] { return qstr("frame"); });
		}
		catch (const _LuaError& e)
		{
			return shown(e.getMessage());
		}
		return std::string("no failure");
	};
	// A protected call with debug.traceback itself as the handler.
	lua_getglobal(this->L, "debug");
	// Builds the reference: debug.traceback sits at index 1 as the message handler, and -2 in
	// lua_pcall points to it below fails.
	lua_getfield(this->L, -1, "traceback");
	lua_getglobal(this->L, "fails");
	ASSERT_NE(lua_pcall(this->L, 0, 0, -2), 0);
	// Wrapping the text in _LuaError gives it the same message shape as callNamed's errors, so the
	// parts before Context compare directly.
	std::string direct = shown(_LuaError(lua_tostring(this->L, -1), "c", "f", 1).getMessage());
	lua_settop(this->L, 0);
	EXPECT_NE(direct.find("in function 'deep'"), std::string::npos) << direct;
	EXPECT_EQ(failureOf("fails"), direct);
	EXPECT_EQ(lua_gettop(this->L), 0);

	// The handler is looked up when the error comes: a script's own, or none at all.
	LuaInterface::execute(this->L, "debug.traceback = function(m) return 'custom: ' .. m end");
	// With a script's own traceback function, its return value becomes the message.
	EXPECT_EQ(failureOf("fails"), "custom: <lib/t.lua>:1: down here");
	// With no debug table the plain message is left, without a traceback.
	LuaInterface::execute(this->L, "debug = nil");
	EXPECT_EQ(failureOf("fails"), "<lib/t.lua>:1: down here");
}

TEST_F(LuaTest, LuaErrorMessageShape)
{
	// The chunk prefix [string "name"] becomes <name>, square brackets in the message become angle
	// brackets, and a C++ path is cut to its file name.
	const std::pair<_LuaError, std::string> cases[] = {
		{ _LuaError("[string \"\"]:1: bad [thing]", "string 'x'", "LuaInterface.cpp", 12), "<>:1: bad <thing>\nContext: string 'x'\nC++ file: LuaInterface.cpp:12" },
		{ _LuaError("[string \"a.lua\"]:3: oops", "a.lua", "/src/lua/LuaInterface.cpp", 5), "<a.lua>:3: oops\nContext: a.lua\nC++ file: LuaInterface.cpp:5" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.first.getMessage(), c.second);
		// A copy must give the same message.
		_LuaError copy = c.first;
		EXPECT_EQ(copy.getMessage(), c.second);
	}
}

TEST_F(LuaTest, ValueTexts)
{
	this->start();
	// Integral numbers print without a fraction, up to 2^53. Other numbers use six decimals or
	// exponent form. A table lists up to ten entries and then ..., with inner tables shown as
	// table and keyed entries as key: value.
	const std::pair<const char*, const char*> cases[] = {
		{ "nil", "nil" }, { "true", "true" }, { "false", "false" }, { "'text'", "text" }, { "'3'", "3" }, { "3.0", "3" }, { "-7", "-7" },
		{ "0.5", "0.500000" }, { "16777217", "16777217" }, { "2^53", "9007199254740992" }, { "1e300", "1e+300" }, { "1e-9", "1e-09" },
		{ "1/0", "inf" }, { "print", "function" }, { "function() end", "function" }, { "coroutine.create(function() end)", "unknown" },
		{ "{}", "{  }" }, { "{10, 20}", "{ 10, 20 }" }, { "{ {1}, x = 'y' }", "{ table, x: y }" }, { "{ [1.5] = 2 }", "{ 1.500000: 2 }" },
		{ "{1,2,3,4,5,6,7,8,9,10}", "{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }" },
		{ "{1,2,3,4,5,6,7,8,9,10,11,12}", "{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 ... }" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(this->global(c.first), c.second) << c.first;
	}
	EXPECT_EQ(this->global("io.stdout").substr(0, 6), "file (") << "userdata through __tostring";
	lua_pushinteger(this->L, 1);
	// Index 5 is past the top of a one-value stack; it reads as nil and leaves the stack
	// unchanged.
	EXPECT_EQ(LuaInterface::valueToString(this->L, 5), "nil") << "an absent index";
	EXPECT_EQ(lua_gettop(this->L), 1);
	lua_settop(this->L, 0);
}

TEST_F(LuaTest, NestedCallsAndHostileScripts)
{
	this->start();
	LuaInterface::registerFunction(this->L, &runNested, "nested");
	LuaInterface::registerFunction(this->L, &runThrough, "through");
	lua_register(this->L, "throwValue", &throwValue);
	// The inner script error is caught in C++ inside the native function, which then returns a
	// value normally.
	EXPECT_EQ(this->global("nested('error(\"inner\")')"), "caught inner");
	EXPECT_EQ(this->global("nested('x = 1')"), "ran");
	// Through runThrough the error leaves the native function and reaches the script's pcall with
	// its text.
	EXPECT_EQ(this->global("select(2, pcall(through, 'error(\"deep\")')):find('deep') ~= nil"), "true");

	struct Case
	{
		const char* what;
		const char* code;
		const char* fragment;
	};
	// Each case must end in an error that contains the fragment and leave the stack empty; an
	// empty fragment only asks that it fails. Error values that are not text become a fixed
	// internal-error text, and the context of a long argument is cut, ending in ...'.
	const Case cases[] = {
		{ "an error inside a native callback", "through('through(\"error(\\\\\"x\\\\\")\")')", "x" },
		{ "unbounded recursion", "local function f() return 1 + f() end f()", "" },
		{ "recursion through a native", "function g() return through('g()') end g()", "" },
		{ "an error with a table value", "throwValue({})", "Lua Internal Error" },
		{ "an error with a function value", "throwValue(print)", "Lua Internal Error" },
		{ "an error with a table value inside a native", "through('throwValue({})')", "Lua Internal Error" },
		{ "a huge string", "local s = string.rep('x', 4000000); error(s:sub(1, 3) .. #s)", "xxx4000000" },
		{ "a huge string argument", "through(string.rep('x', 1000000))", "...'" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string error = this->errorOf(c.code);
		EXPECT_NE(error, "") << "must fail";
		EXPECT_NE(error.find(c.fragment), std::string::npos) << error.substr(0, 300);
		EXPECT_EQ(lua_gettop(this->L), 0);
	}
	EXPECT_EQ(this->global("1 + 1"), "2") << "the interpreter goes on";
}

TEST_F(LuaTest, StartWithLibrariesNamespacesAndScripts)
{
	// The expected order Aabc runs A.lua before a.lua and b.lua, then sub/c.lua; notes.txt is not
	// run.
	this->writeScript("data/lib/b.lua", "order = order .. 'b'");
	this->writeScript("data/lib/a.lua", "order = (order or '') .. 'a'");
	this->writeScript("data/lib/sub/c.lua", "order = order .. 'c'");
	this->writeScript("data/lib/A.lua", "order = (order or '') .. 'A'");
	this->writeScript("data/lib/notes.txt", "not lua");
	// Outside developer mode this code is only warned about, not run.
	Session::cfg["-e"] = "fromCfg = true";
	kelmtest::LogCapture log;
	this->start();
	EXPECT_EQ(this->global("order"), "Aabc");
	const char* expected[] = { "initializing Lua interpreter", "initializing lua package: ", "initializing lua package: table",
		"initializing lua package: math", "initializing lua package: string", "initializing lua package: debug", "initializing lua package: io",
		"initializing lua package: os", "initializing lua package: package", "creating lua-kelm namespaces", "registering lua-kelm interface functions",
		"WARNING: Ignored the configuration's '-e' code: it runs in developer mode only", "loading scripts from data/lib", "loading data/lib/A.lua",
		"loading data/lib/a.lua", "loading data/lib/b.lua", "loading data/lib/sub/c.lua" };
	// The log must hold exactly these lines, in this order.
	EXPECT_EQ(kelmtest::LogCapture::lines(), std::vector<std::string>(std::begin(expected), std::end(expected)));
	EXPECT_EQ(this->global("fromCfg"), "nil");
	EXPECT_EQ(this->global("type(kelm) .. type(cfg) .. type(__object__metatable)"), "tabletabletable");
	// Functions that launch processes or load native code are removed, while the file and time
	// functions stay.
	EXPECT_EQ(this->global("os.execute == nil and io.popen == nil and package.loadlib == nil and package.cpath == ''"), "true");
	EXPECT_EQ(this->global("type(os.time) .. type(io.open)"), "functionfunction");
	EXPECT_EQ(LuaInterface::getVersion(), "Lua 5.1.5");
}

TEST_F(LuaTest, ScriptNamesReachTheLogFileAndTheConsoleEscapedOneLineEach)
{
	// A name with a line break in it could end its line and write one of its own; bytes of
	// another encoding went in raw. Valid UTF-8 is shown as it is.
	this->writeScript("data/lib/a\n[kelm] loading forged.lua", "parts = (parts or '') .. 'a'");
	this->writeScript("data/lib/caf\xe9.lua", "parts = parts .. 'c'");
	this->writeScript("data/lib/z\xc3\xa9\xe8\x84\x9a.lua", "parts = parts .. 'z'");
	const std::string log = this->folder + "/game.log";
	qlog::setLogFilename(log);
	testing::internal::CaptureStdout();
	this->start();
	const std::string console = testing::internal::GetCapturedStdout();
	// The first log segment is read from log + .qlog/0.log.
	std::ifstream segment(log + ".qlog/0.log", std::ios::binary);
	const std::string disk((std::istreambuf_iterator<char>(segment)), std::istreambuf_iterator<char>());
	qlog::finalize();
	EXPECT_EQ(this->global("parts"), "acz");
	// The line break becomes \n and the lone byte \xe9 becomes its escape, so each name stays on
	// one line; the valid UTF-8 name is unchanged.
	const std::vector<std::string> expected = { "[kelm] loading data/lib/a\\n[kelm] loading forged.lua", "[kelm] loading data/lib/caf\\xe9.lua",
		"[kelm] loading data/lib/z\xc3\xa9\xe8\x84\x9a.lua" };
	// The log file and the console must both hold these same three lines.
	for (const std::string& text : { disk, console })
	{
		std::vector<std::string> loading;
		std::istringstream lines(text);
		std::string line;
		while (std::getline(lines, line))
		{
			// Only the per-script loading lines count, not the folder's loading line.
			if (qstr(line).startsWith("[kelm] loading ") && !qstr(line).startsWith("[kelm] loading scripts from "))
			{
				loading.push_back(line);
			}
		}
		EXPECT_EQ(loading, expected);
	}
}

TEST_F(LuaTest, DeveloperModeKeepsEveryLibraryAndRunsCfgCode)
{
	// developer_mode keeps os.execute, io.popen and package.loadlib, and runs the -e code, where 1
	// + 1 gives 2.
	Session::cfg["developer_mode"] = "1";
	Session::cfg["-e"] = "fromCfg = 1 + 1";
	this->start();
	EXPECT_EQ(this->global("fromCfg"), "2");
	EXPECT_EQ(this->global("type(os.execute) .. type(io.popen) .. type(package.loadlib)"), "functionfunctionfunction");
}

TEST_F(LuaTest, ScriptErrorEndsTheProgramWithTheBox)
{
	this->writeScript("data/lib/a.lua", "x = = 1");
	this->writeScript("data/lib/b.lua", "error('never reached')");
	// A compile error in the first script ends the process with exit code 1 before b.lua runs;
	// EXPECT_EXIT runs this in a child process.
	EXPECT_EXIT(this->start(), testing::ExitedWithCode(1), "");
	// readFile needs no started interpreter: it throws for a missing file and returns the text
	// otherwise.
	EXPECT_THROW(LuaInterface::readFile("data/lib/none.lua"), quarn::exception);
	EXPECT_EQ(LuaInterface::readFile("data/lib/a.lua"), "x = = 1");
}

TEST_F(LuaTest, LinkedScriptFoldersLoadEachScriptOnce)
{
	struct Case
	{
		const char* name;
		// Links made in the game folder, link then target.
		std::vector<std::pair<std::string, std::string>> links;
		std::vector<std::string> skipped;
	};
	// Each case's links point back to a folder or script already walked. Each link must be skipped
	// with exactly one ERROR line, and count.lua and sub/c.lua must each load once.
	const std::vector<Case> cases = {
		{ "one link to itself", { { "data/lib/a", "." } }, { "Skipped script folder 'data/lib/a/': a link to 'data/lib/', taken already" } },
		// Two links made the walk branch twice at every level, for good.
		{ "two links to itself", { { "data/lib/a", "." }, { "data/lib/b", "." } },
			{ "Skipped script folder 'data/lib/a/': a link to 'data/lib/', taken already",
				"Skipped script folder 'data/lib/b/': a link to 'data/lib/', taken already" } },
		{ "links up and across", { { "data/lib/sub/up", ".." }, { "data/lib/sub/z", "../sub" }, { "data/lib/zz.lua", "count.lua" } },
			{ "Skipped script 'data/lib/zz.lua': a link to 'data/lib/count.lua', taken already",
				"Skipped script folder 'data/lib/sub/up/': a link to 'data/lib/', taken already",
				"Skipped script folder 'data/lib/sub/z/': a link to 'data/lib/sub/', taken already" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Each case begins from an empty script folder, and the destroy at the end lets the next
		// case start fresh.
		qdir::remove(this->folder + "/data/lib");
		this->writeScript("data/lib/count.lua", "loads = (loads or 0) + 1");
		this->writeScript("data/lib/sub/c.lua", "subLoads = (subLoads or 0) + 1");
		for (const auto& link : c.links)
		{
			// symlink takes the target first, then the link's path; the targets are relative to
			// the folder the link is in.
			ASSERT_EQ(symlink(link.second.c_str(), (this->folder + "/" + link.first).c_str()), 0) << link.first;
		}
		{
			kelmtest::LogCapture log;
			this->start();
			for (const std::string& line : c.skipped)
			{
				EXPECT_EQ(log.count("ERROR: " + line), 1) << line;
			}
			// Only the two real scripts are loaded.
			EXPECT_EQ(log.count("loading data/lib/"), 2);
		}
		EXPECT_EQ(this->global("loads"), "1");
		EXPECT_EQ(this->global("subLoads"), "1");
		LuaInterface::destroy();
	}
}

TEST_F(LuaTest, ScriptFolderWalkStopsAtItsDepthAndFolderCount)
{
	// A tree one level deeper than the walk goes: the deepest script is left out.
	std::string deep = "data/lib";
	// The loop runs maxDepth + 1 times, making a chain one folder deeper than the walk reaches;
	// each s.lua records its depth i + 1.
	for (int i = 0; i <= FolderWalk::maxDepth; ++i)
	{
		deep += "/d";
		ASSERT_EQ(mkdir((this->folder + "/" + deep).c_str(), 0700), 0);
		std::ofstream(this->folder + "/" + deep + "/s.lua") << "depth = math.max(depth or 0, " << i + 1 << ")";
	}
	// More folders side by side than one walk lists.
	qdir::create(this->folder + "/data/lib/wide");
	// maxFolders folders in wide alone, which is more than the count allows once the other folders
	// are added.
	for (int i = 0; i < FolderWalk::maxFolders; ++i)
	{
		ASSERT_EQ(mkdir((this->folder + qsprintf("/data/lib/wide/w%05d", i)).c_str(), 0700), 0);
	}
	// w99999 sorts after every w%05d name made above, so it lies past the count.
	this->writeScript("data/lib/wide/w99999/s.lua", "wide = true");
	// Scripts before the folder past the count in name order run, none after it: not the
	// ones later in folders the walk had open then.
	this->writeScript("data/lib/a.lua", "before = true");
	this->writeScript("data/lib/wide/zz.lua", "afterInWide = true");
	this->writeScript("data/lib/zz.lua", "after = true");
	kelmtest::LogCapture log;
	this->start();
	// depth reaches only maxDepth, so the script in the deepest folder never runs.
	EXPECT_EQ(this->global("depth"), std::to_string(FolderWalk::maxDepth));
	EXPECT_TRUE(log.contains(qsprintf("ERROR: Skipped script folder '%s/': nested deeper than %d folders", deep.c_str(), FolderWalk::maxDepth)));
	EXPECT_EQ(this->global("before"), "true");
	EXPECT_EQ(this->global("wide"), "nil");
	EXPECT_EQ(this->global("afterInWide"), "nil");
	EXPECT_EQ(this->global("after"), "nil");
	// The depth walk counted its 33 folders and data/lib, and wide: the count runs out in wide.
	const int lastWide = FolderWalk::maxFolders - (FolderWalk::maxDepth + 1) - 2;
	EXPECT_EQ(log.count(qsprintf("ERROR: Skipped script folder 'data/lib/wide/w%05d/' and every folder and script after it in name order: "
		"more than %d folders", lastWide + 1, FolderWalk::maxFolders)), 1);
	// Two skip lines in all: one for the depth and one for the count.
	EXPECT_EQ(log.count("Skipped script folder"), 2);
}

TEST_F(LuaTest, ScriptFilesHaveASizeLimit)
{
	// A damaged or padded script file is refused before it is read whole.
	const std::string title = "title = 'shown'\n";
	struct Case
	{
		const char* name;
		off_t size; // the title script, grown with zeros without writing them
		bool refused;
	} cases[] = {
		{ "at the limit", LuaInterface::maxScriptBytes, false },
		{ "one byte over", (off_t)LuaInterface::maxScriptBytes + 1, true },
		{ "a gigabyte", (off_t)1 << 30, true },
	};
	this->start();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->writeScript("data/lib/big.lua", title);
		// truncate grows the file to the case's size, and the added tail reads as zeros.
		ASSERT_EQ(truncate((this->folder + "/data/lib/big.lua").c_str(), c.size), 0);
		if (!c.refused)
		{
			const qstr text = LuaInterface::readFile("data/lib/big.lua");
			// At the limit the whole file comes back, with the title first.
			EXPECT_EQ(text.size(), (size_t)c.size);
			EXPECT_EQ(text.substr(0, title.size()), title);
			continue;
		}
		// The process may read less than 1 MiB around the refusal, which shows the size is checked
		// before reading.
		const long long before = kelmtest::bytesReadByProcess();
		try
		{
			LuaInterface::readFile("data/lib/big.lua");
			ADD_FAILURE() << "read whole";
		}
		catch (const quarn::exception& e)
		{
			EXPECT_TRUE(e.getMessage().endsWith("Lua file 'data/lib/big.lua' refused: larger than the 64 MB a script may have")) << e.getMessage();
		}
		EXPECT_LT(kelmtest::bytesReadByProcess() - before, 1 << 20);
	}
	// No size to check first: the reading stops past the limit all the same.
	ASSERT_EQ(symlink("/dev/zero", (this->folder + "/data/lib/endless.lua").c_str()), 0);
	// A link to /dev/zero has no end; readFile must throw instead of reading on.
	EXPECT_THROW(LuaInterface::readFile("data/lib/endless.lua"), quarn::exception);
}

TEST_F(LuaTest, AScriptThatIsNoFileIsRefusedWithoutWaitingOnIt)
{
	const std::string fifo = this->folder + "/data/lib/b.lua";
	// The text read, or the error raised.
	auto readWithoutWaiting = [&](const qstr& name) {
		std::string result;
		// The read runs inside endsWithoutWaiting, which must return true; the text or the error
		// message is kept either way.
		EXPECT_TRUE(kelmtest::endsWithoutWaiting(fifo, [&]() {
			try
			{
				result = LuaInterface::readFile(name);
			}
			catch (const quarn::exception& e)
			{
				result = e.getMessage();
			}
		})) << "waited on " << name;
		return result;
	};
	// A FIFO at the script's name is refused for its kind.
	ASSERT_TRUE(kelmtest::placeFifo(fifo));
	EXPECT_TRUE(qstr(readWithoutWaiting("data/lib/b.lua")).endsWith("Lua file 'data/lib/b.lua' refused: a FIFO, not a regular file"));

	// A script until a look at the name, a FIFO from then on: a reading that looked at the
	// name first and opened it after would wait, or call it missing. Swapped at each look a
	// plain reading makes, it is refused for what it is.
	this->writeScript("data/lib/b.lua", "b = 2");
	int looks = 0;
	{
		// First counts how many name lookups a plain read of B.lua makes.
		kelmtest::ActionOnLookup counting;
		// The capital B still finds b.lua.
		EXPECT_EQ(readWithoutWaiting("data/lib/B.lua"), "b = 2");
		looks = counting.lookups();
	}
	ASSERT_GE(looks, 1) << "the name in another letter case is looked up";
	// At each lookup in turn the file is swapped for a FIFO; every run must end in the refusal
	// naming B.lua, never in a wait or a missing file.
	for (int step = 1; step <= looks; ++step)
	{
		SCOPED_TRACE(testing::Message() << "swapped at look " << step << " of " << looks);
		this->writeScript("data/lib/b.lua", "b = 2");
		std::string result;
		{
			kelmtest::ActionOnLookup swap(step, [&]() { EXPECT_TRUE(kelmtest::placeFifo(fifo)); });
			result = readWithoutWaiting("data/lib/B.lua");
		}
		EXPECT_TRUE(qstr(result).endsWith("Lua file 'data/lib/B.lua' refused: a FIFO, not a regular file")) << result;
	}
}

namespace
{
	// Reads the fields of the table it is given with the wrapper's getters.
	int readFields(lua_State* L)
	{
		qstr found;
		// tryGetTableString succeeds for the string field name and fails for the table t, giving 1
		// and 0.
		bool hasName = LuaInterface::tryGetTableString(L, "name", found);
		bool hasTable = LuaInterface::tryGetTableString(L, "t", found);
		// The first form reads name from index 1; the others read from the table on top, which is
		// the argument while it is the only value, and count comes back as the text 3.
		qstr text = LuaInterface::getTableString(L, 1, "name") + "|" + LuaInterface::getTableString(L, "missing", "default") + "|" +
			LuaInterface::getTableString(L, "count", "x");
		// Pushes a copy of the table so the getter finds it on top, then pops it.
		lua_pushvalue(L, 1);
		float count = LuaInterface::getTableNumber(L, "count");
		lua_pop(L, 1);
		// numeric is the string 2.5 and converts; t is a table and reads as 0, not the default;
		// absent gives the default -1.
		float numeric = LuaInterface::getTableNumber(L, "numeric", -1.0f);
		float other = LuaInterface::getTableNumber(L, "t", -1.0f);
		float absent = LuaInterface::getTableNumber(L, "absent", -1.0f);
		// With the input in the test below, this gives n|default|3|10|3|2.5|0|-1.
		return LuaInterface::pushString(L, text + qsprintf("|%d%d|%g|%g|%g|%g", hasName, hasTable, count, numeric, other, absent));
	}

	int requireField(lua_State* L)
	{
		lua_pushvalue(L, 1);
		// With no default given, a missing key throws.
		LuaInterface::getTableNumber(L, "absent");
		return 0;
	}

	int warn(lua_State* L)
	{
		// Logs a warning, or in debug_mode raises it as a script error carrying the caller's
		// position.
		LuaInterface::scriptingWarning(L, "careful");
		return 0;
	}
}

TEST_F(LuaTest, TableFieldsPropertiesAndWarnings)
{
	this->start();
	LuaInterface::registerFunction(this->L, &readFields, "readFields");
	LuaInterface::registerFunction(this->L, &requireField, "requireField");
	LuaInterface::registerFunction(this->L, &warn, "warn");
	EXPECT_EQ(this->global("readFields({ name = 'n', count = 3, numeric = '2.5', t = {} })"), "n|default|3|10|3|2.5|0|-1");
	// A name field holding a table fails to convert at index -1, the top, where the field was
	// read.
	this->expectRawErrors({
		{ "requireField({})", "No key in Lua table: 'absent'" },
		{ "readFields({ name = {} })", "C++ interface: Unable to convert table to string at stack index -1" },
	});

	// Each value text is pushed as its property type: the unsigned char from abc is 0, the float
	// prints as 0.500000, and the color stays text.
	const std::pair<tovanui::PropertyDescription::Type, const char*> properties[] = {
		{ tovanui::PropertyDescription::INT, "12" }, { tovanui::PropertyDescription::FLOAT, "0.500000" },
		{ tovanui::PropertyDescription::UCHAR, "0" }, { tovanui::PropertyDescription::BOOL, "true" },
		{ tovanui::PropertyDescription::STRING, "text" }, { tovanui::PropertyDescription::COLOR, "FF0000FF" },
	};
	const char* values[] = { "12", "0.5", "abc", "1", "text", "FF0000FF" };
	for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
	{
		LuaInterface::pushPropertyValue(this->L, values[i], tovanui::PropertyDescription("p", properties[i].first));
		EXPECT_EQ(LuaInterface::valueToString(this->L, -1), properties[i].second) << values[i];
		lua_pop(this->L, 1);
	}
	// Both false and 0 push a false boolean.
	for (const char* falseText : { "false", "0" })
	{
		LuaInterface::pushPropertyValue(this->L, falseText, tovanui::PropertyDescription("p", tovanui::PropertyDescription::BOOL));
		EXPECT_FALSE(LuaInterface::toBoolean(this->L, -1)) << falseText;
		lua_pop(this->L, 1);
	}

	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "scripting warning", true, false });
	// Outside debug mode, warn() logs one line and does not fail.
	EXPECT_EQ(this->rawErrorOf("warn()"), "");
	EXPECT_EQ(kelmtest::LogCapture::lines(), std::vector<std::string>{ "scripting warning: careful" });
	Session::cfg["debug_mode"] = "1";
	// With debug_mode the warning becomes an error carrying the chunk and the line.
	EXPECT_EQ(this->rawErrorOf("warn()"), "[string \"warn()\"]:1: WARNING: careful");
}
