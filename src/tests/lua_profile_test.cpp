// The profile table in a temporary user data folder: creating, listing, switching, saving,
// synchronising, resetting and loading profiles, refused folder names that must never reach
// outside the user data folder, and achievements through the achievements library.
#include "LogCapture.h"
#include "profile_support.h"
#include "lua/LuaStringLiteral.h"

// Fixture for the profile tests. SetUp adds a second synced variable, silver, so that a sync of
// one variable can be told apart from a sync of all of them.
class LuaProfileTest : public ProfileTest
{
protected:
	void SetUp() override
	{
		ProfileTest::SetUp();
		// A second variable, made as the game's own set-up would make it.
		VariableDictionary::system().locked = false;
		VariableDictionary::create("silver", "0", true);
		VariableDictionary::system().locked = true;
		// Clearing the journal here means the achievement test's expected journal holds only the
		// entries its own calls produce.
		gametest::journal().clear();
	}

	// value reads the live system variable and synced reads the current profile's synced copy.
	// Comparing the two shows whether a Lua call reached the synced copy.
	static std::string value(const char* name) { return VariableDictionary::system().get(name).value; }
	static std::string synced(const char* name) { return Session::profile->syncedVariables.get(name).value; }
};

TEST_F(LuaProfileTest, CreateListChangeAndSave)
{
	// next() on an empty table gives nil, so this proves the temporary user folder starts with no
	// profiles.
	EXPECT_EQ(this->global("next(profile.list())"), "nil");
	EXPECT_EQ(this->global("profile.create('Tester')"), "Tester");
	// DummyProfile is the fixture's starting profile; it stays current until a change succeeds.
	EXPECT_EQ(this->global("profile.getName()"), "DummyProfile") << "creating does not change the current profile";
	EXPECT_EQ(this->global("profile.list().Tester"), "Tester");

	EXPECT_EQ(this->global("profile.change('Tester')"), "true");
	EXPECT_EQ(this->global("profile.getName()"), "Tester");
	// The profile_dir system variable follows the folder name of the current profile.
	EXPECT_EQ(value("profile_dir"), "Tester");

	// The capture collects log lines for its lifetime, so both save messages below can be checked
	// against it.
	kelmtest::LogCapture log;
	// Changing gold and syncing gives the save something new. The difference file then holds the
	// changed value as a "gold: 5" line.
	EXPECT_EQ(this->run("vars.gold = 5; profile.sync(); profile.save()"), "");
	EXPECT_TRUE(log.contains("Profile 'Tester' saved successfully."));
	EXPECT_NE(this->read("Tester/vars.diff").find("gold: 5\n"), std::string::npos);
	// A second save with nothing changed in between is not an error: it is skipped and only
	// logged.
	EXPECT_EQ(this->run("profile.save()"), "");
	EXPECT_TRUE(log.contains("Profile 'Tester' wasn't saved, no change since last save detected. Profile last synced "));

	// A profile with no folder raises a Lua error that names the backup file.
	std::string error = this->run("profile.change('Nobody')");
	EXPECT_NE(error.find("unable to load profile from backup file 'Nobody', file not found!"), std::string::npos) << error;
	EXPECT_EQ(this->global("profile.getName()"), "Tester") << "a failed change keeps the current profile";
	// The arity check runs before any loading, so a call with no arguments fails with the
	// argument-count error.
	error = this->run("profile.change()");
	EXPECT_NE(error.find("Error calling profile.change(string) with 0 arguments, function expects 1 arguments)"), std::string::npos) << error;
}

// Each refused name is tried against both remove and change. Afterwards the sentinels outside the
// user folder, the vardis folder and the Tester profile must all still exist.
TEST_F(LuaProfileTest, HostileFolderNamesReachNothingOutsideTheUserFolder)
{
	Profile::create("Tester");
	// A sentinel beside the user folder, and one in the data folder above it.
	this->writeFile("home/Zentak Games/Kelm Test/sentinel/keep.txt", "x");
	this->writeFile("home/keep.txt", "x");
	// The list covers relative steps upward, absolute paths, both path separators, a reserved
	// folder name, an absolute user path with and without a profile name, and a name with a space.
	const std::string refused[] = { ".", "..", "../sentinel", "/", "/tmp", "a/b", "a\\b", "vardis", "Tester/..", this->user, this->user + "Tester",
		"two words" };
	for (const std::string& folder : refused)
	{
		kelmtest::LogCapture log;
		// makeStringLiteral quotes the name, so backslashes and quotes reach the Lua function as
		// text and not as code.
		std::string literal = LuaInterface::makeStringLiteral(folder);
		EXPECT_NE(this->run("profile.remove(" + literal + ")").find("Refused to remove profile folder"), std::string::npos) << folder;
		EXPECT_NE(this->run("profile.change(" + literal + ")").find("Refused to load profile folder"), std::string::npos) << folder;
		// The capture is rebuilt on each pass, so exactly two refusal lines (one from remove, one
		// from change) must appear for each name.
		EXPECT_EQ(log.count("Refused to "), 2) << "each refusal is logged: " << folder;
	}
	// A name of only spaces counts as empty and gets its own error, separate from the folder
	// refusals.
	EXPECT_NE(this->run("profile.remove('  ')").find("Unabel to remove profile, profile name is empty!"), std::string::npos);
	EXPECT_TRUE(quarn::File::exists(this->folder + "/home/Zentak Games/Kelm Test/sentinel/keep.txt"));
	EXPECT_TRUE(quarn::File::exists(this->folder + "/home/keep.txt"));
	EXPECT_TRUE(qdir::exists(this->user + "vardis", true));
	EXPECT_TRUE(quarn::File::exists(this->user + "Tester/vars.diff"));
	// None of the refused changes moved the current profile.
	EXPECT_EQ(this->global("profile.getName()"), "DummyProfile");

	// A plain existing name is removed, so the refusals above do not block every removal.
	EXPECT_EQ(this->run("profile.remove('Tester')"), "");
	EXPECT_FALSE(qdir::exists(this->user + "Tester", true));
}

TEST_F(LuaProfileTest, LoadWaitsForTheLockAndFallsBackToAnotherProfile)
{
	// An unlocked dictionary stands for a UI set-up that has not finished, and load refuses with
	// an error.
	VariableDictionary::system().locked = false;
	EXPECT_NE(this->run("profile.load()").find("Unable to load profile before ui.setup() finishes."), std::string::npos);
	VariableDictionary::system().locked = true;

	// The configured profile does not exist and no other profile exists either, so load answers
	// false instead of raising.
	Session::cfg["profile"] = "Gone";
	EXPECT_EQ(this->global("profile.load()"), "false") << "no profile at all";

	// Other is a real profile and Broken is only an empty folder. Load picks Other and writes its
	// name back into the config.
	Profile::create("Other");
	qdir::create(this->user + "Broken");
	EXPECT_EQ(this->global("profile.load()"), "true");
	EXPECT_EQ(Session::getCfg("profile"), "Other");
	EXPECT_EQ(this->global("profile.getName()"), "Other");

	// When the config names an existing profile, that one is loaded even though other profiles
	// exist.
	Profile::create("Zed");
	Session::cfg["profile"] = "Zed";
	EXPECT_EQ(this->global("profile.load()"), "true");
	EXPECT_EQ(this->global("profile.getName()"), "Zed");
	EXPECT_EQ(Session::getCfg("profile"), "Zed");
}

TEST_F(LuaProfileTest, SyncResetAndDifferenceFiles)
{
	// create returns a value that change accepts directly, so the new profile becomes current.
	Profile::change(Profile::create("Tester"));
	// With a second argument only gold is synced. Silver's synced copy keeps the "0" it got in
	// SetUp.
	EXPECT_EQ(this->run("vars.gold = 4; vars.silver = 2; profile.sync('gold', true)"), "");
	EXPECT_EQ(synced("gold"), "4");
	EXPECT_EQ(synced("silver"), "0") << "two arguments sync only the one variable";
	EXPECT_EQ(this->run("profile.sync('gold')"), "");
	EXPECT_EQ(synced("silver"), "2") << "one argument syncs them all";

	kelmtest::LogCapture log;
	// An unknown variable is only logged outside debug mode. With debug_mode "1" the same call
	// returns an error text starting with WARNING.
	EXPECT_EQ(this->run("profile.sync('missing', true)"), "") << "outside debug mode only a log line";
	EXPECT_TRUE(log.contains("Profile::syncVar() failed, var missing not found."));
	Session::cfg["debug_mode"] = "1";
	EXPECT_NE(this->run("profile.sync('missing', true)").find("WARNING: "), std::string::npos);
	Session::cfg["debug_mode"] = "0";

	// revertToProfile copies the synced values back, so the unsynced 9 is replaced by the 4 synced
	// above.
	EXPECT_EQ(this->run("vars.gold = 9; vars.revertToProfile()"), "");
	EXPECT_EQ(value("gold"), "4");

	// The difference file uses "name: value" lines. Gold is applied to both the live and the
	// synced value, but profile_dir in the file does not move the current folder.
	this->writeFile("data/start.diff", "crc: ignore\ngold: 7\nprofile_dir: Elsewhere\n");
	EXPECT_EQ(this->run("profile.loadDiff('data/start.diff')"), "");
	EXPECT_EQ(value("gold"), "7");
	EXPECT_EQ(value("profile_dir"), "Tester");
	EXPECT_EQ(synced("gold"), "7");
	std::string error = this->run("profile.loadDiff('data/none.diff')");
	EXPECT_NE(error.find("Unable to load variable diff, file 'data/none.diff' not found!"), std::string::npos) << error;

	// Reset puts gold back to its created value "0" in both places, while profile_dir keeps naming
	// the current folder.
	EXPECT_EQ(this->run("profile.reset()"), "");
	EXPECT_EQ(value("gold"), "0");
	EXPECT_EQ(value("profile_dir"), "Tester");
	EXPECT_EQ(synced("gold"), "0");
}

TEST_F(LuaProfileTest, AchievementsGoThroughTheAchievementsLibrary)
{
	EXPECT_EQ(this->global("profile.isAchievementUnlocked('first_step')"), "false");
	// Unlock answers true the first time and false once the achievement is already unlocked.
	EXPECT_EQ(this->global("profile.unlockAchievement('first_step')"), "true");
	EXPECT_EQ(this->global("profile.unlockAchievement('first_step')"), "false");
	EXPECT_EQ(this->global("profile.isAchievementUnlocked('first_step')"), "true");
	EXPECT_EQ(this->global("profile.getNumUnlockedAchievements()"), "1");
	EXPECT_EQ(this->run("profile.setAchievementProgress('finisher', 0.5)"), "");
	// Concatenating type and value in one result shows that progress comes back as a Lua number
	// and not as a string.
	EXPECT_EQ(this->global("type(profile.getAchievementProgress('finisher')) .. tostring(profile.getAchievementProgress('finisher'))"), "number0.5");
	// The journal records UI notifications in order. The first unlock reports full progress 1
	// before the unlocked event, and the repeated unlock adds nothing.
	EXPECT_EQ(gametest::journal(), (std::vector<std::string>{ "ui:progress(first_step,1)", "ui:unlocked(first_step)", "ui:progress(finisher,0.5)" }));

	// Clearing drops both the unlocked count and the stored progress.
	EXPECT_EQ(this->run("profile.clearAchievements()"), "");
	EXPECT_EQ(this->global("profile.getNumUnlockedAchievements()"), "0");
	EXPECT_EQ(this->global("profile.getAchievementProgress('first_step')"), "0");

	EXPECT_EQ(this->global("profile.getAchievementServiceName()"), "Default Achievement System");
	EXPECT_EQ(this->global("profile.isLoggedInToAchievementService()"), "true");
	EXPECT_EQ(this->global("profile.showNativeAchievementsUI()"), "false");
	EXPECT_EQ(this->run("profile.authenticateToAchievementService()"), "");
	// isAchievementUnlocked answers false for an unknown name, while the unlock and progress calls
	// below raise for the same name.
	EXPECT_EQ(this->global("profile.isAchievementUnlocked('nope')"), "false");

	struct Case
	{
		const char* code;
		const char* error;
	};
	// Unknown names raise for unlock and for both progress calls. The argument count and the type
	// of a progress value are checked too.
	const Case cases[] = {
		{ "profile.unlockAchievement('nope')", ">:1: Unknown achievement 'nope'\n" },
		{ "profile.getAchievementProgress('nope')", ">:1: Unknown achievement 'nope'\n" },
		{ "profile.setAchievementProgress('nope', 1)", ">:1: Unknown achievement 'nope'\n" },
		{ "profile.updateAchievementProgress(1)", "Error calling updateAchievementProgress() with 1 arguments, function expects 0 argument" },
		{ "profile.setAchievementProgress('finisher', 'lots')", "passed argument 2 as a string, expected number" },
	};
	for (const Case& c : cases)
	{
		std::string error = this->run(c.code);
		EXPECT_NE(error.find(c.error), std::string::npos) << c.code << "\n" << error;
	}
	// Called correctly, updateAchievementProgress takes no arguments and succeeds.
	EXPECT_EQ(this->run("profile.updateAchievementProgress()"), "");
}
