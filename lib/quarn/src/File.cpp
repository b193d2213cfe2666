#include "quarn/File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CheckedOpen.h"
#include "OpenRegular.h"
#include "quarn/qdir.h"
#include "quarn/qrdir.h"

namespace quarn
{
	// Names tried for a file set aside before giving up: enough for years of damaged files.
	static const int maxAsideNames = 1000;

	File::~File()
	{
		this->close();
	}

	void File::open(const qstr& filename, AccessMode mode)
	{
		this->_fopen(filename, mode);
	}

	int File::_write(const void* buffer, int size, int count)
	{
		if (buffer == nullptr || size <= 0 || count <= 0)
		{
			return 0;
		}
		return (int)fwrite(buffer, (size_t)size, (size_t)count, this->handle);
	}

	int File::readError(const qstr& filename)
	{
		qstr path = qrdir::normalize(filename);
		if (path.empty())
		{
			return ENOENT;
		}
		Descriptor file;
		struct stat info;
		return openRegular(path, file, info);
	}

	bool File::exists(const qstr& filename, bool caseSensitive)
	{
		qstr path = qrdir::normalize(filename);
		if (path.empty())
		{
			return false;
		}
		if (File::readError(path) == 0)
		{
			return true;
		}
		if (caseSensitive)
		{
			return false;
		}
		qstr name = qrdir::baseName(path).lowered();
		for (const qstr& listed : qdir::files(qrdir::baseDir(path)))
		{
			if (listed.lowered() == name)
			{
				return true;
			}
		}
		return false;
	}

	bool File::create(const qstr& filename)
	{
		qstr path = qrdir::normalize(filename);
		if (path.empty() || File::exists(path))
		{
			return false;
		}
		qdir::create(qrdir::baseDir(path));
		// Exclusive: a file that appeared meanwhile (or one we may not read) keeps its contents.
		int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
		if (fd < 0)
		{
			return false;
		}
		::close(fd);
		return true;
	}

	bool File::clear(const qstr& filename)
	{
		qstr path = qrdir::normalize(filename);
		if (!File::exists(path))
		{
			return false;
		}
		FILE* file = fopen(path.c_str(), "wbe");
		if (file == nullptr)
		{
			return false;
		}
		fclose(file);
		return true;
	}

	bool File::createOrClear(const qstr& filename)
	{
		return (File::create(filename) || File::clear(filename));
	}

	bool File::remove(const qstr& filename)
	{
		qstr path = qrdir::normalize(filename);
		struct stat info;
		if (path.empty() || lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
		{
			return false;
		}
		return (unlink(path.c_str()) == 0);
	}

	// A rename that never replaces: where the file system cannot refuse in the rename itself,
	// a link fails on a taken name just as well, and where there are no links either the name
	// is looked at just before. 0 or the error.
	static int renameNoReplace(const char* from, const char* to)
	{
		if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
		{
			return 0;
		}
		if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
		{
			return errno;
		}
		if (link(from, to) == 0)
		{
			unlink(from);
			return 0;
		}
		if (errno == EEXIST)
		{
			return EEXIST;
		}
		struct stat info;
		if (lstat(to, &info) == 0)
		{
			return EEXIST;
		}
		return (rename(from, to) == 0 ? 0 : errno);
	}

	qstr File::setAside(const qstr& filename, const qstr& suffix)
	{
		qstr path = qrdir::normalize(filename);
		int error = ENOENT;
		for (int n = 1; !path.empty() && n <= maxAsideNames; ++n)
		{
			qstr aside = path + suffix + (n > 1 ? qsprintf(".%d", n) : qstr());
			error = renameNoReplace(path.c_str(), aside.c_str());
			if (error == 0)
			{
				return aside;
			}
			if (error != EEXIST)
			{
				break;
			}
		}
		errno = error;
		return qstr();
	}

	qstr File::read(const qstr& filename, const qstr& delimiter)
	{
		File file;
		file.open(filename, Read);
		qstr result = file.StreamBase::read(delimiter);
		file.close();
		return result;
	}

	qstr File::readChecked(const qstr& filename)
	{
		File file;
		file.filename = qrdir::normalize(filename);
		file.handle = CheckedOpen::forReading(file.filename);
		file._updateDataSize();
		qstr result = file.StreamBase::read(qstr());
		file.close();
		return result;
	}

	// Seconds since 1970 kept in 32 bits, as the file formats store them.
	static unsigned int seconds(long long value)
	{
		return (unsigned int)value;
	}

	FileInfo File::getInfo(const qstr& filename)
	{
		FileInfo info;
		qstr path = qrdir::normalize(filename);
		struct statx data;
		if (path.empty() || statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &data) != 0)
		{
			return info;
		}
		info.size = (unsigned int)data.stx_size;
		info.accessTime = seconds(data.stx_atime.tv_sec);
		info.modificationTime = seconds(data.stx_mtime.tv_sec);
		// Not every file system records the birth time.
		info.creationTime = seconds((data.stx_mask & STATX_BTIME) != 0 ? data.stx_btime.tv_sec : data.stx_mtime.tv_sec);
		return info;
	}

	int File::getSize(const qstr& filename)
	{
		return (int)File::getInfo(filename).size;
	}
}
