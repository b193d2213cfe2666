#pragma once
// The base of script functions that are objects: each carries its name and argument
// signature, checks the count and types of the arguments before its body runs, and counts
// the values the body returns. Each class has one instance, built at the first call of its
// entry point, LuaCppFunction::entry<Class>, which is what gets registered.

#include <lua.hpp>

#include <quarn/qstr.h>

namespace tovanui
{
	class BaseObject;
}

namespace LuaInterface
{
	class LuaCppFunction
	{
	public:
		// "unknown", no checks.
		LuaCppFunction();
		// No checks.
		explicit LuaCppFunction(const qstr& name);
		// Exactly as many arguments as the signature has letters.
		LuaCppFunction(const qstr& name, const qstr& signature);
		// 0 to maximum arguments.
		LuaCppFunction(const qstr& name, const qstr& signature, int maximum);
		virtual ~LuaCppFunction() = default;

		// One invocation: the checks, then the body; returns the number of results. Errors are
		// thrown (the entry point raises them in the calling script).
		int call(lua_State* L);
		// The body: reads its arguments from the state and pushes its results.
		virtual void execute() = 0;

		// The type name of the argument, "no value" when absent.
		qstr getArgTypeName(int index);
		// The argument as text; anything but a string or number raises Lua's bad-argument error.
		qstr getStringArg(int index);
		// Pushes the text (nil for a null text) and counts one result.
		void pushString(const qstr& text);
		void pushString(const char* text);
		// Pushes an object table (nil for null) and counts one result.
		void pushObject(tovanui::BaseObject* object);
		// "name(string, number)", or "name()" without a signature.
		qstr makeSignatureText();
		void checkArgumentTypes();
		// The same over the first of the given number of passed arguments.
		void checkArgumentTypes(int passed);

		// The registered function of class T: builds the one instance on first use.
		template <class T> static int entry(lua_State* L)
		{
			static T instance;
			return instance.call(L);
		}
		// Registers the entry point of class T under the registration prefix and the short name.
		template <class T> static void registerEntry(const char* shortName)
		{
			registerWithPrefix(&entry<T>, shortName);
		}
		static void registerWithPrefix(lua_CFunction function, const char* shortName);

	protected:
		// The state of the call in progress.
		lua_State* L = nullptr;
		int resultCount = 0;
		int minArgs = 0;
		// -1: no count and type checks.
		int maxArgs = -1;
		qstr name = "unknown";
		qstr signature;
	};
}
