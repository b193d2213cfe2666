/*
 * Tests of quarn::Thread: start runs the given function on a new thread under a system name,
 * isRunning tracks it, and join waits for it, after which the object can start again. The thread
 * functions report through file-scope globals that each test resets. calls is atomic because the
 * worker writes it while the test thread polls it, and seenName and seenThread are read only after
 * join. console captures standard output, where quarn logs its errors about refused starts, failed
 * creation and destroying a running thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <string>
#include <thread>

#include "quarn/Thread.h"
#include "quarn/qlog.h"
#include "WaitFor.h"

namespace
{
	std::atomic<int> calls(0);
	std::string seenName;
	std::thread::id seenThread;

	void recordName(quarn::Thread*)
	{
		// The buffer exceeds the 16 bytes pthread_getname_np needs, so the read name is never cut
		// by the buffer itself.
		char name[32] = "";
		pthread_getname_np(pthread_self(), name, sizeof(name));
		seenName = name;
		seenThread = std::this_thread::get_id();
		++calls;
	}

	// Works until its owner joins it.
	void loopUntilJoined(quarn::Thread* thread)
	{
		++calls;
		// Only join's clearing of isRunning ends this loop, and the 1 ms sleep keeps it from
		// spinning a core.
		while (thread->isRunning())
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
	}

	template <class F> std::string console(F body)
	{
		::testing::internal::CaptureStdout();
		body();
		return ::testing::internal::GetCapturedStdout();
	}

	::testing::AssertionResult waitUntilStopped(const quarn::Thread& thread)
	{
		// Succeeds once isRunning reports false, without joining.
		return kelmtest::waitFor("the thread to stop", [&thread]() { return !thread.isRunning(); });
	}
}

TEST(Thread, RunsItsFunctionUnderItsSystemName)
{
	struct Case
	{
		const char* name;
		const char* systemName;
	};
	const Case cases[] = {
		{ "MIRL update", "MIRL update" },
		// The system keeps 15 bytes.
		{ "TOVAN async loader", "TOVAN async loa" },
		// ... and a cut never splits a character: "é" would take bytes 15 and 16.
		{ "TOVAN async lo\xc3\xa9", "TOVAN async lo" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		calls = 0;
		quarn::Thread thread(recordName, c.name);
		EXPECT_FALSE(thread.isRunning());
		// getName keeps the full name, and only the system name is shortened.
		EXPECT_EQ(thread.getName(), c.name);
		thread.start();
		thread.join();
		EXPECT_FALSE(thread.isRunning());
		EXPECT_EQ(calls.load(), 1);
		EXPECT_EQ(seenName, c.systemName);
		// The function ran on a thread other than the test's.
		EXPECT_NE(seenThread, std::this_thread::get_id());
	}
}

TEST(Thread, FinishedFunctionClearsRunningBeforeJoin)
{
	calls = 0;
	quarn::Thread thread(recordName, "");
	thread.start();
	// isRunning drops when the function returns, before any join.
	EXPECT_TRUE(waitUntilStopped(thread));
	EXPECT_EQ(calls.load(), 1);
	thread.join();
	// Joined objects can start again.
	thread.start();
	thread.join();
	EXPECT_EQ(calls.load(), 2);
}

TEST(Thread, JoinStopsAWorkerThatPollsRunning)
{
	calls = 0;
	quarn::Thread thread(loopUntilJoined, "worker");
	thread.start();
	EXPECT_TRUE(thread.isRunning());
	// Waits until the worker is inside its loop, so join has to stop a thread that is polling
	// isRunning.
	while (calls.load() == 0)
	{
		std::this_thread::yield();
	}
	thread.join();
	EXPECT_FALSE(thread.isRunning());
}

TEST(Thread, ExecuteWithoutFunctionOnlyClearsRunning)
{
	quarn::Thread thread(nullptr, "");
	thread.execute();
	EXPECT_FALSE(thread.isRunning());
	thread.start();
	thread.join();
	EXPECT_FALSE(thread.isRunning());
}

TEST(Thread, DestroyingARunningThreadReportsAndJoinsIt)
{
	calls = 0;
	std::string text = console([]() {
		// Goes out of scope while still running: the destructor must log the error and still join,
		// since loopUntilJoined only ends once isRunning is cleared.
		quarn::Thread thread(loopUntilJoined, "forgotten");
		thread.start();
		while (calls.load() == 0)
		{
			std::this_thread::yield();
		}
	});
	EXPECT_NE(text.find("[quarn] ERROR: Thread still running in destructor!"), std::string::npos);
}

TEST(Thread, SecondStartWithoutJoinIsRefused)
{
	calls = 0;
	quarn::Thread thread(loopUntilJoined, "twice");
	thread.start();
	std::string text = console([&]() { thread.start(); });
	EXPECT_NE(text.find("ERROR"), std::string::npos);
	thread.join();
	// The refused second start ran nothing more, so the function ran once.
	EXPECT_EQ(calls.load(), 1);
}

TEST(Thread, FailedCreationIsReportedAndLeavesItStopped)
{
	// A default stack no system can map makes every thread creation fail.
	pthread_attr_t saved;
	// The old default is saved so it can be restored before the expectations, which lets the
	// restart below create a thread again.
	ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
	pthread_attr_t huge;
	pthread_attr_init(&huge);
	pthread_attr_setstacksize(&huge, (size_t)1 << 52);
	ASSERT_EQ(pthread_setattr_default_np(&huge), 0);

	calls = 0;
	quarn::Thread thread(recordName, "doomed");
	std::string text = console([&]() { thread.start(); });

	pthread_setattr_default_np(&saved);
	pthread_attr_destroy(&huge);
	pthread_attr_destroy(&saved);

	EXPECT_NE(text.find("[quarn] ERROR: Could not create thread 'doomed'"), std::string::npos);
	EXPECT_FALSE(thread.isRunning());
	// Joining a thread that was never created must return without blocking.
	thread.join();
	EXPECT_EQ(calls.load(), 0);
	// The object works once threads can be made again.
	thread.start();
	thread.join();
	EXPECT_EQ(calls.load(), 1);
}
