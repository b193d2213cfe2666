/*
 * Tests the CFG parser on inline texts and on a resource file, comparing a one-line summary of the
 * categories and the warnings it logs. A randomized run of generated texts checks that parsing
 * never crashes and never yields an unnamed category. Each parse is freed with destroyCfg before
 * the array itself is deleted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sys/stat.h>

#include <quarn/Resource.h>
#include <quarn/exception.h>
#include <sorn/Cfg.h>

#include "TestSupport.h"
#include "randomText.h"

namespace
{
	// The parse result in one line of text: "[name|extra]{key=value;...}" per category.
	std::string describe(const qarray<sorn::CfgCategory*>& categories)
	{
		// Sections are written in parse order; keys follow the map's own iteration order.
		std::string result;
		for (const sorn::CfgCategory* category : categories)
		{
			result += "[" + category->name + "|" + category->extra + "]{";
			for (const auto& entry : category->values)
			{
				result += entry.first + "=" + entry.second + ";";
			}
			result += "}";
		}
		return result;
	}

	struct CfgResult
	{
		std::string categories;
		std::vector<std::string> warnings;
	};

	CfgResult parse(const qstr& text)
	{
		// Must be made before parseCfg so that every warning of the parse is collected.
		sorntest::LogCapture log;
		std::unique_ptr<qarray<sorn::CfgCategory*>> categories(sorn::parseCfg(text));
		CfgResult result = { describe(*categories), log.get() };
		sorn::destroyCfg(*categories);
		// destroyCfg empties the array, leaving the unique_ptr only the array itself to delete.
		EXPECT_TRUE(categories->empty());
		return result;
	}
}

TEST(Cfg, ParsesSectionsKeysAndWarnings)
{
	struct Case { const char* name; const char* text; const char* categories; std::vector<std::string> warnings; };
	// Each case gives the summary and the exact warnings, in order; for example "[G]:E" with k
	// twice keeps k=1 and warns once.
	const Case cases[] = {
		{ "typical", "[Game]\nName:Demo\nUrl:a:b\n# note\n\nName:Other",
			"[Game|]{Name=Demo;Url=a:b;}",
			{ "[sorn] WARNING: Key 'Name' in CFG Category '[Game]:' defined more than once!" } },
		{ "extra", "[Game]:Extra\nk:v", "[Game|Extra]{k=v;}", {} },
		{ "extra after text", "[Game] x:y:z", "[Game|y:z]{}", {} },
		{ "duplicate names extra", "[G]:E\nk:1\nk:2", "[G|E]{k=1;}",
			{ "[sorn] WARNING: Key 'k' in CFG Category '[G]:E' defined more than once!" } },
		{ "outer spaces trimmed", "[A]\n  key:value  ", "[A|]{key=value;}", {} },
		{ "inner spaces kept", "[A]\nkey : value", "[A|]{key = value;}", {} },
		{ "no colon", "[A]\njustakey", "[A|]{=;}", {} },
		{ "empty category", "[]\nk:v", "",
			{ "[sorn] WARNING: Empty CFG Category not allowed in line: []",
			  "[sorn] WARNING: No CFG Category defined before line: k:v" } },
		{ "malformed category", "[Game\nk:v", "",
			{ "[sorn] WARNING: Malformed CFG Category in line: [Game",
			  "[sorn] WARNING: No CFG Category defined before line: k:v" } },
		{ "key before any section", "  lost:value\n[A]\nkept:1", "[A|]{kept=1;}",
			{ "[sorn] WARNING: No CFG Category defined before line: lost:value" } },
		{ "malformed keeps previous current", "[A]\n[B\nk:v", "[A|]{k=v;}",
			{ "[sorn] WARNING: Malformed CFG Category in line: [B" } },
		{ "order of sections kept", "[Z]\n[A]\n[M]", "[Z|]{}[A|]{}[M|]{}", {} },
		{ "same section twice", "[A]\nk:1\n[A]\nk:2", "[A|]{k=1;}[A|]{k=2;}", {} },
		{ "comment after blanks", "[A]\n   # k:v\nx:y", "[A|]{x=y;}", {} },
		{ "empty text", "", "", {} },
		{ "carriage returns stay", "[A]\r\nk:v\r\n", "[A|]{k=v\r;}", {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CfgResult result = parse(c.text);
		EXPECT_EQ(c.categories, result.categories);
		EXPECT_EQ(c.warnings, result.warnings);
	}
}

TEST(Cfg, ReadsResources)
{
	qstr folder = qstr(KELM_TEST_OUTPUT) + "/sorn-cfg";
	mkdir(KELM_TEST_OUTPUT, 0755);
	mkdir(folder.c_str(), 0755);
	{
		std::ofstream file((folder + "/game.cfg").c_str(), std::ios::binary | std::ios::trunc);
		// CRLF lines; the URL's own colons stay in the value because only the first one splits.
		file << "[Game]:1\r\nName:Demo\r\nStore:https://example.com/a?b=c\r\n";
	}
	qstr previous = quarn::Resource::getCwd();
	quarn::Resource::setCwd(folder);
	std::unique_ptr<qarray<sorn::CfgCategory*>> categories(sorn::parseCfgResource("game.cfg"));
	EXPECT_EQ("[Game|1]{Name=Demo;Store=https://example.com/a?b=c;}", describe(*categories));
	sorn::destroyCfg(*categories);
	// Unlike parseCfg, the resource form throws when the file cannot be read.
	EXPECT_THROW(sorn::parseCfgResource("missing.cfg"), quarn::exception);
	quarn::Resource::setCwd(previous);
}

TEST(Cfg, RandomBytesNeverCrash)
{
	std::mt19937 random(1113);
	// Built from the characters the parser gives meaning to, so headers, separators, comments and
	// blank lines are all drawn often.
	const char alphabet[] = "[]:#\n \tab\r";
	for (int i = 0; i < 3000; ++i)
	{
		std::string text = kelmtest::randomText(random, 64, 4, alphabet);
		sorntest::LogCapture log;
		std::unique_ptr<qarray<sorn::CfgCategory*>> categories(sorn::parseCfg(text));
		for (const sorn::CfgCategory* category : *categories)
		{
			// A category is only made when its header has a name, so an empty name would mean
			// parseHeader let "[]" through.
			EXPECT_FALSE(category->name.empty());
		}
		sorn::destroyCfg(*categories);
	}
}
