#include "quarn/File.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quarn/qdir.h"
#include "quarn/qlog.h"
#include "quarn/qrdir.h"

namespace quarn
{
	static qstr errnoText(int error)
	{
		char buffer[256] = { 0 };
		// GNU strerror_r returns the text; it may or may not use the buffer.
		return qstr(strerror_r(error, buffer, sizeof(buffer)));
	}

	static bool fail(const qstr& filename, const char* step, int error)
	{
		qlog::errorf("quarn", "Could not write '%s' safely (%s): %s", filename.c_str(), step, errnoText(error).c_str());
		return false;
	}

	static bool writeAll(int fd, const char* data, size_t size)
	{
		while (size > 0)
		{
			ssize_t written = ::write(fd, data, size);
			if (written < 0)
			{
				if (errno == EINTR)
				{
					continue;
				}
				return false;
			}
			data += written;
			size -= (size_t)written;
		}
		return true;
	}

	static bool sameFile(const struct stat& a, const struct stat& b)
	{
		return (a.st_dev == b.st_dev && a.st_ino == b.st_ino);
	}

	// A hidden, unique name in the same folder (so the rename stays on one file system),
	// locked for as long as the file lives under it. -1 with errno set when none was made.
	static int createTemporary(const qstr& folder, const qstr& fileName, std::string& temporary)
	{
		for (int attempt = 0; attempt < 3; ++attempt)
		{
			temporary = std::string(qrdir::joinPath(folder, "." + fileName + ".XXXXXX").c_str());
			int fd = mkostemp(&temporary[0], O_CLOEXEC);
			if (fd < 0)
			{
				return -1;
			}
			// Another writer's clean-up may have taken it before the lock: then make another.
			struct stat opened, named;
			if (flock(fd, LOCK_EX) == 0 && fstat(fd, &opened) == 0 && lstat(temporary.c_str(), &named) == 0 && sameFile(opened, named))
			{
				return fd;
			}
			int error = errno;
			::close(fd);
			errno = (error != 0 ? error : EAGAIN);
		}
		return -1;
	}

	qstr File::writeTemporaryTarget(const qstr& name)
	{
		const char* text = name.c_str();
		size_t size = name.size();
		if (size < 9 || text[0] != '.' || text[size - 7] != '.')
		{
			return qstr();
		}
		for (size_t i = size - 6; i < size; ++i)
		{
			char c = text[i];
			if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
			{
				return qstr();
			}
		}
		return qstr(name.substr(1, size - 8));
	}

	bool File::removeStaleWriteTemporary(const qstr& filename)
	{
		qstr path = qrdir::normalize(filename);
		if (writeTemporaryTarget(qrdir::baseName(path)).empty())
		{
			return false;
		}
		int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0)
		{
			return false;
		}
		bool removed = false;
		struct stat opened, named;
		// The lock is free only when its writer is gone; the name must still be this file.
		if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
			lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
		{
			removed = (unlink(path.c_str()) == 0);
		}
		::close(fd);
		return removed;
	}

	bool File::writeAtomically(const qstr& filename, const void* data, size_t size)
	{
		qstr path = qrdir::normalize(filename);
		if (path.empty() || (data == nullptr && size > 0))
		{
			return fail(filename, "no file name", EINVAL);
		}
		qstr folder = qrdir::baseDir(path);
		qstr fileName = qrdir::baseName(path);
		// A writer killed before its rename left its whole temporary behind: each save would
		// otherwise add a full copy to the folder.
		for (const qstr& entry : qdir::entries(folder))
		{
			if (writeTemporaryTarget(entry) == fileName && removeStaleWriteTemporary(qrdir::joinPath(folder, entry)))
			{
				qlog::writef("quarn", "Removed '%s', left by a write of '%s' that did not finish.", entry.c_str(), path.c_str());
			}
		}
		std::string temporary;
		int fd = createTemporary(folder, fileName, temporary);
		if (fd < 0)
		{
			return fail(path, "create", errno);
		}
		if (!writeAll(fd, (const char*)data, size) || fsync(fd) != 0)
		{
			int error = errno;
			::close(fd);
			unlink(temporary.c_str());
			return fail(path, "write", error);
		}
		if (::close(fd) != 0)
		{
			int error = errno;
			unlink(temporary.c_str());
			return fail(path, "close", error);
		}
		if (rename(temporary.c_str(), path.c_str()) != 0)
		{
			int error = errno;
			unlink(temporary.c_str());
			return fail(path, "rename", error);
		}
		// The rename itself reaches the disk only with its folder.
		int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if (folderFd >= 0)
		{
			fsync(folderFd);
			::close(folderFd);
		}
		return true;
	}

	bool File::writeAtomically(const qstr& filename, const qstr& text)
	{
		return File::writeAtomically(filename, text.c_str(), text.size());
	}
}
