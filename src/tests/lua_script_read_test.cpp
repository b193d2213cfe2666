// Scripts that cannot be opened or read whole: refused with their name and the cause, never
// run cut short, and never reported as missing when they are there.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FailingRead.h"
#include "FileBytes.h"
#include "Fifo.h"
#include "lua_support.h"

namespace
{
	// The text read, or the message of the error raised.
	std::string readOutcome(const qstr& path)
	{
		try
		{
			return "read '" + std::string(LuaInterface::readFile(path)) + "'";
		}
		catch (const quarn::exception& e)
		{
			return e.getMessage();
		}
	}

	// The log, where a death test sees it.
	void logToStandardError(const qstr&, const qstr& message)
	{
		fprintf(stderr, "%s\n", message.c_str());
	}
}

TEST_F(LuaTest, AScriptThatCannotBeOpenedOrReadIsRefusedWithItsNameAndTheCause)
{
	struct Case
	{
		const char* name;
		// What the script's name leads to: a link's target, or nothing at all.
		std::string target;
		std::string says;
	};
	this->writeScript("data/lib/plain.lua", "plain = true");
	std::vector<Case> cases = {
		// The process's memory fails its first read.
		{ "memory.lua", kelmtest::unmappedMemoryFile(), std::string("refused: a read of it failed (") + strerror(EIO) + ")" },
		{ "loop.lua", "loop.lua", std::string("could not be opened: ") + strerror(ELOOP) },
		{ "plain.lua/inside.lua", "", std::string("could not be opened: ") + strerror(ENOTDIR) },
		{ "none.lua", "", "not found" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string path = "data/lib/" + std::string(c.name);
		if (!c.target.empty())
		{
			ASSERT_EQ(symlink(c.target.c_str(), (this->folder + "/" + path).c_str()), 0);
		}
		const std::string outcome = readOutcome(path);
		EXPECT_TRUE(qstr(outcome).endsWith("Lua file '" + path + "' " + c.says)) << outcome;
	}
	// A script that claims its size and whose reads fail, as on a failing disk.
	this->writeScript("data/lib/failing.lua", "failing = true");
	kelmtest::FailingReads failing(this->folder + "/data/lib/failing.lua");
	const std::string outcome = readOutcome("data/lib/failing.lua");
	EXPECT_TRUE(qstr(outcome).endsWith(std::string("Lua file 'data/lib/failing.lua' refused: a read of it failed (") + strerror(EIO) + ")")) << outcome;
	EXPECT_EQ(failing.reached(), 1);
}

TEST_F(LuaTest, AGlobalScriptThatCannotBeReadEndsTheProgramNamingIt)
{
	// Run cut short or left out, a library defined less than it should, and a later script
	// failed on what was missing, blaming itself.
	using Failing = std::unique_ptr<kelmtest::FailingReads>;
	struct Case
	{
		const char* name;
		// Makes data/lib/a.lua what it is.
		std::function<void(const std::string& path, Failing& failing)> make;
		std::string says;
	};
	const Case cases[] = {
		{ "its reads fail", [](const std::string& path, Failing& failing) {
			 ASSERT_TRUE(kelmtest::writeFileBytes(path, "a = {}"));
			 failing.reset(new kelmtest::FailingReads(path));
		 }, "refused: a read of it failed" },
		{ "a link to itself", [](const std::string& path, Failing&) { ASSERT_EQ(symlink("a.lua", path.c_str()), 0); },
			std::string("could not be opened: ") + strerror(ELOOP) },
		{ "a FIFO", [](const std::string& path, Failing&) { ASSERT_TRUE(kelmtest::placeFifo(path)); },
			"refused: a FIFO, not a regular file" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		qdir::remove(this->folder + "/data/lib");
		this->writeScript("data/lib/b.lua", "assert(a ~= nil, 'b.lua needs a')");
		const std::string path = this->folder + "/data/lib/a.lua";
		Failing failing;
		c.make(path, failing);
		EXPECT_EXIT(
			{
				qlog::logCallback = &logToStandardError;
				this->start();
			},
			testing::ExitedWithCode(1), "Lua file 'data/lib/a\\.lua' " + c.says);
	}
}
