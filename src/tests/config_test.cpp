/*
 * Tests how Session reads, merges and keeps configuration: parsing of "key: value" lines and
 * bracketed sections, the merge of the game file, the user settings file and the local file with
 * conditional sections, and writing, setting aside or leaving alone the user file. Each test
 * writes files through the fixture, calls parseConfig, loadConfig or saveUserConfig, and checks
 * Session::cfg, the files on disk and the captured log lines. Several tests call SetUp and
 * TearDown inside their case loops, so each case starts from a fresh session and fresh folders.
 * Passing true to loadConfig makes a fatal failure exit the process; false makes it return false.
 */
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <quarn/File.h>
#include <quarn/qrdir.h>
#include <quarn/file_could_not_open.h>

#include "FailingRead.h"
#include "FileBytes.h"
#include "Fifo.h"
#include "LogCapture.h"
#include "Unprivileged.h"
#include "WriteFailure.h"
#include "session_support.h"

using ConfigTest = SessionTest;

namespace
{
	// A std::map compares and prints in gtest messages, so a mismatch shows both tables.
	std::map<std::string, std::string> asMap(const qmap<qstr, qstr>& table)
	{
		return std::map<std::string, std::string>(table.begin(), table.end());
	}

	// Drops the position in front of "] ", so only the text is compared; a message without it is
	// kept whole.
	std::string afterPosition(const std::string& message)
	{
		size_t cut = message.find("] ");
		return (cut == std::string::npos ? message : message.substr(cut + 2));
	}
}

TEST_F(ConfigTest, ParsingOneFile)
{
	struct Case
	{
		const char* what;
		std::string text;
		std::map<std::string, std::string> entries;
		std::string error;
	};
	// The tail every invalid-line message shares, after the quoted line.
	const std::string invalid = "', statements must be in format <key>: <value>. empty lines and #/-- comment lines are ignored.";
	const Case cases[] = {
		{ "plain keys; the value keeps later separators; later lines win", "a: 1\nb: x: y\na: 2\n", { { "a", "2" }, { "b", "x: y" } }, "" },
		{ "no trimming", "k : v \n", { { "k ", "v " } }, "" },
		{ "comments, empty lines and carriage returns", "# c\r\n-- c\r\n\r\nk: v\r\n", { { "k", "v" } }, "" },
		{ "sections prefix keys until the empty brackets", "[s]\na: 1\n[]\nb: 2\n", { { "s.a", "1" }, { "b", "2" } }, "" },
		{ "every bracket is removed from a section name", "[a]b]\nk: v\n", { { "ab.k", "v" } }, "" },
		{ "a conditional section", "[fullscreen/1]\nwidth: 0\n", { { "fullscreen/1.width", "0" } }, "" },
		{ "a colon without its blank", "k:v\n", {}, "invalid cfg line 'k:v" + invalid },
		{ "a comment marker after blanks", "  # c\n", {}, "invalid cfg line '  # c" + invalid },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		this->writeGameFile("test.cfg", c.text);
		// Each text is parsed as a resource under the game folder and as a full file path; both
		// must give the same result.
		for (bool fromResource : { true, false })
		{
			try
			{
				qmap<qstr, qstr> table = Session::parseConfig(fromResource ? "test.cfg" : this->game + "/test.cfg", fromResource);
				// A parse that returns while an error was expected fails here, as the error is not
				// empty.
				EXPECT_EQ(c.error, "");
				EXPECT_EQ(asMap(table), c.entries);
			}
			catch (const quarn::exception& e)
			{
				EXPECT_EQ(afterPosition(e.getMessage()), c.error);
			}
		}
	}
}

TEST_F(ConfigTest, MergingConditionsAndUserSettings)
{
	struct Case
	{
		const char* what;
		std::string game;
		const char* user; // null: no user file
		const char* local; // null: no local file
		std::map<std::string, std::string> expected; // entries checked ("<absent>" for none)
		std::string userFileAfter;
	};
	const Case cases[] = {
		{ "a conditional section applies when the merged value matches", "title: Test\nfullscreen: 0\nwidth: 800\n[fullscreen/1]\nwidth: 0\n[]\n",
			"", "fullscreen: 1\n", { { "width", "0" }, { "fullscreen/1.width", "<absent>" } }, "" },
		{ "and not otherwise", "title: Test\nfullscreen: 0\nwidth: 800\n[fullscreen/1]\nwidth: 0\n[]\n",
			"", nullptr, { { "width", "800" }, { "fullscreen/1.width", "<absent>" } }, "" },
		{ "the last conditional entry in key order wins", "title: Test\nt: x\n[t/x]\nw: 1\n[t/y]\nw: 2\n[]\n[t/x]\nw: 3\n",
			"", nullptr, { { "w", "3" } }, "" },
		{ "a declared setting takes its default and the missing user file is written", "title: Test\ncfg.music_volume: 80\ncfg.fx_volume: 70\n",
			nullptr, nullptr, { { "music_volume", "80" }, { "fx_volume", "70" } }, "fx_volume: 70\nmusic_volume: 80\n" },
		{ "the user's value beats a conditional one; the user file is not rewritten",
			"title: Test\ncfg.music_volume: 80\nmode: loud\n[mode/loud]\nmusic_volume: 100\n[]\n", "music_volume: 50\n", nullptr,
			{ { "music_volume", "50" } }, "music_volume: 50\n" },
		{ "a setting's default beats a conditional value", "title: Test\ncfg.music_volume: 80\nmode: loud\n[mode/loud]\nmusic_volume: 100\n[]\n",
			nullptr, nullptr, { { "music_volume", "80" } }, "music_volume: 80\n" },
		{ "a condition on a declared setting does not blank its default", "title: Test\ncfg.fullscreen: 1\nwidth: 800\n[fullscreen/1]\nwidth: 0\n[]\n",
			nullptr, nullptr, { { "fullscreen", "1" }, { "width", "800" } }, "fullscreen: 1\n" },
		{ "the local file overrides the others", "title: Test\nwidth: 800\ncfg.fx_volume: 70\n", "fx_volume: 10\n", "width: 1024\nfx_volume: 20\n",
			{ { "width", "1024" }, { "fx_volume", "20" } }, "fx_volume: 10\n" },
		{ "script code from the user's file is ignored", "title: Test\ndeveloper_mode: 1\nflag: 1\n",
			"-e: os.exit()\ncfg.-e: os.exit()\n[flag/1]\n-e: os.exit()\n", nullptr, { { "-e", "<absent>" }, { "cfg.-e", "<absent>" } }, "" },
		{ "script code from the game's files is kept", "title: Test\n-e: print(1)\n", "", "-e: print(2)\n", { { "-e", "print(2)" } }, "" },
		{ "malformed keys are skipped, not fatal", "title: Test\ncfgversion: 2\nx/y: 1\ncfg.: 3\n", nullptr, nullptr,
			{ { "cfgversion", "2" }, { "x/y", "<absent>" }, { "", "<absent>" } }, "" },
		{ "a title with blanks and dashes passes", "title: My Game-2\ncfg.a: 1\n", nullptr, nullptr, { { "a", "1" } }, "a: 1\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Every case runs on fresh folders and session state; gtest's own SetUp and TearDown still
		// wrap the whole loop.
		this->SetUp();
		// The title picks the user folder, so the user file must be written where a load with that
		// title looks.
		std::string title = (c.game.find("My Game-2") != std::string::npos ? "My Game-2" : "Test");
		this->writeGameFile("cfg/kelm.cfg", c.game);
		if (c.user != nullptr)
		{
			this->writeUserFile(c.user, title);
		}
		if (c.local != nullptr)
		{
			this->writeGameFile("cfg/kelm.cfg.local", c.local);
		}
		kelmtest::LogCapture log;
		ASSERT_TRUE(Session::loadConfig(false)) << testing::PrintToString(log.lines());
		for (const auto& entry : c.expected)
		{
			EXPECT_EQ(Session::cfg.tryGet(entry.first, "<absent>"), entry.second) << entry.first;
		}
		// A user file given by the case must be unchanged; otherwise it holds what the load wrote,
		// written in name order, fx_volume before music_volume.
		EXPECT_EQ(quarn::File::read(this->userFolder(title) + "kelm.cfg"), c.user != nullptr ? std::string(c.user) : c.userFileAfter);
		this->TearDown();
	}
}

TEST_F(ConfigTest, WarningsForIgnoredKeys)
{
	this->writeGameFile("cfg/kelm.cfg", "title: Test\nx/y: 1\ncfg.: 3\n");
	this->writeUserFile("-e: os.exit()\n");
	kelmtest::LogCapture log;
	ASSERT_TRUE(Session::loadConfig(false));
	EXPECT_TRUE(log.contains("WARNING: Ignored '-e' in the user configuration: script code is read from the game's files only"));
	EXPECT_TRUE(log.contains("WARNING: Skipped cfg key 'x/y': a conditional key needs the form <key>/<value>.<name>"));
	EXPECT_TRUE(log.contains("WARNING: Skipped cfg key 'cfg.': a user setting needs a name"));
}

TEST_F(ConfigTest, FailuresWithoutTheBoxReturnFalse)
{
	const std::string invalid = "', statements must be in format <key>: <value>. empty lines and #/-- comment lines are ignored.";
	struct Case
	{
		const char* what;
		const char* game; // null: no game file
		const char* local;
		std::string logged;
		std::map<std::string, std::string> left;
	};
	const Case cases[] = {
		{ "an invalid line in the game file leaves the table empty", "title: Test\nbad\n", nullptr, "invalid cfg line 'bad" + invalid, {} },
		{ "an invalid line in the local file keeps what was merged, without conditions",
			"title: Test\nf: 1\n[f/1]\nw: 0\n[]\ncfg.a: 5\n", "oops\n", "invalid cfg line 'oops" + invalid,
			{ { "title", "Test" }, { "f", "1" }, { "f/1.w", "0" }, { "cfg.a", "5" } } },
		{ "a title with an underscore", "title: My_Game\n", nullptr,
			"Invalid 'title' property in cfg file, only alphanumeric characters and ' ', '-' are allowed", { { "title", "My_Game" } } },
		{ "a title with a byte above 127", "title: Caf\xC3\xA9\n", nullptr,
			"Invalid 'title' property in cfg file, only alphanumeric characters and ' ', '-' are allowed", { { "title", "Caf\xC3\xA9" } } },
		{ "no game file", nullptr, nullptr, "cfg/kelm.cfg", {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		this->SetUp();
		if (c.game != nullptr)
		{
			this->writeGameFile("cfg/kelm.cfg", c.game);
		}
		if (c.local != nullptr)
		{
			this->writeGameFile("cfg/kelm.cfg.local", c.local);
		}
		// A key set before the load; no expected table holds it, so a failed load clears the table
		// before it fails.
		Session::cfg["stale"] = "x";
		kelmtest::LogCapture log;
		EXPECT_FALSE(Session::loadConfig(false));
		EXPECT_EQ(log.count(c.logged), 1) << testing::PrintToString(log.lines());
		EXPECT_EQ(asMap(Session::cfg), c.left);
		EXPECT_FALSE(quarn::File::exists(this->userFolder() + "kelm.cfg")) << "nothing is written after a failure";
		this->TearDown();
	}
}

TEST_F(ConfigTest, BrokenUserFileIsSetAsideAndWrittenAnew)
{
	this->writeGameFile("cfg/kelm.cfg", "title: Test\ncfg.music_volume: 80\n");
	// The last line has no ": ", which makes the file invalid.
	this->writeUserFile("music_volume: 50\nmusic_vol");
	kelmtest::LogCapture log;
	// A broken user file is not fatal: the defaults are used and written back, and the old file is
	// set aside.
	ASSERT_TRUE(Session::loadConfig(true));
	EXPECT_EQ(Session::getCfg("music_volume"), "80");
	EXPECT_EQ(quarn::File::read(this->userFolder() + "kelm.cfg"), "music_volume: 80\n");
	EXPECT_EQ(quarn::File::read(this->userFolder() + "kelm.cfg.broken"), "music_volume: 50\nmusic_vol");
	EXPECT_TRUE(log.contains("User configuration '" + this->userFolder() + "kelm.cfg' is not valid (")) << testing::PrintToString(log.lines());
	// Broken again: the file set aside before stays as it was.
	this->writeUserFile("music_volume: 60\nmusic_vol");
	ASSERT_TRUE(Session::loadConfig(true));
	EXPECT_EQ(quarn::File::read(this->userFolder() + "kelm.cfg.broken"), "music_volume: 50\nmusic_vol");
	// .broken is taken, so the next one goes to .broken.2 and the older one is not written over.
	EXPECT_EQ(quarn::File::read(this->userFolder() + "kelm.cfg.broken.2"), "music_volume: 60\nmusic_vol");
	EXPECT_TRUE(log.contains("kept as '" + this->userFolder() + "kelm.cfg.broken.2' and written anew")) << testing::PrintToString(log.lines());

	// Every name for it taken: it stays where it is, and no save of the run writes over it.
	for (int n = 3; n <= 1000; ++n)
	{
		ASSERT_TRUE(kelmtest::writeFileBytes(this->userFolder() + "kelm.cfg.broken." + std::to_string(n), "older"));
	}
	this->writeUserFile("music_volume: 70\nmusic_vol");
	ASSERT_TRUE(Session::loadConfig(true));
	EXPECT_EQ(Session::getCfg("music_volume"), "80");
	EXPECT_TRUE(log.contains("' is not valid (")) << testing::PrintToString(log.lines());
	EXPECT_FALSE(Session::saveUserConfig());
	EXPECT_TRUE(log.contains("ERROR: Settings cannot be kept: '" + this->userFolder() + "kelm.cfg' is not valid and could not be set aside, and is not written over."))
		<< testing::PrintToString(log.lines());
	EXPECT_EQ(quarn::File::read(this->userFolder() + "kelm.cfg"), "music_volume: 70\nmusic_vol");
}

namespace
{
	// Loads the configuration over a user file at path that is there but cannot be read, for
	// the cause given: the game plays with its own settings, the file is named with the cause,
	// and neither the load nor a later save writes over it or moves it.
	void expectUnreadUserFileLeftAlone(const std::string& path, const std::string& cause)
	{
		// As in a fresh run: nothing was said about settings yet.
		Session::reportKept(Session::SETTINGS);
		// reportKept was called just before, so the refusal of the saves is expected once.
		kelmtest::LogCapture log;
		ASSERT_TRUE(Session::loadConfig(true));
		EXPECT_EQ(Session::getCfg("music_volume"), "80");
		EXPECT_EQ(log.count("ERROR: User configuration '" + path + "' cannot be read (" + cause +
					  "); the game plays with the default settings and leaves the file as it is"),
			1)
			<< testing::PrintToString(log.lines());
		// Two saves fail, yet the refusal is logged once per run.
		for (int i = 0; i < 2; ++i)
		{
			EXPECT_FALSE(Session::saveUserConfig());
		}
		EXPECT_EQ(log.count("ERROR: Settings cannot be kept: '" + path + "' could not be read (" + cause + "), and is not written over."), 1)
			<< "said once: " << testing::PrintToString(log.lines());
		// An unreadable file is never treated as a broken one, so it is never set aside.
		EXPECT_EQ(log.count("not valid"), 0) << testing::PrintToString(log.lines());
		struct stat info;
		EXPECT_NE(lstat((path + ".broken").c_str(), &info), 0) << "nothing is set aside";
	}
}

TEST_F(ConfigTest, AUserFileThatCannotBeReadIsNamedAndLeftAsItIsAllTheRun)
{
	this->writeGameFile("cfg/kelm.cfg", "title: Test\ncfg.music_volume: 80\n");
	const std::string path = this->userFolder() + "kelm.cfg";
	qdir::create(this->userFolder());
	struct stat info;
	{
		SCOPED_TRACE("a FIFO");
		// A FIFO where the file should be is refused as not a regular file.
		ASSERT_TRUE(kelmtest::placeFifo(path));
		expectUnreadUserFileLeftAlone(path, "a FIFO, not a regular file");
		ASSERT_EQ(lstat(path.c_str(), &info), 0);
		EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is where it was";
		ASSERT_EQ(unlink(path.c_str()), 0);
	}
	{
		SCOPED_TRACE("reads that fail, as on a failing disk");
		this->writeUserFile("music_volume: 50\n");
		{
			// While it lives, reads of that path fail with EIO; reached counts the tries, proving
			// the file was tried.
			kelmtest::FailingReads failing(path);
			expectUnreadUserFileLeftAlone(path, strerror(EIO));
			EXPECT_GE(failing.reached(), 1);
		}
		EXPECT_EQ(quarn::File::read(path), "music_volume: 50\n") << "the file is where it was, as it was";
		ASSERT_TRUE(quarn::File::remove(path));
	}

	// Refused to this user (a restore by another user, mode 000): root reads any file, so an
	// ordinary user checks it.
	kelmtest::runUnprivileged([&](const std::string& folder) {
		// In the unprivileged run the resource path, the user folder and the log are pointed at
		// this folder; clearing logFileSet lets the next load set the log file there.
		quarn::Resource::setCwd(folder);
		qdir::create(folder + "/cfg");
		ASSERT_TRUE(quarn::File::writeAtomically(folder + "/cfg/kelm.cfg", qstr("title: Test\ncfg.music_volume: 80\n")));
		Session::userFolder = folder + "/user/";
		ASSERT_TRUE(qdir::create(Session::userFolder));
		Session::logFileSet = false;
		const std::string refused = Session::userFolder + "kelm.cfg";
		ASSERT_TRUE(quarn::File::writeAtomically(refused, qstr("music_volume: 50\n")));
		// Mode 000 refuses reading to the owner too, giving EACCES.
		ASSERT_EQ(chmod(refused.c_str(), 0), 0);
		expectUnreadUserFileLeftAlone(refused, strerror(EACCES));
		ASSERT_EQ(chmod(refused.c_str(), 0600), 0);
		EXPECT_EQ(quarn::File::read(refused), "music_volume: 50\n");
		// Once it can be read, a load takes the player's settings in, and saves keep them.
		ASSERT_TRUE(Session::loadConfig(false));
		EXPECT_EQ(Session::getCfg("music_volume"), "50");
		Session::cfg["music_volume"] = "60";
		EXPECT_TRUE(Session::saveUserConfig());
		EXPECT_EQ(quarn::File::read(refused), "music_volume: 60\n");
	});
}

TEST_F(ConfigTest, UserFileWriterAndIndexAccess)
{
	// Three declared settings, cfg.a, cfg.b and cfg.broken; a has the value "one", b has none and
	// broken's value holds a newline.
	Session::cfg = { { "cfg.b", "2" }, { "cfg.a", "1" }, { "a", "one" }, { "cfg.broken", "" }, { "broken", "x\ny" } };
	std::string path = this->folder + "/user.cfg";
	kelmtest::LogCapture log;
	Session::writeUserConfig(path);
	// The current value of a is written, not the default 1, and the names come out in order.
	EXPECT_EQ(quarn::File::read(path), "a: one\nb: \n") << "current values; a missing value is read as empty";
	EXPECT_TRUE(Session::cfg.hasKey("b")) << "the writer reads through the index operator";
	// A value with a newline would break the line format, so it is left out and logged.
	EXPECT_TRUE(log.contains("User setting 'broken' not written"));
	// getCfg gives empty for a missing key without adding it, unlike the index operator.
	EXPECT_EQ(Session::getCfg("nothing"), "");
	EXPECT_FALSE(Session::cfg.hasKey("nothing"));
	// The writer makes no folders; a missing one throws.
	EXPECT_THROW(Session::writeUserConfig(this->folder + "/missing/user.cfg"), quarn::_file_could_not_open);
}

TEST_F(ConfigTest, LogFileAndUserFolderAreSetByTheFirstLoadOnly)
{
	this->writeGameFile("cfg/kelm.cfg", "title: Test\n");
	ASSERT_TRUE(Session::loadConfig(false));
	EXPECT_EQ(Session::getUserFolder(), this->userFolder());
	// The log goes into the user folder found by this first load.
	EXPECT_EQ(qlog::logFilename, qrdir::normalize(this->userFolder() + "game.log"));
	qlog::write("kelm", "line before the second load", 4);

	// A new title would mean another user folder, yet the one found first is kept.
	this->writeGameFile("cfg/kelm.cfg", "title: Other\n");
	ASSERT_TRUE(Session::loadConfig(false));
	EXPECT_EQ(Session::getCfg("title"), "Other");
	EXPECT_EQ(Session::getUserFolder(), this->userFolder()) << "the folder stays for the run";
	// Finalizing closes the log, so the file holds the line written before the second load.
	qlog::finalize();
	EXPECT_NE(quarn::File::read(this->userFolder() + "game.log").find("line before the second load"), std::string::npos);
}

TEST_F(ConfigTest, FatalFailureShowsTheBoxKeepsTheLogAndExitsWithOne)
{
	this->writeGameFile("cfg/kelm.cfg", "title: Test\n");
	this->writeGameFile("cfg/kelm.cfg.local", "oops\n");
	// EXPECT_EXIT runs the load in a child process; the log the child wrote before it exited is
	// read after.
	EXPECT_EXIT(Session::loadConfig(true), testing::ExitedWithCode(1), "");
	EXPECT_NE(quarn::File::read(this->userFolder() + "game.log").find("invalid cfg line 'oops'"), std::string::npos);
}

TEST_F(ConfigTest, AMissingUserFileThatCannotBeWrittenStillStartsWithTheSettingsRead)
{
	this->writeGameFile("cfg/kelm.cfg", "title: Test\ncfg.music_volume: 80\n");
	const std::string file = "'" + this->userFolder() + "kelm.cfg' could not be written ";
	struct Case
	{
		const char* name;
		int error;
		const char* step;
		// A folder where the file goes, a file where the user folders go.
		bool fileTaken;
		bool homeTaken;
		std::string said;
	};
	const Case cases[] = {
		{ "read-only", EROFS, "create", false, false, "Settings cannot be kept: " + file + "(create: Read-only file system)." },
		{ "full", ENOSPC, "write", false, false, "Settings cannot be kept: " + file + "(write: No space left on device)." },
		{ "the name taken by a folder", 0, nullptr, true, false, "Settings cannot be kept: " + file + "(rename: Is a directory)." },
		{ "no user folder can be made", 0, nullptr, false, true, "Settings cannot be kept: '" + this->userFolder() +
			"kelm.cfg' could not be written, nothing can be written in the user folder '" + this->userFolder() + "' (it cannot be made, '" +
			this->folder + "/home' is not a folder)." },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The home folder is removed and the user folder cleared, so each load finds and makes
		// them again.
		qdir::remove(this->folder + "/home");
		if (c.fileTaken)
		{
			qdir::create(this->userFolder() + "kelm.cfg");
		}
		if (c.homeTaken)
		{
			ASSERT_TRUE(quarn::File::writeAtomically(this->folder + "/home", qstr("a file")));
		}
		Session::userFolder = "";
		kelmtest::LogCapture log;
		{
			// While it lives, the named step of a write fails with that error; error 0 and a null
			// step fail nothing, leaving only the folder or file in the way.
			kelmtest::WriteFailure failure(c.error, c.step);
			ASSERT_TRUE(Session::loadConfig(true));
			EXPECT_EQ(Session::getCfg("music_volume"), "80");
			// A second try in the same run is not said again.
			EXPECT_FALSE(Session::saveUserConfig());
		}
		EXPECT_EQ(log.count("ERROR: " + c.said), 1) << testing::PrintToString(log.lines());
		// The load and the later save both failed, yet only one line says so.
		EXPECT_EQ(log.count("cannot be kept"), 1) << testing::PrintToString(log.lines());
		EXPECT_FALSE(quarn::File::exists(this->userFolder() + "kelm.cfg"));
		// Once the disk takes it, it is written.
		quarn::File::remove(this->folder + "/home");
		qdir::remove(this->userFolder() + "kelm.cfg");
		qdir::create(this->userFolder());
		// The once-a-run rule covers only the message: a later save in the same run still writes.
		EXPECT_TRUE(Session::saveUserConfig());
		EXPECT_EQ(quarn::File::read(this->userFolder() + "kelm.cfg"), "music_volume: 80\n");
	}
}
