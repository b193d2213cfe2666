// Scripts that cannot be opened or read whole: refused with their name and the cause, never
// run cut short, and never reported as missing when they are there.

#include <unistd.h>

#include <algorithm>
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

	std::vector<std::string>& loggedLines()
	{
		static std::vector<std::string> lines;
		return lines;
	}

	// The log, where a death test sees it.
	void logToStandardError(const qstr&, const qstr& message)
	{
		fprintf(stderr, "%s\n", message.c_str());
		loggedLines().push_back(message);
	}

	// The lines logged so far that hold the text.
	int linesNaming(const std::string& text)
	{
		return (int)std::count_if(loggedLines().begin(), loggedLines().end(),
			[&](const std::string& line) { return line.find(text) != std::string::npos; });
	}

	// The lines logged so far that are the text.
	int linesAre(const std::string& text)
	{
		return (int)std::count(loggedLines().begin(), loggedLines().end(), text);
	}

	// The text as a death test's pattern that matches it alone.
	std::string asPattern(const std::string& text)
	{
		std::string pattern;
		for (char c : text)
		{
			if (std::strchr("\\.[](){}*+?^$|", c) != nullptr)
			{
				pattern += '\\';
			}
			pattern += c;
		}
		return pattern;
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
		{ "moved.lua", "gone.lua", "is a link to 'gone.lua', where there is no file" },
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

TEST_F(LuaTest, AGlobalScriptThatCannotBeReadEndsTheProgramNamingItAndAnEditorsLockIsPassedOver)
{
	// Run cut short or left out, a library defined less than it should, and a later script
	// failed on what was missing, blaming itself: so also a link whose target moved. Only an
	// editor's lock, as a link or as a plain file, is no script.
	using Failing = std::unique_ptr<kelmtest::FailingReads>;
	struct Case
	{
		const char* what;
		// In data/lib, beside a.lua and b.lua that needs it.
		std::string name;
		// Makes the name what it is.
		std::function<void(const std::string& path, Failing& failing)> make;
		// After "Lua file 'data/lib/<name as shown>' ": the start ends with it. Empty: it goes on.
		std::string stops;
		// After "Skipped script 'data/lib/<name as shown>': ", logged once when the start goes on.
		std::string skipped;
		// The name as the log shows it, when that differs.
		std::string shown;
	};
	auto linkTo = [](const std::string& target) {
		return [target](const std::string& path, Failing&) { ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0); };
	};
	const std::string lock = "user@host-4242:1700000000";
	const Case cases[] = {
		{ "its reads fail", "a.lua", [](const std::string& path, Failing& failing) {
			 ASSERT_TRUE(kelmtest::writeFileBytes(path, "a = {}"));
			 failing.reset(new kelmtest::FailingReads(path));
		 }, "refused: a read of it failed", "", "" },
		{ "a link to itself", "a.lua", linkTo("a.lua"), std::string("could not be opened: ") + strerror(ELOOP), "", "" },
		{ "a FIFO", "a.lua", [](const std::string& path, Failing&) { ASSERT_TRUE(kelmtest::placeFifo(path)); },
			"refused: a FIFO, not a regular file", "", "" },
		{ "a link to a script that moved", "old.lua", linkTo("gone.lua"), "is a link to 'gone.lua', where there is no file", "", "" },
		{ "a link through a file", "through.lua", linkTo("b.lua/c.lua"), "is a link to 'b.lua/c.lua', where there is no file", "", "" },
		{ "a link and its target named with line breaks", "moved\n.lua", linkTo("old\nplace.lua"),
			"is a link to 'old\\nplace.lua', where there is no file", "", "moved\\n.lua" },
		{ "an editor's lock", ".#a.lua", linkTo(lock), "", "an editor's lock, a link to '" + lock + "'", "" },
		{ "an editor's lock where links are not allowed", ".#a.lua",
			[&](const std::string& path, Failing&) { ASSERT_TRUE(kelmtest::writeFileBytes(path, lock)); }, "", "an editor's lock", "" },
		{ "an editor's lock named with a line break, its target with an escape", ".#b\n.lua", linkTo("user@host\x1b[2K:1"), "",
			"an editor's lock, a link to 'user@host\\x1b[2K:1'", ".#b\\n.lua" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		qdir::remove(this->folder + "/data/lib");
		this->writeScript("data/lib/b.lua", "assert(a ~= nil, 'b.lua needs a') b = true");
		if (c.name != "a.lua")
		{
			this->writeScript("data/lib/a.lua", "a = {}");
		}
		Failing failing;
		c.make(this->folder + "/data/lib/" + c.name, failing);
		const std::string shown = "data/lib/" + (c.shown.empty() ? c.name : c.shown);
		if (!c.stops.empty())
		{
			EXPECT_EXIT(
				{
					qlog::logCallback = &logToStandardError;
					this->start();
				},
				testing::ExitedWithCode(1), asPattern("Lua file '" + shown + "' " + c.stops));
			continue;
		}
		const std::string line = "WARNING: Skipped script '" + shown + "': " + c.skipped;
		EXPECT_EXIT(
			{
				qlog::logCallback = &logToStandardError;
				this->start();
				fprintf(stderr, "started; b = %s; lines naming it: %d, as skipped: %d\n", this->global("b").c_str(), linesNaming(shown),
					linesAre(line));
				exit(0);
			},
			testing::ExitedWithCode(0), "started; b = true; lines naming it: 1, as skipped: 1");
	}
}
