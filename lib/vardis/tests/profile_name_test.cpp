/*
 * Tests how profile names become file names: names that would step outside the save folder are
 * refused, unusual names escape and read back unchanged, and file names that decode to no usable
 * profile are skipped when loading. Tests combine direct calls to ProfileFileName with real
 * creates and restarts.
 */
#include "VardisTest.h"

class ProfileNames : public VardisTest
{
};

TEST_F(ProfileNames, NamesThatWouldLeaveTheFolderAreRefused)
{
	this->startWith({ "a" });
	struct Case
	{
		std::string name;
		const char* problem;
		// The name as the log shows it, when that differs.
		std::string shown;
	};
	std::string shownControls;
	// 82 control bytes escape to 246 characters, plus 4 for ".ach", which is over the limit, while
	// the log shows each one as "\x01".
	for (int i = 0; i < 82; ++i)
	{
		shownControls += "\\x01";
	}
	const Case cases[] = {
		{ "..", "the name is a folder reference", "" },
		{ ".", "the name is a folder reference", "" },
		{ "../escape", "the name holds a path separator", "" },
		{ "/tmp/absolute", "the name holds a path separator", "" },
		{ "sub/dir", "the name holds a path separator", "" },
		{ "C:\\windows", "the name holds a path separator", "C:\\\\windows" },
		{ std::string(244, 'x'), "the name is too long", "" },
		{ std::string(82, '\x01'), "the name is too long", shownControls },
	};
	for (const Case& c : cases)
	{
		kelmtest::LogCapture log({ "vardis" });
		EXPECT_FALSE(vardis::createProfile(c.name)) << c.name;
		EXPECT_EQ(log.lines(), std::vector<std::string>({ "ERROR: Cannot create profile '" + (c.shown.empty() ? c.name : c.shown) + "', " + c.problem + "!" }));
		EXPECT_FALSE(vardis::profileExists(c.name));
	}
	// Refused names leave no file, in the folder or beside it.
	EXPECT_EQ(qdir::entries(this->folder()), qarray<qstr>({ "p1.ach" }));
	EXPECT_EQ(qdir::entries(this->root), qarray<qstr>({ "vardis" })) << "nothing written beside the folder";
	EXPECT_TRUE(vardis::createProfile(std::string(243, 'x'))) << "the longest name that fits";
}

TEST_F(ProfileNames, UnusualNamesAreEscapedReversibly)
{
	struct Case
	{
		std::string name;
		const char* file;
	};
	const Case cases[] = {
		{ "plain", "plain.ach" },
		{ "Grüße Anna", "Grüße Anna.ach" },
		{ "100%", "100%25.ach" },
		{ "%41", "%2541.ach" },
		{ std::string("tab\there\nnl\x7F", 12), "tab%09here%0Anl%7F.ach" },
		{ std::string("nul\0byte", 8), "nul%00byte.ach" },
		{ ".hidden", ".hidden.ach" },
		{ "...", "....ach" },
		{ "x.ach", "x.ach.ach" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(vardis::ProfileFileName::fromProfile(c.name), c.file);
		qstr back;
		EXPECT_TRUE(vardis::ProfileFileName::toProfile(c.file, back)) << c.file;
		EXPECT_EQ(back, c.name);
	}
	// Every one of them makes a profile that a restart finds again.
	this->startWith({ "a" });
	for (const Case& c : cases)
	{
		ASSERT_TRUE(vardis::createProfile(c.name)) << c.file;
	}
	this->restart();
	for (const Case& c : cases)
	{
		EXPECT_TRUE(vardis::profileExists(c.name)) << c.file;
	}
	// The extra profile is "p1" from startWith.
	EXPECT_EQ(vardis::manager->profiles.size(), std::size(cases) + 1);
}

TEST_F(ProfileNames, FileNamesThatNameNoProfileAreSkipped)
{
	struct Case
	{
		const char* file;
		bool read;
		const char* profile;
	};
	// ".ach" and "..ach" decode to an empty name and to ".."; "%2E%2E", "%2F" and "%5C" decode to
	// "..", "/" and "\"; a "%" without two hex digits stays literal, so "%zz.ach" and "%4.ach" are
	// read.
	const Case cases[] = {
		{ ".ach", false, "" },
		{ "..ach", false, "" },
		{ "%2E%2E.ach", false, "" },
		{ "a%2Fb.ach", false, "" },
		{ "a%5Cb.ach", false, "" },
		{ "%zz.ach", true, "%zz" },
		{ "%4.ach", true, "%4" },
		{ "x.txt", false, "" },
	};
	for (const Case& c : cases)
	{
		qstr profile;
		EXPECT_EQ(vardis::ProfileFileName::toProfile(c.file, profile), c.read) << c.file;
		if (c.read)
		{
			EXPECT_EQ(profile, c.profile);
		}
	}
	this->writeFile("..ach", fileBytes(0, {}));
	kelmtest::LogCapture log({ "vardis" });
	vardis::manager->load();
	EXPECT_TRUE(log.contains("WARNING: Skipped achievement file '..ach': it names no usable profile."));
	EXPECT_TRUE(vardis::manager->profiles.empty());
}
