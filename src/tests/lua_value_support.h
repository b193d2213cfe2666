#pragma once
// Reads the values a script returns as numbers, for the tests of the script value types.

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
};
