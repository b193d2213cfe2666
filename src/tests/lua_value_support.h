#pragma once
// An interpreter for the tests of the script value types, the values a script returns read as
// numbers, and a light userdata "light" over two floats.

#include <string>
#include <vector>

#include "lua_support.h"

class LuaValueTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		this->start();
		// A light userdata for the hostile calls: no binding may read or write through it.
		lua_pushlightuserdata(this->L, this->secret);
		lua_setglobal(this->L, "light");
	}

	// The code's results as numbers (booleans 1 or 0); a failure fails the test.
	std::vector<double> numbers(const std::string& code) const
	{
		int top = lua_gettop(this->L);
		std::vector<double> values;
		try
		{
			int count = LuaInterface::executeWithResults(this->L, code);
			for (int i = lua_gettop(this->L) - count + 1; i <= lua_gettop(this->L); ++i)
			{
				values.push_back(lua_isboolean(this->L, i) ? (double)lua_toboolean(this->L, i) : lua_tonumber(this->L, i));
			}
		}
		catch (const _LuaError& e)
		{
			ADD_FAILURE() << code << ": " << e.getMessage();
		}
		lua_settop(this->L, top);
		return values;
	}

	float secret[2] = { 1.0f, 2.0f };
};
