/*
 * Native bodies of the util functions and of two additions to the debug table: each reads its
 * arguments off the Lua stack and counts the results it pushes in resultCount. Each
 * registerFunctions sets LuaInterface::registrationPrefix before its registerEntry calls and
 * clears it afterwards, so the short names land under util. or debug. and later registrations get
 * no prefix. The random functions scale one quarn::qrand draw by 1/32768, and include runs another
 * script file in a scene's environment.
 */
#include "lua/LuaUtil.h"

#include <cmath>
#include <cstdint>

#include <quarn/qlog.h>
#include <quarn/qrandom.h>
#include <tovanui/Object.h>
#include <vekta/Vector2.h>

#include "Scene.h"
#include "Session.h"
#include "debug/DebugTab_Scene.h"
#include "lua/LuaArgumentCheck.h"
#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"
#include "lua/ScriptApi.h"
#include "ui/UI.h"

namespace lua_util
{
	void rand::execute()
	{
		// No signature is declared for this function, so the argument count is checked here; more
		// than two arguments raises.
		int count = lua_gettop(this->L);
		if (count > 2)
		{
			LuaInterface::raiseError(this->L, "util.rand() can only be called with 0, 1 or 2 arguments.");
		}
		double result = 0.0;
		if (count == 0)
		{
			result = (double)quarn::qrand() / 32768.0;
		}
		else if (count == 1)
		{
			double n = LuaInterface::checkNumber(this->L, 1);
			// A bound of zero or below answers 0; with n = 10 and a draw of 16384 the result is
			// 16384 * 10 / 32768 = 5.0.
			result = (n <= 0.0 ? 0.0 : (double)quarn::qrand() * n / 32768.0);
		}
		else
		{
			double minimum = LuaInterface::checkNumber(this->L, 1);
			double maximum = LuaInterface::checkNumber(this->L, 2);
			// An empty or inverted range answers minimum; rand(2, 6) with a draw of 8192 gives
			// 8192 * 4 / 32768 + 2 = 3.0.
			result = (minimum >= maximum ? minimum : (double)quarn::qrand() * (maximum - minimum) / 32768.0 + minimum);
		}
		lua_pushnumber(this->L, result);
		++this->resultCount;
	}

	// A number argument truncated towards zero; out-of-range values saturate rather than
	// overflowing the conversion.
	static int64_t integerArg(lua_State* L, int index)
	{
		double n = std::trunc(LuaInterface::checkNumber(L, index));
		// Only NaN differs from itself, and it reads as 0. The ±9e18 limits lie inside int64_t's
		// range, so the casts below are defined; 3.7 gives 3 and -3.7 gives -3.
		if (!(n == n))
		{
			return 0;
		}
		if (n > 9.0e18)
		{
			return (int64_t)9.0e18;
		}
		if (n < -9.0e18)
		{
			return (int64_t)-9.0e18;
		}
		return (int64_t)n;
	}

	void irand::execute()
	{
		int count = lua_gettop(this->L);
		if (count > 2)
		{
			LuaInterface::raiseError(this->L, "util.irand() can only be called with 0, 1 or 2 arguments.");
		}
		int64_t result = 0;
		if (count == 0)
		{
			// The 64-bit cast keeps the product of the draw and 2147483646 from overflowing int; a
			// draw of 0 gives 1.
			result = (int64_t)quarn::qrand() * 2147483646 / 32768 + 1;
		}
		else if (count == 1)
		{
			int64_t n = integerArg(this->L, 1);
			// The product of a draw and a bound near the clamp does not fit 64 bits.
			result = (n <= 0 ? 0 : (int64_t)((__int128)quarn::qrand() * n / 32768));
		}
		else
		{
			int64_t minimum = integerArg(this->L, 1);
			int64_t maximum = integerArg(this->L, 2);
			// The difference is taken in 128 bits because irand(-9e18, 9e18) spans 1.8e19, which
			// is past int64_t. irand(0, 10) with a draw of 16384 gives 5, and maximum <= minimum
			// answers minimum.
			result = (maximum <= minimum ? minimum : (int64_t)(minimum + ((__int128)maximum - minimum) * quarn::qrand() / 32768));
		}
		lua_pushnumber(this->L, (lua_Number)result);
		++this->resultCount;
	}

	void clamp::execute()
	{
		double x = LuaInterface::checkNumber(this->L, 1);
		double low = LuaInterface::checkNumber(this->L, 2);
		double high = LuaInterface::checkNumber(this->L, 3);
		// With low above high, a value below low still answers low: clamp(5, 8, 2) gives 8.
		lua_pushnumber(this->L, (x < low ? low : (x > high ? high : x)));
		++this->resultCount;
	}

	void floatEquals::execute()
	{
		double a = LuaInterface::checkNumber(this->L, 1);
		double b = LuaInterface::checkNumber(this->L, 2);
		// An optional third argument is the tolerance, compared strictly, so a tolerance of 0
		// never matches. Without it, floatEquals(1, 1.00005) is true since 0.00005 < 0.0001.
		bool equal = (lua_gettop(this->L) >= 3 ? LuaInterface::checkNumber(this->L, 3) > std::fabs(a - b) : std::fabs(a - b) < 0.0001);
		lua_pushboolean(this->L, equal);
		++this->resultCount;
	}

	void include::execute()
	{
		qstr path = this->getStringArg(1);
		qstr environment;
		if (lua_gettop(this->L) >= 2)
		{
			environment = this->getStringArg(2);
		}
		else if (Session::activeScene != nullptr)
		{
			// Without a second argument the active scene's full name is the environment; with no
			// active scene it stays empty.
			environment = Session::activeScene->getFullName();
		}
		// A fault in the included file is the file's, not the caller's: shown, then the caller goes on.
		try
		{
			LuaInterface::execute(this->L, LuaInterface::readFile(path), environment, path);
		}
		catch (const quarn::exception& e)
		{
			qlog::write("kelm", "Scripting error: " + e.getMessage());
			if (UI::instance != nullptr)
			{
				UI::instance->showScriptingError(e.getMessage());
			}
			else
			{
				Session::showFatalMessageBox("CRITICAL ERROR", e.getMessage());
			}
		}
	}

	void transformPoint::execute()
	{
		float x = (float)LuaInterface::checkNumber(this->L, 1);
		float y = (float)LuaInterface::checkNumber(this->L, 2);
		// Both objects resolve before either is used; an animator has no space of its own.
		tovanui::Object* from = lua_object::asGuiObject(this->L, lua_object::toObject(this->L, 3));
		tovanui::Object* to = lua_object::asGuiObject(this->L, lua_object::toObject(this->L, 4));
		// The point passes through from's getDerivedPoint, then to's transformToLocalSpace, and
		// comes back as two results, x then y.
		vekta::Vector2 point = to->transformToLocalSpace(from->getDerivedPoint(vekta::Vector2(x, y)));
		lua_pushnumber(this->L, point.x);
		lua_pushnumber(this->L, point.y);
		this->resultCount += 2;
	}

	void registerFunctions()
	{
		LuaInterface::registrationPrefix = "util.";
		LuaInterface::LuaCppFunction::registerEntry<rand>("rand");
		LuaInterface::LuaCppFunction::registerEntry<clamp>("clamp");
		LuaInterface::LuaCppFunction::registerEntry<irand>("irand");
		LuaInterface::LuaCppFunction::registerEntry<include>("include");
		LuaInterface::LuaCppFunction::registerEntry<floatEquals>("floatEquals");
		LuaInterface::LuaCppFunction::registerEntry<transformPoint>("transformPoint");
		LuaInterface::registrationPrefix = "";
	}
}

namespace lua_debug
{
	// The name as text; a value with no text form has no name to record.
	static bool nameArg(lua_State* L, qstr& name)
	{
		// lua_isstring also accepts numbers, so a number name is recorded in its text form.
		if (!lua_isstring(L, 1))
		{
			return false;
		}
		name = LuaInterface::toString(L, 1);
		return true;
	}

	void registerItem::execute()
	{
		qstr name;
		if (nameArg(this->L, name))
		{
			DebugTab_Scene::recordItem(name);
		}
	}

	void registerVar::execute()
	{
		qstr name;
		if (nameArg(this->L, name))
		{
			DebugTab_Scene::recordVariable(name);
		}
	}

	void registerFunctions()
	{
		LuaInterface::registrationPrefix = "debug.";
		LuaInterface::LuaCppFunction::registerEntry<registerItem>("registerItem");
		LuaInterface::LuaCppFunction::registerEntry<registerVar>("registerVar");
		LuaInterface::registrationPrefix = "";
	}
}
