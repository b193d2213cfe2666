// The kelm table: the engine-wide services that belong to no object: logging, the cursor,
// ending the program, pause, the GUI localization, the debug switches, the loading screen,
// delayed calls on the interface's root and the engine version. Registered first, so every
// other table and script can rely on it.
#include <quarn/qlog.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>

#include "lua/LuaCppFunction.h"
#include "lua/LuaInterface.h"
#include "lua/LuaScene.h"
#include "lua/LuaStringLiteral.h"
#include "lua/ScriptApi.h"
#include "Session.h"
#include "ui/UI.h"

namespace lua_kelm
{
	using LuaInterface::LuaCppFunction;

	// Kept for the run: the end of a cycle started by showLoadingScreen names it.
	static qstr loadingScreenName;

	// The user-interface object, which the interface functions cannot do without.
	static UI* requireUI()
	{
		// Throws rather than raising in place. The native entry point turns the _RaisedError into
		// the interpreter error once no C++ frame is left.
		if (UI::instance == nullptr)
		{
			throw LuaInterface::_RaisedError("the user interface does not exist yet", __FILE__, __LINE__);
		}
		return UI::instance;
	}

	class log : public LuaCppFunction
	{
	public:
		log() : LuaCppFunction("log") { }
		void execute() override
		{
			// Each argument becomes its own log line, in order, written as valueToString gives it,
			// so nil, tables and functions are logged too. No arguments log nothing.
			int count = lua_gettop(this->L);
			for (int i = 1; i <= count; ++i)
			{
				LuaInterface::logScripting(this->L, LuaInterface::valueToString(this->L, i));
			}
		}
	};

	class getCursorPos : public LuaCppFunction
	{
	public:
		getCursorPos() : LuaCppFunction("getCursorPos") { }
		void execute() override
		{
			vekta::Vector2 position = Session::getCursorPositionInScene();
			lua_pushnumber(this->L, position.x);
			lua_pushnumber(this->L, position.y);
			// Two results, x then y, so a script can write local x, y = kelm.getCursorPos().
			this->resultCount = 2;
		}
	};

	class endProgram : public LuaCppFunction
	{
	public:
		endProgram() : LuaCppFunction("endProgram") { }
		void execute() override
		{
			// An ordinary quit keeps the player's progress.
			UI::saveProfile();
			// The profile is saved even when no window exists, in which case there is no main loop
			// to end.
			if (tovan::window != nullptr)
			{
				tovan::window->terminateMainLoop();
			}
		}
	};

	class isPaused : public LuaCppFunction
	{
	public:
		isPaused() : LuaCppFunction("isPaused") { }
		void execute() override
		{
			lua_pushboolean(this->L, Session::isPaused());
			this->resultCount = 1;
		}
	};

	class pause : public LuaCppFunction
	{
	public:
		pause() : LuaCppFunction("pause") { }
		void execute() override
		{
			// setPaused is called only when the state changes, so pausing twice or unpausing a
			// running session does nothing.
			if (!Session::isPaused())
			{
				Session::setPaused(true);
			}
		}
	};

	class unpause : public LuaCppFunction
	{
	public:
		unpause() : LuaCppFunction("unpause") { }
		void execute() override
		{
			if (Session::isPaused())
			{
				Session::setPaused(false);
			}
		}
	};

	class getLocalization : public LuaCppFunction
	{
	public:
		getLocalization() : LuaCppFunction("getLocalization") { }
		void execute() override { this->pushString(tovanui::getLocalization()); }
	};

	class setLocalization : public LuaCppFunction
	{
	public:
		setLocalization() : LuaCppFunction("setLocalization", "s") { }
		void execute() override { Session::setLocalization(this->getStringArg(1)); }
	};

	class isDebugModeEnabled : public LuaCppFunction
	{
	public:
		isDebugModeEnabled() : LuaCppFunction("isDebugModeEnabled") { }
		void execute() override
		{
			// Answers false while the user interface does not exist yet, where requireUI would
			// raise.
			lua_pushboolean(this->L, UI::instance != nullptr && UI::instance->isDebugModeEnabled());
			this->resultCount = 1;
		}
	};

	class isDeveloperModeEnabled : public LuaCppFunction
	{
	public:
		isDeveloperModeEnabled() : LuaCppFunction("isDeveloperModeEnabled") { }
		void execute() override
		{
			lua_pushboolean(this->L, UI::instance != nullptr && UI::instance->isDeveloperModeEnabled());
			this->resultCount = 1;
		}
	};

	class showLoadingScreen : public LuaCppFunction
	{
	public:
		showLoadingScreen() : LuaCppFunction("showLoadingScreen", "s") { }
		void execute() override
		{
			// Fails before the name is stored or any loading callback runs when the interface does
			// not exist yet.
			UI* ui = requireUI();
			// The name is kept so that a later updateLoadingScreen reaching 1 can finish the cycle
			// under it. This call itself runs begin, full progress and finish at once.
			loadingScreenName = this->getStringArg(1);
			ui->onBeginLoading(loadingScreenName);
			ui->onUpdateLoading(1.0f, true);
			ui->onFinishLoading(loadingScreenName);
		}
	};

	class updateLoadingScreen : public LuaCppFunction
	{
	public:
		updateLoadingScreen() : LuaCppFunction("updateLoadingScreen", "n") { }
		void execute() override
		{
			UI* ui = requireUI();
			float progress = (float)lua_tonumber(this->L, 1);
			ui->onUpdateLoading(progress, true);
			// Only exactly 1.0 finishes the cycle: 0.999 updates the progress and leaves it open.
			if (progress == 1.0f)
			{
				ui->onFinishLoading(loadingScreenName);
			}
		}
	};

	class delayedCall : public LuaCppFunction
	{
	public:
		delayedCall() : LuaCppFunction("delayedCall") { }
		void execute() override
		{
			// Held by the interface's root, the call survives scene switches and runs globally.
			lua_object::createDelayedCall(this->L, requireUI()->getRootObject(), nullptr);
		}
	};

	void registerFunctions()
	{
		// While this is set, every registerEntry name below gets it in front, so log becomes
		// kelm.log. It is emptied afterwards so that the next registrar starts without it.
		LuaInterface::registrationPrefix = "kelm.";
		LuaCppFunction::registerEntry<log>("log");
		LuaCppFunction::registerEntry<getCursorPos>("getCursorPos");
		LuaCppFunction::registerEntry<endProgram>("endProgram");
		LuaCppFunction::registerEntry<isPaused>("isPaused");
		LuaCppFunction::registerEntry<pause>("pause");
		LuaCppFunction::registerEntry<unpause>("unpause");
		LuaCppFunction::registerEntry<getLocalization>("getLocalization");
		LuaCppFunction::registerEntry<setLocalization>("setLocalization");
		LuaCppFunction::registerEntry<isDebugModeEnabled>("isDebugModeEnabled");
		LuaCppFunction::registerEntry<isDeveloperModeEnabled>("isDeveloperModeEnabled");
		LuaCppFunction::registerEntry<showLoadingScreen>("showLoadingScreen");
		LuaCppFunction::registerEntry<updateLoadingScreen>("updateLoadingScreen");
		LuaCppFunction::registerEntry<delayedCall>("delayedCall");
		LuaInterface::registrationPrefix = "";
		// The version goes in as Lua code, so makeStringLiteral quotes it into a valid string
		// literal whatever characters it holds. execute throws _LuaError if the code fails.
		LuaInterface::execute(LuaInterface::luaState, "kelm.version = " + LuaInterface::makeStringLiteral(Session::getVersion()));
	}
}
