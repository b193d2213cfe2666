#include "CheckedOpen.h"

#include <cerrno>
#include <fcntl.h>

#include "OpenRegular.h"
#include "quarn/FolderConfinement.h"
#include "quarn/file_refused.h"

namespace quarn
{
	// What a file that is no regular file is, for the refusal's message.
	static const char* kindOf(mode_t mode)
	{
		if (S_ISFIFO(mode))
		{
			return "a FIFO";
		}
		if (S_ISCHR(mode))
		{
			return "a character device";
		}
		if (S_ISBLK(mode))
		{
			return "a block device";
		}
		if (S_ISSOCK(mode))
		{
			return "a socket";
		}
		return "a special file";
	}

	FILE* CheckedOpen::forReading(const qstr& path)
	{
		Descriptor file;
		struct stat info;
		int error = openRegular(path, file, info);
		// Opened, and no file: not the open's own ENODEV.
		if (error == ENODEV && info.st_mode != 0)
		{
			throw _file_refused(path, qstr(kindOf(info.st_mode)) + ", not a regular file", __FILE__, __LINE__);
		}
		if (error != 0)
		{
			throw _file_could_not_open(path, false, error, __FILE__, __LINE__);
		}
		qstr outside = FolderConfinement::whyOpenedOutside(path, file.get());
		if (!outside.empty())
		{
			throw _file_refused(path, outside, __FILE__, __LINE__);
		}
		// Reads of a regular file never wait anyway; the flag goes so that none is surprised.
		int flags = fcntl(file.get(), F_GETFL);
		if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) < 0)
		{
			throw _file_could_not_open(path, false, errno, __FILE__, __LINE__);
		}
		FILE* stream = fdopen(file.get(), "rb");
		if (stream == nullptr)
		{
			throw _file_could_not_open(path, false, errno, __FILE__, __LINE__);
		}
		file.release();
		return stream;
	}
}
