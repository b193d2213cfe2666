/*
 * Keeps the held items as one comma-joined text in the system variable "items" and splits it again
 * on each read, so every change rewrites the whole text. A name is checked for its characters and
 * for the interface dataset's "items/<name>" image before it enters the list or the selection.
 * Changes are reported to UI::instance when one exists, and the selection itself is held there.
 * Script hooks are looked up by name in the Lua state and called through LuaInterface::callNamed;
 * their failures are shown or logged here rather than passed to the caller.
 */
#include "Inventory.h"

#include <cstdio>

#include <quarn/qlog.h>
#include <tovanui/Dataset.h>

#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "ui/UI.h"

_ItemImageError::_ItemImageError(const qstr& name, const char* sourceFile, int line) :
	tovanui::_GenericException("_ItemImageError: item image '" + name + "' not found!", "ItemImageError", sourceFile, line), name(name)
{
}

_ItemNameError::_ItemNameError(const qstr& name, const char* sourceFile, int line) :
	tovanui::_GenericException("Item name '" + name + "' refused: an item name holds only letters, digits and '_'", "ItemNameError",
		sourceFile, line)
{
}

namespace Inventory
{
	static Variable& itemsVariable()
	{
		return VariableDictionary::system().get("items");
	}

	static void setItemsText(const qstr& text)
	{
		itemsVariable().set(text, false);
	}

	static qarray<qstr> splitItems(const qstr& text)
	{
		// Empty text is handled before splitting, so it always gives an empty list.
		return (text.empty() ? qarray<qstr>() : text.split(','));
	}

	// A script failure of a hook: on the error screen, or logged before the interface exists.
	static void showScriptFailure(const quarn::exception& e)
	{
		if (UI::instance != nullptr)
		{
			UI::instance->showScriptingError(e.getMessage());
		}
		else
		{
			qlog::write("scripting", e.getMessage(), 3);
		}
	}

	// Calls the global hook with no arguments; false when it holds nil.
	static bool callHook(const qstr& hook, bool functionsOnly)
	{
		lua_State* L = LuaInterface::luaState;
		if (L == nullptr)
		{
			return false;
		}
		// The call takes no arguments and keeps no results; the lambda supplies the text
		// "<hook>()" that describes this call.
		int results = LuaInterface::callNamed(L, "", hook.c_str(), functionsOnly, 0, 0,
			[&hook] { return LuaInterface::makeContextText(hook + "()", ""); });
		return results >= 0;
	}

	static bool isHookFunction(const qstr& hook)
	{
		// Without a Lua state no hook exists.
		return LuaInterface::luaState != nullptr && LuaInterface::isFunction(LuaInterface::luaState, hook);
	}

	bool isNameAllowed(const qstr& name)
	{
		if (name.empty())
		{
			return false;
		}
		for (char c : name)
		{
			// Only ASCII letters, digits and '_' pass, so "key-1" is refused at '-', and a ',' can
			// never split one name into two.
			bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
			if (!allowed)
			{
				return false;
			}
		}
		return true;
	}

	void checkName(const qstr& name)
	{
		if (!isNameAllowed(name))
		{
			throw _ItemNameError(name, __FILE__, __LINE__);
		}
	}

	bool isItemValid(const qstr& name)
	{
		// Without an interface or its dataset no item is valid, so items cannot be added or
		// counted before the interface exists.
		return UI::instance != nullptr && UI::instance->getDataset() != nullptr && UI::instance->getDataset()->hasImage("items/" + name);
	}

	bool hasItem(const qstr& name)
	{
		if (!isItemValid(name))
		{
			return false;
		}
		return getItems().contains(name);
	}

	qarray<qstr> getItems()
	{
		return splitItems(itemsVariable().getValue());
	}

	int getItemCount(const qstr& name)
	{
		if (!isItemValid(name))
		{
			throw _ItemImageError(name, __FILE__, __LINE__);
		}
		int count = 0;
		// Counts by equality: with "key,coin,key", the count for "key" is 2.
		for (const qstr& item : getItems())
		{
			count += (item == name ? 1 : 0);
		}
		return count;
	}

	void addItem(const qstr& name)
	{
		checkName(name);
		if (!isItemValid(name))
		{
			throw _ItemImageError(name, __FILE__, __LINE__);
		}
		qlog::write("kelm", "Inventory: adding item " + name, 4);
		qstr text = itemsVariable().getValue();
		// No leading comma on an empty list: adding "key" to "" gives "key", and adding it to
		// "coin" gives "coin,key".
		setItemsText(text.empty() ? name : text + "," + name);
		if (UI::instance != nullptr)
		{
			// The interface is told only after the variable already holds the new text.
			UI::instance->onItemAdded(name);
		}
	}

	void removeItem(const qstr& name)
	{
		if (!hasItem(name))
		{
			return;
		}
		// Deselects only when the last copy goes: with "key,key" and key selected, removing one
		// keeps the selection.
		if (getSelectedItem() == name && getItemCount(name) == 1)
		{
			selectItem("");
		}
		qarray<qstr> parts = getItems();
		// Searches from the end so that the last appearance goes: "key,coin,key" becomes
		// "key,coin".
		for (int i = (int)parts.size() - 1; i >= 0; --i)
		{
			if (parts[i] != name)
			{
				continue;
			}
			parts.erase(parts.begin() + i);
			setItemsText(parts.joined(","));
			qlog::write("kelm", "Inventory: removed item " + name, 4);
			if (UI::instance != nullptr)
			{
				UI::instance->onItemRemoved(name);
			}
			// Returns after the first match, so exactly one copy is removed.
			return;
		}
	}

	void clear()
	{
		qlog::write("kelm", "Inventory: cleared all items", 4);
		if (UI::instance != nullptr)
		{
			// Deselects through the interface directly, then empties the text without an
			// onItemRemoved call for each item.
			UI::instance->selectItem("");
		}
		setItemsText("");
	}

	void selectItem(const qstr& name)
	{
		// The empty name skips both checks and goes straight to the interface as a deselection.
		if (!name.empty())
		{
			checkName(name);
			if (!isItemValid(name))
			{
				throw _ItemImageError(name, __FILE__, __LINE__);
			}
		}
		if (UI::instance != nullptr)
		{
			UI::instance->selectItem(name);
		}
	}

	qstr getSelectedItem()
	{
		return (UI::instance != nullptr ? UI::instance->getSelectedItem() : qstr());
	}

	bool hasUseHandler(const qstr& name)
	{
		return isNameAllowed(name) && isHookFunction("inv_use_item_" + name);
	}

	void useItem(const qstr& name)
	{
		if (!isNameAllowed(name))
		{
			return;
		}
		// Passing false for functionsOnly lets callNamed be given a hook that is not a function.
		try
		{
			// A hook holding nil is no hook; any other value is called and may fail.
			callHook("inv_use_item_" + name, false);
		}
		catch (const quarn::exception& e)
		{
			showScriptFailure(e);
		}
	}

	void combineItems(const qstr& first, const qstr& second)
	{
		try
		{
			// A refused name finds no hook and falls through to the failed use below.
			if (isNameAllowed(first) && isNameAllowed(second))
			{
				qstr forward = "inv_combine_" + first + "_and_" + second;
				qstr backward = "inv_combine_" + second + "_and_" + first;
				// The forward order wins when both hooks exist: combining (key, door) runs
				// inv_combine_key_and_door and never its mirror.
				if (isHookFunction(forward))
				{
					callHook(forward, true);
					return;
				}
				if (isHookFunction(backward))
				{
					callHook(backward, true);
					return;
				}
			}
			// With no hook for the pair, the interface reports a failed use of the first item.
			if (UI::instance != nullptr)
			{
				UI::instance->onUseItemFail(first);
			}
		}
		catch (const quarn::exception& e)
		{
			showScriptFailure(e);
		}
	}

	int getCountFromHook(const qstr& name)
	{
		qstr hook = "item_" + name + "_count";
		if (!isNameAllowed(name) || !isHookFunction(hook))
		{
			return 1;
		}
		lua_State* L = LuaInterface::luaState;
		try
		{
			// The stack top is saved and restored below, so no result stays on the stack, whatever
			// the hook returned.
			int top = lua_gettop(L);
			int count = LuaInterface::callNamed(L, "", hook.c_str(), true, 0, LUA_MULTRET,
				[&hook] { return LuaInterface::makeContextText("return " + hook + "()", ""); });
			// The value is read before lua_settop drops it.
			qstr text = (count == 1 ? LuaInterface::valueToString(L, -1) : qstr());
			lua_settop(L, top);
			if (count != 1)
			{
				return 1;
			}
			int total = 0;
			// sscanf reads a leading integer: "3 keys" gives 3, "2.7" gives 2, and "many" gives 0.
			if (sscanf(text.c_str(), "%d", &total) != 1)
			{
				total = 0;
			}
			return total;
		}
		catch (const quarn::exception& e)
		{
			// A failing count hook is only logged, not shown on the error screen, and the count
			// falls back to 1.
			qstr message = "Error executing " + hook + "(): " + e.getMessage();
			if (UI::instance != nullptr)
			{
				UI::instance->log(message);
			}
			else
			{
				qlog::write("ui", message, 4);
			}
			return 1;
		}
	}
}
