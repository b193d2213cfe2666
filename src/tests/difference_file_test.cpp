/*
 * Tests the variable difference file of VariableDictionary. Its text is a "crc: " line with the
 * unpadded upper-case hex CRC-32 of the body, followed by one "name: value" line for each variable
 * away from its default, sorted by the bytes of the names. The tests compare written bytes and
 * reading rules against a local zlib checksum. They also cover loading into a locked system
 * dictionary with vetoing listeners, missing plain and resource files, and failed saves.
 * dictionaryOf and valuesOf build dictionaries from plain maps and read them back.
 */
#include <cctype>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <quarn/Resource.h>
#include <quarn/file_could_not_open.h>
#include <quarn/qdir.h>
#include <zlib.h>

#include "LogCapture.h"
#include "variables_support.h"

namespace
{
	std::string zlibCrc(const std::string& body)
	{
		// A CRC-32 has at most eight hex digits, so sixteen bytes hold it with its terminator.
		char text[16];
		snprintf(text, sizeof(text), "%lX", ::crc32(0L, (const Bytef*)body.data(), (uInt)body.size()));
		return text;
	}

	// A dictionary whose variables have an empty default, set to the given values.
	VariableDictionary dictionaryOf(const std::map<std::string, std::string>& values)
	{
		VariableDictionary dictionary;
		for (const auto& entry : values)
		{
			// The variable is created with an empty default, so any non-empty value counts as
			// changed and is written.
			dictionary[entry.first].set(entry.second, true);
		}
		return dictionary;
	}

	std::map<std::string, std::string> valuesOf(const VariableDictionary& dictionary)
	{
		std::map<std::string, std::string> values;
		// Reads every entry's raw value, including variables still at their default, so resets
		// show up as "".
		for (const auto& entry : dictionary.variables)
		{
			values[entry.first] = entry.second.value;
		}
		return values;
	}

	bool refuseAll(Variable*, const qstr&, const qstr&)
	{
		return false;
	}
}

using DifferenceFileTest = VariablesTest;

TEST_F(DifferenceFileTest, WrittenBytes)
{
	std::string longValue(100000, 'x');
	struct Case
	{
		const char* what;
		VariableDictionary dictionary;
		std::string body;
	};
	// Both values equal their defaults, so the body is empty and only the checksum line is
	// written.
	VariableDictionary atDefaults;
	atDefaults["a"] = Variable("a", "1");
	atDefaults["b"] = Variable("b", "");
	// Only b moves off its default of "1", so the body is "b: 2\n".
	VariableDictionary mixed;
	mixed["a"] = Variable("a", "1");
	mixed["b"] = Variable("b", "1");
	mixed["b"].set("2", true);
	// The byte order case sorts "" (giving the line ": 6") before "B" (0x42), "_" (0x5F), "a",
	// "b", and the UTF-8 name starting with 0xC3.
	const Case cases[] = {
		{ "empty dictionary", VariableDictionary(), "" },
		{ "every variable at its default", atDefaults, "" },
		{ "only changed variables", mixed, "b: 2\n" },
		{ "byte order of names", dictionaryOf({ { "b", "1" }, { "B", "2" }, { "a", "3" }, { "_", "4" }, { "\xC3\xA9", "5" }, { "", "6" } }),
			": 6\nB: 2\n_: 4\na: 3\nb: 1\n\xC3\xA9: 5\n" },
		{ "values keep colons, blanks and bytes as they are", dictionaryOf({ { "k", " a: b \t\xFF" } }), "k:  a: b \t\xFF\n" },
		{ "a long value is never dropped", dictionaryOf({ { "long", longValue } }), "long: " + longValue + "\n" },
		{ "the example of the profiles",
			dictionaryOf({ { "active_scene", "intro.hall" }, { "profile_dir", "Tester" }, { "profile_name", "546573746572" } }),
			"active_scene: intro.hall\nprofile_dir: Tester\nprofile_name: 546573746572\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Each case is checked twice: as the text getDiffText returns and as the bytes saveDiff
		// leaves on disk.
		std::string expected = "crc: " + zlibCrc(c.body) + "\n" + c.body;
		EXPECT_EQ(c.dictionary.getDiffText(), expected);
		std::string filename = this->path("saved.diff");
		c.dictionary.saveDiff(filename);
		EXPECT_EQ(quarn::File::read(filename), expected);
	}
	EXPECT_EQ(VariableDictionary().getDiffText(), "crc: 0\n");
	// Fourteen characters are "crc: ", eight digits and the newline, so this pins a full
	// eight-digit checksum.
	EXPECT_EQ(dictionaryOf({ { "active_scene", "intro.hall" }, { "profile_dir", "Tester" }, { "profile_name", "546573746572" } })
		.getDiffText().substr(0, 14), "crc: B4D0F39E\n");
}

// A value with a line break or carriage return would be read back as different or extra lines. So
// would a name with a line break or ": ", or one starting with "#". Each such entry is dropped
// with its own ERROR line.
TEST_F(DifferenceFileTest, EntriesThatWouldNotReadBackAreLeftOutWithAnErrorLine)
{
	VariableDictionary dictionary = dictionaryOf({
		{ "good", "1" },
		{ "forged", "x\nprofile_dir: ../elsewhere" },
		{ "cr", "a\rb" },
		{ "name\nbreak", "1" },
		{ "name: colon", "1" },
		{ "#comment", "1" },
	});
	kelmtest::LogCapture log;
	std::string text = dictionary.getDiffText();
	// The checksum covers only the one written line.
	EXPECT_EQ(text, "crc: " + zlibCrc("good: 1\n") + "\ngood: 1\n");
	// Five is every entry except "good".
	EXPECT_EQ(log.count("ERROR: State variable '"), 5);
	EXPECT_TRUE(log.contains("State variable 'forged' left out of the difference file")) << testing::PrintToString(log.lines());

	dictionary.saveDiff(this->path("safe.diff"));
	VariableDictionary loaded;
	ASSERT_TRUE(loaded.loadDiff(this->path("safe.diff"), true, true, true, false));
	EXPECT_EQ(valuesOf(loaded), (std::map<std::string, std::string>{ { "good", "1" } }));
}

TEST_F(DifferenceFileTest, RoundTripsThroughTheFile)
{
	VariableDictionary saved = dictionaryOf({ { "a", "b: c" }, { "", "empty name" }, { "x", "" }, { "utf", "Zo\xC3\xAB" }, { "long", std::string(70000, 'q') } });
	saved["x"].defaultValue = "default";
	saved.saveDiff(this->path("round.diff"));

	VariableDictionary loaded;
	loaded["x"] = Variable("x", "default");
	loaded["x"].set("stale", true);
	ASSERT_TRUE(loaded.loadDiff(this->path("round.diff"), true, true, true, false));
	EXPECT_EQ(valuesOf(loaded), valuesOf(saved));
	EXPECT_EQ(loaded.getDiffText(), saved.getDiffText());
}

TEST_F(DifferenceFileTest, ReadingRules)
{
	const std::string body = "a: 1\nb: 2\n";
	const std::string crc = zlibCrc(body);
	// A checksum made only of digits would lower to itself, and the case-sensitivity case would
	// then prove nothing.
	std::string lowered = crc;
	for (char& c : lowered)
	{
		c = (char)tolower((unsigned char)c);
	}
	ASSERT_NE(lowered, crc) << "the sample body needs a checksum with letters";
	std::string smallBody = "q: 13\n";
	// The padded case adds one "0". With fewer than eight digits, the padded value still fits
	// eight digits, so only the padding is what fails.
	ASSERT_LT(zlibCrc(smallBody).size(), 8u) << "the sample body needs a checksum shorter than eight digits";

	struct Case
	{
		const char* what;
		std::string text;
		bool checkCrc;
		bool result;
		std::map<std::string, std::string> values;
		int loadedCount;
	};
	// Every failing load must leave the preset values "old" and "k" in place.
	const std::map<std::string, std::string> untouched = { { "a", "old" }, { "keep", "k" } };
	// In the split case, "#keep: no" is a comment. "keep" and "keep:no blank" have no ": " and are
	// skipped. The count of 5 takes in a, the empty name, both b lines and last.
	const Case cases[] = {
		{ "valid file", "crc: " + crc + "\n" + body, true, true, { { "a", "1" }, { "b", "2" }, { "keep", "" } }, 2 },
		{ "\\r\\n line ends check and read alike", "crc: " + crc + "\r\na: 1\r\nb: 2\r\n", true, true, { { "a", "1" }, { "b", "2" }, { "keep", "" } }, 2 },
		{ "carriage returns anywhere are dropped", "c\rrc: " + crc + "\na: \r1\nb: 2\n\r", true, true, { { "a", "1" }, { "b", "2" }, { "keep", "" } }, 2 },
		{ "empty dictionary's file resets everything", "crc: 0\n", true, true, { { "a", "" }, { "keep", "" } }, 0 },
		{ "ignore instead of digits", "crc: ignore\nz: 9\n", true, true, { { "a", "" }, { "keep", "" }, { "z", "9" } }, 1 },
		{ "lower-case digits fail", "crc: " + lowered + "\n" + body, true, false, untouched, -1 },
		{ "zero-padded digits fail", "crc: 0" + zlibCrc(smallBody) + "\n" + smallBody, true, false, untouched, -1 },
		{ "wrong checksum fails", "crc: 1234\n" + body, true, false, untouched, -1 },
		{ "missing checksum line fails", body, true, false, untouched, -1 },
		{ "checksum line without its blank fails", "crc:" + crc + "\n" + body, true, false, untouched, -1 },
		{ "\"Ignore\" is not ignore", "crc: Ignore\n" + body, true, false, untouched, -1 },
		{ "empty file fails", "", true, false, untouched, -1 },
		{ "split at the first separator; empty names; comments and lines without separator skipped; later lines win",
			"a: b: c\n: empty\n#keep: no\nkeep\nkeep:no blank\nb: 1\nb: 2\nlast: no line end", false, true,
			{ { "a", "b: c" }, { "", "empty" }, { "b", "2" }, { "keep", "" }, { "last", "no line end" } }, 5 },
		{ "without the check the checksum line is a variable", "crc: " + crc + "\n" + body, false, true,
			{ { "crc", crc }, { "a", "1" }, { "b", "2" }, { "keep", "" } }, 3 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string filename = this->writeFile("read.diff", c.text);
		VariableDictionary dictionary;
		// Both variables start off their empty defaults, so a reset shows up as "".
		dictionary["a"] = Variable("a", "");
		dictionary["keep"] = Variable("keep", "");
		dictionary["a"].set("old", true);
		dictionary["keep"].set("k", true);
		kelmtest::LogCapture log;
		// The first flag asks for a reset before reading, the fourth turns the checksum check on,
		// and the last reads from a plain file.
		EXPECT_EQ(dictionary.loadDiff(filename, true, false, c.checkCrc, false), c.result);
		EXPECT_EQ(valuesOf(dictionary), c.values);
		// A failed load logs only this line; a successful one adds the reset and the count of
		// lines read.
		std::vector<std::string> expectedLog = { "loading variables diff from " + filename };
		if (c.result)
		{
			expectedLog.push_back("resetting vars");
			expectedLog.push_back("loaded " + std::to_string(c.loadedCount) + " variables from diff file");
		}
		EXPECT_EQ(kelmtest::LogCapture::lines(), expectedLog);
	}
}

// With no reset, "door" keeps "open". The listener refuses "vault". "newcomer" is added to the
// locked dictionary even though create throws for it.
TEST_F(DifferenceFileTest, LoadingWithoutResetIntoALockedDictionaryWithVetoes)
{
	VariableDictionary::create("door", "closed", true);
	VariableDictionary::create("vault", "shut", true);
	VariableDictionary& system = VariableDictionary::system();
	system.get("vault").listeners.push_back(&refuseAll);
	system.get("door").set("open", true);
	VariableDictionary::freezeDefaults();
	system.locked = true;

	std::string filename = this->writeFile("local.vars", "vault: open\nnewcomer: hello\n");
	kelmtest::LogCapture log;
	ASSERT_TRUE(system.loadDiff(filename, false, false, false, false));
	EXPECT_EQ(system.get("door").getValue(), "open") << "no reset without resetFirst";
	EXPECT_EQ(system.get("vault").getValue(), "shut") << "a listener vetoes a loaded value";
	EXPECT_EQ(system.get("newcomer").getValue(), "hello") << "unknown names are added even when locked";
	EXPECT_EQ(system.get("newcomer").defaultValue, "");
	// The count takes in the vetoed "vault" line.
	EXPECT_TRUE(log.contains("loaded 2 variables from diff file")) << "a vetoed line counts too";
	EXPECT_THROW(VariableDictionary::create("newcomer2", "", true), quarn::exception);
}

TEST_F(DifferenceFileTest, MissingFilesAndResources)
{
	VariableDictionary dictionary;
	qstr oldCwd = quarn::Resource::getCwd();
	quarn::Resource::setCwd(this->folder);
	this->writeFile("cfg/vars.local", "crc: ignore\nfrom: resource\n");
	EXPECT_TRUE(dictionary.loadDiff("cfg/vars.local", false, true, true, true));
	EXPECT_EQ(dictionary.get("from").getValue(), "resource");
	struct Case
	{
		const char* name;
		bool fromResource;
	};
	// The plain "cfg/vars.local" is not looked up under the resource folder, so it is missing as
	// well. "VARS" shows that the case of the name matters.
	const Case cases[] = { { "cfg/missing.vars", true }, { "cfg/VARS.local", true }, { "missing.vars", false }, { "cfg/vars.local", false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		try
		{
			dictionary.loadDiff(c.name, true, true, true, c.fromResource);
			ADD_FAILURE() << "a missing file must throw";
		}
		catch (const quarn::exception& e)
		{
			EXPECT_TRUE(e.getMessage().endsWith(qstr("] Unable to load variable diff, file '") + c.name + "' not found!")) << e.getMessage();
		}
	}
	quarn::Resource::setCwd(oldCwd);
	// The failed loads leave the earlier value in place.
	EXPECT_EQ(dictionary.get("from").getValue(), "resource");
}

TEST_F(DifferenceFileTest, SaveFailureThrowsAndKeepsTheOldFile)
{
	VariableDictionary dictionary = dictionaryOf({ { "a", "1" } });
	EXPECT_THROW(dictionary.saveDiff(this->path("no/such/folder/vars.diff")), quarn::_file_could_not_open);

	std::string filename = this->writeFile("kept.diff", "old bytes");
	// The folder becomes read-only, so the save cannot write there and must leave "old bytes" as
	// they are.
	ASSERT_EQ(chmod(this->folder.c_str(), 0500), 0);
	// Root writes into a read-only folder all the same.
	if (geteuid() != 0)
	{
		EXPECT_THROW(dictionary.saveDiff(filename), quarn::_file_could_not_open);
		EXPECT_EQ(quarn::File::read(filename), "old bytes");
	}
	// Gives the folder back its write permission before the fixture's teardown.
	chmod(this->folder.c_str(), 0700);
}
