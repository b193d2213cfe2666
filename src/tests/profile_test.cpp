// Profiles: folder names and hashes, listing, switching, saving with a backup, loading
// from the backup, refused folder names, reset and removal, and saves killed at random.
#include <fstream>

#include <quarn/crc32.h>
#include <vardis/Achievements.h>

#include "KillWhileWriting.h"
#include "LogCapture.h"
#include "profile_support.h"

TEST_F(ProfileTest, FolderNamesFollowTheNameAndItsHash)
{
	struct Case
	{
		const char* name;
		const char* folder;
	};
	const Case cases[] = {
		{ "Al", "Al" },
		{ "Al", "Al00C6C1" },
		{ "Al", "Al00C6C2" },
		{ "Zo\xC3\xAB", "Zo062317" },
		{ "12345", "XYZ12345" },
		{ "ABCDEFGHIJKL", "ABCDEFGHIJ19E0DF" },
		{ "!!!", "XYZ005514" },
		{ "vardis", "vardis37A505" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(Profile::create(c.name), c.folder) << c.name;
		EXPECT_TRUE(qdir::exists(this->user + c.folder, true)) << c.name;
	}
	std::string text = this->read("Al/vars.diff");
	EXPECT_NE(text.find("profile_dir: Al\n"), std::string::npos) << text;
	EXPECT_NE(text.find("profile_name: 416c\n"), std::string::npos) << text;
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "") << "creating a profile does not change the state";
	EXPECT_NE(dynamic_cast<DummyProfile*>(Session::profile), nullptr);

	for (const char* name : { "Al", "A\n:b c: d" })
	{
		EXPECT_EQ(Profile::decodeName(Profile::encodeName(name)), name);
	}
	EXPECT_EQ(Profile::decodeName(""), "<no-name>");
}

TEST_F(ProfileTest, CreateNeverTakesAnExistingProfileFolder)
{
	qdir::create(this->user + "Al");
	uint32_t hash = 50881;
	for (int i = 0; i < 100; ++i)
	{
		qdir::create(this->user + "Al" + std::string(qsprintf("%06X", hash + (uint32_t)i)));
	}
	try
	{
		Profile::create("Al");
		FAIL() << "every candidate is taken";
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Unable to create profile 'Al', every folder name tried is taken."), std::string::npos);
	}
	EXPECT_FALSE(quarn::File::exists(this->user + "Al00C724/vars.diff")) << "the last candidate was not written over";
}

TEST_F(ProfileTest, ListingShowsOnlyFoldersHoldingTheirOwnProfile)
{
	Profile::create("Tester");
	Profile::create("Zo\xC3\xAB");
	qdir::create(this->user + "empty");
	qdir::create(this->user + "foreign");
	quarn::File::copy(this->user + "Tester/vars.diff", this->user + "foreign/vars.diff");
	qmap<qstr, qstr> expected;
	expected["Tester"] = "Tester";
	expected["Zo062317"] = "Zo\xC3\xAB";
	EXPECT_EQ(Profile::getProfiles(), expected);
	EXPECT_EQ(Profile::getProfileName("missing"), "<missing>");
	EXPECT_EQ(Profile::getProfileName("foreign"), "") << "its file names another folder";
	EXPECT_EQ(Profile::getProfileName("Tester/../Tester"), "") << "only one folder of the user data folder is read";
}

TEST_F(ProfileTest, SavesKeepThePreviousFileAsBackupAndLoadFallsBackToIt)
{
	std::string folder = Profile::create("Tester");
	ASSERT_TRUE(Profile::change(folder));
	EXPECT_EQ(Session::profile->getName(), "Tester");
	EXPECT_EQ(Session::profile->getFolderName(), "Tester");
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "Tester");

	EXPECT_FALSE(Session::profile->saveToFile()) << "nothing changed";
	this->setGold("5");
	EXPECT_TRUE(Session::profile->saveToFile());
	EXPECT_FALSE(Session::profile->saveToFile()) << "saving twice without a change writes once";
	std::string five = this->read("Tester/vars.diff");
	EXPECT_NE(five.find("gold: 5\n"), std::string::npos);
	this->setGold("7");
	EXPECT_TRUE(Session::profile->saveToFile());
	EXPECT_EQ(this->read("Tester/vars.diff.backup"), five) << "the backup holds the previous save";

	// One byte changed in the main file: the backup loads, with the warning naming the file.
	std::string seven = this->read("Tester/vars.diff");
	std::string broken = seven;
	broken[broken.size() - 2] = '8';
	ASSERT_TRUE(quarn::File::writeAtomically(this->user + "Tester/vars.diff", broken));
	{
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		this->setGold("1");
		delete Session::profile;
		Session::profile = new DummyProfile();
		ASSERT_TRUE(Profile::change("Tester"));
		EXPECT_TRUE(log.contains("WARNING: profile '" + this->user + "Tester/vars.diff' is corrupt, attempting to load from backup"));
	}
	EXPECT_EQ(this->gold(), "5");
	// The next save keeps the good backup instead of copying the broken file over it.
	this->setGold("9");
	EXPECT_TRUE(Session::profile->saveToFile());
	EXPECT_EQ(this->read("Tester/vars.diff.backup"), five);
	EXPECT_NE(this->read("Tester/vars.diff").find("gold: 9\n"), std::string::npos);

	struct Case
	{
		bool mainWhole;
		bool backupPresent;
		bool backupWhole;
		const char* error;
	};
	const Case cases[] = {
		{ false, false, false, "ERROR: unable to load profile from backup file 'Tester', file not found!" },
		{ false, true, false, "ERROR: unable to load profile from backup file 'Tester', backup file is corrupt!" },
	};
	for (const Case& c : cases)
	{
		ASSERT_TRUE(quarn::File::writeAtomically(this->user + "Tester/vars.diff", std::string("crc: 1\ngold: 3\n")));
		quarn::File::remove(this->user + "Tester/vars.diff.backup");
		if (c.backupPresent)
		{
			ASSERT_TRUE(quarn::File::writeAtomically(this->user + "Tester/vars.diff.backup", std::string("crc: 2\ngold: 4\n")));
		}
		Profile* current = Session::profile;
		try
		{
			Profile::change("Tester");
			ADD_FAILURE() << c.error;
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find(c.error), std::string::npos) << e.getMessage();
		}
		EXPECT_EQ(Session::profile, current) << "the current profile stays";
	}
}

TEST_F(ProfileTest, ScriptGivenFoldersMustBeOneProfileFolder)
{
	Profile::create("Tester");
	this->writeFile("home/keep.txt", "x");
	const char* refused[] = { "", ".", "..", "../Tester", "Tester/..", "a/b", "a\\b", "vardis", "two words", "/tmp" };
	for (const char* folder : refused)
	{
		EXPECT_THROW(Profile::change(folder), quarn::exception) << folder;
		EXPECT_THROW(Profile::remove(folder), quarn::exception) << folder;
	}
	EXPECT_TRUE(quarn::File::exists(this->folder + "/home/keep.txt"));
	EXPECT_TRUE(qdir::exists(this->user + "vardis", true));
	EXPECT_TRUE(qdir::exists(this->user + "Tester", true));
	try
	{
		Profile::remove(" ");
		FAIL();
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Unabel to remove profile, profile name is empty!"), std::string::npos);
	}
}

TEST_F(ProfileTest, RemovingTheCurrentProfileFallsBackToThePlaceholder)
{
	Profile::change(Profile::create("Tester"));
	ASSERT_TRUE(vardis::profileExists("Tester"));
	this->setGold("3");
	Profile::remove("Tester");
	EXPECT_NE(dynamic_cast<DummyProfile*>(Session::profile), nullptr);
	EXPECT_FALSE(qdir::exists(this->user + "Tester", true));
	EXPECT_FALSE(vardis::profileExists("Tester"));
}

TEST_F(ProfileTest, ResetKeepsTheProfileAndVariablesAddedLaterJoinTheSnapshot)
{
	Profile::change(Profile::create("Tester"));
	VariableDictionary::system().get("active_scene").set("intro.hall", true);
	this->setGold("6");
	Profile::reset();
	EXPECT_EQ(this->gold(), "0");
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "Tester");
	EXPECT_EQ(VariableDictionary::system().get("active_scene").value, "intro.hall");

	// A difference file may add a variable after the snapshot was taken.
	this->writeFile("data/extra.diff", "crc: ignore\nlate: 1\ngold: 2\n");
	Profile::loadDiff("data/extra.diff");
	EXPECT_EQ(VariableDictionary::system().get("late").value, "1");
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "Tester");
	EXPECT_NO_THROW(Session::profile->syncVariables());
	EXPECT_EQ(Session::profile->syncedVariables.get("late").value, "1");
	EXPECT_TRUE(Session::profile->saveToFile());
	EXPECT_NE(this->read("Tester/vars.diff").find("late: 1\n"), std::string::npos);
	EXPECT_THROW(Profile::loadDiff("data/missing.diff"), quarn::exception);
}

TEST_F(ProfileTest, SingleVariablesSyncAndTheStateRevertsToTheSnapshot)
{
	Profile::change(Profile::create("Tester"));
	this->setGold("4");
	Session::profile->syncVar("gold");
	EXPECT_TRUE(Session::profile->dirty);
	EXPECT_EQ(Session::profile->syncedVariables.get("gold").value, "4");
	try
	{
		Session::profile->syncVar("silver");
		FAIL();
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Profile::syncVar() failed, var silver not found."), std::string::npos);
	}
	this->setGold("8");
	Session::profile->revertToLastSync();
	EXPECT_EQ(this->gold(), "4");
}

TEST_F(ProfileTest, OnlyTheTextOneFromCanSaveGameAllowsTheSync)
{
	Profile::change(Profile::create("Tester"));
	struct Case
	{
		const char* answer;
		bool synced;
	};
	const Case cases[] = { { "1", true }, { "'1'", true }, { "true", false }, { "0", false }, { "1, 1", false }, { "nil", false } };
	int n = 10;
	for (const Case& c : cases)
	{
		LuaInterface::execute(LuaInterface::luaState, std::string("function ui.canSaveGame() return ") + c.answer + " end");
		this->setGold(std::to_string(++n));
		Session::profile->syncIfSaveAllowed();
		EXPECT_EQ(Session::profile->syncedVariables.get("gold").value == std::to_string(n), c.synced) << c.answer;
	}
	LuaInterface::execute(LuaInterface::luaState, "ui.canSaveGame = nil");
	Session::setPaused(true);
	this->setGold("99");
	Session::profile->syncIfSaveAllowed();
	EXPECT_NE(Session::profile->syncedVariables.get("gold").value, "99") << "no sync while paused";
	Session::setPaused(false);
}

TEST_F(ProfileTest, KilledWhileSavingTheProfileStillLoads)
{
	Profile::change(Profile::create("Tester"));
	this->setGold("1");
	ASSERT_TRUE(Session::profile->saveToFile());
	// The folder holds "vars.diff" and, from the second save on, its backup.
	const std::string folder = this->user + "Tester";
	kelmtest::killWhileWriting(200,
		[&](int, int i) {
			this->setGold(std::to_string(i + 2) + std::string(3000, 'x'));
			Session::profile->saveToFile();
		},
		[&](int round) {
			Profile probe("Tester");
			ASSERT_NO_THROW(probe.load()) << "round " << round;
			std::string value = this->gold();
			ASSERT_FALSE(value.empty()) << "round " << round;
			ASSERT_NE(value, "0") << "round " << round << ": the state came back empty";
			ASSERT_LE(kelmtest::folderEntryCount(folder), 3) << "round " << round << ": temporaries pile up";
		});
}
