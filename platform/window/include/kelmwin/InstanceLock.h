#pragma once

#include <string>

namespace kelmwin {

// A lock that one process at a time can hold under a name: a locked file in $XDG_RUNTIME_DIR
// (else the temporary folder, the user id in its name). It is held until released or until the
// process ends, however it ends.
class InstanceLock {
 public:
  enum class Result { Acquired, AlreadyHeld, Failed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of that name. AlreadyHeld when another holder has it (another process, or
  // another lock object here); Failed, with the reason in error, when the lock file cannot be
  // used. A name may be any text, a path included.
  Result acquire(const std::string& name, std::string* error = nullptr);

  // Lets the lock go; the file stays for the next holder.
  void release();

  bool isHeld() const { return fd_ >= 0; }

  // The lock file used for a name.
  static std::string lockPathFor(const std::string& name);

 private:
  int fd_ = -1;
};

}  // namespace kelmwin
