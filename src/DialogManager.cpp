#include "DialogManager.h"

#include <quarn/exception.h>

#include "Session.h"
#include "lua/LuaCallbackEvent.h"
#include "lua/LuaInterface.h"
#include "ui/UI.h"

namespace DialogManager
{
	bool active = false;
	qarray<Reply> replies;
	qdeque<std::unique_ptr<DialogItem>> items;
	float stepDelay = 0.0f;
	bool skipping = false;

	// Steps one skip may perform: a main() that queues a new sequence every time would
	// otherwise keep the skip going for ever.
	static const int skipBudget = 10000;
	// main() calls open inside one another: a main() that sets an empty sequence has its end
	// performed at once, which calls main() again.
	static const int mainDepthLimit = 32;
	static int mainDepth = 0;

	// ---- The interface's hooks; without an interface object the dialog runs unseen ----

	static void startHook()
	{
		if (UI::instance != nullptr)
		{
			UI::instance->startDialog();
		}
	}

	static void endHook()
	{
		if (UI::instance != nullptr)
		{
			UI::instance->endDialog();
		}
	}

	// A failure of the dialog's own scripts: the dialog ends (the interface is told), then
	// the error is shown.
	static void fail(const qstr& message)
	{
		stop();
		LuaInterface::showScriptingError(message);
	}

	// Sets the global without metamethods, so a script's guard on _G cannot raise here.
	static void setDialogTable(lua_State* L, bool fresh)
	{
		lua_pushstring(L, "_dlg");
		if (!fresh)
		{
			lua_pushnil(L);
			lua_rawset(L, LUA_GLOBALSINDEX);
			return;
		}
		lua_newtable(L);
		lua_pushstring(L, "_sequence");
		lua_newtable(L);
		lua_rawset(L, -3);
		// Reads fall through to the globals, while the script's own globals land in _dlg.
		lua_newtable(L);
		lua_pushstring(L, "__index");
		lua_pushvalue(L, LUA_GLOBALSINDEX);
		lua_rawset(L, -3);
		lua_setmetatable(L, -2);
		lua_rawset(L, LUA_GLOBALSINDEX);
	}

	static void runInDialog(const qstr& code, const qstr& chunkName = qstr())
	{
		LuaInterface::execute(LuaInterface::luaState, code, "_dlg", chunkName);
	}

	// Takes the first step out, mirrors the queue, performs the step and deletes it.
	static void performFirst()
	{
		std::unique_ptr<DialogItem> item = popItem();
		syncSequence();
		item->perform();
	}

	// ---- Steps ----

	DialogItem::~DialogItem()
	{
		if (this->textRef != LUA_NOREF && LuaInterface::luaState != nullptr)
		{
			luaL_unref(LuaInterface::luaState, LUA_REGISTRYINDEX, this->textRef);
		}
	}

	void DialogItem::pushKeptText(lua_State* L)
	{
		if (this->textRef == LUA_NOREF)
		{
			this->pushText(L);
			lua_pushvalue(L, -1);
			this->textRef = luaL_ref(L, LUA_REGISTRYINDEX);
			return;
		}
		lua_rawgeti(L, LUA_REGISTRYINDEX, this->textRef);
	}

	void DialogItem_Talk::perform()
	{
		if (skipping)
		{
			return;
		}
		float seconds = (UI::instance != nullptr ? UI::instance->displayDialog(this->speaker, this->text) : 10000.0f);
		// No time of its own: the line waits until it is skipped.
		stepDelay = (seconds <= 0.0f ? 1e9f : seconds);
	}

	void DialogItem_Talk::pushText(lua_State* L)
	{
		LuaInterface::pushString(L, this->speaker + ":" + this->text);
	}

	void DialogItem_ExecuteString::perform()
	{
		try
		{
			runInDialog(this->code);
		}
		catch (const quarn::exception& e)
		{
			fail(e.getMessage());
		}
	}

	void DialogItem_ExecuteString::pushText(lua_State* L)
	{
		LuaInterface::pushString(L, this->code);
	}

	DialogItem_Execute::~DialogItem_Execute()
	{
		LuaInterface::releaseReferences(this->functionRef, this->argumentRefs);
	}

	void DialogItem_Execute::perform()
	{
		qstr failure;
		if (LuaInterface::luaState != nullptr && !LuaInterface::callReferences(LuaInterface::luaState, this->functionRef, this->argumentRefs, failure))
		{
			LuaInterface::showScriptingError(_LuaError(failure, "DialogItem_Execute", __FILE__, __LINE__).getMessage());
		}
	}

	void DialogItem_Execute::pushText(lua_State* L)
	{
		LuaInterface::pushString(L, "<function_call>");
	}

	void DialogItem_EndSequence::perform()
	{
		clearItems();
		callMain();
	}

	void DialogItem_EndSequence::pushText(lua_State* L)
	{
		LuaInterface::pushString(L, "__END__");
	}

	// ---- The manager ----

	qstr makePath(const qstr& name)
	{
		return "data/chapters/" + Session::getActiveChapterName() + "/dialogs/" + name + ".dlg";
	}

	void start(const qstr& name)
	{
		if (active)
		{
			return;
		}
		if (Session::activeScene == nullptr)
		{
			throw quarn::exception("DialogManager::start: can't start dialog '" + name + "', no scene is active", __FILE__, __LINE__);
		}
		lua_State* L = LuaInterface::luaState;
		setDialogTable(L, true);
		startHook();
		active = true;
		qstr path = makePath(name);
		try
		{
			qstr code = LuaInterface::readFile(path);
			runInDialog(code, path);
		}
		catch (const quarn::exception& e)
		{
			fail(e.getMessage());
			return;
		}
		callMain();
	}

	void stop()
	{
		if (!active)
		{
			return;
		}
		if (LuaInterface::luaState != nullptr)
		{
			setDialogTable(LuaInterface::luaState, false);
		}
		replies.clear();
		clearItems();
		syncSequence();
		// Inactive before the hook runs, so a hook that stops again finds nothing to do.
		active = false;
		endHook();
	}

	void callMain()
	{
		if (mainDepth >= mainDepthLimit)
		{
			fail(qsprintf("DialogManager: main() was called %d times within itself, its sequences end without a step", mainDepth));
			return;
		}
		stepDelay = 0.0f;
		++mainDepth;
		int called = 0;
		try
		{
			// Called, not compiled: main() runs at the end of every sequence.
			called = LuaInterface::callNamed(LuaInterface::luaState, "_dlg", "main", false, 0, 0,
				[] { return LuaInterface::makeContextText("main()", ""); });
		}
		catch (const quarn::exception& e)
		{
			--mainDepth;
			fail(e.getMessage());
			return;
		}
		--mainDepth;
		if (called < 0)
		{
			fail(_LuaError("DialogManager: the dialog defines no function main()", LuaInterface::makeContextText("main()", ""), __FILE__, __LINE__).getMessage());
			return;
		}
		if (replies.empty() && items.empty() && active)
		{
			stop();
			throw quarn::exception("DialogManager: main function should either set replies, set a sequence or end the Dialog", __FILE__, __LINE__);
		}
		if (!replies.empty() && UI::instance != nullptr)
		{
			qarray<qstr> texts;
			for (const Reply& reply : replies)
			{
				texts.push_back(reply.text);
			}
			UI::instance->displayDialogReplies(texts);
		}
	}

	void addReply(const qstr& text, const qstr& call)
	{
		if (!active)
		{
			throw quarn::exception("DialogManager::addReply: unable to add reply, dialog manager isn't active!", __FILE__, __LINE__);
		}
		if (!items.empty())
		{
			throw quarn::exception("DialogManager::addReply: can't add reply, a sequence has already been set", __FILE__, __LINE__);
		}
		replies.push_back(Reply{ text, call });
	}

	void sequence(ItemList steps)
	{
		if (!active)
		{
			throw quarn::exception("DialogManager::sequence: can't execute sequence, dialog manager isn't active!", __FILE__, __LINE__);
		}
		if (!items.empty())
		{
			throw quarn::exception("DialogManager::sequence: can't execute sequence, another sequence is already running", __FILE__, __LINE__);
		}
		if (!replies.empty())
		{
			throw quarn::exception("DialogManager::sequence: can't execute sequence, one or more replies already set", __FILE__, __LINE__);
		}
		for (std::unique_ptr<DialogItem>& step : steps)
		{
			items.push_back(std::move(step));
		}
		items.push_back(std::make_unique<DialogItem_EndSequence>());
		syncSequence();
		stepDelay = -0.01f;
		update(0.0f);
	}

	void chooseReply(int index)
	{
		if (index < 0 || index >= (int)replies.size())
		{
			throw quarn::exception("DialogManager's reply index out of range", __FILE__, __LINE__);
		}
		qstr call = replies[index].call;
		replies.clear();
		clearItems();
		syncSequence();
		try
		{
			runInDialog(call);
		}
		catch (const quarn::exception& e)
		{
			fail(e.getMessage());
			return;
		}
		if (active && replies.empty() && items.empty())
		{
			callMain();
		}
	}

	static int countLines()
	{
		int lines = 0;
		for (const std::unique_ptr<DialogItem>& item : items)
		{
			if (dynamic_cast<DialogItem_Talk*>(item.get()) != nullptr)
			{
				++lines;
			}
		}
		return lines;
	}

	void skipSequence(int count)
	{
		// Restored however the steps end, also for a skip inside a skip.
		struct Skipping
		{
			bool outer;
			~Skipping() { skipping = this->outer; }
		} restore = { skipping };
		skipping = true;
		int performed = 0;
		while (!items.empty())
		{
			if (performed == skipBudget)
			{
				fail(qsprintf("DialogManager::skipSequence: %d steps skipped and main() keeps setting sequences; dialog stopped", skipBudget));
				return;
			}
			stepDelay = -0.01f;
			performFirst();
			++performed;
			if (count > 0 && countLines() < count)
			{
				break;
			}
		}
	}

	void update(float seconds)
	{
		if (items.empty())
		{
			return;
		}
		if (stepDelay > 0.0f)
		{
			stepDelay -= seconds;
			return;
		}
		performFirst();
	}

	void performNext()
	{
		if (items.empty())
		{
			return;
		}
		stepDelay = -0.01f;
		performFirst();
	}

	void clearItems()
	{
		// Moved out first: a step's release never finds itself in a half-cleared queue.
		qdeque<std::unique_ptr<DialogItem>> old;
		old.swap(items);
		old.clear();
	}

	std::unique_ptr<DialogItem> popItem()
	{
		if (items.empty())
		{
			throw quarn::_container_index_error(0, __FILE__, __LINE__);
		}
		std::unique_ptr<DialogItem> item = std::move(items.front());
		items.pop_front();
		return item;
	}

	void syncSequence()
	{
		lua_State* L = LuaInterface::luaState;
		if (L == nullptr)
		{
			return;
		}
		lua_pushstring(L, "_dlg");
		lua_rawget(L, LUA_GLOBALSINDEX);
		if (lua_istable(L, -1))
		{
			lua_pushstring(L, "_sequence");
			lua_createtable(L, (int)items.size(), 0);
			int index = 1;
			for (const std::unique_ptr<DialogItem>& item : items)
			{
				item->pushKeptText(L);
				lua_rawseti(L, -2, index++);
			}
			lua_rawset(L, -3);
		}
		lua_pop(L, 1);
	}

	bool isActive()
	{
		return active;
	}

	int getNumReplies()
	{
		return (int)replies.size();
	}
}
