#include "quarn/Resource.h"

#include <climits>
#include <mutex>
#include <sys/stat.h>

#include "CheckedOpen.h"
#include "quarn/File.h"
#include "quarn/qdir.h"
#include "quarn/qlog.h"
#include "quarn/qrdir.h"

namespace quarn
{
	// The base paths are set on the main thread and read by every loader thread.
	struct BasePaths
	{
		std::mutex mutex;
		qstr cwd = ".";
		qstr mountPath;
	};

	// Made on first use, so that code running before main finds them ready.
	static BasePaths& basePaths()
	{
		static BasePaths paths;
		return paths;
	}

	Resource::~Resource()
	{
		this->close();
	}

	void Resource::open(const qstr& filename)
	{
		this->close();
		this->filename = qrdir::normalize(Resource::resolvePath(filename));
		this->handle = CheckedOpen::forReading(this->filename);
		this->_updateDataSize();
	}

	qstr Resource::makeFullPath(const qstr& filename)
	{
		// An absolute path names a place on disk already: joined behind the working folder
		// it would lose its leading "/" and land inside the game's data.
		if (qrdir::systemize(filename).rfind("/", 0) == 0)
		{
			return qrdir::normalize(filename);
		}
		qstr base;
		qstr mount;
		{
			BasePaths& paths = basePaths();
			std::lock_guard<std::mutex> lock(paths.mutex);
			base = paths.cwd;
			mount = paths.mountPath;
		}
		qstr path = qrdir::joinPath(base, filename);
		if (mount != "" && mount != ".")
		{
			path = qrdir::joinPath(mount, path);
		}
		return qrdir::normalize(path);
	}

	static bool onDisk(const qstr& path)
	{
		struct stat info;
		return (lstat(path.c_str(), &info) == 0);
	}

	qstr Resource::resolvePath(const qstr& filename)
	{
		qstr path = Resource::makeFullPath(filename);
		if (path.empty() || onDisk(path))
		{
			return path;
		}
		qarray<qstr> parts = qrdir::splitPath(path);
		qstr current;
		bool started = false;
		for (size_t i = 0; i < parts.size(); ++i)
		{
			const qstr& segment = parts.at(i);
			if (i == 0 && segment.empty())
			{
				// Absolute path: the join below puts the leading "/" back.
				started = true;
				continue;
			}
			qstr candidate = (started ? qrdir::joinPath(current, segment) : segment);
			if (segment == "." || segment == ".." || onDisk(candidate))
			{
				current = candidate;
				started = true;
				continue;
			}
			qstr folder = (started ? (current.empty() ? qstr("/") : current) : qstr("."));
			qstr wanted = segment.lowered();
			qstr match;
			for (const qstr& name : qdir::entries(folder))
			{
				if (name.lowered() == wanted)
				{
					match = name;
					break;
				}
			}
			if (match.empty())
			{
				return path;
			}
			current = (started ? qrdir::joinPath(current, match) : match);
			started = true;
		}
		// Found only by ignoring letter case: worth fixing in the game's data.
		qlog::warn("quarn", "Resource '" + qlog::escaped(path) + "' found with a different letter case: '" + qlog::escaped(current) + "'");
		return current;
	}

	bool Resource::exists(const qstr& filename)
	{
		return File::exists(Resource::resolvePath(filename), true);
	}

	int Resource::sizeOf(const qstr& filename)
	{
		Resource resource;
		resource.open(filename);
		int result = resource.size();
		resource.close();
		return result;
	}

	qstr Resource::read(const qstr& filename, const qstr& delimiter)
	{
		Resource resource;
		resource.open(filename);
		qstr result = resource.StreamBase::read(delimiter);
		resource.close();
		return result;
	}

	qstr Resource::getCwd()
	{
		BasePaths& paths = basePaths();
		std::lock_guard<std::mutex> lock(paths.mutex);
		return paths.cwd;
	}

	void Resource::setCwd(const qstr& path)
	{
		BasePaths& paths = basePaths();
		std::lock_guard<std::mutex> lock(paths.mutex);
		paths.cwd = path;
	}

	qstr Resource::getMountPath()
	{
		BasePaths& paths = basePaths();
		std::lock_guard<std::mutex> lock(paths.mutex);
		return paths.mountPath;
	}

	int Resource::_write(const void*, int, int)
	{
		throw _file_not_writeable(this->filename, __FILE__, __LINE__);
	}

	void Resource::_updateDataSize()
	{
		long current = ftell(this->handle);
		fseek(this->handle, 0, SEEK_END);
		long end = ftell(this->handle);
		fseek(this->handle, current, SEEK_SET);
		this->dataSize = (end < 0 ? 0 : (end > INT_MAX ? INT_MAX : (int)end));
	}
}
