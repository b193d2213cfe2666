#pragma once
// Checks of what an ordinary user is refused: the superuser reads files of any mode, and the
// test command runs as root on a fresh machine. The check runs in a child that gives up root
// for the user "nobody", in a fresh folder of its own under the temporary folder (the test
// output's folders may be closed to other users). The child is the test program started anew
// for this one test, not a fork of it: a lock that another thread held at a fork would hang
// the forked child. It runs the test up to the same call, as the parent did, and there drops
// its rights, runs the check and ends. So the test's code before the call runs twice, in the
// same folders: a test reads nothing of its folders after the call. The child's gtest
// failures print as usual; the parent fails when the child found any, could not drop its
// rights, or ended without reaching the check.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kelmtest
{
	namespace unprivileged
	{
		// Set in the child: "<call>:<folder>", the call of the test whose check it runs.
		static const char* const variable = "KELM_UNPRIVILEGED_CHECK";

		// How the child ends once it reached the call.
		enum Exit
		{
			Checked = 40,
			FoundFaults = 41,
			KeptRoot = 42,
			TookRootBack = 43,
		};

		// Counts the runs of tests that started: a test repeated (--gtest_repeat) keeps its
		// TestInfo, so only a start tells one run of it from the next.
		class TestStarts : public ::testing::EmptyTestEventListener
		{
		public:
			static long& count()
			{
				static long value = 0;
				return value;
			}
			void OnTestStart(const ::testing::TestInfo&) override { ++count(); }
		};

		// The number of this call among the current test run's calls, from 1.
		inline int callOfTest()
		{
			static bool listening = false;
			static long run = -1;
			static int calls = 0;
			if (!listening)
			{
				// gtest owns and deletes the listener; it hears the starts from the next test on.
				::testing::UnitTest::GetInstance()->listeners().Append(new TestStarts);
				listening = true;
			}
			if (TestStarts::count() != run)
			{
				run = TestStarts::count();
				calls = 0;
			}
			return ++calls;
		}

		// The ids of the user the check runs as: "nobody" for root, else the user's own.
		inline bool checkingUser(uid_t& uid, gid_t& gid)
		{
			uid = geteuid();
			gid = getegid();
			if (uid != 0)
			{
				return true;
			}
			const struct passwd* nobody = getpwnam("nobody");
			if (nobody == nullptr || nobody->pw_uid == 0)
			{
				return false;
			}
			uid = nobody->pw_uid;
			gid = nobody->pw_gid;
			return true;
		}

		// In the child, at the call asked for: drops the rights, checks and ends.
		[[noreturn]] inline void runChecked(const std::function<void(const std::string& folder)>& check, const std::string& folder)
		{
			uid_t uid = 0;
			gid_t gid = 0;
			// Groups first: once the user is dropped they can no longer be changed.
			if (!checkingUser(uid, gid) || (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)))
			{
				_exit(KeptRoot);
			}
			if (geteuid() == 0 || setuid(0) == 0)
			{
				_exit(TookRootBack);
			}
			check(folder);
			fflush(nullptr);
			_exit(::testing::Test::HasFailure() ? FoundFaults : Checked);
		}

		// Starts this program for the current test alone, its child for the given call; the
		// child's exit status, or -1 when it could not start.
		inline int runChild(int call, const std::string& folder)
		{
			std::error_code error;
			const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
			if (error)
			{
				return -1;
			}
			const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
			// Brief: the child prints its failures, not the test's start again.
			std::vector<std::string> arguments = { self, std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name(),
				"--gtest_also_run_disabled_tests", "--gtest_brief=1" };
			// The parent's sharding, repeats and report file are not the child's.
			std::vector<std::string> environment;
			for (char** entry = environ; *entry != nullptr; ++entry)
			{
				const std::string text = *entry;
				if (text.rfind("GTEST_", 0) != 0 && text.rfind(std::string(variable) + "=", 0) != 0)
				{
					environment.push_back(text);
				}
			}
			environment.push_back(std::string(variable) + "=" + std::to_string(call) + ":" + folder);
			auto pointers = [](std::vector<std::string>& texts) {
				std::vector<char*> result;
				for (std::string& text : texts)
				{
					result.push_back(&text[0]);
				}
				result.push_back(nullptr);
				return result;
			};
			std::vector<char*> argv = pointers(arguments);
			std::vector<char*> envp = pointers(environment);
			fflush(nullptr);
			pid_t child = 0;
			if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
			{
				return -1;
			}
			int status = 0;
			while (waitpid(child, &status, 0) < 0 && errno == EINTR)
			{
			}
			return status;
		}
	}

	// Runs check(folder) in a child without root's rights; folder ends without "/".
	inline void runUnprivileged(const std::function<void(const std::string& folder)>& check)
	{
		const int call = unprivileged::callOfTest();
		if (const char* asked = getenv(unprivileged::variable))
		{
			// The child: only the call asked for checks, the calls before it were checked.
			char* rest = nullptr;
			const long wanted = strtol(asked, &rest, 10);
			if (wanted == call && rest != nullptr && *rest == ':')
			{
				unprivileged::runChecked(check, rest + 1);
			}
			return;
		}
		uid_t uid = 0;
		gid_t gid = 0;
		ASSERT_TRUE(unprivileged::checkingUser(uid, gid)) << "running as root, and there is no user \"nobody\" to check as";
		std::string folder = (std::filesystem::temp_directory_path() / "kelm-unprivileged-XXXXXX").string();
		ASSERT_NE(mkdtemp(&folder[0]), nullptr) << "no folder for the child";
		const bool given = (chown(folder.c_str(), uid, gid) == 0);
		const int status = (given ? unprivileged::runChild(call, folder) : -1);
		std::error_code ignored;
		std::filesystem::remove_all(folder, ignored);
		ASSERT_TRUE(given) << "could not give " << folder << " to the user checked as";
		ASSERT_NE(status, -1) << "could not start the test program anew";
		ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
		switch (WEXITSTATUS(status))
		{
		case unprivileged::Checked:
			break;
		case unprivileged::FoundFaults:
			ADD_FAILURE() << "the unprivileged child found faults (above)";
			break;
		case unprivileged::KeptRoot:
			ADD_FAILURE() << "the unprivileged child could not give up root for \"nobody\"";
			break;
		case unprivileged::TookRootBack:
			ADD_FAILURE() << "the unprivileged child could take root back";
			break;
		default:
			ADD_FAILURE() << "the unprivileged child ended with status " << WEXITSTATUS(status) << " before its check";
		}
	}
}
