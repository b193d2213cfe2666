// The dialog table: scripts start and stop dialogs, and the dialog scripts offer replies and
// hand over sequences of steps; the interface's scripts skip lines and choose replies.
#include <quarn/File.h>
#include <quarn/Resource.h>

#include "DialogManager.h"
#include "lua/LuaArgumentCheck.h"
#include "lua/LuaCppFunction.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_dialog
{
	using LuaInterface::LuaCppFunction;

	// The text with each zero byte shown as a backslash and 0, since a message would end there.
	static qstr showZeros(const qstr& text)
	{
		qstr shown;
		// Goes over every byte of the text, embedded zero bytes included, so each one can be
		// replaced.
		for (char c : text)
		{
			shown += (c == '\0' ? qstr("\\0") : qstr(c));
		}
		return shown;
	}

	class reply : public LuaCppFunction
	{
	public:
		// The "ss" signature makes call accept exactly two arguments, both checked as strings,
		// before execute reads them.
		reply() : LuaCppFunction("reply", "ss") { }
		void execute() override
		{
			qstr text = this->getStringArg(1);
			qstr code = this->getStringArg(2);
			DialogManager::addReply(text, code);
		}
	};

	class sequence : public LuaCppFunction
	{
	public:
		sequence() : LuaCppFunction("sequence") { }
		void execute() override
		{
			// With no signature, call checks neither count nor types, so the table is checked
			// here.
			if (lua_type(this->L, 1) != LUA_TTABLE)
			{
				LuaInterface::raiseError(this->L, "dialog.sequence: expected a table of sequence items, got " + this->getArgTypeName(1));
			}
			// Owned here until the manager takes them: an error midway releases what was built.
			DialogManager::ItemList steps;
			// Dropping extra arguments leaves the table at index 1, so the traversal key pushed
			// next is the only thing above it.
			lua_settop(this->L, 1);
			lua_pushnil(this->L);
			// Each lua_next pops the key and pushes the next key and value; makeItem leaves the
			// value on top, and popping it keeps the key for the following step. The steps follow
			// lua_next's traversal order.
			while (lua_next(this->L, 1) != 0)
			{
				steps.push_back(this->makeItem());
				lua_pop(this->L, 1);
			}
			// Ownership passes to the manager only after every entry has become a step.
			DialogManager::sequence(std::move(steps));
		}

	private:
		// The step for the value on top (which stays).
		std::unique_ptr<DialogManager::DialogItem> makeItem()
		{
			lua_State* L = this->L;
			int type = lua_type(L, -1);
			if (type == LUA_TSTRING || type == LUA_TNUMBER)
			{
				// A copy: converting a number in place would confuse the traversal.
				lua_pushvalue(L, -1);
				size_t size = 0;
				const char* data = lua_tolstring(L, -1, &size);
				// Built from the pointer and the length, so a zero byte inside the text is kept.
				qstr text(data, size);
				lua_pop(L, 1);
				if (text == "__END__")
				{
					return std::make_unique<DialogManager::DialogItem_EndSequence>();
				}
				qstr speaker;
				qstr line;
				// With a ":" the text is a spoken line, for example "Guard:Halt" gives speaker
				// "Guard" and line "Halt"; text without one becomes a string to execute.
				if (text.split(":", speaker, line))
				{
					return std::make_unique<DialogManager::DialogItem_Talk>(speaker, line);
				}
				return std::make_unique<DialogManager::DialogItem_ExecuteString>(text);
			}
			if (type == LUA_TFUNCTION)
			{
				// luaL_ref pops the value it stores, so a copy is stored and the traversal's value
				// stays on top.
				lua_pushvalue(L, -1);
				return std::make_unique<DialogManager::DialogItem_Execute>(luaL_ref(L, LUA_REGISTRYINDEX));
			}
			if (type == LUA_TTABLE)
			{
				// The table form is { callback, arg1, arg2, ... }; t[1] is pushed so it can be
				// checked and then stored.
				lua_rawgeti(L, -1, 1);
				if (lua_type(L, -1) != LUA_TFUNCTION)
				{
					LuaInterface::raiseError(L, "Error definining sequence item as table, first indexed item must be the callback function, the rest are parameters");
				}
				auto item = std::make_unique<DialogManager::DialogItem_Execute>(luaL_ref(L, LUA_REGISTRYINDEX));
				// luaL_ref has popped the callback, so the table is on top again at -1. Arguments
				// are read until the first nil, which is popped: { f, 1, "a" } gives two argument
				// references, { f, 1, nil, 3 } only one.
				for (int i = 2;; ++i)
				{
					lua_rawgeti(L, -1, i);
					if (lua_isnil(L, -1))
					{
						lua_pop(L, 1);
						break;
					}
					item->argumentRefs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
				}
				return item;
			}
			LuaInterface::raiseError(L, qsprintf("Invalid sequence element type: '%s'", lua_typename(L, type)));
		}
	};

	class start : public LuaCppFunction
	{
	public:
		start() : LuaCppFunction("start", "s") { }
		void execute() override
		{
			qstr name = this->getStringArg(1);
			qstr path = DialogManager::makePath(name);
			// A name holding a zero byte would name a shorter file than the one checked.
			if (name.find('\0') != qstr::npos || !quarn::File::exists(quarn::Resource::makeFullPath(path), true))
			{
				LuaInterface::raiseError(this->L, "Dialog file '" + showZeros(name) + "' (" + showZeros(path) + ") not found!");
			}
			// The manager gets the name; the path was built only for the existence check.
			DialogManager::start(name);
		}
	};

	class stop : public LuaCppFunction
	{
	public:
		stop() : LuaCppFunction("stop") { }
		void execute() override { DialogManager::stop(); }
	};

	class isActive : public LuaCppFunction
	{
	public:
		isActive() : LuaCppFunction("isActive") { }
		void execute() override
		{
			lua_pushboolean(this->L, DialogManager::isActive());
			// Counting the pushed value makes call report one result.
			++this->resultCount;
		}
	};

	class getNumReplies : public LuaCppFunction
	{
	public:
		getNumReplies() : LuaCppFunction("getNumReplies") { }
		void execute() override
		{
			lua_pushinteger(this->L, DialogManager::getNumReplies());
			++this->resultCount;
		}
	};

	class skipSequence : public LuaCppFunction
	{
	public:
		skipSequence() : LuaCppFunction("skipSequence") { }
		void execute() override
		{
			int count = 0;
			// A call without arguments skips with a count of 0.
			if (lua_gettop(this->L) > 0)
			{
				// The interpreter's checked number read: a number or a numeric string.
				if (!lua_isnumber(this->L, 1))
				{
					LuaInterface::raiseError(this->L, "bad argument #1 to 'skipSequence' (number expected, got " + this->getArgTypeName(1) + ")");
				}
				count = LuaInterface::toClampedInt(lua_tonumber(this->L, 1));
			}
			DialogManager::skipSequence(count);
		}
	};

	class skip : public LuaCppFunction
	{
	public:
		skip() : LuaCppFunction("skip") { }
		void execute() override { DialogManager::performNext(); }
	};

	class chooseReply : public LuaCppFunction
	{
	public:
		chooseReply() : LuaCppFunction("chooseReply", "n") { }
		// The "n" signature has already made call check for exactly one number, so it is read
		// without a further check.
		void execute() override { DialogManager::chooseReply(LuaInterface::toClampedInt(lua_tonumber(this->L, 1))); }
	};

	void registerFunctions()
	{
		// The prefix is set only around these registrations, so later ones elsewhere don't get
		// "dialog." in front.
		LuaInterface::registrationPrefix = "dialog.";
		LuaCppFunction::registerEntry<reply>("reply");
		LuaCppFunction::registerEntry<sequence>("sequence");
		LuaCppFunction::registerEntry<start>("start");
		LuaCppFunction::registerEntry<stop>("stop");
		LuaCppFunction::registerEntry<isActive>("isActive");
		LuaCppFunction::registerEntry<getNumReplies>("getNumReplies");
		LuaCppFunction::registerEntry<skipSequence>("skipSequence");
		LuaCppFunction::registerEntry<skip>("skip");
		LuaCppFunction::registerEntry<chooseReply>("chooseReply");
		LuaInterface::registrationPrefix = "";
	}
}
