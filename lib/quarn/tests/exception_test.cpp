/*
 * Tests that quarn::exception puts "[name:line] " before its text, where name is the last
 * component of the source path split at either "/" or "\". It also checks the fixed texts of the
 * derived container, file and resource exceptions. Finally it checks that a copy caught as the
 * base keeps the full text and that a very long text is not cut.
 */
#include <gtest/gtest.h>

#include "quarn/exception.h"

TEST(Exception, MessageNamesTheBaseNameOfTheSource)
{
	struct Case
	{
		const char* sourceFile;
		const char* expected;
	};
	// A trailing separator is skipped, so "dir/sub/" names "sub". An empty or null source gives an
	// empty name.
	const Case cases[] = {
		{ "lib\\src\\example.src", "[example.src:111] text" },
		{ "lib/src/example.src", "[example.src:111] text" },
		{ "src/tovan", "[tovan:111] text" },
		{ "plain.h", "[plain.h:111] text" },
		{ "dir/sub/", "[sub:111] text" },
		{ "", "[:111] text" },
		{ nullptr, "[:111] text" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(quarn::exception("text", c.sourceFile, 111).getMessage(), c.expected);
	}
	// message() gives the same text as getMessage().
	EXPECT_EQ(quarn::exception("", "file", 7).message(), "[file:7] ");
}

TEST(Exception, FoundationTexts)
{
	EXPECT_EQ(quarn::_container_index_error(5, "lib\\src\\example.src", 111).getMessage(),
		"[example.src:111] index '5' out of range");
	EXPECT_EQ(quarn::_container_empty_error("random()", "qarray.h", 1).getMessage(),
		"[qarray.h:1] 'random()' cannot be used on a container with size = 0");
	EXPECT_EQ(quarn::_container_element_not_found("a/b.h", 2).getMessage(), "[b.h:2] element not found in container\t");
	// The arguments are the start and the count; a negative count is printed as it was given.
	EXPECT_EQ(quarn::_container_range_error(1, -2, "c", 3).getMessage(), "[c:3] range 'at 1 for -2' out of range");
	EXPECT_EQ(quarn::_file_not_open("save.dat", "f", 4).getMessage(), "[f:4] 'save.dat' is not open!");
	EXPECT_EQ(quarn::_file_not_writeable("res", "f", 5).getMessage(), "[f:5] 'res' is not writeable!");
	EXPECT_EQ(quarn::_resource_not_exists("Font", "Arial", "x", "f", 6).getMessage(),
		"[f:6] 'Arial' 'Font' does not exist in 'x'");
	EXPECT_EQ(quarn::_resource_already_exists("font", "Arial", "fenro", "f", 7).getMessage(),
		"[f:7] 'Arial' 'font' already exists in 'fenro'");
}

TEST(Exception, CaughtAsBaseKeepsTheText)
{
	try
	{
		throw quarn::_file_not_open("x", "f", 1);
	}
	catch (const quarn::exception& e)
	{
		// The copy is made from a base reference, yet it keeps the derived class's text.
		quarn::exception copy(e);
		EXPECT_EQ(copy.message(), "[f:1] 'x' is not open!");
	}
}

TEST(Exception, LongMessagesAreKept)
{
	qstr text(40000, 'm');
	// The prefix "[f:1] " adds 6 characters: the brackets, "f", ":", "1" and a space.
	EXPECT_EQ(quarn::exception(text, "f", 1).getMessage().size(), text.size() + 6);
}
