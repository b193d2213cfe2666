/*
 * Tests how sorn builds and creates a per-user data folder from XDG_DATA_HOME, HOME and USER.
 * makeUserDataPath only computes the path, while getUserDataFolder also creates it. Tests that
 * feed odd environments therefore call the former, and call the latter only when the path is
 * refused or the base is a scratch folder. The cases cover the fallback order between the
 * variables, refusal without a usable absolute base, 0700 permissions on every created level, and
 * the rewriting that keeps each of the three parts to one level.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <quarn/exception.h>
#include <quarn/qdir.h>
#include <sorn/UserData.h>

#include "TestSupport.h"

namespace
{
	// Returns the account name from the password database, or empty when there is no entry; the
	// path uses it when USER is unset.
	std::string accountName()
	{
		struct passwd* entry = getpwuid(getuid());
		return (entry != nullptr && entry->pw_name != nullptr ? entry->pw_name : "");
	}
}

TEST(UserData, PathFollowsTheEnvironment)
{
	// mode is the third makeUserDataPath argument; in these cases only 5 changes names with
	// non-ASCII bytes, while 0 and 4 keep them.
	struct Case { const char* name; const char* dataHome; const char* home; const char* user; int mode; std::string expected; };
	// An absolute XDG_DATA_HOME wins once its slashes are collapsed. An empty, relative, root or
	// climbing one gives way to HOME plus .local/share. In the user name, separators become
	// underscores and a bare ".." becomes "__".
	const Case cases[] = {
		{ "data home", "/tmp/data", "/home/bob", "alice", 0, "/tmp/data/Zentak Games/Title/alice" },
		{ "data home with slashes", "/tmp//data/", "/home/bob", "alice", 0, "/tmp/data/Zentak Games/Title/alice" },
		{ "home fallback", nullptr, "/home/bob", "bob", 0, "/home/bob/.local/share/Zentak Games/Title/bob" },
		{ "empty data home", "", "/home/bob/", "bob", 0, "/home/bob/.local/share/Zentak Games/Title/bob" },
		{ "relative data home ignored", "rel/data", "/home/bob", "bob", 0, "/home/bob/.local/share/Zentak Games/Title/bob" },
		{ "root data home ignored", "/", "/home/bob", "bob", 0, "/home/bob/.local/share/Zentak Games/Title/bob" },
		{ "climbing data home ignored", "/tmp/../", "/home/bob", "bob", 0, "/home/bob/.local/share/Zentak Games/Title/bob" },
		{ "root home", nullptr, "/", "bob", 0, "/.local/share/Zentak Games/Title/bob" },
		{ "unicode name kept", "/d", "/h", "J\xc3\xb6rg", 0, "/d/Zentak Games/Title/J\xc3\xb6rg" },
		{ "mode 5 folds", "/d", "/h", "J\xc3\xb6rg", 5, "/d/Zentak Games/Title/JLrg" },
		{ "mode 5 folds U+0080", "/d", "/h", "a\xc2\x80z", 5, "/d/Zentak Games/Title/aXz" },
		{ "mode 5 folds U+4E2D", "/d", "/h", "\xe4\xb8\xad", 5, "/d/Zentak Games/Title/S" },
		{ "mode 5 plain name", "/d", "/h", "plain_Name-1", 5, "/d/Zentak Games/Title/plain_Name-1" },
		{ "other mode keeps", "/d", "/h", "J\xc3\xb6rg", 4, "/d/Zentak Games/Title/J\xc3\xb6rg" },
		{ "separator in name", "/d", "/h", "a/../b", 0, "/d/Zentak Games/Title/a_.._b" },
		{ "dot-dot name", "/d", "/h", "..", 0, "/d/Zentak Games/Title/__" },
		{ "account fallback", "/d", "/h", nullptr, 0, "/d/Zentak Games/Title/" + accountName() },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Each case gets its own environment scope, so a variable one case leaves unset cannot
		// carry a value from the case before.
		sorntest::ScopedEnvironment environment;
		environment.set("XDG_DATA_HOME", c.dataHome);
		environment.set("HOME", c.home);
		environment.set("USER", c.user);
		EXPECT_EQ(c.expected, sorn::makeUserDataPath("Zentak Games", "Title", c.mode));
	}
}

TEST(UserData, RefusedWithoutAUsableBase)
{
	struct Case { const char* dataHome; const char* home; };
	// In every pair, neither variable gives an absolute base that is not the root and holds no
	// climbing or dot level, so both calls must throw.
	const Case cases[] = {
		{ nullptr, nullptr }, { "", "" }, { "relative", "also/relative" }, { "/", nullptr }, { "//", "" }, { "/a/..", nullptr }, { "/./", nullptr },
	};
	for (const Case& c : cases)
	{
		sorntest::ScopedEnvironment environment;
		environment.set("XDG_DATA_HOME", c.dataHome);
		environment.set("HOME", c.home);
		environment.set("USER", "alice");
		SCOPED_TRACE(c.dataHome != nullptr ? c.dataHome : "(unset)");
		// Only when the path is refused is it safe to ask for the folder: it would be made otherwise.
		ASSERT_THROW(sorn::makeUserDataPath("Zentak Games", "Title", 0), quarn::exception);
		EXPECT_THROW(sorn::getUserDataFolder("Zentak Games", "Title", 0), quarn::exception);
	}
	// Nothing was made at the root.
	struct stat info;
	// A refused base must not lead to the maker and title folders being made at the root instead.
	EXPECT_NE(0, stat("/Zentak Games/Title", &info));
}

TEST(UserData, FolderIsCreatedPrivate)
{
	std::string base = std::string(KELM_TEST_OUTPUT) + "/sorn-data";
	qdir::remove(base);
	sorntest::ScopedEnvironment environment;
	environment.set("XDG_DATA_HOME", base.c_str());
	environment.set("USER", "player");
	// A umask of 022 alone would leave created folders at 0755; expecting 0700 shows the folder
	// code sets private modes itself.
	mode_t previousMask = umask(022);
	qstr folder = sorn::getUserDataFolder("Zentak Games", "My Game", 0);
	umask(previousMask);
	// Unlike makeUserDataPath's results, the created folder's path ends in a slash.
	EXPECT_EQ(base + "/Zentak Games/My Game/player/", folder);
	for (const std::string& level : { base + "/Zentak Games", base + "/Zentak Games/My Game", base + "/Zentak Games/My Game/player" })
	{
		SCOPED_TRACE(level);
		struct stat info;
		ASSERT_EQ(0, stat(level.c_str(), &info));
		EXPECT_TRUE(S_ISDIR(info.st_mode));
		// Every level, not just the last, must be private.
		EXPECT_EQ(0700u, info.st_mode & 0777u);
	}
	// A second call finds it and still ends in exactly one "/".
	EXPECT_EQ(folder, sorn::getUserDataFolder("Zentak Games", "My Game", 0));
}

// The maker and title come from game data and the name from the environment: none of them
// can add or climb a level, by either separator.
TEST(UserData, EveryPartIsOneSafeLevel)
{
	struct Case { const char* name; const char* part1; const char* part2; const char* user; const char* expected; };
	const Case cases[] = {
		{ "backslashes in the name", "Zentak Games", "Title", "..\\..\\x", "/d/Zentak Games/Title/.._.._x" },
		{ "climbing title", "Zentak Games", "../../x", "bob", "/d/Zentak Games/.._.._x/bob" },
		{ "climbing maker", "..", "..", "bob", "/d/__/__/bob" },
		{ "absolute title", "Zentak Games", "/etc", "bob", "/d/Zentak Games/_etc/bob" },
		{ "backslash title", "Zentak Games", "..\\x", "bob", "/d/Zentak Games/.._x/bob" },
		{ "empty title", "Zentak Games", "", "bob", "/d/Zentak Games/_/bob" },
		{ "dot title", "Zentak Games", ".", "bob", "/d/Zentak Games/_/bob" },
		{ "control characters", "Zentak\nGames", "Ti\ttle\x7f", "b\x01ob", "/d/Zentak_Games/Ti_tle_/b_ob" },
		{ "dots inside a name stay", "Zentak Games", "a..b", "x.y", "/d/Zentak Games/a..b/x.y" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		sorntest::ScopedEnvironment environment;
		environment.set("XDG_DATA_HOME", "/d");
		environment.set("USER", c.user);
		EXPECT_EQ(c.expected, sorn::makeUserDataPath(c.part1, c.part2, 0));
	}

	// Nothing is created beside the base.
	std::string outer = std::string(KELM_TEST_OUTPUT) + "/sorn-escape";
	// The base sits two levels deep, so a climb by any part would show up as an extra entry in a,
	// b or the outer folder.
	std::string base = outer + "/a/b/base";
	qdir::remove(outer);
	ASSERT_TRUE(qdir::create(base));
	sorntest::ScopedEnvironment environment;
	environment.set("XDG_DATA_HOME", base.c_str());
	environment.set("USER", "..\\..\\..\\user");
	// The maker, title and user each try to climb; the expected result keeps all three as single
	// levels under base.
	qstr folder = sorn::getUserDataFolder("..", "../../../title", 0);
	EXPECT_EQ(base + "/__/.._.._.._title/.._.._.._user/", folder);
	// Each parent holding exactly its one child shows that nothing was made beside the base.
	EXPECT_EQ(qarray<qstr>({ "b" }), qdir::entries(outer + "/a"));
	EXPECT_EQ(qarray<qstr>({ "base" }), qdir::entries(outer + "/a/b"));
	EXPECT_EQ(qarray<qstr>({ "a" }), qdir::entries(outer));
	qdir::remove(outer);
}
