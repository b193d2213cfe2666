// The cfg table: integer reads, the global fallback, writes to defined and "sys:" keys,
// rawset, the serialised view, and the user's settings saved and read back, hostile values
// refused with the file still valid.
#include <memory>

#include "FileBytes.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "lua_support.h"

class LuaCfgTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		this->environment.push_back(std::make_unique<kelmtest::ScopedEnv>("XDG_DATA_HOME", this->folder + "/home"));
		this->environment.push_back(std::make_unique<kelmtest::ScopedEnv>("USER", "tester"));
		Session::userFolder = "";
		// No log file in the test's user folder.
		Session::logFileSet = true;
		this->writeScript("cfg/kelm.cfg",
			"title: Test\n"
			"width: 1024\n"
			"fullscreen: 1\n"
			"caption: My Fine Game\n"
			"half: 0.75\n"
			"dash: -\n"
			"negative: -42.9\n"
			"huge: 99999999999\n"
			"empty: \n"
			"cfg.volume: 5\n"
			"[audio]\n"
			"rate: 44100\n");
		// false is passed to loadConfig before the Lua state starts, so cfg reads these values.
		ASSERT_TRUE(Session::loadConfig(false));
		this->start();
	}

	void TearDown() override
	{
		LuaTest::TearDown();
		Session::userFolder = "";
		Session::logFileSet = false;
		this->environment.clear();
	}

	// The folder name is joined without a separator, so it is expected to end in one.
	std::string userFile() const { return kelmtest::readFileBytes(std::string(Session::getUserFolder()) + "kelm.cfg"); }

	std::vector<std::unique_ptr<kelmtest::ScopedEnv>> environment;
};

TEST_F(LuaCfgTest, ReadsGiveIntegersTextsOrTheGlobalOfThatName)
{
	struct Case
	{
		const char* key;
		const char* read;
	};
	// Numbers are truncated toward zero (0.75 gives 0, -42.9 gives -42). A value that is no
	// number, "-", gives 0, and 99999999999 is held at 2147483647. The declared cfg.volume reads
	// as volume, and the section key reads as 'audio.rate'. An unset sys: key reads as an empty
	// string.
	const Case cases[] = {
		{ "width", "number 1024" },
		{ "fullscreen", "number 1" },
		{ "caption", "string My Fine Game" },
		{ "half", "number 0" },
		{ "dash", "number 0" },
		{ "negative", "number -42" },
		{ "huge", "number 2147483647" },
		{ "empty", "string " },
		{ "volume", "number 5" },
		{ "['audio.rate']", "number 44100" },
		{ "['sys:anything']", "string " },
		{ "undefined", "nil nil" },
	};
	for (const Case& c : cases)
	{
		// Bracketed keys are appended as they are; other keys get a dot.
		std::string expression = std::string("cfg") + (c.key[0] == '[' ? "" : ".") + c.key;
		EXPECT_EQ(this->global("type(" + expression + ") .. ' ' .. tostring(" + expression + ")"), c.read) << c.key;
	}
	// A name that is not a key reaches the global of that name.
	EXPECT_EQ(this->global("cfg.print == print"), "true");
	EXPECT_EQ(this->global("type(cfg.save) .. type(cfg.load) .. type(cfg.rawset) .. type(cfg._index)"), "functionfunctionfunctionnil");
	this->expectRawErrors({ { "local v = cfg[{}]", "C++ interface: Unable to convert table to string at stack index 2" } });
}

TEST_F(LuaCfgTest, WritesNeedADefinedOrSysKey)
{
	// A defined key can be written; a key with the sys: prefix can be written without being
	// defined.
	EXPECT_EQ(this->errorOf("cfg.width = 800"), "");
	EXPECT_EQ(Session::getCfg("width"), "800");
	EXPECT_EQ(this->errorOf("cfg['sys:flag'] = true"), "");
	EXPECT_EQ(this->global("cfg['sys:flag']"), "true");
	this->expectRawErrors({
		{ "cfg.newkey = 1", "Error setting cfg param 'newkey', param not defined in cfg file" },
		{ "cfg.width = nil", "C++ interface: Unable to convert nil to string at stack index 3" },
		{ "cfg.rawset('a')", "Error calling cfg.rawset(string, string) with 1 arguments, function expects 2 arguments)" },
		{ "cfg.rawset('a', {})", "Error calling cfg.rawset(string, string), passed argument 2 as a table, expected string" },
	});
	EXPECT_FALSE(Session::cfg.hasKey("newkey"));
	EXPECT_EQ(Session::getCfg("width"), "800");

	// rawset makes the key without a definition, and afterwards plain writes to it work.
	EXPECT_EQ(this->errorOf("cfg.rawset('newkey', '1')"), "");
	EXPECT_EQ(this->global("type(cfg.newkey)"), "number");
	EXPECT_EQ(this->errorOf("cfg.newkey = 'two'"), "");
	EXPECT_EQ(Session::getCfg("newkey"), "two");
}

TEST_F(LuaCfgTest, SerialisedViewLeavesOutSectionsAndDeclarations)
{
	// The serialised view keeps plain keys, including volume under its short name. It leaves out
	// the section key and the "cfg." declaration.
	EXPECT_EQ(this->global("getmetatable(cfg).__serialize(cfg).width"), "1024");
	EXPECT_EQ(this->global("getmetatable(cfg).__serialize(cfg).volume"), "5");
	EXPECT_EQ(this->global("getmetatable(cfg).__serialize(cfg)['audio.rate']"), "nil");
	EXPECT_EQ(this->global("getmetatable(cfg).__serialize(cfg)['cfg.volume']"), "nil");
}

TEST_F(LuaCfgTest, SaveWritesTheUserSettingsAndLoadReadsThemBack)
{
	EXPECT_EQ(this->errorOf("cfg.volume = 7; cfg['sys:temp'] = 'x'; cfg.save()"), "");
	// Only the declared user setting is saved; the sys: key is left out.
	EXPECT_EQ(this->userFile(), "volume: 7\n");
	EXPECT_EQ(this->errorOf("cfg.volume = 3; cfg.load()"), "");
	EXPECT_EQ(this->global("cfg.volume"), "7");
	// load brings the saved 7 back and drops the run-time keys.
	EXPECT_EQ(this->global("cfg['sys:temp']"), "") << "run-time keys go with a reload";
}

TEST_F(LuaCfgTest, HostileValuesNeverReachTheUserFile)
{
	kelmtest::LogCapture log;
	// A line break in a key or a value, \n or \r, is refused before anything is stored.
	this->expectRawErrors({
		{ "cfg.rawset('cfg.evil', 'x\\n-e: os.exit()')", "cfg.rawset(): refused to set 'cfg.evil', a line break cannot be part of a setting" },
		{ "cfg.rawset('cfg.a\\rb', 'x')", "cfg.rawset(): refused to set 'cfg.a\rb', a line break cannot be part of a setting" },
	});
	EXPECT_FALSE(Session::cfg.hasKey("cfg.evil"));
	// A declared setting given a line break, and script code as a user setting.
	EXPECT_EQ(this->errorOf("cfg.volume = '1\\n-e: os.exit()'; cfg.rawset('cfg.-e', 'os.exit()'); cfg.rawset('-e', 'os.exit()'); cfg.save()"), "");
	std::string text = this->userFile();
	EXPECT_EQ(text.find("-e"), std::string::npos) << text;
	EXPECT_EQ(text.find("os.exit"), std::string::npos) << text;
	EXPECT_TRUE(log.contains("User setting 'volume' not written"));
	EXPECT_TRUE(log.contains("User setting '-e' not written"));
	EXPECT_EQ(this->errorOf("cfg.load()"), "") << "the file written stays valid";
}

TEST_F(LuaCfgTest, ALoadThatFailsIsAScriptError)
{
	// A line without a colon makes loading the file fail, and load raises that failure as a script
	// error.
	this->writeScript("cfg/kelm.cfg", "title: Test\nnot a setting\n");
	std::string error = this->rawErrorOf("cfg.load()");
	EXPECT_NE(error.find("Failed reading config file"), std::string::npos) << error;
}
