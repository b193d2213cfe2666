#pragma once
// Crash safety of file writers: a child process writes in a loop and is killed with SIGKILL
// at a random moment, many times over; after each kill the test checks what is on disk.

#include <gtest/gtest.h>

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
}
