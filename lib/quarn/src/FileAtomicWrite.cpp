#include "quarn/File.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

	bool File::writeAtomically(const qstr& filename, const void* data, size_t size)
	{
		qstr path = qrdir::normalize(filename);
		if (path.empty() || (data == nullptr && size > 0))
		{
			return fail(filename, "no file name", EINVAL);
		}
		qstr folder = qrdir::baseDir(path);
		// A hidden, unique name in the same folder, so the rename stays on one file system.
		std::string temporary = std::string(qrdir::joinPath(folder, "." + qrdir::baseName(path) + ".XXXXXX").c_str());
		int fd = mkostemp(&temporary[0], O_CLOEXEC);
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
