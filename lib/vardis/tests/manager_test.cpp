/*
 * Tests the manager's start and stop, progress rules, lookups, profile operations and their log
 * lines. Most tests capture the "vardis" log and compare whole lines, so the wording and order of
 * every message is part of what is checked. Case tables run in order on shared state: each case
 * builds on what the previous one left.
 */
#include "VardisTest.h"

#include <cmath>

class AchievementManager : public VardisTest
{
};

TEST_F(AchievementManager, StartAndStopLogTheirLines)
{
	vardis::destroy();
	// Clearing the flag makes each init warn, so both inits below log that warning.
	vardis::platformInitialized = false;
	kelmtest::LogCapture log({ "", true });
	this->start();
	vardis::Manager* first = vardis::manager;
	this->start();
	EXPECT_EQ(vardis::manager, first) << "a second init keeps the manager";
	EXPECT_EQ(first->name, "Default Achievement System");
	vardis::destroy();
	EXPECT_EQ(vardis::manager, nullptr);
	vardis::platformInit();
	// The destroy saves through the destructor, and since load never ran, save logs its refusal
	// before the platform line.
	EXPECT_EQ(log.lines(), std::vector<std::string>({
		"vardis: Initializing Vardis.",
		"vardis: WARNING: vardis::platformInit() has not been called upon application initialization!",
		"vardis: Initializing Vardis.",
		"vardis: WARNING: vardis::platformInit() has not been called upon application initialization!",
		"vardis: Destroying Vardis.",
		"vardis: WARNING: Achievements are not saved before they are loaded!",
		"vardis: Initializing platform.",
	}));
	// Restores the started library that SetUp gave, for TearDown to destroy.
	this->start();
}

TEST_F(AchievementManager, SetProgressClampsAndLogsEachChange)
{
	struct Case
	{
		float start;
		float value;
		bool allowsDecrease;
		float expected;
		const char* line; // "" when nothing may be logged
	};
	// Progress is clamped to 0..1: 1.7 and infinity give 1.0, -0.3 gives 0.0. A value equal to the
	// clamped start logs nothing and leaves changed false; NaN is refused with a warning; a
	// decrease without allowsDecrease is dropped silently.
	const Case cases[] = {
		{ 0.0f, 0.5f, true, 0.5f, "Achievement 'a': 0% -> 50%" },
		{ 0.0f, 1.7f, true, 1.0f, "Achievement 'a': 0% -> 100%" },
		{ 0.5f, -0.3f, true, 0.0f, "Achievement 'a': 50% -> 0%" },
		{ 0.5f, 0.25f, true, 0.25f, "Achievement 'a': 50% -> 25%" },
		{ 0.5f, 0.25f, false, 0.5f, "" },
		{ 0.5f, 0.75f, false, 0.75f, "Achievement 'a': 50% -> 75%" },
		{ 0.5f, 0.5f, true, 0.5f, "" },
		{ 1.0f, 3.0f, true, 1.0f, "" },
		{ 0.0f, -1.0f, true, 0.0f, "" },
		{ 0.5f, std::nanf(""), true, 0.5f, "WARNING: Achievement 'a': a progress that is not a number is ignored." },
		{ 0.5f, INFINITY, true, 1.0f, "Achievement 'a': 50% -> 100%" },
	};
	for (const Case& c : cases)
	{
		vardis::Achievement record("a", c.start);
		// Cleared so that changed reflects only this call.
		record.changed = false;
		kelmtest::LogCapture log({ "vardis" });
		record.applyProgress(c.value, c.allowsDecrease);
		EXPECT_EQ(record.progress, c.expected) << c.start << " -> " << c.value;
		EXPECT_EQ(record.changed, c.expected != c.start) << c.start << " -> " << c.value;
		EXPECT_EQ(log.lines(), (c.line[0] == 0 ? std::vector<std::string>() : std::vector<std::string>({ c.line })))
			<< c.start << " -> " << c.value;
	}
	// setProgress follows the manager's rule: decreases apply.
	vardis::Achievement record("a", 0.5f);
	record.setProgress(0.125f);
	EXPECT_EQ(record.progress, 0.125f);
}

TEST_F(AchievementManager, LookupsFailWithTheirLogLines)
{
	struct Step
	{
		std::function<void()> prepare;
		const char* achievement;
		const char* achievements;
	};
	// The steps accumulate. Each prepare adds the next missing piece, so the messages appear in
	// the order getAchievements checks: names, then profiles, then selection. The last step
	// selects a profile whose file holds no records, so only the single lookup fails.
	const Step steps[] = {
		{ [] {}, "ERROR: Cannot get achievement 'a', no achievements registered!", "ERROR: Cannot get achievements, none registered!" },
		{ [] { vardis::registerAchievements({ "a", "b" }); vardis::manager->load(); },
			"ERROR: Cannot get achievement 'a', no profiles exist!", "ERROR: Cannot get achievements, no profiles exist!" },
		{ [this] { this->writeFile("p.ach", fileBytes(0, {})); vardis::manager->load(); },
			"ERROR: Cannot get achievement 'a', no profile is selected!", "ERROR: Cannot get achievements, no profile is selected!" },
		{ [] { vardis::selectProfile("p"); }, "ERROR: Cannot get achievement 'a', there is no such achievement!", nullptr },
	};
	for (const Step& step : steps)
	{
		step.prepare();
		kelmtest::LogCapture log({ "vardis" });
		EXPECT_EQ(vardis::getAchievement("a"), nullptr);
		EXPECT_EQ(log.lines(), std::vector<std::string>({ step.achievement }));
		if (step.achievements != nullptr)
		{
			kelmtest::LogCapture more({ "vardis" });
			EXPECT_TRUE(vardis::manager->getAchievements().empty());
			EXPECT_TRUE(vardis::getUnlockedAchievements().empty());
			// getUnlockedAchievements goes through the same checks, so the error line appears
			// twice.
			EXPECT_EQ(more.lines(), std::vector<std::string>({ step.achievements, step.achievements }));
		}
	}
}

TEST_F(AchievementManager, RegisteringTwiceKeepsTheFirstNames)
{
	ASSERT_TRUE(vardis::registerAchievements({ "a", "b" }));
	kelmtest::LogCapture log({ "vardis" });
	EXPECT_FALSE(vardis::registerAchievements({ "c" }));
	EXPECT_EQ(log.lines(), std::vector<std::string>({ "ERROR: Achievements cannot be registered twice!" }));
	EXPECT_EQ(vardis::manager->achievementNames, qarray<qstr>({ "a", "b" }));
	// The second registration must not touch the profiles either.
	EXPECT_TRUE(vardis::manager->profiles.empty()) << "a manager with profiles makes no \"generic\" one";
}

TEST_F(AchievementManager, ProfileOperationsAnswerAndLog)
{
	ASSERT_TRUE(vardis::registerAchievements({ "a", "b" }));
	ASSERT_TRUE(vardis::manager->load());
	struct Case
	{
		std::function<bool()> operation;
		bool result;
		std::vector<std::string> lines;
	};
	// The cases share state: "p1" is created first, later cases assume it exists, and the last
	// deletion of "p1" leaves no profile, so that save warns even though the file is removed.
	const Case cases[] = {
		{ [] { return vardis::createProfile("p1"); }, true,
			{ "Created profile: p1", "Selected profile: p1", "Achievement 'a': 0%", "Achievement 'b': 0%", "Achievements saved successfully." } },
		{ [] { return vardis::createProfile("p1"); }, false, { "WARNING: Cannot create profile, it already exists: p1" } },
		{ [] { return vardis::createProfile(""); }, false, { "ERROR: Cannot create profile with empty name!" } },
		{ [] { return vardis::selectProfile(""); }, false, { "ERROR: Cannot select profile with empty name!" } },
		{ [] { return vardis::selectProfile("nobody"); }, false, { "WARNING: Cannot select profile, it does not exist: nobody" } },
		{ [] { return vardis::deleteProfile(""); }, false, { "ERROR: Cannot delete profile with empty name!" } },
		{ [] { return vardis::deleteProfile("nobody"); }, false, { "WARNING: Cannot delete profile, it does not exist: nobody" } },
		{ [] { vardis::getAchievement("b")->setProgress(0.5f); return vardis::selectProfile("p1"); }, true,
			{ "Achievement 'b': 0% -> 50%", "Selected profile: p1", "Achievement 'a': 0%", "Achievement 'b': 50%", "Achievements saved successfully." } },
		{ [] { return vardis::deleteProfile("p1"); }, true,
			{ "Deleted profile: p1", "WARNING: Achievements could not be saved: there is no profile." } },
		{ [] { return vardis::manager->showNativeUI(); }, false,
			{ "WARNING: The achievement system 'Default Achievement System' does not have a native UI!" } },
		{ [] { return vardis::manager->authenticate(); }, false,
			{ "WARNING: The achievement system 'Default Achievement System' does not have online support!" } },
	};
	int index = 0;
	for (const Case& c : cases)
	{
		kelmtest::LogCapture log({ "vardis" });
		EXPECT_EQ(c.operation(), c.result) << "case " << index;
		EXPECT_EQ(log.lines(), c.lines) << "case " << index;
		++index;
	}
	// After the deletion case no profile remains, and an empty name never names one.
	EXPECT_FALSE(vardis::profileExists("p1"));
	EXPECT_FALSE(vardis::profileExists(""));
}

TEST_F(AchievementManager, DeletingTheCurrentProfileSelectsTheFirstLeft)
{
	// Created in the order c, b, a, yet deleting "b" selects "a": "first" follows the map's order,
	// not creation order.
	this->startWith({ "a" }, "c");
	ASSERT_TRUE(vardis::createProfile("b"));
	ASSERT_TRUE(vardis::createProfile("a"));
	ASSERT_TRUE(vardis::selectProfile("b"));
	ASSERT_TRUE(vardis::deleteProfile("b"));
	EXPECT_EQ(vardis::manager->currentProfile, "a");
	ASSERT_TRUE(vardis::deleteProfile("c"));
	EXPECT_EQ(vardis::manager->currentProfile, "a") << "deleting another profile keeps the selection";
	ASSERT_TRUE(vardis::deleteProfile("a"));
	EXPECT_EQ(vardis::manager->currentProfile, "");
	EXPECT_TRUE(vardis::manager->profiles.empty());
}

TEST_F(AchievementManager, ProfileOperationsSaveAtOnce)
{
	this->startWith({ "a" }, "one");
	// readFile returns "<missing>" for an absent file, so this checks that creating saved.
	EXPECT_NE(this->readFile("one.ach"), "<missing>") << "create saves";
	vardis::getAchievement("a")->setProgress(1.0f);
	ASSERT_TRUE(vardis::createProfile("two"));
	// Saving writes every profile, not only the one being changed.
	EXPECT_EQ(this->readFile("one.ach"), fileBytes(1, { { "a", 1.0f } })) << "the other profile's change is saved too";
	vardis::getAchievement("a")->setProgress(0.5f);
	ASSERT_TRUE(vardis::selectProfile("one"));
	EXPECT_EQ(this->readFile("two.ach"), fileBytes(1, { { "a", 0.5f } })) << "select saves";
	ASSERT_TRUE(vardis::deleteProfile("two"));
	EXPECT_EQ(this->readFile("two.ach"), "<missing>") << "delete removes the file";
	ASSERT_TRUE(vardis::deleteProfile("one"));
	// The folder ends up empty even though that save reports that there is no profile.
	EXPECT_TRUE(qdir::entries(this->folder()).empty()) << "deleting the last profile removes its file too";
	this->restart();
	EXPECT_TRUE(vardis::manager->profiles.empty());
}

TEST_F(AchievementManager, DelegateAnswersApplyAsSetProgressDoes)
{
	this->startWith({ "a", "b", "c", "d" });
	vardis::getAchievement("a")->setProgress(0.5f);
	vardis::getAchievement("b")->setProgress(0.5f);
	// From 0.5, -1 clamps to 0 and applies as a decrease; 0.5 is unchanged; 2 clamps to 1; 0
	// leaves d where it was. Only a and c change.
	this->delegate.answers = { { "a", -1.0f }, { "b", 0.5f }, { "c", 2.0f }, { "d", 0.0f } };
	qarray<vardis::Achievement*> changed = vardis::updateAchievementsFromDelegate();
	EXPECT_EQ(this->delegate.asked, qarray<qstr>({ "a", "b", "c", "d" }));
	ASSERT_EQ(changed.size(), 2u);
	EXPECT_EQ(changed[0]->name, "a");
	EXPECT_EQ(changed[0]->progress, 0.0f);
	EXPECT_EQ(changed[1]->name, "c");
	EXPECT_EQ(changed[1]->progress, 1.0f);
	EXPECT_EQ(vardis::getUnlockedAchievements(), qarray<vardis::Achievement*>({ changed[1] }));
	// Nothing saved: the file still holds the state after create.
	EXPECT_EQ(this->readFile("p1.ach"), fileBytes(4, { { "a", 0.0f }, { "b", 0.0f }, { "c", 0.0f }, { "d", 0.0f } }));
}

TEST_F(AchievementManager, ResetSetsEveryRecordToZeroAndSaves)
{
	this->startWith({ "a", "b" });
	vardis::getAchievement("a")->setProgress(1.0f);
	kelmtest::LogCapture log({ "vardis" });
	EXPECT_TRUE(vardis::manager->resetAchievements());
	// "b" is already 0, so only "a" logs a change before the save line.
	EXPECT_EQ(log.lines(), std::vector<std::string>({ "Achievement 'a': 100% -> 0%", "Achievements saved successfully." }));
	EXPECT_EQ(this->readFile("p1.ach"), fileBytes(2, { { "a", 0.0f }, { "b", 0.0f } }));
}

TEST_F(AchievementManager, MappedNamesFallBackToTheName)
{
	vardis::setMappedNames({ { "a", "The A" } });
	EXPECT_EQ(vardis::getMappedName("a"), "The A");
	EXPECT_EQ(vardis::getMappedName("b"), "b");
}

TEST_F(AchievementManager, CallsBeforeInitAreRefused)
{
	vardis::destroy();
	kelmtest::LogCapture log({ "vardis" });
	EXPECT_FALSE(vardis::registerAchievements({ "a" }));
	EXPECT_EQ(vardis::getAchievement("a"), nullptr);
	EXPECT_FALSE(vardis::createProfile("p"));
	EXPECT_TRUE(vardis::updateAchievementsFromDelegate().empty());
	// Each of the four refused calls logs the missing-init line once.
	EXPECT_EQ(log.count("vardis::init() has not been called!"), 4);
	// Restarts the library so that TearDown has a manager to destroy.
	this->start();
}
