#pragma once
// Crash safety of file writers: a child process writes in a loop and is killed with SIGKILL
// at a random moment, many times over; after each kill the test checks what is on disk.

#include <gtest/gtest.h>

#include <quarn/File.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kelmtest
{
	// The entries of a folder, hidden ones too. A writer killed mid-save may leave one
	// temporary per file it writes, which the next write of that file removes: across many
	// kills the count must stay within the files plus one temporary each.
	inline int folderEntryCount(const std::string& folder)
	{
		int count = 0;
		for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it)
		{
			++count;
		}
		return count;
	}

	// Runs `rounds` times: forks a child that calls writeOnce(round, i) for i = 0, 1, 2, ...
	// until it is killed after a random delay of up to maxDelayMicroseconds; then calls
	// check(round) in the parent. The seed makes the delays repeatable.
	inline void killWhileWriting(int rounds, const std::function<void(int round, int i)>& writeOnce,
		const std::function<void(int round)>& check, unsigned seed = 1, int maxDelayMicroseconds = 20000)
	{
		std::mt19937 random(seed);
		for (int round = 0; round < rounds; ++round)
		{
			int delay = (int)(random() % (unsigned)maxDelayMicroseconds);
			pid_t child = fork();
			ASSERT_GE(child, 0) << "fork failed";
			if (child == 0)
			{
				for (int i = 0;; ++i)
				{
					writeOnce(round, i);
				}
			}
			std::this_thread::sleep_for(std::chrono::microseconds(delay));
			kill(child, SIGKILL);
			int status = 0;
			waitpid(child, &status, 0);
			check(round);
			if (::testing::Test::HasFatalFailure())
			{
				return;
			}
		}
	}

	// Power cuts at each step of a safe write (quarn::File::writeStepHook): stepsOfWrite counts
	// the steps write takes here; killedAtStep runs write in a child that dies at the given step
	// (from 1) and tells whether it died so. A test runs write once per step and checks the disk.
	namespace writesteps
	{
		inline int& seen()
		{
			static int calls = 0;
			return calls;
		}
		inline int& killAt()
		{
			static int call = 0;
			return call;
		}
		inline int hook(const qstr&, const char*)
		{
			if (++seen() == killAt())
			{
				raise(SIGKILL);
			}
			return 0;
		}
		inline void install(int call)
		{
			seen() = 0;
			killAt() = call;
			quarn::File::writeStepHook = &hook;
		}
	}

	inline int stepsOfWrite(const std::function<void()>& write)
	{
		writesteps::install(0);
		write();
		quarn::File::writeStepHook = nullptr;
		return writesteps::seen();
	}

	inline bool killedAtStep(int step, const std::function<void()>& write)
	{
		pid_t child = fork();
		if (child == 0)
		{
			writesteps::install(step);
			write();
			_exit(0);
		}
		int status = 0;
		return (child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
	}
}
