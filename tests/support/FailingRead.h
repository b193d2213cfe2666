#pragma once
// Files whose reads fail, made by the kernel itself rather than a failing disk: a read error
// that a test can count on without mocking the C library.

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmtest
{
	// The process's own memory: a read where nothing is mapped, as at offset 0, fails with
	// EIO. The system calls it a regular file of size 0.
	inline const char* unmappedMemoryFile()
	{
		return "/proc/self/mem";
	}

	// A regular file that claims a size and whose every read fails, with its error in error;
	// "" when the system has none. The loopback device has no link speed, and its attributes
	// say so by failing the read (EINVAL).
	inline std::string failingReadFile(int* error = nullptr)
	{
		for (const char* path : { "/sys/class/net/lo/speed", "/sys/class/net/lo/duplex" })
		{
			struct stat info;
			int fd = ::open(path, O_RDONLY | O_CLOEXEC);
			if (fd < 0)
			{
				continue;
			}
			char byte;
			bool fails = (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && ::read(fd, &byte, 1) < 0);
			int cause = errno;
			::close(fd);
			if (fails)
			{
				if (error != nullptr)
				{
					*error = cause;
				}
				return path;
			}
		}
		return std::string();
	}
}
