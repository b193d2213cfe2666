#pragma once
// Files whose reads fail, as on a failing disk: a read error that a test can count on on
// every system.

#include <string>

namespace kelmtest
{
	// The process's own memory: a read where nothing is mapped, as at offset 0, fails with
	// EIO. The system calls it a regular file of size 0.
	inline const char* unmappedMemoryFile()
	{
		return "/proc/self/mem";
	}

	// While it lives, every read of the file at path fails with EIO from its first byte on,
	// while the file still opens and claims its size. A read that reaches one of the file's
	// descriptors finds it pointed at the unmapped memory above, so the kernel itself fails
	// that read and every later one, and the C library's streams take the error as their own.
	// Only in test programs that link FailingRead.cpp (kelm_failing_reads in
	// cmake/Kelm.cmake), which stands in for read() and fread(); one at a time.
	class FailingReads
	{
	public:
		explicit FailingReads(const std::string& path);
		~FailingReads();

		FailingReads(const FailingReads&) = delete;
		FailingReads& operator=(const FailingReads&) = delete;

		// How many of the file's descriptors a read reached: none means the code read the
		// file some other way, and the test proves nothing.
		int reached() const;
	};
}
