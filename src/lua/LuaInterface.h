#pragma once
// The one Lua interpreter of the process and the operations the engine and the script
// bindings use on it: creation, registration of native functions under dotted names, running
// code with a traceback, conversions between the stack and engine text, argument checks and
// the global script folder. Main thread only.
//
// Native functions never raise interpreter errors themselves: Lua here is C, and an error
// jumps over C++ frames without running their destructors. They throw instead (raiseError
// and the checks throw _RaisedError; any quarn::exception or std::exception does too), and
// the entry point that registerFunction and registerClass put around every native function
// turns what they threw into the interpreter error once no C++ object is left on its frame.
// Bodies must therefore not call lua_error, luaL_error or the luaL_check family.

#include <functional>
#include <initializer_list>

#include <lua.hpp>

#include <quarn/exception.h>
#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace tovanui
{
	class PropertyDescription;
}

class Chapter;

namespace LuaInterface
{
	// What a native function throws to raise an interpreter error with exactly this text
	// (behind the position of the calling script line).
	class _RaisedError : public quarn::exception
	{
	public:
		_RaisedError(const qstr& text, const char* sourceFile, int line, bool positioned = true) :
			quarn::exception(text, sourceFile, line), text(text), positioned(positioned) { }
		qstr text;
		// False: the text stands alone, without the script position in front.
		bool positioned;
	};

	// The interpreter; null before init and after destroy.
	extern lua_State* luaState;
	// Set by each registrar to its table's name and a dot while it registers, then emptied.
	extern qstr registrationPrefix;
	// A Lua value kept in the registry is written as this text followed by its reference number.
	extern const qstr luaRefPrefix;

	// ---- Stack ----
	int pushNumber(lua_State* L, float value);
	// A null text pushes nil.
	int pushString(lua_State* L, const char* text);
	int pushString(lua_State* L, const qstr& text);
	// Every element in order; returns the count.
	int pushStringArray(lua_State* L, const qarray<qstr>& texts);
	bool toBoolean(lua_State* L, int index);
	// The type name of the value at the index, "no value" past the top.
	qstr typeNameAt(lua_State* L, int index);
	// A string, a number (converted in place by the interpreter) or a boolean as text; any
	// other value raises "C++ interface: Unable to convert ...".
	qstr toString(lua_State* L, int index);
	// A number as the interpreter writes it ("%.14g"), without the cost of printf.
	qstr numberToText(lua_Number value);
	// The text of any value: numbers integral when exact, tables as "{ a, b, k: v }" with at
	// most ten entries, functions "function", userdata through their __tostring.
	qstr valueToString(lua_State* L, int index);
	// The text of the value on top (which stays); "Lua Internal Error" when it has none.
	qstr getErrorText(lua_State* L);
	// Field of the table at index 1: a string or number is stored and true returned.
	bool tryGetTableString(lua_State* L, const qstr& key, qstr& out);
	// Field of the table at the index, as toString gives it (nil raises).
	qstr getTableString(lua_State* L, int tableIndex, const qstr& key);
	// Field of the table at index 1; nil gives the default.
	qstr getTableString(lua_State* L, const qstr& key, const qstr& defaultValue);
	// Field of the table on top: a number or numeric string, any other value 0; nil raises.
	float getTableNumber(lua_State* L, const qstr& key);
	// Field of the table at index 1; nil gives the default.
	float getTableNumber(lua_State* L, const qstr& key, float defaultValue);
	// The property text as the type of the description wants it: number, boolean or string.
	int pushPropertyValue(lua_State* L, const qstr& value, const tovanui::PropertyDescription& description);
	// The registered dataset of that name as a chapter; another class, or no such dataset,
	// raises an interpreter error (through _RaisedError).
	Chapter* getChapter(lua_State* L, const qstr& name);
	// Throws _RaisedError with the text; never returns.
	[[noreturn]] void raiseError(lua_State* L, const qstr& message);
	// The same without the script position in front of the text.
	[[noreturn]] void raisePlainError(lua_State* L, const qstr& message);
	// In debug mode an interpreter error "WARNING: " + message; otherwise a log line under
	// "scripting warning".
	void scriptingWarning(lua_State* L, const qstr& message);
	void logScripting(lua_State* L, const qstr& message);

	// ---- Argument checks of plain native functions (signature letters b n s t o f ?) ----
	void checkArgCount(lua_State* L, int count, const char* functionName, const char* signature);
	void checkArgCountRange(lua_State* L, int minimum, int maximum, const char* functionName, const char* signature);
	void checkArgumentTypes(lua_State* L, const char* functionName, const char* signature);
	// "name(string, [number])": letters at or beyond the minimum count are optional.
	qstr makeSignatureText(const char* functionName, const char* signature, int minimumCount);
	// The message word of a signature letter: "boolean", "number", ..., "?" for others.
	qstr signatureWord(char letter);
	// Whether a value of the type matches the letter (nil and userdata match every letter).
	bool matchesSignature(int type, char letter);

	// ---- Names and code ----
	// Pushes the values along the dotted name from the globals; returns how many. A part
	// whose parent is not a table throws quarn::exception.
	int lookupSymbol(lua_State* L, const qstr& name);
	bool isDefined(lua_State* L, const qstr& name);
	bool isFunction(lua_State* L, const qstr& name);
	bool isTable(lua_State* L, const qstr& name);
	// The string or number at the dotted name; anything else throws.
	qstr getGlobalString(lua_State* L, const qstr& name);
	// The text naming code in errors: the chunk name, "pre-compiled code" or the quoted code.
	qstr makeContextText(const qstr& code, const qstr& chunkName);
	// Compiles the code and leaves the chunk on the stack, run in the named environment
	// ("" globals, "a" the global table a, "a.b" the table b inside it); throws _LuaError.
	void loadBuffer(lua_State* L, const qstr& code, const qstr& environment, const qstr& chunkName);
	// Pushes the error handler for lua_pcall and returns its index: the handler gives what
	// debug.traceback gives at the moment of the error (the bare message when a script took
	// it away).
	int pushTraceback(lua_State* L);
	// Runs the code with debug.traceback as the error handler; failure throws _LuaError and
	// leaves the stack as it was.
	int execute(lua_State* L, const qstr& code, const qstr& environment = qstr(), const qstr& chunkName = qstr());
	// The same, leaving the results on the stack; returns how many there are.
	int executeWithResults(lua_State* L, const qstr& code, const qstr& environment = qstr(), const qstr& chunkName = qstr());
	// Runs the code and gives every result as text, first first; the stack is left as it was.
	int evaluate(lua_State* L, const qstr& code, const qstr& environment, qarray<qstr>& results, const qstr& chunkName = qstr());
	// Calls the function at the dotted name as code running in the environment reaches it
	// ("" the globals, "a.b" a scene's namespace; metatables are asked, protected), with the
	// argumentCount values on top of the stack as its arguments and debug.traceback as the
	// error handler; no code is compiled, so frame handlers can use it. A name holding nil,
	// or with functionsOnly any value but a function, is passed over: the arguments go and
	// -1 comes back. Otherwise the results (resultCount, or all for LUA_MULTRET) replace the
	// arguments and their count comes back. A failure, or an environment that is no table,
	// removes the arguments and throws _LuaError with the interpreter's message and the
	// context text, which is asked for only then. Each interpreter keeps the names it was
	// asked already cut, for the next frame; the tables along them are looked up every call.
	int callNamed(lua_State* L, const qstr& environment, const char* name, bool functionsOnly, int argumentCount, int resultCount,
		const std::function<qstr()>& context);
	// The same for an environment written in the code, which makes no text for it.
	int callNamed(lua_State* L, const char* environment, const char* name, bool functionsOnly, int argumentCount, int resultCount,
		const std::function<qstr()>& context);
	// Makes the native function reachable under the dotted name, creating the tables on the
	// way; a name without a dot becomes a global.
	void registerFunction(lua_State* L, lua_CFunction function, const qstr& name);
	// Each function under the prefix and its name ("sys." and "listdir": sys.listdir).
	void registerAll(lua_State* L, const char* prefix, std::initializer_list<luaL_Reg> functions);
	// A userdata type: methods in the global table of the name, metamethods in the registry
	// metatable of the name, __index to the table when indexSelf, a constructor as the
	// table's __call. Lists end with a null entry; metamethods and constructor may be null.
	void registerClass(lua_State* L, const char* name, const luaL_Reg* methods, const luaL_Reg* metamethods, bool indexSelf,
		lua_CFunction constructor);
	// Bytes a script file may have: far above any real script, so that a damaged or padded
	// file is refused before it is read whole.
	const int maxScriptBytes = 64 << 20;
	// The whole text of a game resource; throws quarn::exception, naming the file as the log
	// shows names and the cause, when it is missing (a link, with where it points) or cannot
	// be opened, is no regular file (never waiting on a FIFO), has more than maxScriptBytes,
	// or a read of it fails partway.
	qstr readFile(const qstr& path);
	// Runs every ".lua" file under the resource folder (ending in "/"), in byte order of
	// the names, folders included, each real folder and file once (FolderWalk); a
	// failure shows the fatal "Scripting Error!" box.
	void loadScripts(lua_State* L, const qstr& folder, const qstr& environment);
	qstr getVersion();

	// Creates the interpreter with its libraries, the kelm, ui and cfg tables and every
	// binding, runs the configuration's "-e" code and the scripts of "data/lib/".
	void init();
	void destroy();

	// Calls the native function and turns what it throws into the interpreter error; what
	// registerFunction and registerClass register. The function is the closure's upvalue.
	int nativeEntry(lua_State* L);
}

// Most callers want the error type with the wrapper.
#include "lua/LuaError.h"
