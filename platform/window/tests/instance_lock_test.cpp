/*
 * Tests InstanceLock, which gives a name's lock to one holder at a time. Each test points
 * XDG_RUNTIME_DIR at a fresh folder named by the process id. It then checks who gets the lock,
 * across forked processes and within one process, and checks the lock file's path, name cleaning
 * and mode. SetUp and TearDown save and restore the variable, so a test that changes it leaves the
 * others untouched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kelmwin/InstanceLock.h"

using kelmwin::InstanceLock;

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that share the output folder apart.
    folder_ = std::string(KELM_TEST_OUTPUT) + "/kelmwin-lock-" + std::to_string(getpid());
    std::filesystem::create_directories(folder_);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    savedRuntime_ = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    // A saved value that is empty, whether unset or set empty before, comes back as unset.
    if (savedRuntime_.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }

  // What a second process gets when it asks for the lock.
  static InstanceLock::Result fromAnotherProcess(const std::string& name) {
    // The forked child has its own lock object. _exit skips the framework's exit handlers in the
    // child, and the result travels as the exit status, with 99 for a child that did not exit
    // normally.
    const pid_t child = fork();
    if (child == 0) {
      InstanceLock lock;
      _exit(static_cast<int>(lock.acquire(name)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<InstanceLock::Result>(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
  }

  std::string folder_;
  std::string savedRuntime_;
};

TEST_F(InstanceLockTest, OneHolderAtATime) {
  InstanceLock lock;
  ASSERT_EQ(lock.acquire("KELM"), InstanceLock::Result::Acquired);
  EXPECT_TRUE(lock.isHeld());
  EXPECT_EQ(InstanceLock::lockPathFor("KELM"), folder_ + "/KELM.lock");
  EXPECT_EQ(fromAnotherProcess("KELM"), InstanceLock::Result::AlreadyHeld);
  EXPECT_EQ(fromAnotherProcess("OTHER"), InstanceLock::Result::Acquired);

  InstanceLock second;
  // A second object in the holding process is refused too.
  EXPECT_EQ(second.acquire("KELM"), InstanceLock::Result::AlreadyHeld);
  EXPECT_FALSE(second.isHeld());

  lock.release();
  EXPECT_EQ(fromAnotherProcess("KELM"), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, TheLockDiesWithItsProcess) {
  // The pipe makes the parent wait until the child holds the lock.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    InstanceLock lock;
    const char result = static_cast<char>(lock.acquire("KELM"));
    (void)!write(ready[1], &result, 1);
    pause();  // held until killed
    _exit(0);
  }
  char result = -1;
  ASSERT_EQ(read(ready[0], &result, 1), 1);
  EXPECT_EQ(result, static_cast<char>(InstanceLock::Result::Acquired));
  InstanceLock lock;
  EXPECT_EQ(lock.acquire("KELM"), InstanceLock::Result::AlreadyHeld);
  // SIGKILL lets the child release nothing, so Acquired afterwards shows that the lock ends with
  // the process; waitpid first makes sure the child is gone.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(lock.acquire("KELM"), InstanceLock::Result::Acquired);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(InstanceLockTest, NamesNeverLeaveTheFolder) {
  struct Case {
    const char* name;
    const char* file;
  };
  // Both kinds of slash become underscores, so a path-like name stays one file in the folder; ".."
  // only gains ".lock", and an empty name falls back to "instance".
  const Case cases[] = {
      {"/usr/games/kelm/player", "_usr_games_kelm_player.lock"},
      {"C:\\Games\\kelm.exe", "C:_Games_kelm.exe.lock"},
      {"..", "...lock"},
      {"", "instance.lock"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstanceLock::lockPathFor(c.name), folder_ + "/" + c.file) << c.name;
    InstanceLock lock;
    EXPECT_EQ(lock.acquire(c.name), InstanceLock::Result::Acquired) << c.name;
  }
  // A 400-character name must still give a file name under 200 characters, and long names that
  // differ only at the end must give different paths.
  const std::string longName(400, 'k');
  const std::string path = InstanceLock::lockPathFor(longName);
  EXPECT_LT(path.size() - folder_.size(), 200u);
  EXPECT_NE(path, InstanceLock::lockPathFor(longName + "x")) << "long names stay apart";
}

TEST_F(InstanceLockTest, APlantedLinkIsNotFollowed) {
  const std::string target = folder_ + "/victim";
  // A link to a file that does not exist sits where the lock would go.
  ASSERT_EQ(symlink(target.c_str(), InstanceLock::lockPathFor("KELM").c_str()), 0);
  InstanceLock lock;
  std::string error;
  EXPECT_EQ(lock.acquire("KELM", &error), InstanceLock::Result::Failed);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheTemporaryFolderIsUsedPerUser) {
  unsetenv("XDG_RUNTIME_DIR");
  // Without XDG_RUNTIME_DIR the lock goes to TMPDIR, with the user id in its name, so users who
  // share that folder do not collide.
  setenv("TMPDIR", folder_.c_str(), 1);
  EXPECT_EQ(InstanceLock::lockPathFor("KELM"), folder_ + "/KELM-" + std::to_string(getuid()) + ".lock");
  // A relative runtime folder is passed over in the same way.
  setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
  EXPECT_EQ(InstanceLock::lockPathFor("KELM"), folder_ + "/KELM-" + std::to_string(getuid()) + ".lock");
  InstanceLock lock;
  EXPECT_EQ(lock.acquire("KELM"), InstanceLock::Result::Acquired);
  struct stat info;
  ASSERT_EQ(stat(InstanceLock::lockPathFor("KELM").c_str(), &info), 0);
  // Only the owner may read or write the lock file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  unsetenv("TMPDIR");
}

}  // namespace
