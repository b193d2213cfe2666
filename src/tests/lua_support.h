#pragma once
// Fixture of the interpreter tests: a game folder with an empty "data/lib" as the resource
// folder, an interpreter started for each test, and helpers that run code and catch its error.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qdir.h>

#include "Session.h"
#include "TestFiles.h"
#include "lua/LuaInterface.h"

namespace kelmtest
{
	// The raw interpreter text of the error the code raises, "" when it runs through.
	inline std::string rawLuaErrorOf(lua_State* L, const std::string& code)
	{
		int top = lua_gettop(L);
		luaL_loadstring(L, code.c_str());
		std::string result;
		if (lua_pcall(L, 0, 0, 0) != 0)
		{
			result = LuaInterface::getErrorText(L);
		}
		lua_settop(L, top);
		return result;
	}
}

class LuaTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		this->folder = kelmtest::testFolder("lua");
		qdir::create(this->folder + "/data/lib");
		this->oldCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(this->folder);
		Session::cfg.clear();
	}

	void TearDown() override
	{
		LuaInterface::destroy();
		Session::cfg.clear();
		quarn::Resource::setCwd(this->oldCwd);
	}

	void start()
	{
		LuaInterface::init();
		this->L = LuaInterface::luaState;
	}

	void writeScript(const std::string& name, const std::string& code) const
	{
		std::string path = this->folder + "/" + name;
		qdir::create(path.substr(0, path.rfind('/')));
		ASSERT_TRUE(quarn::File::writeAtomically(path, code.data(), code.size()));
	}

	// The message of the _LuaError the code raises, "" when it runs through.
	std::string errorOf(const std::string& code, const std::string& chunkName = "") const
	{
		try
		{
			LuaInterface::execute(this->L, code, "", chunkName);
		}
		catch (const _LuaError& e)
		{
			return e.getMessage();
		}
		return "";
	}

	// The raw interpreter text of the error the code raises (before _LuaError reshapes it).
	std::string rawErrorOf(const std::string& code) const { return kelmtest::rawLuaErrorOf(this->L, code); }

	struct ErrorCase
	{
		const char* code;
		// The text behind the position prefix; "" when the code must run through.
		std::string error;
	};

	// Runs each code and compares its raw error with the position prefix and the text.
	void expectRawErrors(const std::vector<ErrorCase>& cases) const
	{
		for (const ErrorCase& c : cases)
		{
			std::string expected = (c.error.empty() ? "" : "[string \"" + std::string(c.code) + "\"]:1: " + c.error);
			EXPECT_EQ(this->rawErrorOf(c.code), expected) << c.code;
		}
	}

	std::string global(const std::string& name) const
	{
		qarray<qstr> results;
		LuaInterface::evaluate(this->L, "return " + name, "", results);
		return results.empty() ? "" : std::string(results[0]);
	}

	std::string folder;
	lua_State* L = nullptr;

private:
	qstr oldCwd;
};
