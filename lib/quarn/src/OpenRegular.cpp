/*
 * Opens a path read-only and judges it by fstat on the opened descriptor itself, returning 0 only
 * for a regular file.
 */
#include "OpenRegular.h"

#include <cerrno>
#include <fcntl.h>

namespace quarn
{
	int openRegular(const qstr& path, Descriptor& file, struct stat& info)
	{
		file.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
		if (file.get() < 0 || fstat(file.get(), &info) != 0)
		{
			int error = (errno != 0 ? errno : EIO);
			info = {};
			return error;
		}
		if (S_ISDIR(info.st_mode))
		{
			return EISDIR;
		}
		return (S_ISREG(info.st_mode) ? 0 : ENODEV);
	}
}
