// Stands in for the C library's read() and fread() in the test programs that link it: the
// program's own definitions come before the library's for every caller in it. Each passes the
// call on to the next definition (the sanitizer's, then the C library's) unchanged, unless a
// FailingReads is armed and the descriptor is its file's.

// The checked variants of the system's headers would define read() themselves.
#undef _FORTIFY_SOURCE

#include "FailingRead.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
	// Set before armed is, read after it is: a read on another thread sees them whole.
	std::atomic<bool> armed{ false };
	dev_t failingDevice = 0;
	ino_t failingInode = 0;
	std::atomic<int> reachedCount{ 0 };

	// Points fd at unmapped memory when it is the failing file's, keeping its flags.
	void failIfTheFile(int fd)
	{
		if (!armed.load(std::memory_order_acquire) || fd < 0)
		{
			return;
		}
		struct stat info;
		if (fstat(fd, &info) != 0 || info.st_dev != failingDevice || info.st_ino != failingInode)
		{
			return;
		}
		const int flags = fcntl(fd, F_GETFD);
		const int memory = ::open(kelmtest::unmappedMemoryFile(), O_RDONLY | O_CLOEXEC);
		if (memory < 0)
		{
			return;
		}
		if (dup2(memory, fd) == fd)
		{
			fcntl(fd, F_SETFD, flags < 0 ? FD_CLOEXEC : flags);
			reachedCount.fetch_add(1);
		}
		::close(memory);
	}

	template <typename Function>
	Function next(const char* name)
	{
		return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
	}
}

extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
	static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
	failIfTheFile(fd);
	return real(fd, buffer, size);
}

extern "C" size_t fread(void* buffer, size_t size, size_t count, FILE* stream)
{
	static const auto real = next<size_t (*)(void*, size_t, size_t, FILE*)>("fread");
	if (stream != nullptr)
	{
		failIfTheFile(fileno(stream));
	}
	return real(buffer, size, count, stream);
}

namespace kelmtest
{
	FailingReads::FailingReads(const std::string& path)
	{
		struct stat info;
		if (stat(path.c_str(), &info) == 0)
		{
			failingDevice = info.st_dev;
			failingInode = info.st_ino;
			reachedCount = 0;
			armed.store(true, std::memory_order_release);
		}
	}

	FailingReads::~FailingReads()
	{
		armed.store(false, std::memory_order_release);
	}

	int FailingReads::reached() const
	{
		return reachedCount.load();
	}
}
