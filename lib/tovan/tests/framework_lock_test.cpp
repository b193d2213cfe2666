/*
 * Tests lockSingleInstance across processes. The test process takes the lock, then a forked child
 * tries the same name and reports through its exit code whether it got the lock and whether it saw
 * the already-running warning box.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <kelmwin/MessageBox.h>
#include <tovan/tovanMain.h>

namespace
{
	// Exit codes of the second process.
	const int refusedAfterWarning = 10;
	const int refusedWithoutWarning = 11;
	const int acquired = 12;

	// Runs lockSingleInstance in a second process and tells how it ended there.
	int lockInAnotherProcess(const qstr& name)
	{
		// Flushing stdio before fork keeps buffered output from being written twice.
		fflush(nullptr);
		pid_t child = fork();
		if (child == 0)
		{
			// Static so that the lambda can set it without a capture.
			static bool warned = false;
			kelmwin::setMessageBoxResponder([](const std::string& title, const std::string& text, kelmwin::MessageBoxButtons buttons) {
				warned = (title == "Warning" && text.find("', already running!") != std::string::npos &&
					text.rfind("Cannot launch '", 0) == 0 && buttons == kelmwin::MessageBoxButtons::Ok);
				return kelmwin::MessageBoxAnswer::Ok;
			});
			bool locked = tovan::lockSingleInstance(name, "fallback");
			// _exit skips exit handlers and test teardown in the child, so only the parent reports
			// results.
			_exit(locked ? acquired : (warned ? refusedAfterWarning : refusedWithoutWarning));
		}
		int status = 0;
		waitpid(child, &status, 0);
		// A child killed by a signal reports -1.
		return (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
	}

	qstr uniqueName(const char* word)
	{
		// The process id in the name keeps concurrent test runs from sharing a lock.
		return qsprintf("kelm-test-%s-%d", word, (int)getpid());
	}
}

TEST(SingleInstance, HeldByOneProcessAndRefusedToASecond)
{
	qstr name = uniqueName("lock");
	ASSERT_TRUE(tovan::lockSingleInstance(name, "fallback"));
	EXPECT_NE(tovan::singleInstanceMutex, nullptr);
	EXPECT_EQ(lockInAnotherProcess(name), refusedAfterWarning);

	// Once let go, the next process gets it.
	tovan::unlockSingleInstance();
	EXPECT_EQ(tovan::singleInstanceMutex, nullptr);
	EXPECT_EQ(lockInAnotherProcess(name), acquired);
}

TEST(SingleInstance, BackslashesAndSlashesNameOneLock)
{
	qstr folder = uniqueName("path");
	ASSERT_TRUE(tovan::lockSingleInstance(folder + "\\bin\\game", "fallback"));
	// Backslashes are turned into slashes, so both spellings name the same lock.
	EXPECT_EQ(lockInAnotherProcess(folder + "/bin/game"), refusedAfterWarning);
	tovan::unlockSingleInstance();
}

TEST(SingleInstance, AnEmptyNameUsesTheFallback)
{
	qstr fallback = uniqueName("fallback");
	// An empty name falls back to the second argument.
	ASSERT_TRUE(tovan::lockSingleInstance("", fallback));
	EXPECT_EQ(lockInAnotherProcess(fallback), refusedAfterWarning);
	tovan::unlockSingleInstance();
}
