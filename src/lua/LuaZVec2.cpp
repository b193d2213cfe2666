/*
 * Gives scripts a two-float vector value: push builds the block in place and attaches the
 * metatable recorded under type, and check accepts only values carrying it. Constructors round
 * their arguments to whole numbers, and methods live in the global library table, which the
 * __index metamethod consults once x and y are ruled out. set, rotate, normalize and field writes
 * change the block in place, while the other methods and the operators push a fresh vector.
 */
#include "lua/LuaZVec2.h"

#include <cmath>
#include <cstring>
#include <new>

#include "lua/LuaArgumentCheck.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_zvec2
{
	const LuaInterface::UserdataType type = { "zvec2", sizeof(vekta::Vector2) };

	// Degrees per radian (180 divided by pi), used by angle.
	static const double RAD_TO_DEG = 57.29577951308232;

	void push(lua_State* L, const vekta::Vector2& value)
	{
		// lua_newuserdata returns raw memory, so the vector is constructed into it with placement
		// new.
		void* block = lua_newuserdata(L, sizeof(vekta::Vector2));
		new (block) vekta::Vector2(value);
		LuaInterface::pushMetatable(L, type);
		lua_setmetatable(L, -2);
	}

	vekta::Vector2* check(lua_State* L, int index)
	{
		return (vekta::Vector2*)LuaInterface::checkUserdata(L, index, type);
	}

	static float checkFloat(lua_State* L, int index)
	{
		return (float)LuaInterface::checkNumber(L, index);
	}

	static int pushResult(lua_State* L, const vekta::Vector2& value)
	{
		push(L, value);
		return 1;
	}

	// Constructor arguments are whole numbers: the nearest one, halves going to the even one.
	static float integerArgument(lua_State* L, int index)
	{
		// A missing or nil argument gives 0, so zvec2() is (0, 0) and zvec2(3) is (3, 0).
		if (lua_isnoneornil(L, index))
		{
			return 0.0f;
		}
		double value = LuaInterface::checkNumber(L, index);
		double down = std::floor(value);
		double rest = value - down;
		// Round half to even: 2.5 has floor 2 and rest 0.5, and 2 is even, so 2; 3.5 has floor 3,
		// odd, so 4; -2.5 has floor -3, fmod -1, so -2; 2.7 has rest 0.7, so 3.
		if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0))
		{
			down += 1.0;
		}
		return (float)down;
	}

	static int construct(lua_State* L, int first)
	{
		return pushResult(L, vekta::Vector2(integerArgument(L, first), integerArgument(L, first + 1)));
	}

	static int create(lua_State* L)
	{
		return construct(L, 1);
	}

	// zvec2(x, y): the library table comes first.
	static int call(lua_State* L)
	{
		return construct(L, 2);
	}

	static float lengthOf(const vekta::Vector2& v)
	{
		return sqrtf(v.x * v.x + v.y * v.y);
	}

	static int length(lua_State* L)
	{
		lua_pushnumber(L, lengthOf(*check(L, 1)));
		return 1;
	}

	static int set(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		float x = checkFloat(L, 2);
		float y = checkFloat(L, 3);
		v->set(x, y);
		return 0;
	}

	static int isInCircle(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		float dx = v->x - checkFloat(L, 2);
		float dy = v->y - checkFloat(L, 3);
		float radius = checkFloat(L, 4);
		// Points exactly on the edge count as inside; the comparison is on squares, so a negative
		// radius acts like its positive value.
		lua_pushboolean(L, radius * radius >= dx * dx + dy * dy);
		return 1;
	}

	static int angle(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		// The y component is negated before atan2, so (1, 0) gives 0, (0, -1) gives 90 and (0, 1)
		// gives -90 degrees, all within -180 to 180.
		lua_pushnumber(L, atan2(-(double)v->y, (double)v->x) * RAD_TO_DEG);
		return 1;
	}

	static int rotate(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		v->rotate(checkFloat(L, 2));
		return 0;
	}

	static int rotated(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		return pushResult(L, v->rotated(checkFloat(L, 2)));
	}

	static int normalize(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		*v = v->normalized();
		return 0;
	}

	static int normalized(lua_State* L)
	{
		return pushResult(L, check(L, 1)->normalized());
	}

	// (v, w) or (v, x, y).
	static int dot(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		vekta::Vector2 w;
		// Exactly two arguments means a second vector; any other count reads x and y from
		// arguments 2 and 3.
		if (lua_gettop(L) == 2)
		{
			w = *check(L, 2);
		}
		else
		{
			w.x = checkFloat(L, 2);
			w.y = checkFloat(L, 3);
		}
		lua_pushnumber(L, v->x * w.x + v->y * w.y);
		return 1;
	}

	// The key as text, as the field metamethods see it: 'x', 'y' or another name.
	static char fieldOf(lua_State* L, qstr& key)
	{
		key = LuaInterface::toString(L, 2);
		// Only the exact keys "x" and "y" map to a field; "xy" or "X" give '\0'.
		return (key == "x" || key == "y" ? key.c_str()[0] : '\0');
	}

	static int index(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		{
			qstr key;
			switch (fieldOf(L, key))
			{
			case 'x':
				lua_pushnumber(L, v->x);
				return 1;
			case 'y':
				lua_pushnumber(L, v->y);
				return 1;
			default:
				break;
			}
		}
		// Methods come from the library table. No C++ object lives here: a script's own
		// metatable on that table may raise an error.
		lua_getglobal(L, type.name);
		// When the global zvec2 has been replaced by something other than a table, unknown keys
		// read as nil instead of raising.
		if (!lua_istable(L, -1))
		{
			lua_pushnil(L);
			return 1;
		}
		lua_pushvalue(L, 2);
		lua_gettable(L, -2);
		return 1;
	}

	static int newIndex(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		qstr key;
		char field = fieldOf(L, key);
		if (field == '\0')
		{
			LuaInterface::raiseError(L, "invalid zvec2 property: '" + key + "', only 'x' and 'y' are allowed.");
		}
		// A value that is not a number writes 0 rather than raising.
		float value = (lua_isnumber(L, 3) ? (float)lua_tonumber(L, 3) : 0.0f);
		(field == 'x' ? v->x : v->y) = value;
		return 0;
	}

	static int add(lua_State* L)
	{
		vekta::Vector2* a = check(L, 1);
		return pushResult(L, *a + *check(L, 2));
	}

	static int subtract(lua_State* L)
	{
		vekta::Vector2* a = check(L, 1);
		return pushResult(L, *a - *check(L, 2));
	}

	static int multiply(lua_State* L)
	{
		vekta::Vector2* a = check(L, 1);
		// A number, or a numeric string, scales both components; otherwise the second operand must
		// be a vector.
		if (lua_isnumber(L, 2))
		{
			return pushResult(L, *a * (float)lua_tonumber(L, 2));
		}
		return pushResult(L, *a * *check(L, 2));
	}

	static int divide(lua_State* L)
	{
		vekta::Vector2* a = check(L, 1);
		if (lua_isnumber(L, 2))
		{
			return pushResult(L, *a / (float)lua_tonumber(L, 2));
		}
		return pushResult(L, *a / *check(L, 2));
	}

	static int equals(lua_State* L)
	{
		vekta::Vector2* a = check(L, 1);
		lua_pushboolean(L, *a == *check(L, 2));
		return 1;
	}

	static int toString(lua_State* L)
	{
		vekta::Vector2* v = check(L, 1);
		LuaInterface::pushString(L, qsprintf("zvec2(%.2f, %.2f)", v->x, v->y));
		return 1;
	}

	void registerFunctions()
	{
		static const luaL_Reg functions[] = {
			{ "new", &create },
			{ "length", &length },
			// The length, not its square: scripts rely on it.
			{ "squaredLength", &length },
			{ "set", &set },
			{ "isInCircle", &isInCircle },
			{ "angle", &angle },
			{ "rotate", &rotate },
			{ "rotated", &rotated },
			{ "normalize", &normalize },
			{ "normalized", &normalized },
			{ "dot", &dot },
			{ nullptr, nullptr }
		};
		static const luaL_Reg metamethods[] = {
			{ "__index", &index },
			{ "__newindex", &newIndex },
			{ "__add", &add },
			{ "__sub", &subtract },
			{ "__mul", &multiply },
			{ "__div", &divide },
			{ "__eq", &equals },
			{ "__tostring", &toString },
			{ nullptr, nullptr }
		};
		LuaInterface::registrationPrefix = "zvec2.";
		// No __gc: the block is plain data, and a finaliser, even an empty one, would make the
		// collector call it for every vector.
		LuaInterface::registerClass(LuaInterface::luaState, type.name, functions, metamethods, false, &call);
		// Records the metatable under type, the same object push and check hand to pushMetatable
		// and checkUserdata.
		LuaInterface::rememberMetatable(LuaInterface::luaState, type);
		LuaInterface::registrationPrefix = "";
	}
}
