/*
 * Implements the base of native functions that scripts call. call stores the calling state, checks
 * the argument count and signature letters when a maximum is set, then runs the subclass's
 * execute. The push helpers count results into resultCount, which call returns to Lua as the
 * number of values. The constructors choose the checks: a name alone disables them, a signature
 * fixes the count to its length, and a maximum allows from zero up to it.
 */
#include "lua/LuaCppFunction.h"

#include <algorithm>

#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace LuaInterface
{
	LuaCppFunction::LuaCppFunction()
	{
	}

	LuaCppFunction::LuaCppFunction(const qstr& name) : minArgs(-1), maxArgs(-1), name(name)
	{
	}

	LuaCppFunction::LuaCppFunction(const qstr& name, const qstr& signature) :
		minArgs((int)signature.size()), maxArgs((int)signature.size()), name(name), signature(signature)
	{
	}

	LuaCppFunction::LuaCppFunction(const qstr& name, const qstr& signature, int maximum) :
		minArgs(0), maxArgs(maximum), name(name), signature(signature)
	{
	}

	void LuaCppFunction::registerWithPrefix(lua_CFunction function, const char* shortName)
	{
		registerFunction(luaState, function, registrationPrefix + shortName);
	}

	int LuaCppFunction::call(lua_State* L)
	{
		// A body may call back into scripts that call this function again: the outer call's
		// state and count are put back before it goes on.
		lua_State* outerState = this->L;
		int outerCount = this->resultCount;
		this->L = L;
		this->resultCount = 0;
		// The destructor also runs when a check or execute throws, so a raised error does not
		// leave this object pointing at an inner call's state.
		struct Restore
		{
			LuaCppFunction* function;
			lua_State* state;
			int count;
			~Restore()
			{
				this->function->L = this->state;
				this->function->resultCount = this->count;
			}
		} restore = { this, outerState, outerCount };

		if (this->maxArgs >= 0)
		{
			int count = lua_gettop(L);
			if (count < this->minArgs || count > this->maxArgs)
			{
				// With minArgs and maxArgs both 2 this reads "2 arguments", with both 1 it reads
				// "1 argument", and with 0 and 3 it reads "0 to 3 arguments".
				qstr expected = (this->minArgs == this->maxArgs ? qsprintf("%d %s", this->minArgs, this->minArgs > 1 ? "arguments" : "argument")
					: qsprintf("%d to %d arguments", this->minArgs, this->maxArgs));
				raiseError(L, qsprintf("Error calling %s with %d arguments, function expects %s.", this->makeSignatureText().c_str(), count, expected.c_str()));
			}
			if (!this->signature.empty())
			{
				this->checkArgumentTypes(count);
			}
		}
		this->execute();
		return this->resultCount;
	}

	qstr LuaCppFunction::getArgTypeName(int index)
	{
		return typeNameAt(this->L, index);
	}

	qstr LuaCppFunction::getStringArg(int index)
	{
		int type = lua_type(this->L, index);
		if (type != LUA_TSTRING && type != LUA_TNUMBER)
		{
			// Lua's own text for it, raised the safe way.
			lua_Debug info;
			const char* function = "?";
			if (lua_getstack(this->L, 0, &info) && lua_getinfo(this->L, "n", &info) && info.name != nullptr)
			{
				function = info.name;
			}
			raiseError(this->L, qsprintf("bad argument #%d to '%s' (string expected, got %s)", index, function, this->getArgTypeName(index).c_str()));
		}
		size_t size = 0;
		// lua_tolstring gives a number argument's string form, and the length keeps any embedded
		// zero bytes in the copy.
		const char* text = lua_tolstring(this->L, index, &size);
		return qstr(text, size);
	}

	void LuaCppFunction::pushString(const qstr& text)
	{
		LuaInterface::pushString(this->L, text);
		++this->resultCount;
	}

	void LuaCppFunction::pushString(const char* text)
	{
		LuaInterface::pushString(this->L, text);
		++this->resultCount;
	}

	void LuaCppFunction::pushObject(tovanui::BaseObject* object)
	{
		// lua_object::pushObject returns how many values it pushed, and that count is added rather
		// than assumed to be one.
		this->resultCount += lua_object::pushObject(this->L, object);
	}

	qstr LuaCppFunction::makeSignatureText()
	{
		if (this->signature.empty())
		{
			return this->name + "()";
		}
		qstr words;
		for (size_t i = 0; i < this->signature.size(); ++i)
		{
			words += (i > 0 ? ", " : "") + signatureWord(this->signature.at(i));
		}
		return this->name + "(" + words + ")";
	}

	void LuaCppFunction::checkArgumentTypes()
	{
		this->checkArgumentTypes(lua_gettop(this->L));
	}

	void LuaCppFunction::checkArgumentTypes(int passed)
	{
		// Only passed arguments are checked: with signature "sn" and one argument passed, only the
		// first letter is tested. A '?' accepts any type.
		int count = std::min(passed, (int)this->signature.size());
		for (int i = 1; i <= count; ++i)
		{
			char letter = this->signature.data()[i - 1];
			if (letter == '?' || matchesSignature(lua_type(this->L, i), letter))
			{
				continue;
			}
			raiseError(this->L, qsprintf("Error calling %s, passed argument %d as a %s, expected %s", this->makeSignatureText().c_str(), i,
				this->getArgTypeName(i).c_str(), signatureWord(letter).c_str()));
		}
	}
}
