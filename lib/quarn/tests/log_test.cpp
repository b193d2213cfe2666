/*
 * Tests qlog, the process-wide log, through its global settings: the level and tag filter, the
 * callback, and the segmented files on disk. With a log file named, lines go into numbered segment
 * files in a folder named after the log plus ".qlog", and finalize joins them into the log and
 * removes the folder. Leftover segments found by setLogFilename are joined first, missing segments
 * are marked in the text, and the console and callback still get lines when the disk fails. Each
 * test runs in its own output folder, and the fixture resets every global before and after it, so
 * no test sees another's settings or received lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "quarn/exception.h"
#include "quarn/qlog.h"

namespace fs = std::filesystem;

namespace
{
	// Reads the whole file as raw bytes, so line endings are compared exactly.
	std::string readFile(const fs::path& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	// Replaces any earlier text of the file.
	void writeFile(const fs::path& path, const std::string& text)
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << text;
	}

	struct Received
	{
		std::string tag;
		std::string message;
	};
	// Shared by collect across all tests and threads; reset empties it.
	std::vector<Received> received;

	void collect(const qstr& tag, const qstr& message)
	{
		received.push_back({ tag, message });
	}

	void throwing(const qstr&, const qstr&)
	{
		// The file and line given here must show up in the console report that
		// CallbackExceptionIsReportedAndPassedOn looks for.
		throw quarn::exception("callback failed", "console.cpp", 12);
	}

	void logging(const qstr&, const qstr& message)
	{
		// Logs from inside the callback, which qlog must stop as a deadlock instead of hanging.
		qlog::write("inner", "again: " + message);
	}

	// Every test starts from the state the program starts with.
	class Log : public ::testing::Test
	{
	protected:
		fs::path folder;

		void SetUp() override
		{
			const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
			// One folder per test, named after it, under KELM_TEST_OUTPUT.
			this->folder = fs::path(KELM_TEST_OUTPUT) / "log" / info->name();
			// Removed first so that files of an earlier run cannot satisfy or break a check.
			fs::remove_all(this->folder);
			fs::create_directories(this->folder);
			reset();
		}

		void TearDown() override
		{
			reset();
		}

		static void reset()
		{
			// An empty name means nothing is written to disk, as NothingOnDiskBeforeAFileIsNamed
			// checks.
			qlog::logFilename = "";
			qlog::logExtension = "";
			qlog::currentSegment = 0;
			qlog::debugMode = false;
			qlog::tagFilter.clear();
			qlog::logCallback = nullptr;
			received.clear();
		}

		std::string path(const char* name) const
		{
			return (this->folder / name).string();
		}
	};
}

TEST_F(Log, LevelsAndTagFilter)
{
	struct Case
	{
		const char* name;
		bool debugMode;
		std::vector<const char*> filter;
		const char* tag;
		int level;
		bool passes;
		const char* console;
	};
	// Level 1 is debug, dropped unless debugMode; 2 and 3 add warning and error prefixes; unknown
	// levels pass. A non-empty filter drops unlisted tags but always passes the empty tag, and a
	// line must pass both the filter and the debug check.
	const Case cases[] = {
		{ "debug off drops debug lines", false, {}, "x", 1, false, "" },
		{ "debug on passes them", true, {}, "x", 1, true, "[x] y\n" },
		{ "warning passes", false, {}, "x", 2, true, "[x] y\n" },
		{ "error passes", false, {}, "x", 3, true, "[x] y\n" },
		{ "unknown level passes", false, {}, "x", 1000, true, "[x] y\n" },
		{ "empty tag has no brackets", false, {}, "", 4, true, "y\n" },
		{ "filter drops other tags", false, { "a", "b" }, "x", 4, false, "" },
		{ "filter passes listed tags", false, { "a", "b" }, "b", 3, true, "[b] y\n" },
		{ "filter passes the empty tag", false, { "a" }, "", 4, true, "y\n" },
		{ "filter and debug both apply", true, { "a" }, "x", 1, false, "" },
	};
	qlog::logCallback = collect;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Reset each case, because tagFilter would otherwise keep the tags of earlier cases.
		reset();
		qlog::logCallback = collect;
		qlog::debugMode = c.debugMode;
		for (const char* tag : c.filter)
		{
			qlog::tagFilter.push_back(tag);
		}
		::testing::internal::CaptureStdout();
		// write returns whether the line passed, and only a passed line reaches stdout and the
		// callback.
		bool result = qlog::write(c.tag, "y", c.level);
		std::string console = ::testing::internal::GetCapturedStdout();
		EXPECT_EQ(result, c.passes);
		EXPECT_EQ(console, c.console);
		EXPECT_EQ(received.size(), c.passes ? 1u : 0u);
	}
}

TEST_F(Log, ShorthandsAddTheirPrefixes)
{
	qlog::logCallback = collect;
	::testing::internal::CaptureStdout();
	// With debugMode off these return false and reach no callback, so 7 of the 9 calls arrive.
	EXPECT_FALSE(qlog::debug("t", "d"));
	EXPECT_FALSE(qlog::debugf("t", "%d", 1));
	qlog::debugMode = true;
	EXPECT_TRUE(qlog::debug("t", "d"));
	EXPECT_TRUE(qlog::debugf("t", "n%d", 1));
	EXPECT_TRUE(qlog::warn("t", "w"));
	EXPECT_TRUE(qlog::warnf("t", "%s!", "w"));
	EXPECT_TRUE(qlog::error("t", "e"));
	EXPECT_TRUE(qlog::errorf("t", "%05.1f", 2.5));
	EXPECT_TRUE(qlog::writef("", "%d-%s", 7, "x"));
	::testing::internal::GetCapturedStdout();
	// The prefix is in the message the callback gets; "%05.1f" of 2.5 pads to width 5 with zeros,
	// "002.5".
	const char* expected[] = { "DEBUG: d", "DEBUG: n1", "WARNING: w", "WARNING: w!", "ERROR: e", "ERROR: 002.5", "7-x" };
	ASSERT_EQ(received.size(), 7u);
	for (size_t i = 0; i < received.size(); ++i)
	{
		EXPECT_EQ(received[i].message, expected[i]);
	}
	EXPECT_EQ(received[6].tag, "");
}

TEST_F(Log, NothingOnDiskBeforeAFileIsNamed)
{
	::testing::internal::CaptureStdout();
	EXPECT_TRUE(qlog::write("t", "line"));
	::testing::internal::GetCapturedStdout();
	EXPECT_TRUE(fs::is_empty(this->folder));
}

TEST_F(Log, SegmentsTakeTheLinesAndFinalizeJoinsThem)
{
	std::string log = path("game.log");
	qlog::setLogFilename(log);
	// The extension is the text after the last dot of the name, without the dot.
	EXPECT_EQ(qlog::logExtension, "log");
	ASSERT_TRUE(fs::is_regular_file(log));
	// setLogFilename creates the log empty, but the segment folder waits for the first line.
	EXPECT_EQ(fs::file_size(log), 0u);
	EXPECT_FALSE(fs::exists(log + ".qlog"));

	::testing::internal::CaptureStdout();
	qlog::write("t", "first");
	qlog::write("", "second");
	qlog::error("t", "third");
	::testing::internal::GetCapturedStdout();
	std::string text = "[t] first\nsecond\n[t] ERROR: third\n";
	EXPECT_EQ(readFile(log + ".qlog/0.log"), text);
	// Lines go only into segment 0 until finalize; the log itself stays empty.
	EXPECT_EQ(fs::file_size(log), 0u);

	qlog::finalize();
	EXPECT_EQ(readFile(log), text);
	EXPECT_FALSE(fs::exists(log + ".qlog"));
	// finalize copies the segments into the log, removes the folder and starts the count again at
	// 0.
	EXPECT_EQ(qlog::currentSegment, 0);
}

TEST_F(Log, SegmentRollsOverOnlyPastTheLimit)
{
	std::string log = path("game.log");
	qlog::setLogFilename(log);
	fs::create_directories(log + ".qlog");
	// Segment 0 made exactly 0x20000 bytes long, the size at which rollover is tested.
	writeFile(log + ".qlog/0.log", std::string(0x20000, 'a'));
	writeFile(log + ".qlog/1.log", "stale text of an earlier run\n");

	::testing::internal::CaptureStdout();
	qlog::write("", "at the limit");
	EXPECT_EQ(qlog::currentSegment, 0);
	// A segment at the limit still takes the line: 12 characters plus the newline add 13 bytes.
	EXPECT_EQ(fs::file_size(log + ".qlog/0.log"), 0x20000u + 13u);
	qlog::write("", "past the limit");
	::testing::internal::GetCapturedStdout();
	// Now past the limit, the next line moves to segment 1 and leaves segment 0 as it was.
	EXPECT_EQ(qlog::currentSegment, 1);
	EXPECT_EQ(fs::file_size(log + ".qlog/0.log"), 0x20000u + 13u);
	// The new segment is cleared before it takes its first line.
	EXPECT_EQ(readFile(log + ".qlog/1.log"), "past the limit\n");
}

TEST_F(Log, FinalizeMarksAMissingSegment)
{
	std::string log = path("game.log");
	qlog::setLogFilename(log);
	fs::create_directories(log + ".qlog");
	writeFile(log + ".qlog/0.log", "zero\n");
	writeFile(log + ".qlog/2.log", "two\n");
	// finalize joins segments 0 through currentSegment, so the absent 1.log gets a marked gap
	// between the texts of 0 and 2.
	qlog::currentSegment = 2;

	qlog::finalize();
	EXPECT_EQ(readFile(log), "zero\n\n[ERROR]\n\nLog segment file '" + log + ".qlog/1.log' not found!!\n\n[-----]\n\ntwo\n");
	EXPECT_FALSE(fs::exists(log + ".qlog"));
	EXPECT_EQ(qlog::currentSegment, 0);
}

TEST_F(Log, FinalizeTwiceKeepsTheLog)
{
	// The engine finalizes, and so does the process exit: the second must not
	// overwrite the joined log, and later lines must not start an orphan folder.
	std::string log = path("game.log");
	qlog::setLogFilename(log);
	::testing::internal::CaptureStdout();
	qlog::write("t", "kept");
	qlog::finalize();
	qlog::write("t", "after the end");
	qlog::finalize();
	::testing::internal::GetCapturedStdout();
	// The second finalize leaves the joined log as it was, and the line written between them
	// reaches neither the log nor a new folder.
	EXPECT_EQ(readFile(log), "[t] kept\n");
	EXPECT_FALSE(fs::exists(log + ".qlog"));
}

TEST_F(Log, ProcessEndingThroughExitKeepsItsLog)
{
	std::string log = path("game.log");
	::testing::FLAGS_gtest_death_test_style = "threadsafe";
	EXPECT_EXIT(
		{
			qlog::setLogFilename(log);
			qlog::error("kelm", "fatal error");
			exit(1);
		},
		::testing::ExitedWithCode(1), "");
	// The child's log is joined by the time exit finishes, with no finalize call in the block.
	EXPECT_EQ(readFile(log), "[kelm] ERROR: fatal error\n");
	EXPECT_FALSE(fs::exists(log + ".qlog"));
}

TEST_F(Log, NameWithoutExtensionGivesSegmentsEndingInADot)
{
	std::string log = path("plain");
	qlog::setLogFilename(log);
	EXPECT_EQ(qlog::logExtension, "");
	// With no extension the segment name still ends in a dot.
	EXPECT_EQ(qlog::getSegmentPath(3), log + ".qlog/3.");
	::testing::internal::CaptureStdout();
	qlog::write("t", "x");
	::testing::internal::GetCapturedStdout();
	EXPECT_EQ(readFile(log + ".qlog/0."), "[t] x\n");
}

TEST_F(Log, SegmentsOfAnUnfinishedRunAreJoinedNotLost)
{
	std::string log = path("game.log");
	fs::create_directories(log + ".qlog");
	writeFile(log + ".qlog/0.log", "crashed run, part one\n");
	writeFile(log + ".qlog/1.log", "crashed run, part two\n");
	writeFile(log, "");

	::testing::internal::CaptureStdout();
	qlog::setLogFilename(log);
	std::string console = ::testing::internal::GetCapturedStdout();
	// Leftovers found when the name is set are joined into the log with a warning on the console.
	EXPECT_NE(console.find("WARNING"), std::string::npos);
	EXPECT_EQ(readFile(log), "crashed run, part one\ncrashed run, part two\n");
	EXPECT_FALSE(fs::exists(log + ".qlog"));
	EXPECT_EQ(qlog::currentSegment, 0);

	// The new run starts at segment 0 and replaces the old text when it finishes.
	::testing::internal::CaptureStdout();
	qlog::write("t", "new run");
	::testing::internal::GetCapturedStdout();
	qlog::finalize();
	// The joined old text is replaced by the new run's lines at finalize.
	EXPECT_EQ(readFile(log), "[t] new run\n");
}

TEST_F(Log, LeftoverSegmentsAreJoinedUpToTheLastOne)
{
	// Segment 0 is gone: its place is marked, the later text is kept, other files ignored.
	std::string log = path("game.log");
	fs::create_directories(log + ".qlog");
	writeFile(log + ".qlog/1.log", "one\n");
	writeFile(log + ".qlog/notes.txt", "not a segment\n");
	writeFile(log + ".qlog/123456789.log", "not one of ours either\n");
	::testing::internal::CaptureStdout();
	qlog::setLogFilename(log);
	::testing::internal::GetCapturedStdout();
	// Segment 0 is missing and marked; notes.txt and 123456789.log are not joined.
	EXPECT_EQ(readFile(log), "\n[ERROR]\n\nLog segment file '" + log + ".qlog/0.log' not found!!\n\n[-----]\n\none\n");
	EXPECT_FALSE(fs::exists(log + ".qlog"));
}

TEST_F(Log, VeryLongLineReachesTheDiskWhole)
{
	std::string log = path("game.log");
	qlog::setLogFilename(log);
	std::string message(100000, 'x');
	::testing::internal::CaptureStdout();
	qlog::write("t", message);
	::testing::internal::GetCapturedStdout();
	qlog::finalize();
	EXPECT_EQ(readFile(log), "[t] " + message + "\n");
}

TEST_F(Log, EmptyLeftoverFolderIsRemovedAndTheLogCleared)
{
	std::string log = path("game.log");
	fs::create_directories(log + ".qlog/sub");
	writeFile(log, "old text");
	qlog::setLogFilename(log);
	EXPECT_FALSE(fs::exists(log + ".qlog"));
	// A leftover folder with no segments is removed, and the old log text is cleared.
	EXPECT_EQ(fs::file_size(log), 0u);
}

TEST_F(Log, AnUnwritableSegmentIsReportedOnceAndTheLinesStillPass)
{
	std::string log = path("game.log");
	qlog::setLogFilename(log);
	// A file where the segment folder should be, as a read-only or full disk fails every line.
	writeFile(log + ".qlog", "in the way");
	qlog::logCallback = collect;
	::testing::internal::CaptureStdout();
	// write still returns true, and the console and callback still receive the lines.
	EXPECT_TRUE(qlog::write("t", "line"));
	EXPECT_TRUE(qlog::write("t", "second"));
	EXPECT_TRUE(qlog::write("t", "third"));
	std::string console = ::testing::internal::GetCapturedStdout();
	EXPECT_EQ(console.find("[t] line\n"), 0u);
	size_t report = console.find("[quarn] ERROR: The log cannot be written to '" + log + "' (");
	ASSERT_NE(report, std::string::npos) << console;
	// Three failed lines, yet the error is reported once and never as FATAL.
	EXPECT_EQ(console.find("[quarn] ERROR", report + 1), std::string::npos) << "said once: " << console;
	EXPECT_EQ(console.find("FATAL"), std::string::npos) << console;
	ASSERT_EQ(received.size(), 3u);
	EXPECT_EQ(received[0].message, "line");

	// Once the disk takes lines again, a later failure is said again.
	fs::remove(log + ".qlog");
	::testing::internal::CaptureStdout();
	// "back" reaches the disk again, so the next failure counts as new and is reported.
	qlog::write("t", "back");
	fs::remove_all(log + ".qlog");
	writeFile(log + ".qlog", "in the way again");
	qlog::write("t", "lost");
	console = ::testing::internal::GetCapturedStdout();
	EXPECT_NE(console.find("[quarn] ERROR: The log cannot be written"), std::string::npos) << console;
}

TEST_F(Log, ALogWhoseFolderWasDeletedWhileRunningIsStillJoined)
{
	fs::create_directories(this->folder / "user");
	std::string log = path("user/game.log");
	qlog::setLogFilename(log);
	::testing::internal::CaptureStdout();
	qlog::write("t", "before");
	fs::remove_all(this->folder / "user");
	qlog::write("t", "after");
	qlog::finalize();
	::testing::internal::GetCapturedStdout();
	// The lines written after the folder vanished are joined; "before" went with the deleted
	// folder.
	EXPECT_EQ(readFile(log), "[t] after\n");
	EXPECT_FALSE(fs::exists(log + ".qlog"));
}

TEST_F(Log, CallbackGetsTagAndMessageUnchanged)
{
	qlog::logCallback = collect;
	::testing::internal::CaptureStdout();
	qlog::warn("sorn", "careful");
	qlog::write("", "plain");
	qlog::logCallback = nullptr;
	// With the callback cleared, lines still pass but reach nothing else.
	qlog::write("x", "not seen");
	::testing::internal::GetCapturedStdout();
	ASSERT_EQ(received.size(), 2u);
	EXPECT_EQ(received[0].tag, "sorn");
	// The callback gets the tag without brackets and the message with its level prefix.
	EXPECT_EQ(received[0].message, "WARNING: careful");
	EXPECT_EQ(received[1].tag, "");
	EXPECT_EQ(received[1].message, "plain");
}

TEST_F(Log, NamesAreEscapedSoTheyKeepToTheirLine)
{
	// A file name may hold any byte but "/" and the zero byte.
	struct Case
	{
		const char* what;
		std::string name;
		std::string shown;
	};
	// Valid UTF-8 passes as it is. Controls become short or two-digit hexadecimal escapes, the
	// backslash is doubled, and each byte of broken or overlong UTF-8 is escaped alone.
	const Case cases[] = {
		{ "a plain path", "data/lib/a.lua", "data/lib/a.lua" },
		{ "accents, CJK, an emoji and a no-break space", "donn\xc3\xa9" "es/\xe8\x84\x9a\xe6\x9c\xac \xf0\x9f\x8e\xb2\xc2\xa0.lua",
			"donn\xc3\xa9" "es/\xe8\x84\x9a\xe6\x9c\xac \xf0\x9f\x8e\xb2\xc2\xa0.lua" },
		{ "the highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf" },
		{ "a line break", "a\n[kelm] loading b.lua", "a\\n[kelm] loading b.lua" },
		{ "a carriage return and a tab", "a\rb\tc", "a\\rb\\tc" },
		{ "a terminal's escape", "\x1b[2Ka.lua", "\\x1b[2Ka.lua" },
		{ "the other controls", std::string("\x01\x1f\x7f" "a\0", 5), "\\x01\\x1f\\x7fa\\x00" },
		{ "C1 controls: a next line and a command start", "a\xc2\x85" "b\xc2\x9b" "c", "a\\xc2\\x85b\\xc2\\x9bc" },
		{ "a backslash cannot pass for an escape", "a\\nb\\x1b\\", "a\\\\nb\\\\x1b\\\\" },
		{ "bytes of another encoding", "caf\xe9.lua", "caf\\xe9.lua" },
		{ "a lone continuation byte and bytes never in UTF-8", "\x80\xc0\xc1\xf5\xff", "\\x80\\xc0\\xc1\\xf5\\xff" },
		{ "a sequence cut short, then text", "\xe2\x82" "a\xf0\x9f\x8e", "\\xe2\\x82a\\xf0\\x9f\\x8e" },
		{ "an overlong slash", "\xc0\xaf", "\\xc0\\xaf" },
		{ "an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf" },
		{ "a surrogate half", "\xed\xa0\x80", "\\xed\\xa0\\x80" },
		{ "past the highest code point", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80" },
		{ "empty", "", "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(std::string(qlog::escaped(c.name)), c.shown);
	}
	// No byte alone is a control or any part of UTF-8 in what is shown of it.
	for (int byte = 0; byte < 256; ++byte)
	{
		// Every single byte, the zero byte included, goes through escaped on its own.
		const std::string shown = qlog::escaped(qstr((char)byte));
		const bool printable = std::all_of(shown.begin(), shown.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
		EXPECT_TRUE(printable) << byte << ": " << shown;
		// A byte is shown as itself exactly when it is printable ASCII other than the backslash.
		EXPECT_EQ(shown == std::string(1, (char)byte), byte >= 0x20 && byte < 0x7F && byte != '\\') << byte;
	}
}

TEST_F(Log, CallbackExceptionIsReportedAndPassedOn)
{
	qlog::logCallback = throwing;
	::testing::internal::CaptureStdout();
	EXPECT_THROW(qlog::write("t", "line"), quarn::exception);
	std::string console = ::testing::internal::GetCapturedStdout();
	// The callback's exception is printed as FATAL with its file and line, then rethrown to the
	// caller.
	EXPECT_NE(console.find("[FATAL] [console.cpp:12] callback failed\n"), std::string::npos);

	// The log mutex was released on the way out.
	qlog::logCallback = collect;
	::testing::internal::CaptureStdout();
	// A write succeeding after the throw shows the log was not left locked.
	EXPECT_TRUE(qlog::write("t", "next"));
	::testing::internal::GetCapturedStdout();
	EXPECT_EQ(received.size(), 1u);
}

TEST_F(Log, CallbackThatLogsIsStoppedNotDeadlocked)
{
	qlog::logCallback = logging;
	::testing::internal::CaptureStdout();
	EXPECT_THROW(qlog::write("t", "line"), quarn::exception);
	std::string console = ::testing::internal::GetCapturedStdout();
	// The deadlock report names the mutex by its address, which must carry the 0x prefix only
	// once.
	EXPECT_NE(console.find("[qmutex] '<0x"), std::string::npos);
	EXPECT_NE(console.find("' is deadlocked!\n"), std::string::npos);
	EXPECT_EQ(console.find("0x0x"), std::string::npos);
	// The nested write never printed its line.
	EXPECT_EQ(console.find("again"), std::string::npos);
}

TEST_F(Log, LinesFromManyThreadsAreNeverTorn)
{
	// Long lines, so that the run rolls over several segments.
	const int threads = 4;
	// 4 threads times 250 lines of about 310 bytes each come to roughly 310,000 bytes, over twice
	// the 0x20000-byte segment limit, so at least segments 0 to 2 are used.
	constexpr int lines = 250;
	const std::string filler(300, '.');
	std::string log = path("game.log");
	qlog::setLogFilename(log);
	qlog::logCallback = collect;

	::testing::internal::CaptureStdout();
	std::vector<std::thread> writers;
	for (int t = 0; t < threads; ++t)
	{
		writers.emplace_back([t, &filler]() {
			for (int i = 0; i < lines; ++i)
			{
				qlog::writef("w" + qstr(t), "%d %s %d", i, filler.c_str(), i);
			}
		});
	}
	for (std::thread& writer : writers)
	{
		writer.join();
	}
	std::string console = ::testing::internal::GetCapturedStdout();
	EXPECT_GE(qlog::currentSegment, 2);
	qlog::finalize();

	for (const std::string& text : { readFile(log), console })
	{
		std::istringstream in(text);
		std::string line;
		std::vector<int> next(threads, 0);
		int count = 0;
		while (std::getline(in, line))
		{
			int t = -1, first = -1, last = -2;
			// 300 dots plus the terminating zero fit the buffer that %300s fills.
			char dots[301] = "";
			// Each line must parse whole; a torn line would fail the format or mismatch the two
			// numbers around the dots.
			ASSERT_EQ(sscanf(line.c_str(), "[w%d] %d %300s %d", &t, &first, dots, &last), 4) << line;
			ASSERT_TRUE(t >= 0 && t < threads) << line;
			EXPECT_EQ(first, last) << line;
			EXPECT_EQ(dots, filler) << line;
			// Each thread's lines keep their order.
			EXPECT_EQ(first, next[t]) << line;
			next[t] = first + 1;
			++count;
		}
		EXPECT_EQ(count, threads * lines);
	}
	// The callback saw every line of every thread.
	EXPECT_EQ((int)received.size(), threads * lines);
}
