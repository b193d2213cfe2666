#include "lua/LuaZSpline.h"

#include <cstdint>
#include <memory>

#include <lua.hpp>

#include <quarn/qarray.h>
#include <vekta/Spline.h>

#include "lua/LuaArgumentCheck.h"
#include "lua/LuaInterface.h"
#include "lua/LuaZVec2.h"
#include "lua/ScriptApi.h"

namespace lua_zspline
{
	namespace
	{
		// The spline as scripts see it: the end tangent counts only together with a start
		// tangent, and no direction is known before the first tangent query.
		class ScriptSpline : public vekta::Spline
		{
		public:
			void build(const qarray<vekta::Vector2>& points, bool closed, const vekta::Vector2& startTangent,
				const vekta::Vector2& endTangent)
			{
				const vekta::Vector2 zero;
				bool started = (startTangent != zero);
				this->setPoints(points, closed, 0.5, startTangent, (started ? endTangent : zero));
				size_t count = points.size();
				if (!closed && started && endTangent == zero && count >= 2)
				{
					// A start tangent alone lets the curve come to rest at its last point.
					this->controlPoints.back() = points[count - 2];
					this->segmentLengths.clear();
					this->parameterMap.clear();
					this->totalLength = 0.0;
					this->_updateLengths();
				}
				this->lastTangent = zero;
			}
		};

		// The userdata block. Its size and tag tell it from any other block a script could
		// give this type's metatable through the debug library; the pointer is cleared once
		// the spline is deleted.
		struct Handle
		{
			ScriptSpline* spline;
			uint64_t tag;
		};

		const uint64_t handleTag = 0x7a73706c696e6521ull;
	}

	const LuaInterface::UserdataType type = { "zspline", sizeof(Handle) };

	namespace
	{
		Handle* testHandle(lua_State* L, int index)
		{
			Handle* handle = (Handle*)LuaInterface::testUserdata(L, index, type);
			return (handle != nullptr && handle->tag == handleTag ? handle : nullptr);
		}

		ScriptSpline* check(lua_State* L, int index)
		{
			Handle* handle = (Handle*)LuaInterface::checkUserdata(L, index, type);
			if (handle->tag != handleTag)
			{
				LuaInterface::raiseTypeError(L, index, type.name);
			}
			if (handle->spline == nullptr)
			{
				LuaInterface::raiseArgumentError(L, index, "zspline already released");
			}
			return handle->spline;
		}

		// The parameter passes through single precision, as scripts have always had it.
		double checkParameter(lua_State* L)
		{
			return (double)(float)LuaInterface::checkNumber(L, 2);
		}

		// A missing or nil tangent is (0, 0).
		vekta::Vector2 tangentArgument(lua_State* L, int index, int top)
		{
			return (index > top || lua_isnil(L, index) ? vekta::Vector2() : *lua_zvec2::check(L, index));
		}

		// zvec2 values are points; numbers are taken in pairs, a trailing one dropped.
		qarray<vekta::Vector2> readPoints(lua_State* L, int table)
		{
			qarray<vekta::Vector2> points;
			bool pending = false;
			float x = 0.0f;
			lua_pushnil(L);
			while (lua_next(L, table) != 0)
			{
				if (lua_isnumber(L, -1))
				{
					float value = (float)lua_tonumber(L, -1);
					if (pending)
					{
						points.push_back(vekta::Vector2(x, value));
					}
					x = value;
					pending = !pending;
				}
				else
				{
					vekta::Vector2* point = (vekta::Vector2*)LuaInterface::testUserdata(L, -1, lua_zvec2::type);
					if (point == nullptr)
					{
						// The vector check's words, put on the points argument.
						const char* expected = (lua_type(L, -1) == LUA_TUSERDATA ? lua_zvec2::type.name : "userdata");
						LuaInterface::raiseArgumentError(L, table, qsprintf("%s expected, got %s", expected, luaL_typename(L, -1)));
					}
					points.push_back(*point);
				}
				lua_pop(L, 1);
			}
			return points;
		}

		// (points, startTangent, endTangent, closed), after a leading table when there is one
		// (the library table of zspline(...) and zspline:new(...)).
		int create(lua_State* L)
		{
			int first = (lua_istable(L, 1) ? 2 : 1);
			int top = lua_gettop(L);
			// The value exists before the spline, so no spline is left behind when the interpreter
			// cannot allocate.
			Handle* handle = (Handle*)lua_newuserdata(L, sizeof(Handle));
			handle->spline = nullptr;
			handle->tag = handleTag;
			LuaInterface::pushMetatable(L, type);
			lua_setmetatable(L, -2);

			std::unique_ptr<ScriptSpline> spline(new ScriptSpline());
			vekta::Vector2 startTangent = tangentArgument(L, first + 1, top);
			vekta::Vector2 endTangent = tangentArgument(L, first + 2, top);
			bool closed = (first + 3 <= top && !lua_isnil(L, first + 3) && LuaInterface::checkNumber(L, first + 3) == 1.0);
			if (first <= top && lua_istable(L, first))
			{
				qarray<vekta::Vector2> points = readPoints(L, first);
				// Fewer points leave the curve's end control points without anything to stand on.
				if (points.empty())
				{
					LuaInterface::raiseArgumentError(L, first, "zspline needs at least one point");
				}
				if (!closed && startTangent != vekta::Vector2() && points.size() < 2)
				{
					LuaInterface::raiseArgumentError(L, first, "zspline with a start tangent needs at least two points");
				}
				spline->build(points, closed, startTangent, endTangent);
			}
			handle->spline = spline.release();
			return 1;
		}

		int length(lua_State* L)
		{
			lua_pushnumber(L, (float)check(L, 1)->getTotalLength());
			return 1;
		}

		int numPoints(lua_State* L)
		{
			lua_pushnumber(L, (lua_Number)check(L, 1)->getControlPoints().size());
			return 1;
		}

		int calcPosition(lua_State* L)
		{
			lua_zvec2::push(L, check(L, 1)->calcPosition(checkParameter(L)));
			return 1;
		}

		int calcNormal(lua_State* L)
		{
			lua_zvec2::push(L, check(L, 1)->calcNormal(checkParameter(L)));
			return 1;
		}

		int calcTangent(lua_State* L)
		{
			lua_zvec2::push(L, check(L, 1)->calcTangent(checkParameter(L)));
			return 1;
		}

		// Runs unprotected inside the collector, so it never raises: anything but a live
		// spline of ours is left alone, and a second call finds the pointer cleared.
		int collect(lua_State* L)
		{
			Handle* handle = testHandle(L, 1);
			if (handle != nullptr)
			{
				ScriptSpline* spline = handle->spline;
				handle->spline = nullptr;
				delete spline;
			}
			return 0;
		}

		int toString(lua_State* L)
		{
			LuaInterface::pushString(L, qsprintf("zspline(len: %.2f)", check(L, 1)->getTotalLength()));
			return 1;
		}
	}

	void registerFunctions()
	{
		static const luaL_Reg functions[] = {
			{ "new", &create },
			{ "length", &length },
			{ "numPoints", &numPoints },
			{ "calcPosition", &calcPosition },
			{ "calcNormal", &calcNormal },
			{ "calcTangent", &calcTangent },
			{ nullptr, nullptr }
		};
		static const luaL_Reg metamethods[] = {
			{ "__gc", &collect },
			{ "__tostring", &toString },
			{ nullptr, nullptr }
		};
		LuaInterface::registrationPrefix = "zspline.";
		lua_State* L = LuaInterface::luaState;
		LuaInterface::registerClass(L, type.name, functions, metamethods, true, &create);
		LuaInterface::rememberMetatable(L, type);
		// zspline(...) calls the very function zspline.new is.
		lua_getglobal(L, type.name);
		lua_getmetatable(L, -1);
		lua_getfield(L, -2, "new");
		lua_setfield(L, -2, "__call");
		lua_pop(L, 2);
		LuaInterface::registrationPrefix = "";
	}
}
