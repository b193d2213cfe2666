/*
 * Fills the sys table for scripts: file and resource queries, texture settings, fullscreen and
 * focus of the window, modal message boxes whose buttons run Lua code, opening links, loading
 * LuaSocket when asked, and a read-only sys.info. Entries raise a script error on arguments they
 * cannot use. A message box pauses the session while shown and restores the earlier pause state
 * after the chosen code has run; the pressed button comes back through a file-level variable.
 * registerFunctions needs the Lua state to exist: it registers the functions, then builds sys.info
 * from two helper entries and removes those entries again.
 */
#include "lua/LuaSys.h"

#include <dlfcn.h>

#include <map>
#include <memory>

#include <lua.hpp>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <sorn/Url.h>
#include <tovan/MessageBox.h>
#include <tovan/RenderSystem.h>
#include <tovan/SystemInfo.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/tovanuiMain.h>

#include "Session.h"
#include "lua/LuaArgumentCheck.h"
#include "lua/LuaCallbackEvent.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_sys
{
	// The LuaSocket core module of the system's Lua 5.1 package, opened when a script first
	// asks for it rather than loaded with every start; null, with the reason, when it cannot be.
	static lua_CFunction openLuaSocketLibrary(qstr& why)
	{
		static const char* const file = "liblua5.1-socket.so.2";
		// RTLD_NOW resolves every symbol at once, so a missing one fails here rather than on first
		// use; RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
		void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
		// With no library there is no symbol to look up, and dlerror then reports the dlopen
		// failure instead.
		void* entry = (library != nullptr ? dlsym(library, "luaopen_socket_core") : nullptr);
		if (entry == nullptr)
		{
			// dlerror can return null, which gets a fixed reason in its place.
			const char* reason = dlerror();
			why = qstr("the LuaSocket library '") + file + "' cannot be used: " + (reason != nullptr ? reason : "unknown reason");
		}
		// A null entry becomes a null function, which the caller tests.
		return reinterpret_cast<lua_CFunction>(entry);
	}

	// Lua's string check (numbers pass), raised the safe way.
	static qstr checkString(lua_State* L, int index)
	{
		if (!lua_isstring(L, index))
		{
			LuaInterface::raiseTypeError(L, index, "string");
		}
		size_t size = 0;
		// Taking the length keeps embedded zero bytes that a C-string copy would cut off.
		const char* text = lua_tolstring(L, index, &size);
		return qstr(text, size);
	}

	static int listdir(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sys.listdir", "s");
		// The entries fill a sequence 1..n in the order qrdir::entries returns them.
		qarray<qstr> names = qrdir::entries(LuaInterface::toString(L, 1));
		lua_createtable(L, (int)names.size(), 0);
		for (size_t i = 0; i < names.size(); ++i)
		{
			LuaInterface::pushString(L, names[(int)i]);
			lua_rawseti(L, -2, (int)i + 1);
		}
		return 1;
	}

	static int resourceExists(lua_State* L)
	{
		qstr name = checkString(L, 1);
		// A file at the resource's full path is tried first; failing that, the name is tried as a
		// directory.
		lua_pushboolean(L, quarn::File::exists(quarn::Resource::makeFullPath(name), true) || qrdir::exists(name, true));
		return 1;
	}

	static int setTextureExtensions(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sys.setTextureExtensions", "s");
		Session::setTextureExtensions(LuaInterface::toString(L, 1));
		return 0;
	}

	// What it should answer is not settled: it checks its argument and gives nothing.
	static int getTextureExtensions(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sys.getTextureExtensions", "s");
		return 0;
	}

	static int setTextureIdleUnloadTime(lua_State* L)
	{
		// checkNumber raises on an argument that is not a number.
		float seconds = (float)LuaInterface::checkNumber(L, 1);
		qlog::write("scripting", qsprintf("Setting idle texture unload time to: %.1f seconds", seconds), 4);
		tovanui::setTextureIdleUnloadTime(seconds);
		return 0;
	}

	static int isFullscreen(lua_State* L)
	{
		lua_pushboolean(L, tovan::window != nullptr && tovan::window->isFullscreen());
		return 1;
	}

	static int setFullscreen(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sys.setFullscreen", "b");
		bool on = lua_toboolean(L, 1);
		// The mode changes only when it differs from the current one; without a window the call
		// does nothing.
		if (tovan::window != nullptr && tovan::window->isFullscreen() != on)
		{
			tovan::window->setFullscreen(on);
		}
		return 0;
	}

	// ---- Message boxes ----

	typedef std::map<qstr, std::unique_ptr<LuaInterface::LuaCallbackEvent>> Callbacks;

	// The button that closed the last box; the framework's callback carries no context, and
	// a box is modal, so one value serves every box, nested ones included.
	static int chosenButton = 0;

	static void onButton(tovan::MessageBoxButton button)
	{
		chosenButton = (int)button;
	}

	static const char* buttonName(int button)
	{
		switch (button)
		{
		case tovan::OK:
			return "ok";
		case tovan::CANCEL:
			return "cancel";
		case tovan::YES:
			return "yes";
		case tovan::NO:
			return "no";
		default:
			// 0, the value before any button is pressed, also gives the empty name.
			return "";
		}
	}

	static int buttonOf(const qstr& name)
	{
		// The inverse of buttonName: a name that is not one of the four buttons gives 0.
		for (int button : { tovan::OK, tovan::CANCEL, tovan::YES, tovan::NO })
		{
			if (name == buttonName(button))
			{
				return button;
			}
		}
		return 0;
	}

	// The key of the entry lua_next left at the top (under its value) as text, converted on
	// a copy so the walk goes on.
	static qstr keyText(lua_State* L)
	{
		lua_pushvalue(L, -2);
		qstr text = LuaInterface::toString(L, lua_gettop(L));
		lua_pop(L, 1);
		return text;
	}

	static int messageBox(lua_State* L)
	{
		LuaInterface::checkArgCountRange(L, 3, 4, "sys.messageBox", "sstt");
		qstr title = LuaInterface::toString(L, 1);
		qstr text = LuaInterface::toString(L, 2);
		if (!lua_istable(L, 3))
		{
			LuaInterface::raiseTypeError(L, 3, "table");
		}
		// This box's own callbacks: code run by a button may show another box, and an error
		// midway leaves nothing behind for the next one.
		Callbacks callbacks;
		int eventCount = 0;
		lua_pushnil(L);
		// Every key is kept with its code, including keys that are no button name, and each is
		// counted for the title check below.
		while (lua_next(L, 3) != 0)
		{
			qstr name = keyText(L);
			qstr code = LuaInterface::toString(L, lua_gettop(L));
			lua_pop(L, 1);
			callbacks[name] = std::make_unique<LuaInterface::LuaCallbackEvent>(code, nullptr);
			++eventCount;
		}

		int buttons = 0;
		// yes and no together win over ok: a table with ok, yes and no shows Yes and No, and its
		// ok code never runs.
		if (callbacks.count("yes") > 0 && callbacks.count("no") > 0)
		{
			buttons = tovan::YES | tovan::NO;
		}
		else if (callbacks.count("ok") > 0)
		{
			buttons = tovan::OK;
		}
		else
		{
			LuaInterface::raiseError(L, "sys.messageBox(): invalid button configuration, allowed combinations are: yes-no-cancel, yes-no, ok-cancel, ok");
		}
		// cancel joins either set.
		if (callbacks.count("cancel") > 0)
		{
			buttons |= tovan::CANCEL;
		}

		qmap<tovan::MessageBoxButton, qstr> titles;
		titles[tovan::OK] = "OK";
		titles[tovan::CANCEL] = "Cancel";
		titles[tovan::YES] = "Yes";
		titles[tovan::NO] = "No";
		// A fourth argument is read only when it is a table; otherwise the default titles stay.
		if (lua_gettop(L) >= 4 && lua_istable(L, 4))
		{
			int titleCount = 0;
			lua_pushnil(L);
			while (lua_next(L, 4) != 0)
			{
				qstr name = keyText(L);
				if (callbacks.count(name) == 0)
				{
					LuaInterface::raiseError(L, "sys.messageBox(): invalid button title given: '" + name + "', button not defined in event table.");
				}
				qstr buttonTitle = LuaInterface::toString(L, lua_gettop(L));
				lua_pop(L, 1);
				// A key that has an event but is no known button passes the check above yet
				// changes no title.
				int button = buttonOf(name);
				if (button != 0)
				{
					titles[(tovan::MessageBoxButton)button] = buttonTitle;
				}
				++titleCount;
			}
			// Both tables must cover the same buttons: events yes, no and cancel with a title for
			// yes only give 1 against 3 and raise.
			if (titleCount != eventCount)
			{
				LuaInterface::raiseError(L, "sys.messageBox(): event table and title table must have the same number of elements.");
			}
		}

		// Remembered so that a box shown while already paused leaves the session paused
		// afterwards.
		bool pausedBefore = Session::isPaused();
		if (!pausedBefore)
		{
			Session::setPaused(true);
		}
		// Reset so that a box closed without a reported button looks up the empty name.
		chosenButton = 0;
		// A signal amid play closes the game as it does without the box, and the close saves.
		tovan::showPlatformMessageBox(title, text, (tovan::MessageBoxButton)buttons, tovan::SIGNALS_CLOSE_WINDOW, &onButton, titles);
		// The chosen code is taken out before it runs; the rest go now.
		std::unique_ptr<LuaInterface::LuaCallbackEvent> chosen;
		auto it = callbacks.find(buttonName(chosenButton));
		if (it != callbacks.end())
		{
			chosen = std::move(it->second);
		}
		// The codes not chosen are destroyed before the chosen one runs, so a box opened by that
		// code starts with none of them.
		callbacks.clear();
		try
		{
			if (chosen != nullptr)
			{
				chosen->execute(nullptr);
			}
		}
		catch (...)
		{
			// Unpauses only if this box did the pausing and the session is still paused, then
			// passes the error on.
			if (!pausedBefore && Session::isPaused())
			{
				Session::setPaused(false);
			}
			throw;
		}
		if (!pausedBefore && Session::isPaused())
		{
			Session::setPaused(false);
		}
		return 0;
	}

	static int cleanMemory(lua_State*)
	{
		qlog::write("scripting", "executing manual cleanMemory()", 4);
		::cleanMemory();
		return 0;
	}

	static int isWindowFocused(lua_State* L)
	{
		lua_pushboolean(L, tovan::window != nullptr && tovan::window->isFocused());
		return 1;
	}

	// Only what the desktop opener takes as a web or mail address goes out (see sorn::openUrl).
	static int openUrl(lua_State* L)
	{
		sorn::openUrl(sorn::trimUrl(checkString(L, 1)));
		return 0;
	}

	static int readFile(lua_State* L)
	{
		qstr name = checkString(L, 1);
		qstr text;
		// The resource path is tried before the plain path, so a name present in both reads the
		// resource.
		if (quarn::File::exists(quarn::Resource::makeFullPath(name), true))
		{
			text = quarn::Resource::read(name);
		}
		else if (quarn::File::exists(name, true))
		{
			text = quarn::File::read(name);
		}
		else
		{
			LuaInterface::raiseError(L, "sys.readFile(): unable to open file '" + name + "', file not found.");
		}
		LuaInterface::pushString(L, text);
		return 1;
	}

	static int initLuaSocket(lua_State* L)
	{
		// An existing socket table means the module is already open, so later calls load nothing.
		lua_getglobal(L, "socket");
		bool open = lua_istable(L, -1);
		lua_pop(L, 1);
		if (open)
		{
			return 0;
		}
		qlog::write("kelm", "initializing luasocket", 4);
		qstr why;
		lua_CFunction openSocket = openLuaSocketLibrary(why);
		if (openSocket == nullptr)
		{
			LuaInterface::raiseError(L, "sys.initLuaSocket(): " + why);
		}
		lua_pushcfunction(L, openSocket);
		// Protected call, so an error from the module's opener is caught; its message is popped
		// before the script error is raised.
		if (lua_pcall(L, 0, 1, 0) != 0)
		{
			qstr message = LuaInterface::getErrorText(L);
			lua_pop(L, 1);
			LuaInterface::raiseError(L, "sys.initLuaSocket(): " + message);
		}
		// The module gives its table back rather than setting the global: set both the global
		// and the loaded module, so that require("socket") finds its core too.
		lua_getglobal(L, "package");
		if (lua_istable(L, -1))
		{
			lua_getfield(L, -1, "loaded");
			if (lua_istable(L, -1))
			{
				// Stack here holds the module, package and package.loaded, so -3 is the module
				// table.
				lua_pushvalue(L, -3);
				lua_setfield(L, -2, "socket.core");
			}
			lua_pop(L, 1);
		}
		// Pops package, or the nil in its place, leaving the module table on top for the global.
		lua_pop(L, 1);
		lua_setglobal(L, "socket");
		return 0;
	}

	// ---- sys.info ----

	static void pushPair(lua_State* L, float x, float y)
	{
		// Builds a table with x and y fields from the two numbers.
		lua_createtable(L, 0, 2);
		lua_pushnumber(L, x);
		lua_setfield(L, -2, "x");
		lua_pushnumber(L, y);
		lua_setfield(L, -2, "y");
	}

	static const char* inputModeName()
	{
		if (tovan::window == nullptr)
		{
			return "unknown";
		}
		switch (tovan::window->getInputMode())
		{
		case tovan::Window::MOUSE:
			return "mouse";
		case tovan::Window::TOUCH:
			return "touch";
		default:
			return "unknown";
		}
	}

	static int infoIndex(lua_State* L)
	{
		// __index receives the table and the key, so the key is argument 2.
		qstr key = LuaInterface::toString(L, 2);
		// Queried on every read; nothing is cached between accesses.
		tovan::SystemInfo info = tovan::getSystemInfo();
		if (key == "name")
		{
			LuaInterface::pushString(L, info.name);
		}
		else if (key == "osVersion")
		{
			lua_pushnumber(L, info.osVersion);
		}
		else if (key == "arch")
		{
			LuaInterface::pushString(L, info.cpuArch);
		}
		else if (key == "cpuCores")
		{
			lua_pushinteger(L, info.cpuCores);
		}
		else if (key == "ram")
		{
			lua_pushinteger(L, info.ram);
		}
		else if (key == "maxTextureSize")
		{
			// 0 when no render system exists.
			lua_pushinteger(L, tovan::renderSystem != nullptr ? tovan::renderSystem->getCaps().maxTextureSize : 0);
		}
		else if (key == "displayDpi")
		{
			lua_pushinteger(L, (int)info.displayDpi);
		}
		else if (key == "locale")
		{
			LuaInterface::pushString(L, info.locale);
		}
		else if (key == "localeVariant")
		{
			LuaInterface::pushString(L, info.localeVariant);
		}
		else if (key == "appId")
		{
			LuaInterface::pushString(L, tovan::getPackageName());
		}
		else if (key == "inputMode")
		{
			lua_pushstring(L, inputModeName());
		}
		else if (key == "displayResolution")
		{
			pushPair(L, info.displayResolution.x, info.displayResolution.y);
		}
		else if (key == "windowResolution")
		{
			bool window = (tovan::window != nullptr);
			// Both dimensions read 0 when no window exists.
			pushPair(L, window ? (float)tovan::window->getWidth() : 0.0f, window ? (float)tovan::window->getHeight() : 0.0f);
		}
		else if (key == "platform")
		{
			lua_pushstring(L, "linux");
		}
		else
		{
			// An unknown key raises rather than giving nil.
			LuaInterface::raiseError(L, "Invalid sys.info param: " + key);
		}
		return 1;
	}

	static int infoNewIndex(lua_State* L)
	{
		// Any assignment to a field of sys.info raises.
		LuaInterface::raiseError(L, "Setting properties to sys.info is not allowed!");
	}
}

namespace lua_sys
{
	void registerFunctions()
	{
		lua_State* L = LuaInterface::luaState;
		LuaInterface::registerAll(L, "sys.", {
			{ "listdir", &listdir },
			{ "resourceExists", &resourceExists },
			{ "setTextureExtensions", &setTextureExtensions },
			{ "getTextureExtensions", &getTextureExtensions },
			{ "setTextureIdleUnloadTime", &setTextureIdleUnloadTime },
			{ "isFullscreen", &isFullscreen },
			{ "setFullscreen", &setFullscreen },
			{ "messageBox", &messageBox },
			{ "cleanMemory", &cleanMemory },
			{ "isWindowFocused", &isWindowFocused },
			{ "openUrl", &openUrl },
			{ "readFile", &readFile },
			{ "initLuaSocket", &initLuaSocket },
			{ "_info_index", &infoIndex },
			{ "_info_newindex", &infoNewIndex },
		});
		// The metatable keeps its own references to the two helpers, so sys.info keeps working
		// after they are removed from sys and scripts can no longer call them directly.
		LuaInterface::execute(L, "sys.info = {}; setmetatable(sys.info, {__index = sys._info_index, __newindex = sys._info_newindex}); "
			"sys._info_index = nil; sys._info_newindex = nil");
	}
}
