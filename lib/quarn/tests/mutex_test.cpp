/*
 * Tests qmutex and its ScopeLock guard, some checks running across threads. When the owning thread
 * locks again, the mutex throws quarn::exception and prints a deadlock report instead of blocking.
 * A second holder waits until the first one releases. acquire and release return true only when
 * they change what the guard holds. A scope end without release warns only when the guard was
 * built with true. Reports name the mutex, or show its address when the name is empty.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "quarn/exception.h"
#include "quarn/qlog.h"
#include "quarn/qmutex.h"

namespace
{
	// Runs body with standard output captured and returns what it printed.
	template <class F> std::string console(F body)
	{
		::testing::internal::CaptureStdout();
		body();
		return ::testing::internal::GetCapturedStdout();
	}
}

TEST(Mutex, RelockOnTheOwningThreadIsReportedNotDeadlocked)
{
	struct Case
	{
		const char* name;
		bool addressShown;
	};
	// The empty name makes the report fall back to the mutex address, while a real name is printed
	// as given.
	const Case cases[] = { { "", true }, { "textures", false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		qmutex mutex(c.name);
		qmutex::ScopeLock lock(&mutex);
		std::string text = console([&]() { EXPECT_THROW(mutex.lock(), quarn::exception); });
		if (c.addressShown)
		{
			char expected[64];
			// Example: a mutex at 0x7FFD1000 prints as '<0x000000007FFD1000>', zero-padded to 16
			// upper-case hex digits. The longest text is 47 characters, so 64 bytes hold it.
			snprintf(expected, sizeof(expected), "[qmutex] '<0x%016lX>' is deadlocked!\n", (unsigned long)(uintptr_t)&mutex);
			EXPECT_EQ(text, expected);
		}
		else
		{
			EXPECT_EQ(text, "[qmutex] 'textures' is deadlocked!\n");
		}

		// The report left the lock with its holder: another thread still has to wait.
		std::atomic<bool> entered(false);
		std::thread other([&]() {
			qmutex::ScopeLock inner(&mutex);
			entered = true;
		});
		// The pause gives the thread time to block. If entered is still false, the failed re-lock
		// did not drop the lock.
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		EXPECT_FALSE(entered.load());
		EXPECT_TRUE(lock.release());
		other.join();
		EXPECT_TRUE(entered.load());
	}
}

TEST(Mutex, SecondScopeLockWaitsForTheFirst)
{
	qmutex mutex;
	std::atomic<int> step(0);
	qmutex::ScopeLock first(&mutex);
	std::thread other([&]() {
		step = 1;
		qmutex::ScopeLock second(&mutex);
		step = 2;
	});
	// Waiting for step 1 ensures the thread has begun locking before the pause. A step still at 1
	// afterwards means it blocked.
	while (step.load() == 0)
	{
		std::this_thread::yield();
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(step.load(), 1);
	first.release();
	other.join();
	EXPECT_EQ(step.load(), 2);
}

TEST(Mutex, AcquireAndRelease)
{
	qmutex a;
	qmutex b;
	// A guard built on nullptr holds nothing, so releasing it, or acquiring nullptr, reports
	// false.
	qmutex::ScopeLock lock(nullptr);
	EXPECT_FALSE(lock.release());
	EXPECT_FALSE(lock.acquire(nullptr));
	EXPECT_TRUE(lock.acquire(&a));
	// Holding one already: b is left alone.
	EXPECT_FALSE(lock.acquire(&b));
	{
		qmutex::ScopeLock other(&b);
		EXPECT_TRUE(other.release());
	}
	EXPECT_TRUE(lock.release());
	// A second release changes nothing and returns false. The guard can then acquire again, and
	// its destructor frees a at the end.
	EXPECT_FALSE(lock.release());
	EXPECT_TRUE(lock.acquire(&a));
}

TEST(Mutex, UnhandledScopeUnlockWarnsOnlyWhenAsked)
{
	qmutex named("queue");
	qmutex nameless;
	std::string quiet = console([&]() { qmutex::ScopeLock lock(&named); });
	EXPECT_EQ(quiet, "");
	std::string warned = console([&]() { qmutex::ScopeLock lock(&named, true); });
	EXPECT_EQ(warned, "[qmutex] WARNING: 'queue' has been scope-unlocked automatically!\n");
	std::string released = console([&]() {
		qmutex::ScopeLock lock(&named, true);
		lock.release();
	});
	EXPECT_EQ(released, "");
	std::string address = console([&]() { qmutex::ScopeLock lock(&nameless, true); });
	// The address form must carry its 0x prefix once, not twice.
	EXPECT_EQ(address.find("[qmutex] WARNING: '<0x"), 0u);
	EXPECT_EQ(address.find("0x0x"), std::string::npos);
	// Both mutexes are free again.
	qmutex::ScopeLock again(&named);
	qmutex::ScopeLock againNameless(&nameless);
}

TEST(Mutex, UnlockByAThreadThatDoesNotHoldItIsRefused)
{
	qmutex mutex("m");
	std::string text = console([&]() { mutex.unlock(); });
	EXPECT_NE(text.find("[qmutex] ERROR: 'm'"), std::string::npos);

	qmutex::ScopeLock lock(&mutex);
	// An unlock from a thread that never locked is refused with an error, and this thread keeps
	// the lock.
	std::string fromOther = console([&]() { std::thread([&]() { mutex.unlock(); }).join(); });
	EXPECT_NE(fromOther.find("ERROR"), std::string::npos);
	// Still held here: a re-lock is still a re-lock.
	console([&]() { EXPECT_THROW(mutex.lock(), quarn::exception); });
}

TEST(Mutex, GuardsACounterAcrossThreads)
{
	qmutex mutex;
	int counter = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; ++t)
	{
		threads.emplace_back([&]() {
			for (int i = 0; i < 2000; ++i)
			{
				qmutex::ScopeLock lock(&mutex);
				++counter;
			}
		});
	}
	for (std::thread& thread : threads)
	{
		thread.join();
	}
	// Four threads times 2000 increments make 8000; any increment lost to a race would leave less.
	EXPECT_EQ(counter, 8000);
}
