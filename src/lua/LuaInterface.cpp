/*
 * Runs the program's one Lua interpreter: it starts and closes it, loads and runs script text and
 * script folders, registers C++ functions and classes, and turns stack values into text and back.
 * Each native function is wrapped by pushNative in a closure around nativeEntry. A C++ exception
 * thrown inside it is caught by invokeNative and kept in pendingError, then raised as a Lua error
 * only once the C++ frames are gone. Reads of dotted names and of table fields run under
 * lua_pcall, so a Lua error becomes nil or a quarn::exception instead of a jump over C++ objects.
 * init must run before luaState is used, and destroy closes it.
 */
#include "lua/LuaInterface.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <quarn/Resource.h>
#include <quarn/file_could_not_read.h>
#include <quarn/file_refused.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <tovanui/PropertyDescription.h>

#include "FolderWalk.h"
#include "Session.h"
#include "lua/ErrorFunction.h"
#include "lua/ScriptApi.h"

namespace LuaInterface
{
	// The interpreter that init creates and destroy closes. It is null before init and after
	// destroy, and init sets it as soon as the state exists.
	lua_State* luaState = nullptr;
	qstr registrationPrefix;
	const qstr luaRefPrefix = "$lua_ref:";

	// The text of the error being raised: kept outside the frames that lua_error jumps over.
	static std::string pendingError;
	// Whether nativeEntry puts luaL_where's chunk-and-line prefix before pendingError.
	// invokeNative sets it together with the text.
	static bool pendingPositioned = true;

	// Runs the function; on a throw stores the error text and returns -1. Every C++ object of
	// the call is gone when this returns.
	static int invokeNative(lua_State* L, lua_CFunction function)
	{
		try
		{
			return function(L);
		}
		catch (const _RaisedError& e)
		{
			pendingError = e.text;
			pendingPositioned = e.positioned;
			// A _RaisedError carries its own positioned flag, so it returns here. Every other
			// exception falls through to the line that marks it positioned.
			return -1;
		}
		catch (const quarn::exception& e)
		{
			pendingError = e.getMessage();
		}
		catch (const std::exception& e)
		{
			pendingError = e.what();
		}
		catch (...)
		{
			pendingError = "Unknown C++ exception";
		}
		pendingPositioned = true;
		return -1;
	}

	// Every function registered in this file runs through here. Upvalue 1 is the real function
	// pointer stored by pushNative, and a negative count means invokeNative caught an exception
	// whose text now has to be raised.
	int nativeEntry(lua_State* L)
	{
		lua_CFunction function = (lua_CFunction)lua_touserdata(L, lua_upvalueindex(1));
		int results = invokeNative(L, function);
		if (results >= 0)
		{
			return results;
		}
		// Nothing of C++ lives on this frame: the jump skips no destructor.
		if (!pendingPositioned)
		{
			// lua_pushlstring copies the static text onto the Lua stack before lua_error jumps.
			lua_pushlstring(L, pendingError.data(), pendingError.size());
			return lua_error(L);
		}
		// Level 1 is the Lua code that called the native function, so an error reads like
		// "main.lua:12: bad value".
		luaL_where(L, 1);
		lua_pushlstring(L, pendingError.data(), pendingError.size());
		lua_concat(L, 2);
		return lua_error(L);
	}

	static void pushNative(lua_State* L, lua_CFunction function)
	{
		// The function pointer travels as light userdata in the closure's only upvalue, which
		// nativeEntry reads back.
		lua_pushlightuserdata(L, (void*)function);
		lua_pushcclosure(L, &nativeEntry, 1);
	}

	static int absoluteIndex(lua_State* L, int index)
	{
		// Negative indices become absolute so that later pushes cannot shift them, while
		// pseudo-indices (registry, globals, upvalues) stay as they are. With 5 values on the
		// stack, -2 becomes 4.
		return (index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1);
	}

	// ---- Stack ----
	qstr typeNameAt(lua_State* L, int index)
	{
		// An index past the top is no value, however far past it lies.
		int type = (index > lua_gettop(L) ? LUA_TNONE : lua_type(L, index));
		return (type == LUA_TNONE ? qstr("no value") : qstr(lua_typename(L, type)));
	}


	int pushNumber(lua_State* L, float value)
	{
		lua_pushnumber(L, (lua_Number)value);
		return 1;
	}

	int pushString(lua_State* L, const char* text)
	{
		// A null text is pushed as nil, not as an empty string.
		if (text == nullptr)
		{
			lua_pushnil(L);
		}
		else
		{
			lua_pushstring(L, text);
		}
		return 1;
	}

	int pushString(lua_State* L, const qstr& text)
	{
		lua_pushlstring(L, text.data(), text.size());
		return 1;
	}

	// Each text becomes a separate stack value, and the count lets a native function return them
	// all as multiple results. An empty array pushes nothing and gives 0.
	int pushStringArray(lua_State* L, const qarray<qstr>& texts)
	{
		for (const qstr& text : texts)
		{
			pushString(L, text);
		}
		return (int)texts.size();
	}

	bool toBoolean(lua_State* L, int index)
	{
		return (lua_toboolean(L, index) != 0);
	}

	// Strings and numbers give Lua's own text for them, and booleans give "true" or "false". Every
	// other type raises through raiseError, which throws, so no value is returned after the
	// switch.
	qstr toString(lua_State* L, int index)
	{
		switch (lua_type(L, index))
		{
		case LUA_TSTRING:
		case LUA_TNUMBER:
		{
			size_t size = 0;
			const char* text = lua_tolstring(L, index, &size);
			return qstr(text, size);
		}
		case LUA_TBOOLEAN:
			return (lua_toboolean(L, index) ? "true" : "false");
		default:
			break;
		}
		raiseError(L, qsprintf("C++ interface: Unable to convert %s to string at stack index %d", typeNameAt(L, index).c_str(), index));
	}

	qstr numberToText(lua_Number value)
	{
		char buffer[32];
		// Whole numbers, the usual counter or flag, skip the float formatting; "%.14g" writes
		// those below 1e14 in full, and -0 keeps its sign through the general path.
		if (value > -1e14 && value < 1e14 && value == std::floor(value) && !(value == 0 && std::signbit(value)))
		{
			// Example: 42.0 takes this path and gives "42", while 0.5 and 1e20 take the general
			// path and give "0.5" and "1e+20".
			std::to_chars_result end = std::to_chars(buffer, buffer + sizeof(buffer), (long long)value);
			return qstr(buffer, (size_t)(end.ptr - buffer));
		}
		std::to_chars_result end = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 14);
		return qstr(buffer, (size_t)(end.ptr - buffer));
	}

	// Integral numbers as integers only when exact, so large ones keep every digit.
	static qstr numberText(double value)
	{
		char buffer[64];
		// The bound 9.2e18 keeps the cast inside the range of long long. Example: 3.0 gives "3",
		// 2.5 goes to "%f" and gives "2.500000", and 1e-5 goes to "%.14g" and gives "1e-05".
		if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18)
		{
			snprintf(buffer, sizeof(buffer), "%lld", (long long)value);
		}
		else if (std::isfinite(value) && std::fabs(value) >= 1e-4 && std::fabs(value) < 1e15)
		{
			snprintf(buffer, sizeof(buffer), "%f", value);
		}
		else
		{
			snprintf(buffer, sizeof(buffer), "%.14g", value);
		}
		return buffer;
	}

	// Calls the metatable's __tostring, found by a raw read, in protected mode. A missing
	// metatable or __tostring, a failing call, or a result that is not a string gives "userdata".
	static qstr userdataText(lua_State* L, int index)
	{
		if (!lua_getmetatable(L, index))
		{
			return "userdata";
		}
		lua_pushstring(L, "__tostring");
		lua_rawget(L, -2);
		lua_remove(L, -2);
		if (lua_isnil(L, -1))
		{
			lua_pop(L, 1);
			return "userdata";
		}
		// The value is the only argument. lua_pcall replaces the function and the argument with
		// one result or one error message, and that value is popped below.
		lua_pushvalue(L, index);
		qstr result = "userdata";
		if (lua_pcall(L, 1, 1, 0) == 0 && lua_type(L, -1) == LUA_TSTRING)
		{
			size_t size = 0;
			const char* text = lua_tolstring(L, -1, &size);
			result = qstr(text, size);
		}
		lua_pop(L, 1);
		return result;
	}

	// Builds debugging text. Tables inside a table print as "table", and a top-level table lists
	// at most 10 entries in lua_next's order. For example, {10, 20, x = 1} can read "{ 10, 20, x:
	// 1 }".
	static qstr valueText(lua_State* L, int index, bool nested)
	{
		index = absoluteIndex(L, index);
		switch (lua_type(L, index))
		{
		case LUA_TNONE:
		case LUA_TNIL:
			return "nil";
		case LUA_TBOOLEAN:
			return (lua_toboolean(L, index) ? "true" : "false");
		case LUA_TNUMBER:
			return numberText(lua_tonumber(L, index));
		case LUA_TSTRING:
		{
			// A string that reads as a number is shown as that number, so "3.0" prints as "3".
			if (lua_isnumber(L, index))
			{
				return numberText(lua_tonumber(L, index));
			}
			size_t size = 0;
			const char* text = lua_tolstring(L, index, &size);
			return qstr(text, size);
		}
		case LUA_TFUNCTION:
			return "function";
		case LUA_TUSERDATA:
		case LUA_TLIGHTUSERDATA:
			return userdataText(L, index);
		case LUA_TTABLE:
			break;
		default:
			return "unknown";
		}
		if (nested)
		{
			return "table";
		}
		qstr entries;
		int count = 0;
		lua_pushnil(L);
		while (lua_next(L, index) != 0)
		{
			// This is the 11th entry: " ..." is added, then the key and value are popped, because
			// lua_next will not be called again to clear them.
			if (count == 10)
			{
				entries += " ...";
				lua_pop(L, 2);
				break;
			}
			++count;
			entries += ", ";
			// The key is read from a copy: converting it in place would confuse lua_next.
			lua_pushvalue(L, -2);
			// Integral keys are left out, so arrays show only their values.
			bool integralKey = (lua_isnumber(L, -1) && std::trunc(lua_tonumber(L, -1)) == lua_tonumber(L, -1));
			if (!integralKey)
			{
				entries += valueText(L, -1, true) + ": ";
			}
			lua_pop(L, 1);
			entries += valueText(L, -1, true);
			lua_pop(L, 1);
		}
		// Dropping the first two characters removes the ", " before the first entry. An empty
		// table gives "{  }".
		return "{ " + entries.substr(std::min<size_t>(2, entries.size())) + " }";
	}

	qstr valueToString(lua_State* L, int index)
	{
		// The top is restored whatever path valueText took, so the caller's stack is unchanged.
		int top = lua_gettop(L);
		qstr result = valueText(L, index, false);
		lua_settop(L, top);
		return result;
	}

	qstr getErrorText(lua_State* L)
	{
		// Reads the error value on top without popping it; callers pop it. An error value that is
		// neither a string nor a number gives "Lua Internal Error".
		if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
		{
			size_t size = 0;
			const char* text = lua_tolstring(L, -1, &size);
			return qstr(text, size);
		}
		return "Lua Internal Error";
	}

	// Reads a field of a table with its metamethods, in protected mode so that an erring
	// metamethod cannot jump over the caller; a failed read gives nil.
	static int getFieldProtected(lua_State* L)
	{
		lua_gettable(L, 1);
		return 1;
	}

	// Always pushes exactly one value: nil when the index does not hold a table or when the read
	// raised.
	static void pushField(lua_State* L, int tableIndex, const qstr& key)
	{
		tableIndex = absoluteIndex(L, tableIndex);
		if (!lua_istable(L, tableIndex))
		{
			lua_pushnil(L);
			return;
		}
		lua_pushcfunction(L, &getFieldProtected);
		lua_pushvalue(L, tableIndex);
		pushString(L, key);
		// The stack holds the reader, a copy of the table and the key; lua_pcall leaves one
		// result, or an error message that is swapped for nil.
		if (lua_pcall(L, 2, 1, 0) != 0)
		{
			lua_pop(L, 1);
			lua_pushnil(L);
		}
	}

	// Reads only from the table at index 1, a native function's first argument. Numbers count as
	// text here but booleans do not, unlike popFieldText.
	bool tryGetTableString(lua_State* L, const qstr& key, qstr& out)
	{
		pushField(L, 1, key);
		bool found = (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER);
		if (found)
		{
			out = toString(L, -1);
		}
		lua_pop(L, 1);
		return found;
	}

	// The text of the field on top, which is popped; a value without text raises.
	static qstr popFieldText(lua_State* L)
	{
		int type = lua_type(L, -1);
		if (type != LUA_TSTRING && type != LUA_TNUMBER && type != LUA_TBOOLEAN)
		{
			qstr name = typeNameAt(L, -1);
			lua_pop(L, 1);
			// The message names index -1, where the field sat before it was popped.
			raiseError(L, qsprintf("C++ interface: Unable to convert %s to string at stack index %d", name.c_str(), -1));
		}
		qstr result = toString(L, -1);
		lua_pop(L, 1);
		return result;
	}

	// A missing field arrives as nil, and popFieldText raises for it.
	qstr getTableString(lua_State* L, int tableIndex, const qstr& key)
	{
		pushField(L, tableIndex, key);
		return popFieldText(L);
	}

	// Reads from the table at index 1. Only nil gives the default; a value of any other type
	// without text still raises.
	qstr getTableString(lua_State* L, const qstr& key, const qstr& defaultValue)
	{
		pushField(L, 1, key);
		if (lua_isnil(L, -1))
		{
			lua_pop(L, 1);
			return defaultValue;
		}
		return popFieldText(L);
	}

	static float fieldNumber(lua_State* L)
	{
		// A value that is not numeric gives 0 instead of an error, and a numeric string converts,
		// so "2.5" gives 2.5.
		float result = (lua_isnumber(L, -1) ? (float)lua_tonumber(L, -1) : 0.0f);
		lua_pop(L, 1);
		return result;
	}

	float getTableNumber(lua_State* L, const qstr& key)
	{
		// Unlike the other readers, this one reads from the table on top of the stack. pushField
		// makes -1 absolute before it pushes anything.
		pushField(L, -1, key);
		if (lua_isnil(L, -1))
		{
			lua_pop(L, 1);
			raiseError(L, "No key in Lua table: '" + key + "'");
		}
		return fieldNumber(L);
	}

	float getTableNumber(lua_State* L, const qstr& key, float defaultValue)
	{
		pushField(L, 1, key);
		if (lua_isnil(L, -1))
		{
			lua_pop(L, 1);
			return defaultValue;
		}
		return fieldNumber(L);
	}

	int pushPropertyValue(lua_State* L, const qstr& value, const tovanui::PropertyDescription& description)
	{
		// Type codes 0 to 3 are pushed as numbers parsed by toFloat, and code 4 as a boolean. Any
		// other code is pushed as the string itself.
		int type = (int)description.getType();
		if (type >= 0 && type <= 3)
		{
			lua_pushnumber(L, (lua_Number)value.toFloat());
		}
		else if (type == 4)
		{
			// Only "false" and "0" give false, so "", "no" or "False" all give true.
			lua_pushboolean(L, (value == "false" || value == "0") ? 0 : 1);
		}
		else
		{
			pushString(L, value);
		}
		return 1;
	}

	// The throw is caught by invokeNative when it happens inside a function registered here, and
	// it becomes a Lua error with a position prefix. Anywhere else it spreads as an ordinary C++
	// exception.
	void raiseError(lua_State*, const qstr& message)
	{
		throw _RaisedError(message, __FILE__, __LINE__);
	}

	void raisePlainError(lua_State*, const qstr& message)
	{
		// The false flag tells nativeEntry to raise the message without luaL_where's prefix.
		throw _RaisedError(message, __FILE__, __LINE__, false);
	}

	void scriptingWarning(lua_State* L, const qstr& message)
	{
		// In debug mode the warning is raised as an error and the throw skips the log line.
		// Otherwise it is only logged.
		if (Session::getCfg("debug_mode") == "1")
		{
			raiseError(L, "WARNING: " + message);
		}
		qlog::write("scripting warning", message, 4);
	}

	void logScripting(lua_State*, const qstr& message)
	{
		qlog::write("scripting", message, 4);
	}

	// ---- Argument checks ----

	qstr signatureWord(char letter)
	{
		switch (letter)
		{
		case 'b':
			return "boolean";
		case 'n':
			return "number";
		case 's':
			return "string";
		case 't':
			return "table";
		case 'o':
			return "object";
		case 'f':
			return "function";
		default:
			return "?";
		}
	}

	// A string or a table matches 'o'. Nil, userdata and threads match every letter, so a nil
	// passed for an optional argument always passes, and numbers are not accepted for 's'.
	bool matchesSignature(int type, char letter)
	{
		switch (type)
		{
		case LUA_TSTRING:
			return (letter == 's' || letter == 'o');
		case LUA_TNUMBER:
			return (letter == 'n');
		case LUA_TBOOLEAN:
			return (letter == 'b');
		case LUA_TTABLE:
			return (letter == 't' || letter == 'o');
		case LUA_TFUNCTION:
			return (letter == 'f');
		default:
			// nil, userdata, light userdata and threads.
			return true;
		}
	}

	// Letters at or after minimumCount are shown in brackets as optional. For example, ("move",
	// "nnb", 2) gives "move(number, number, [boolean])".
	qstr makeSignatureText(const char* functionName, const char* signature, int minimumCount)
	{
		qstr name = (functionName != nullptr ? functionName : "");
		if (signature == nullptr || *signature == '\0')
		{
			return name + "()";
		}
		qstr words;
		for (int i = 0; signature[i] != '\0'; ++i)
		{
			qstr word = signatureWord(signature[i]);
			words += (i > 0 ? ", " : "") + (i >= minimumCount ? "[" + word + "]" : word);
		}
		return name + "(" + words + ")";
	}

	// Checks only the arguments that were passed and that the signature covers: extra arguments
	// are not checked, and a missing one is not reported here. A '?' letter accepts any type, and
	// minimumCount affects only the message.
	static void checkTypes(lua_State* L, const char* functionName, const char* signature, int minimumCount)
	{
		if (signature == nullptr)
		{
			return;
		}
		int count = lua_gettop(L);
		int length = (int)strlen(signature);
		for (int i = 1; i <= count && i <= length; ++i)
		{
			char letter = signature[i - 1];
			if (letter == '?' || matchesSignature(lua_type(L, i), letter))
			{
				continue;
			}
			raiseError(L, qsprintf("Error calling %s, passed argument %d as a %s, expected %s", makeSignatureText(functionName, signature, minimumCount).c_str(),
				i, typeNameAt(L, i).c_str(), signatureWord(letter).c_str()));
		}
	}

	void checkArgumentTypes(lua_State* L, const char* functionName, const char* signature)
	{
		// Every letter counts as required in the message text.
		checkTypes(L, functionName, signature, signature != nullptr ? (int)strlen(signature) : 0);
	}

	void checkArgCount(lua_State* L, int count, const char* functionName, const char* signature)
	{
		int passed = lua_gettop(L);
		if (passed != count)
		{
			raiseError(L, qsprintf("Error calling %s with %d arguments, function expects %d arguments)", makeSignatureText(functionName, signature, count).c_str(),
				passed, count));
		}
		// The count is checked first, so the type messages only appear once the number of
		// arguments is right.
		checkTypes(L, functionName, signature, count);
	}

	void checkArgCountRange(lua_State* L, int minimum, int maximum, const char* functionName, const char* signature)
	{
		int passed = lua_gettop(L);
		if (passed < minimum || passed > maximum)
		{
			raiseError(L, qsprintf("Error calling %s with %d arguments, function expects %d to %d arguments)",
				makeSignatureText(functionName, signature, minimum).c_str(), passed, minimum, maximum));
		}
		checkTypes(L, functionName, signature, minimum);
	}

	// ---- Names and code ----

	// Protected walk of a dotted name: arguments are the parts; results the values along the
	// path and true, or the failing part's index and false when a parent is not a table.
	static int walkPath(lua_State* L)
	{
		int parts = lua_gettop(L);
		// Room is needed for the parts plus the values pushed while walking. When there is none,
		// the failure names the last part.
		if (!lua_checkstack(L, parts + 4))
		{
			lua_settop(L, 0);
			lua_pushinteger(L, parts);
			lua_pushboolean(L, 0);
			return 2;
		}
		for (int i = 1; i <= parts; ++i)
		{
			if (i == 1)
			{
				lua_pushvalue(L, LUA_GLOBALSINDEX);
			}
			else
			{
				// Each step leaves one value above the parts, so part i-1's value sits at parts +
				// i - 1. For "a.b.c", a is at index 4, a.b at 5 and a.b.c at 6, followed by true.
				lua_pushvalue(L, parts + i - 1);
			}
			if (!lua_istable(L, -1))
			{
				lua_settop(L, 0);
				lua_pushinteger(L, i);
				lua_pushboolean(L, 0);
				return 2;
			}
			lua_pushvalue(L, i);
			// lua_gettable honours metamethods; an error from one reaches the pcall in
			// lookupSymbol.
			lua_gettable(L, -2);
			lua_remove(L, -2);
		}
		lua_pushboolean(L, 1);
		return parts + 1;
	}

	// Pushes one value per part and returns the count. The last value belongs to the full name and
	// is nil when only the last level is missing. On failure the stack is restored and a
	// quarn::exception is thrown.
	int lookupSymbol(lua_State* L, const qstr& name)
	{
		qarray<qstr> parts = name.split('.');
		int top = lua_gettop(L);
		if (!lua_checkstack(L, 2 * (int)parts.size() + 4))
		{
			throw quarn::exception("lua symbol not found: '" + name + "', the name has too many parts", __FILE__, __LINE__);
		}
		lua_pushcfunction(L, &walkPath);
		for (const qstr& part : parts)
		{
			pushString(L, part);
		}
		if (lua_pcall(L, (int)parts.size(), LUA_MULTRET, 0) != 0)
		{
			qstr message = getErrorText(L);
			lua_settop(L, top);
			throw quarn::exception("lua symbol not found: '" + name + "', " + message, __FILE__, __LINE__);
		}
		if (!lua_toboolean(L, -1))
		{
			// walkPath's index starts at 1. For "a.b.c" with a.b a number, it reports 3, and the
			// message names 'c'.
			int failed = (int)lua_tointeger(L, -2);
			lua_settop(L, top);
			throw quarn::exception("lua symbol not found: '" + name + "', failed at '" + parts[failed - 1] + "'", __FILE__, __LINE__);
		}
		// Pops only the true flag, leaving the path's values.
		lua_pop(L, 1);
		return (int)parts.size();
	}

	// Because the lookup throws when a parent is not a table, isDefined, isFunction and isTable
	// throw in that case instead of returning false.
	static int lastType(lua_State* L, const qstr& name)
	{
		int count = lookupSymbol(L, name);
		int type = lua_type(L, -1);
		lua_pop(L, count);
		return type;
	}

	bool isDefined(lua_State* L, const qstr& name)
	{
		return (lastType(L, name) != LUA_TNIL);
	}

	bool isFunction(lua_State* L, const qstr& name)
	{
		return (lastType(L, name) == LUA_TFUNCTION);
	}

	bool isTable(lua_State* L, const qstr& name)
	{
		return (lastType(L, name) == LUA_TTABLE);
	}

	qstr getGlobalString(lua_State* L, const qstr& name)
	{
		int count = lookupSymbol(L, name);
		bool text = (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER);
		qstr result = (text ? toString(L, -1) : qstr());
		// The values are popped before any throw, so the stack stays balanced either way.
		lua_pop(L, count);
		if (!text)
		{
			throw quarn::exception("getGlobalString: unable to fetch global lua string object '" + name + "', object is not a string", __FILE__, __LINE__);
		}
		return result;
	}

	qstr makeContextText(const qstr& code, const qstr& chunkName)
	{
		if (!chunkName.empty())
		{
			return chunkName;
		}
		// The prefix is Lua's signature for a precompiled chunk, so such a chunk is not shown as
		// text.
		if (code.startsWith("\x1bLua"))
		{
			return "pre-compiled code";
		}
		if (code.size() >= 200)
		{
			// Long code is cut to its first 199 characters and "...".
			return "string '" + code.substr(0, 199) + "...'";
		}
		return "string '" + code + "'";
	}

	// The environment table on top of the stack, found without metamethods; false when a
	// level is not a table.
	static bool pushEnvironment(lua_State* L, const qstr& environment)
	{
		// Called every frame for the scene's handlers: the name is cut in place, not copied.
		const char* text = environment.c_str();
		const char* dot = strchr(text, '.');
		// Only the first dot splits the name: "a.b.c" reads global "a" and then the key "b.c"
		// inside it.
		lua_pushlstring(L, text, (dot != nullptr ? (size_t)(dot - text) : environment.size()));
		lua_rawget(L, LUA_GLOBALSINDEX);
		if (dot != nullptr && lua_istable(L, -1))
		{
			lua_pushstring(L, dot + 1);
			lua_rawget(L, -2);
			lua_remove(L, -2);
		}
		if (!lua_istable(L, -1))
		{
			lua_pop(L, 1);
			return false;
		}
		return true;
	}

	void loadBuffer(lua_State* L, const qstr& code, const qstr& environment, const qstr& chunkName)
	{
		// On success the compiled chunk is left on top for the caller. On failure the error is
		// popped, so a throw leaves nothing pushed.
		int status = luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str());
		if (status != 0)
		{
			qstr message = (status == LUA_ERRMEM ? qstr("Memory allocation error") : getErrorText(L));
			lua_pop(L, 1);
			throw _LuaError(message, makeContextText(code, chunkName), __FILE__, __LINE__);
		}
		if (environment.empty())
		{
			return;
		}
		if (!pushEnvironment(L, environment))
		{
			lua_pop(L, 1);
			throw _LuaError("Unable to find environment '" + environment + "'", makeContextText(code, chunkName), __FILE__, __LINE__);
		}
		// The chunk's global names now resolve in that table; an empty environment leaves the
		// chunk on the usual globals.
		lua_setfenv(L, -2);
	}

	// The traceback handler sits below the chunk. The chunk is compiled under loadName, while
	// errors describe it with contextName, and the return value is the number of results left
	// above the old top.
	static int run(lua_State* L, const qstr& code, const qstr& environment, const qstr& loadName, const qstr& contextName, int results)
	{
		int top = lua_gettop(L);
		int handler = pushTraceback(L);
		try
		{
			loadBuffer(L, code, environment, loadName);
		}
		catch (...)
		{
			// A failed load has left the handler pushed, and restoring the top removes it before
			// the rethrow.
			lua_settop(L, top);
			throw;
		}
		if (lua_pcall(L, 0, results, handler) != 0)
		{
			qstr message = getErrorText(L);
			lua_settop(L, top);
			throw _LuaError(message, makeContextText(code, contextName), __FILE__, __LINE__);
		}
		// Removing the handler leaves only the results above the old top.
		lua_remove(L, handler);
		return lua_gettop(L) - top;
	}

	int execute(lua_State* L, const qstr& code, const qstr& environment, const qstr& chunkName)
	{
		int top = lua_gettop(L);
		run(L, code, environment, chunkName, chunkName, 0);
		// Any results are dropped, so the call always returns 0 and leaves the stack as it found
		// it.
		lua_settop(L, top);
		return 0;
	}

	int executeWithResults(lua_State* L, const qstr& code, const qstr& environment, const qstr& chunkName)
	{
		return run(L, code, environment, qstr(), chunkName, LUA_MULTRET);
	}

	// For example, code "return 1, 'x'" fills results with "1" and "x" and returns 2. The values
	// are popped afterwards.
	int evaluate(lua_State* L, const qstr& code, const qstr& environment, qarray<qstr>& results, const qstr& chunkName)
	{
		results.clear();
		int count = executeWithResults(L, code, environment, chunkName);
		int first = lua_gettop(L) - count + 1;
		for (int i = 0; i < count; ++i)
		{
			results.push_back(valueToString(L, first + i));
		}
		lua_pop(L, count);
		return count;
	}

	void registerFunction(lua_State* L, lua_CFunction function, const qstr& name)
	{
		// For a dotted name, the function is set under a temporary global and then moved by
		// generated Lua that creates missing parents. For "ui.menu.open", the code creates ui and
		// ui.menu if they are nil, assigns ___ui___menu___open to ui.menu.open and clears the
		// temporary.
		if (name.find('.') == qstr::npos)
		{
			pushNative(L, function);
			lua_setglobal(L, name.c_str());
			return;
		}
		qstr temporary = "___" + name.replaced(".", "___");
		pushNative(L, function);
		lua_setglobal(L, temporary.c_str());
		qarray<qstr> parts = name.split('.');
		qstr code;
		qstr path;
		for (size_t i = 0; i + 1 < parts.size(); ++i)
		{
			path += (i > 0 ? "." : "") + parts[(int)i];
			code += "if " + path + " == nil then " + path + " = {} end\n";
		}
		code += name + " = " + temporary + "\n" + temporary + " = nil";
		execute(L, code);
	}

	void registerAll(lua_State* L, const char* prefix, std::initializer_list<luaL_Reg> functions)
	{
		for (const luaL_Reg& function : functions)
		{
			// The prefix is joined as it is, with no dot added, so it must carry its own
			// separator.
			registerFunction(L, function.func, qstr(prefix) + function.name);
		}
	}

	static void setFunctions(lua_State* L, int table, const luaL_Reg* functions)
	{
		// A null list registers nothing; otherwise the list ends at the first entry with a null
		// name, and each function is wrapped through nativeEntry.
		for (; functions != nullptr && functions->name != nullptr; ++functions)
		{
			pushNative(L, functions->func);
			lua_setfield(L, table, functions->name);
		}
	}

	void registerClass(lua_State* L, const char* name, const luaL_Reg* methods, const luaL_Reg* metamethods, bool indexSelf, lua_CFunction constructor)
	{
		// An existing global table is reused; otherwise a new one is made global.
		lua_getglobal(L, name);
		if (!lua_istable(L, -1))
		{
			lua_pop(L, 1);
			lua_newtable(L);
			lua_pushvalue(L, -1);
			lua_setglobal(L, name);
		}
		int library = lua_gettop(L);
		setFunctions(L, library, methods);
		// The metatable is kept in the registry under the same name, and luaL_newmetatable returns
		// the existing one if it is already there.
		luaL_newmetatable(L, name);
		int metatable = lua_gettop(L);
		setFunctions(L, metatable, metamethods);
		if (indexSelf)
		{
			// Values with this metatable find their methods in the library table.
			lua_pushvalue(L, library);
			lua_setfield(L, metatable, "__index");
		}
		if (metamethods != nullptr)
		{
			lua_pushvalue(L, library);
			// Setting __metatable makes getmetatable in Lua return the library table, and
			// setmetatable refuses to change the metatable.
			lua_setfield(L, metatable, "__metatable");
		}
		if (constructor != nullptr)
		{
			// The library gets its own metatable with __call, so calling the library from Lua runs
			// the constructor with the library as its first argument.
			lua_newtable(L);
			pushNative(L, constructor);
			lua_setfield(L, -2, "__call");
			lua_setmetatable(L, library);
		}
		// Pops the library and the metatable. The constructor's table was already taken by
		// lua_setmetatable.
		lua_pop(L, 2);
	}

	qstr readFile(const qstr& path)
	{
		// Opened once and checked as opened: a script that is a FIFO by then is refused
		// rather than waited on.
		const qstr name = qlog::escaped(path);
		quarn::Resource file;
		try
		{
			file.open(path);
		}
		catch (const quarn::_file_refused& e)
		{
			throw quarn::exception("Lua file '" + name + "' refused: " + e.getReason(), __FILE__, __LINE__);
		}
		catch (const quarn::_file_could_not_open& e)
		{
			// A link whose target moved: where it points says what is missing.
			qstr target = (e.getError() == ENOENT || e.getError() == ENOTDIR ? qdir::linkTarget(quarn::Resource::resolvePath(path)) : qstr());
			if (!target.empty())
			{
				throw quarn::exception("Lua file '" + name + "' is a link to '" + qlog::escaped(target) + "', where there is no file", __FILE__,
					__LINE__);
			}
			if (e.getError() == ENOENT)
			{
				throw quarn::exception("Lua file '" + name + "' not found", __FILE__, __LINE__);
			}
			throw quarn::exception("Lua file '" + name + "' could not be opened: " + e.getCause(), __FILE__, __LINE__);
		}
		// The size is checked before the reading, and the reading stops past the budget all
		// the same: the file may grow meanwhile.
		const bool tooLarge = (file.size() > maxScriptBytes);
		qstr text;
		// Reads 64 KiB blocks until a short read marks the end or the text passes maxScriptBytes.
		// Text over the budget by up to one block is then refused below.
		static const int blockSize = 65536;
		std::string block(blockSize, '\0');
		try
		{
			while (!tooLarge && text.size() <= (size_t)maxScriptBytes)
			{
				int read = file.readRaw(&block[0], blockSize);
				// A negative read count adds nothing.
				text.append(block.data(), (size_t)std::max(read, 0));
				if (read < blockSize)
				{
					break;
				}
			}
		}
		catch (const quarn::_file_could_not_read& e)
		{
			// Part of a script run as if whole fails later, blaming another file.
			throw quarn::exception("Lua file '" + name + "' refused: a read of it failed (" + e.getCause() + ")", __FILE__, __LINE__);
		}
		file.close();
		if (tooLarge || text.size() > (size_t)maxScriptBytes)
		{
			// The shift shows the budget in whole MiB, rounded down; for example, 16777216 bytes
			// prints as 16.
			throw quarn::exception(qsprintf("Lua file '%s' refused: larger than the %d MB a script may have", name.c_str(), maxScriptBytes >> 20),
				__FILE__, __LINE__);
		}
		return text;
	}

	void loadScripts(lua_State* L, const qstr& folder, const qstr& environment)
	{
		try
		{
			// Files run in the order FolderWalk gives. The first error caught as quarn::exception
			// ends the loop, so later files are not run, and the error is logged and shown in a
			// fatal message box.
			for (const qstr& path : FolderWalk::files(folder, FolderWalk::scripts))
			{
				// Named in its errors and tracebacks as in the log.
				const qstr name = qlog::escaped(path);
				qlog::write("kelm", "loading " + name, 4);
				execute(L, readFile(path), environment, name);
			}
		}
		catch (const quarn::exception& e)
		{
			qlog::error("kelm", e.getMessage());
			Session::showFatalMessageBox("Scripting Error!", e.getMessage());
		}
	}

	qstr getVersion()
	{
		return LUA_RELEASE;
	}

	// Outside developer mode scripts get no way to start programs or load native code.
	static void restrictLibraries(lua_State* L)
	{
		// In Lua 5.1, entry [4] is cleared before [3] so the searcher list has no gap, which
		// leaves only the preload and Lua-file searchers.
		execute(L, "os.execute = nil; io.popen = nil; package.loadlib = nil; package.cpath = ''; "
			"package.loaders[4] = nil; package.loaders[3] = nil");
	}

	void init()
	{
		qlog::write("kelm", "initializing Lua interpreter", 4);
		// Number texts in scripts and in generated code always use the "C" form.
		setlocale(LC_NUMERIC, "C");
		lua_State* L = luaL_newstate();
		if (L == nullptr)
		{
			throw quarn::exception("Unable to create the Lua interpreter", __FILE__, __LINE__);
		}
		luaState = L;
		static const luaL_Reg libraries[] = {
			{ "", luaopen_base }, { LUA_TABLIBNAME, luaopen_table }, { LUA_MATHLIBNAME, luaopen_math }, { LUA_STRLIBNAME, luaopen_string },
			{ LUA_DBLIBNAME, luaopen_debug }, { LUA_IOLIBNAME, luaopen_io }, { LUA_OSLIBNAME, luaopen_os }, { LUA_LOADLIBNAME, luaopen_package },
		};
		for (const luaL_Reg& library : libraries)
		{
			qlog::write("kelm", qstr("initializing lua package: ") + library.name, 4);
			// Each opener runs in protected mode with its library name as the argument, so a
			// failure becomes a thrown quarn::exception.
			lua_pushcfunction(L, library.func);
			lua_pushstring(L, library.name);
			if (lua_pcall(L, 1, 0, 0) != 0)
			{
				qstr message = getErrorText(L);
				lua_pop(L, 1);
				throw quarn::exception("Unable to open the Lua library '" + qstr(library.name) + "': " + message, __FILE__, __LINE__);
			}
		}
		bool developerMode = (Session::getCfg("developer_mode") == "1");
		if (!developerMode)
		{
			restrictLibraries(L);
		}
		qlog::write("kelm", "creating lua-kelm namespaces", 4);
		// ui falls back to the globals through __index, while kelm and cfg start as plain empty
		// tables.
		execute(L, "kelm = {}; ui = {}; cfg = {}; setmetatable(ui, {__index = _G})");
		qlog::write("kelm", "registering lua-kelm interface functions", 4);
		// Replaces the base library's global error with LuaInterface::error.
		registerFunction(L, &LuaCppFunction::entry<LuaInterface::error>, "error");
		registerScriptApi();

		// The "-e" code runs only in developer mode, and its errors are reported without stopping
		// the start.
		qstr code = Session::getCfg("-e");
		if (!code.empty())
		{
			if (developerMode)
			{
				try
				{
					execute(L, code);
				}
				catch (const quarn::exception& e)
				{
					Session::reportException(e);
				}
			}
			else
			{
				qlog::warn("kelm", "Ignored the configuration's '-e' code: it runs in developer mode only");
			}
		}
		qlog::write("kelm", "loading scripts from data/lib", 4);
		// An empty environment runs these scripts on the globals.
		loadScripts(L, "data/lib/", "");
	}

	void destroy()
	{
		// A second call does nothing, because luaState is reset to null.
		if (luaState != nullptr)
		{
			qlog::write("kelm", "destroying Lua interpreter", 4);
			lua_close(luaState);
			luaState = nullptr;
		}
	}
}
