/*
 * Tests sorn's URL opening against a shell script named xdg-open that is placed first on PATH and
 * records every argument vector it receives. One test checks that refused URLs log a warning and
 * start nothing, while accepted ones arrive as one untouched argument. Another checks that the
 * opener starts with SIGPIPE not ignored, and a third checks that a missing opener is logged as an
 * error. The fixture sets PATH and SORN_TEST_RECORDS through a ScopedEnvironment, and the last
 * test covers trimUrl.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <signal.h>
#include <sys/stat.h>
#include <thread>

#include <quarn/qdir.h>
#include <sorn/Url.h>

#include "TestSupport.h"
#include "WaitFor.h"

namespace
{
	// A stand-in xdg-open first on PATH: it appends its argument count and each argument
	// (ended by a zero byte) to a record file, so the test sees the exact argument vector.
	class StandInOpener : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// One folder per test: ctest runs the tests of this file side by side.
			this->folder = std::string(KELM_TEST_OUTPUT) + "/sorn-url-" +
				::testing::UnitTest::GetInstance()->current_test_info()->name();
			// Removing and then recreating the folder gives each run an empty record file, so
			// records from an earlier run cannot satisfy the size waits.
			qdir::remove(this->folder);
			qdir::create(this->folder);
			this->records = this->folder + "/records";
			std::string script = this->folder + "/xdg-open";
			{
				std::ofstream file(script, std::ios::trunc);
				// Each call appends its argument count on one line, then every argument ended by a
				// zero byte; one URL as one argument therefore adds "1\n", the URL and a NUL.
				file << "#!/bin/sh\n"
					"{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> \"$SORN_TEST_RECORDS\"\n";
			}
			// Without the execute bits, the PATH lookup would pass over this script.
			chmod(script.c_str(), 0755);
			const char* path = getenv("PATH");
			// The test folder goes first so this script is found before any system xdg-open; when
			// PATH is unset, the fallback list still lets the script's own tools resolve.
			this->environment.set("PATH", (this->folder + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str());
			this->environment.set("SORN_TEST_RECORDS", this->records.c_str());
		}

		std::string readRecords()
		{
			std::ifstream file(this->records, std::ios::binary);
			std::stringstream text;
			text << file.rdbuf();
			return text.str();
		}

		// Waits until the record file has the expected size (the opener runs on its own).
		std::string waitForRecords(size_t size)
		{
			// The wait uses >= because the opener may still be appending; the exact comparisons
			// made by callers catch any extra bytes.
			kelmtest::waitFor("the opener's records", [this, size]() { return this->readRecords().size() >= size; });
			return this->readRecords();
		}

		std::string folder;
		std::string records;
		sorntest::ScopedEnvironment environment;
	};
}

TEST_F(StandInOpener, OpensOnlyWebAndMailUrlsWithAnArgumentVector)
{
	struct Case { std::string url; bool allowed; };
	const Case cases[] = {
		{ "https://example.com/", true },
		{ "http://example.com/path?a=1&b=2#top", true },
		{ "HTTPS://EXAMPLE.COM", true },
		{ "mailto:someone@example.com?subject=Hi there", true },
		{ "https://example.com/a b;$(touch pwned)`id`'\"|&>x", true },
		{ "https://example.com/\xc3\xa4\xe4\xb8\xad", true },
		{ "file:///etc/passwd", false },
		{ "/usr/bin/xterm", false },
		{ "xterm", false },
		{ "javascript:alert(1)", false },
		{ "ftp://example.com/", false },
		{ "smb://host/share", false },
		{ "", false },
		{ "http", false },
		{ "https//example.com", false },
		{ "-h", false },
		{ " https://example.com", false },
		{ "https://example.com/\nfile:///etc/passwd", false },
		{ "https://example.com/\tx", false },
		{ std::string("https://example.com/\0file:", 26), false },
	};
	// Refused ones first: they must start nothing at all.
	for (const Case& c : cases)
	{
		if (!c.allowed)
		{
			SCOPED_TRACE(c.url);
			sorntest::LogCapture log;
			EXPECT_FALSE(sorn::openUrl(c.url));
			// Exactly one log line is expected, and it must begin with the warning (find returns
			// 0).
			ASSERT_EQ(1u, log.get().size());
			EXPECT_EQ(0u, log.get()[0].find("[sorn] WARNING: Refusing to open URL"));
		}
	}
	std::string expected;
	for (const Case& c : cases)
	{
		if (c.allowed)
		{
			SCOPED_TRACE(c.url);
			sorntest::LogCapture log;
			EXPECT_TRUE(sorn::openUrl(c.url));
			EXPECT_EQ(std::vector<std::string>{ "[sorn] Opening URL: " + c.url }, log.get());
			// Records accumulate across cases, so expected grows by "1\n", the URL and a NUL each
			// time; a URL split into several arguments would change the count line.
			expected += "1\n" + c.url + std::string(1, '\0');
			EXPECT_EQ(expected, this->waitForRecords(expected.size()));
		}
	}
	// A pause followed by an exact re-read catches an opener started late or twice, which the >=
	// wait alone would not notice.
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(expected, this->readRecords());
	struct stat info;
	// The shell characters in one accepted URL must never run; stat failing means no "pwned" file
	// appeared in the working folder.
	EXPECT_NE(0, stat("pwned", &info));
}

// The player ignores SIGPIPE while it runs: the opener must not inherit that.
TEST_F(StandInOpener, TheOpenerGetsSigpipeAsAnyProgramDoes)
{
	{
		std::ofstream file(this->folder + "/xdg-open", std::ios::trunc);
		// This script appends the SigIgn mask from its own /proc status: 16 hex digits plus a
		// newline, 17 bytes.
		file << "#!/bin/sh\nsed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status >> \"$SORN_TEST_RECORDS\"\n";
	}
	struct sigaction ignored = {}, before = {};
	ignored.sa_handler = SIG_IGN;
	// SIGPIPE is ignored only around the call, and the old action is restored before any assertion
	// can return early.
	sigaction(SIGPIPE, &ignored, &before);
	const bool opened = sorn::openUrl("https://example.com/");
	sigaction(SIGPIPE, &before, nullptr);
	ASSERT_TRUE(opened);
	const std::string mask = this->waitForRecords(17);
	ASSERT_EQ(mask.size(), 17u) << mask;
	const unsigned long long bits = std::stoull(mask, nullptr, 16);
	// Bit SIGPIPE-1 is set when the signal is ignored and must be clear; for SIGPIPE 13 that is
	// bit 12, mask 0x1000.
	EXPECT_EQ(bits & (1ull << (SIGPIPE - 1)), 0u) << mask;
}

TEST_F(StandInOpener, MissingOpenerIsReported)
{
	// With PATH holding only the test folder and the script deleted, there is no xdg-open to find.
	this->environment.set("PATH", this->folder.c_str());
	unlink((this->folder + "/xdg-open").c_str());
	sorntest::LogCapture log;
	EXPECT_FALSE(sorn::openUrl("https://example.com/"));
	ASSERT_EQ(2u, log.get().size());
	EXPECT_EQ(0u, log.get()[1].find("[sorn] ERROR: Cannot start xdg-open: "));
}

TEST(UrlTrim, DropsOnlyTheBlanksAndLineEndsAround)
{
	struct Case { const char* url; const char* trimmed; };
	const Case cases[] = {
		{ " https://example.com/a b \t\r\n", "https://example.com/a b" },
		{ "https://example.com/", "https://example.com/" },
		{ " \t\r\n", "" },
		{ "", "" },
	};
	for (const Case& c : cases)
	{
		// Only spaces, tabs, CR and LF at the ends are dropped; the inner space of "a b" stays,
		// and all-blank input becomes empty.
		EXPECT_EQ(sorn::trimUrl(c.url), c.trimmed) << c.url;
	}
}
