#include "kelmwin/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelmwin {
namespace {

// A file name made from any text: no separators, bounded length, different texts kept apart.
std::string fileNameFor(const std::string& name) {
  std::string safe;
  for (char c : name) safe += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
  if (safe.empty()) safe = "instance";
  if (safe.size() > 180) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a of the whole name
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char suffix[20];
    std::snprintf(suffix, sizeof(suffix), "-%016llx", static_cast<unsigned long long>(hash));
    safe = safe.substr(0, 160) + suffix;
  }
  return safe;
}

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

InstanceLock::~InstanceLock() { release(); }

std::string InstanceLock::lockPathFor(const std::string& name) {
  const std::string file = fileNameFor(name);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/" + file + ".lock";
  // A shared folder: the user id keeps users apart.
  const char* temp = std::getenv("TMPDIR");
  const std::string folder = (temp && temp[0] == '/') ? temp : "/tmp";
  return folder + "/" + file + "-" + std::to_string(getuid()) + ".lock";
}

InstanceLock::Result InstanceLock::acquire(const std::string& name, std::string* error) {
  if (fd_ >= 0) return Result::Acquired;
  const std::string path = lockPathFor(name);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    fail(error, "cannot open lock file '" + path + "': " + std::strerror(errno));
    return Result::Failed;
  }
  // In a shared folder someone else may have made the file first, to hold it against us.
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
    close(fd);
    fail(error, "lock file '" + path + "' is not a file of this user");
    return Result::Failed;
  }
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int reason = errno;
    close(fd);
    if (reason == EWOULDBLOCK) return Result::AlreadyHeld;
    fail(error, "cannot lock '" + path + "': " + std::strerror(reason));
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

void InstanceLock::release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

}  // namespace kelmwin
