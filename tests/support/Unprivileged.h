#pragma once
// Checks of what an ordinary user is refused: the superuser reads files of any mode, and the
// test command runs as root on a fresh machine. The check runs in a child process that gives
// up root for the user "nobody", in a fresh folder of its own under the temporary folder
// (the test output's folders may be closed to other users). Its gtest failures print as
// usual; the parent fails when the child found any, or could not drop its rights.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>

namespace kelmtest
{
	// Runs check(folder) in a child without root's rights; folder ends without "/".
	inline void runUnprivileged(const std::function<void(const std::string& folder)>& check)
	{
		std::string folder = (std::filesystem::temp_directory_path() / "kelm-unprivileged-XXXXXX").string();
		ASSERT_NE(mkdtemp(&folder[0]), nullptr) << "no folder for the child";
		uid_t uid = geteuid();
		gid_t gid = getegid();
		if (uid == 0)
		{
			const struct passwd* nobody = getpwnam("nobody");
			if (nobody == nullptr || nobody->pw_uid == 0)
			{
				std::error_code ignored;
				std::filesystem::remove_all(folder, ignored);
				FAIL() << "running as root, and there is no user \"nobody\" to check as";
			}
			uid = nobody->pw_uid;
			gid = nobody->pw_gid;
			ASSERT_EQ(chown(folder.c_str(), uid, gid), 0) << folder;
		}
		fflush(nullptr);
		pid_t child = fork();
		ASSERT_GE(child, 0) << "fork failed";
		if (child == 0)
		{
			// Groups first: once the user is dropped they can no longer be changed.
			if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
			{
				_exit(3);
			}
			if (geteuid() == 0 || setuid(0) == 0)
			{
				_exit(4);
			}
			check(folder);
			fflush(nullptr);
			_exit(::testing::Test::HasFailure() ? 1 : 0);
		}
		int status = 0;
		waitpid(child, &status, 0);
		std::error_code ignored;
		std::filesystem::remove_all(folder, ignored);
		ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
		int code = WEXITSTATUS(status);
		const char* why = (code == 3 ? "could not give up root for \"nobody\"" : (code == 4 ? "could take root back" : "found faults (above)"));
		EXPECT_EQ(code, 0) << "the unprivileged child " << why;
	}
}
