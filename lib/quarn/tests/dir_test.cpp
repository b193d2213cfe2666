/*
 * Tests qrdir's string-only path helpers and qdir's file system operations inside a TempFolder.
 * The string cases cover normalizing, containment, joining, splitting and base names, and they
 * touch no disk. The fixture tests cover folder creation and its mode, the order of listings, a
 * case-insensitive exists, remove and clear in the presence of symlinks, realPath through looping
 * links, and paths of several hundred characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "quarn/File.h"
#include "quarn/qdir.h"
#include "quarn/qrdir.h"

TEST(Paths, Normalize)
{
	struct Case
	{
		const char* path;
		const char* expected;
	};
	// Backslashes become "/", repeated and trailing slashes go, "." parts drop out, and ".."
	// cancels the name before it but stays when nothing is left to cancel. A path that cancels out
	// fully gives ".", while an empty path stays empty.
	const Case cases[] = {
		{ "a/./b/../c", "a/c" },
		{ "./data/ui/ui.dts", "data/ui/ui.dts" },
		{ "../x", "../x" },
		{ "a/../..", ".." },
		{ "../../a/../b", "../../b" },
		{ "a\\b//c/", "a/b/c" },
		{ "/x/../y", "/y" },
		{ "/x//y/", "/x/y" },
		{ ".", "." },
		{ "a/..", "." },
		{ "", "" },
		{ "a", "a" },
		{ "C:\\Games\\data", "C:/Games/data" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(qrdir::normalize(c.path), c.expected) << "'" << c.path << "'";
	}
}

TEST(Paths, IsInsideGoesByNormalisedNames)
{
	struct Case
	{
		const char* path;
		const char* folder;
		bool inside;
	};
	// Both sides are normalized and compared by whole components. So "games/a/sub/../logo.png" is
	// inside games/a, "games/ab" is not, and a path that equals the folder counts as inside. An
	// empty path or folder is never inside.
	const Case cases[] = {
		{ "games/a/thumb.png", "games/a", true },
		{ "games/a", "games/a/", true },
		{ "games/a/sub/../logo.png", "games/a", true },
		{ "games/a/../b/logo.png", "games/a", false },
		{ "games/ab/logo.png", "games/a", false },
		{ "games/a/../../../../../../etc/passwd", "games/a", false },
		{ "/etc/passwd", "games/a", false },
		{ "/games/a/x", "/games/a", true },
		{ "x.png", ".", true },
		{ "../x.png", ".", false },
		{ "a/../../x.png", ".", false },
		{ "/x.png", ".", false },
		{ "", "games/a", false },
		{ "games/a/x", "", false },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(qrdir::isInside(c.path, c.folder), c.inside) << "'" << c.path << "' in '" << c.folder << "'";
	}
}

TEST(Paths, JoinSplitAndSystemize)
{
	struct Join
	{
		const char* path;
		const char* name;
		const char* expected;
	};
	// Exactly one "/" separates the two parts. An empty first part still gets the slash, which is
	// how joinPaths({"", "tmp", "x"}) yields an absolute path.
	const Join joins[] = {
		{ "a/", "/b", "a/b" },
		{ "a", "b", "a/b" },
		{ "a/", "b", "a/b" },
		{ "a", "/b", "a/b" },
		{ "", "b", "/b" },
		{ "a", "", "a/" },
	};
	for (const Join& j : joins)
	{
		EXPECT_EQ(qrdir::joinPath(j.path, j.name), j.expected) << j.path << " + " << j.name;
	}
	// With the third argument set, a trailing backslash counts as the separator too.
	EXPECT_EQ(qrdir::joinPath("a\\", "b", true), "a/b");
	EXPECT_EQ(qrdir::joinPaths({ "x", "y", "z" }), "x/y/z");
	EXPECT_EQ(qrdir::joinPaths({}), "");
	EXPECT_EQ(qrdir::joinPaths({ "", "tmp", "x" }), "/tmp/x");

	EXPECT_EQ(qrdir::systemize("a\\\\b"), "a/b");
	EXPECT_EQ(qrdir::systemize("a////b\\/c"), "a/b/c");
	// A leading "/" gives an empty first element, trailing slashes give none, and an empty path
	// gives one empty element.
	EXPECT_EQ(qrdir::splitPath(""), (qarray<qstr>{ "" }));
	EXPECT_EQ(qrdir::splitPath("/a/b//"), (qarray<qstr>{ "", "a", "b" }));

	EXPECT_EQ(qrdir::baseDir("a/b/c"), "a/b");
	EXPECT_EQ(qrdir::baseDir("c"), ".");
	EXPECT_EQ(qrdir::baseName("a/b/"), "b");
	EXPECT_EQ(qrdir::baseName(""), "");

	qarray<qstr> names = { "x", "y" };
	// An empty directory leaves names unchanged, and "d/" is prefixed without doubling its slash.
	qrdir::prependDirectory("", names);
	EXPECT_EQ(names, (qarray<qstr>{ "x", "y" }));
	qrdir::prependDirectory("d/", names);
	EXPECT_EQ(names, (qarray<qstr>{ "d/x", "d/y" }));
}

using DirTest = TempFolder;

TEST_F(DirTest, CreateMakesMissingLevelsForTheOwnerOnly)
{
	// x exists first, so the true below reports that y and z were made. Creating the same path
	// again gives false.
	qdir::create(this->path("x"));
	EXPECT_TRUE(qdir::create(this->path("x/y/z")));
	EXPECT_TRUE(qdir::exists(this->path("x/y"), true));
	EXPECT_FALSE(qdir::create(this->path("x/y/z")));
	EXPECT_FALSE(qdir::create(""));

	struct stat info;
	ASSERT_EQ(stat(this->path("x/y/z").c_str(), &info), 0);
	// Group and other permission bits must all be zero.
	EXPECT_EQ(info.st_mode & 0077, 0u) << std::oct << info.st_mode;

	// A file in the way: the folder cannot be made, and the file stays.
	this->write("blocker", "x");
	EXPECT_FALSE(qdir::create(this->path("blocker/sub")));
	EXPECT_EQ(this->contents("blocker"), "x");
}

TEST_F(DirTest, ListingsAreSortedAndSplitIntoFoldersAndFiles)
{
	const char* names[] = { "b.txt", "A.txt", "a.txt", "_x", "Zed" };
	for (const char* name : names)
	{
		this->write(name, "x");
	}
	qdir::create(this->path("sub"));
	qdir::create(this->path("Sub2"));

	// Names are in byte order, so upper case sorts before "_" and "_" before lower case. Folders
	// and files are mixed here.
	qarray<qstr> all = qdir::entries(this->root);
	EXPECT_EQ(all, (qarray<qstr>{ "A.txt", "Sub2", "Zed", "_x", "a.txt", "b.txt", "sub" }));
	EXPECT_EQ(qdir::directories(this->root), (qarray<qstr>{ "Sub2", "sub" }));
	EXPECT_EQ(qdir::files(this->root), (qarray<qstr>{ "A.txt", "Zed", "_x", "a.txt", "b.txt" }));
	EXPECT_TRUE(qdir::entries(this->path("missing")).empty());
	EXPECT_TRUE(qdir::entries("").empty());
}

// A long listing costs what its duplicate removal costs, which the qarray tests time: timed
// over a folder, the disk's noise hides it.
TEST_F(DirTest, LongListingsComeFoldersFirstEachInNameOrder)
{
	// A folder of count entries, one in eight a folder, made out of name order.
	const int count = 1000;
	qstr folder = this->path("many");
	qdir::create(folder);
	for (int i = 0; i < count; ++i)
	{
		// Because 7919 mod 1000 is 919, which has no factor in common with 1000, i*7919 % 1000
		// visits each of 0..999 exactly once but out of order. For example, i=1 gives 00919 and
		// i=2 gives 00838.
		qstr name = qrdir::joinPath(folder, qsprintf("%05d", (i * 7919) % count));
		// Every eighth i makes a folder, 125 in all.
		if (i % 8 == 0)
		{
			qdir::create(name);
		}
		else
		{
			ASSERT_TRUE(quarn::File::create(name));
		}
	}
	qarray<qstr> entries = qrdir::entries(folder);
	ASSERT_EQ(entries.size(), (size_t)count);
	qarray<qstr> folders = qrdir::directories(folder);
	qarray<qstr> files = qrdir::files(folder);
	// The full listing must equal the folders followed by the files, each part already sorted.
	EXPECT_EQ(entries, folders + files);
	EXPECT_EQ(folders.size(), (size_t)count / 8);
	EXPECT_TRUE(std::is_sorted(folders.begin(), folders.end()));
	EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
	EXPECT_EQ(qrdir::entries(folder, true).size(), (size_t)count);
}

TEST_F(DirTest, ExistsIgnoresCaseOnlyWhenAsked)
{
	qdir::create(this->path("data"));
	this->write("file", "x");
	EXPECT_TRUE(qdir::exists(this->path("data"), true));
	// With true the case must match. With false another case still finds the folder, but a file is
	// not reported either way.
	EXPECT_FALSE(qdir::exists(this->path("Data"), true));
	EXPECT_TRUE(qdir::exists(this->path("Data"), false));
	EXPECT_FALSE(qdir::exists(this->path("file"), true));
	EXPECT_FALSE(qdir::exists(this->path("File"), false));
	EXPECT_FALSE(qdir::exists("", false));
}

TEST_F(DirTest, RemoveAndClear)
{
	this->write("tree/a.txt", "a");
	this->write("tree/sub/b.txt", "b");
	this->write("tree/sub/deeper/c.txt", "c");
	EXPECT_TRUE(qdir::remove(this->path("tree")));
	EXPECT_FALSE(qdir::exists(this->path("tree"), true));
	EXPECT_FALSE(qdir::remove(this->path("tree")));

	qdir::create(this->path("empty"));
	// clear gives false on an empty folder and on a missing one, and true after emptying a folder,
	// which itself stays.
	EXPECT_FALSE(qdir::clear(this->path("empty")));
	this->write("one/file.txt", "x");
	EXPECT_TRUE(qdir::clear(this->path("one")));
	EXPECT_TRUE(qdir::exists(this->path("one"), true));
	EXPECT_TRUE(qdir::entries(this->path("one")).empty());
	EXPECT_FALSE(qdir::clear(this->path("missing")));
}

TEST_F(DirTest, RemovalAndClearingNeverFollowLinksOutOfTheTree)
{
	this->write("outside/keep.txt", "keep");
	this->write("tree/own.txt", "x");
	qdir::create(this->path("tree/sub"));
	// One link leads out of a subfolder, one names a file outside, and one stands beside the tree
	// and is cleared by its own name.
	ASSERT_EQ(symlink(this->path("outside").c_str(), this->path("tree/sub/link").c_str()), 0);
	ASSERT_EQ(symlink(this->path("outside/keep.txt").c_str(), this->path("tree/file-link").c_str()), 0);
	ASSERT_EQ(symlink(this->path("outside").c_str(), this->path("top-link").c_str()), 0);

	// Clearing through a link to a folder, named as it or with a final "/", empties nothing.
	for (const char* link : { "top-link", "top-link/", "tree/sub/link" })
	{
		SCOPED_TRACE(link);
		EXPECT_FALSE(qdir::clear(this->path(link)));
		EXPECT_EQ(this->contents("outside/keep.txt"), "keep");
		EXPECT_TRUE(qdir::exists(this->path(link), true));
	}

	// Clearing the tree removes the links inside it, not what they reach.
	EXPECT_TRUE(qdir::clear(this->path("tree")));
	EXPECT_TRUE(qdir::entries(this->path("tree")).empty());
	EXPECT_EQ(this->contents("outside/keep.txt"), "keep");
	this->write("tree/own.txt", "x");
	EXPECT_TRUE(qdir::remove(this->path("tree")));
	EXPECT_FALSE(qdir::exists(this->path("tree"), true));
	EXPECT_EQ(this->contents("outside/keep.txt"), "keep");

	// A link named as the folder itself: the link goes, its target stays.
	EXPECT_TRUE(qdir::remove(this->path("top-link")));
	EXPECT_EQ(this->contents("outside/keep.txt"), "keep");
}

TEST_F(DirTest, RealPathNamesWhatLinksReach)
{
	this->write("tree/sub/f.txt", "x");
	// self and up lead back into the tree, f-link reaches a file, and loop-a and loop-b point at
	// each other with no end.
	ASSERT_EQ(symlink(".", this->path("tree/self").c_str()), 0);
	ASSERT_EQ(symlink("..", this->path("tree/sub/up").c_str()), 0);
	ASSERT_EQ(symlink("sub/f.txt", this->path("tree/f-link").c_str()), 0);
	ASSERT_EQ(symlink("loop-b", this->path("tree/loop-a").c_str()), 0);
	ASSERT_EQ(symlink("loop-a", this->path("tree/loop-b").c_str()), 0);

	qstr tree = qdir::realPath(this->path("tree"));
	ASSERT_FALSE(tree.empty());
	EXPECT_EQ(tree.front(), '/');
	for (const char* same : { "tree/self", "tree/self/self/", "tree/sub/up", "tree/sub/../self" })
	{
		EXPECT_EQ(qdir::realPath(this->path(same)), tree) << same;
	}
	EXPECT_EQ(qdir::realPath(this->path("tree/f-link")), qdir::realPath(this->path("tree/sub/f.txt")));
	EXPECT_NE(qdir::realPath(this->path("tree/sub")), tree);
	// Nothing there, or links that never end: no path.
	for (const char* none : { "tree/missing", "tree/loop-a", "" })
	{
		EXPECT_EQ(qdir::realPath(*none != '\0' ? this->path(none) : qstr()), "") << none;
	}
}

TEST_F(DirTest, LongPathsWork)
{
	qstr deep = this->root;
	for (int i = 0; i < 30; ++i)
	{
		// The name has 25 characters, so 30 levels add 780 characters to the root.
		deep = qrdir::joinPath(deep, "a-rather-long-folder-name");
	}
	ASSERT_GT(deep.size(), 260u);
	EXPECT_TRUE(qdir::create(deep));
	EXPECT_TRUE(quarn::File::create(qrdir::joinPath(deep, "f.txt")));
	EXPECT_EQ(qdir::files(deep), (qarray<qstr>{ "f.txt" }));
}
