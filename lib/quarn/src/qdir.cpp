#include "quarn/qdir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemError.h"
#include "quarn/File.h"
#include "quarn/qrdir.h"

namespace qdir
{
	// New folders are the user's own; the umask may narrow this further.
	static const mode_t FOLDER_MODE = 0700;

	// The names in the folder without "." and "..", sorted by bytes so that every run
	// reads a folder in the same order; false when the folder cannot be listed.
	static bool listFolder(const qstr& path, qarray<qstr>& names)
	{
		if (path.empty())
		{
			return false;
		}
		DIR* folder = opendir(path.c_str());
		if (folder == nullptr)
		{
			return false;
		}
		while (struct dirent* entry = readdir(folder))
		{
			qstr name = entry->d_name;
			if (name != "." && name != "..")
			{
				names.push_back(name);
			}
		}
		closedir(folder);
		std::sort(names.begin(), names.end());
		return true;
	}

	static bool isFolder(const qstr& path)
	{
		struct stat info;
		return (!path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
	}

	bool exists(const qstr& path, bool caseSensitive)
	{
		qstr clean = qrdir::normalize(path);
		if (isFolder(clean))
		{
			return true;
		}
		if (caseSensitive || clean.empty())
		{
			return false;
		}
		qstr name = qrdir::baseName(clean).lowered();
		for (const qstr& listed : directories(qrdir::baseDir(clean)))
		{
			if (listed.lowered() == name)
			{
				return true;
			}
		}
		return false;
	}

	qarray<qstr> entries(const qstr& path)
	{
		qarray<qstr> names;
		listFolder(qrdir::normalize(path), names);
		return names;
	}

	qarray<qstr> directories(const qstr& path)
	{
		qstr clean = qrdir::normalize(path);
		qarray<qstr> result;
		for (const qstr& name : entries(clean))
		{
			if (isFolder(qrdir::joinPath(clean, name)))
			{
				result.push_back(name);
			}
		}
		return result;
	}

	qarray<qstr> files(const qstr& path)
	{
		qstr clean = qrdir::normalize(path);
		qarray<qstr> result;
		for (const qstr& name : entries(clean))
		{
			if (quarn::File::exists(qrdir::joinPath(clean, name), true))
			{
				result.push_back(name);
			}
		}
		return result;
	}

	bool create(const qstr& path)
	{
		qstr clean = qrdir::normalize(path);
		if (clean.empty() || exists(clean, true))
		{
			return false;
		}
		// Each level in turn; levels that exist (or cannot be made) fail harmlessly.
		qarray<qstr> parts = clean.split('/');
		qstr prefix = parts.at(0);
		mkdir(prefix.c_str(), FOLDER_MODE);
		for (size_t i = 1; i < parts.size(); ++i)
		{
			prefix = qrdir::joinPath(prefix, parts.at(i));
			mkdir(prefix.c_str(), FOLDER_MODE);
		}
		return exists(clean, true);
	}

	qstr whyUnwritable(const qstr& path)
	{
		qstr target = qrdir::normalize(path);
		qstr at = target;
		struct stat info;
		while (lstat(at.c_str(), &info) != 0)
		{
			qstr parent = qrdir::baseDir(at);
			if (parent == at)
			{
				return "no folder above it exists";
			}
			at = parent;
		}
		qstr reason;
		if (!S_ISDIR(info.st_mode))
		{
			reason = "'" + at + "' is not a folder";
		}
		else if (access(at.c_str(), W_OK) != 0)
		{
			reason = (at == target ? qstr() : "'" + at + "': ") + quarn::systemErrorText(errno);
		}
		return (reason.empty() || at == target ? reason : "it cannot be made, " + reason);
	}

	// Removes what the folder holds. A symbolic link is removed itself and never
	// followed, so removal stays inside the tree. Returns whether anything was there.
	static bool removeContents(const qstr& path)
	{
		qarray<qstr> names;
		listFolder(path, names);
		for (const qstr& name : names)
		{
			qstr child = qrdir::joinPath(path, name);
			struct stat info;
			if (lstat(child.c_str(), &info) != 0)
			{
				continue;
			}
			if (S_ISDIR(info.st_mode))
			{
				removeContents(child);
				rmdir(child.c_str());
			}
			else
			{
				unlink(child.c_str());
			}
		}
		return !names.empty();
	}

	bool remove(const qstr& path)
	{
		qstr clean = qrdir::normalize(path);
		if (clean.empty() || !exists(clean, true))
		{
			return false;
		}
		struct stat info;
		if (lstat(clean.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
		{
			// A link to a folder: the link goes, what it points to stays.
			unlink(clean.c_str());
		}
		else
		{
			removeContents(clean);
			rmdir(clean.c_str());
		}
		return !exists(clean, true);
	}

	bool clear(const qstr& path)
	{
		qstr clean = qrdir::normalize(path);
		if (clean.empty() || !exists(clean, true))
		{
			return false;
		}
		struct stat info;
		if (lstat(clean.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
		{
			// A link to a folder is not the folder: what it points to stays untouched.
			return false;
		}
		return removeContents(clean);
	}

	qstr realPath(const qstr& path)
	{
		qstr clean = qrdir::normalize(path);
		if (clean.empty())
		{
			return qstr();
		}
		char* resolved = ::realpath(clean.c_str(), nullptr);
		if (resolved == nullptr)
		{
			return qstr();
		}
		qstr result = resolved;
		free(resolved);
		return result;
	}

	qstr linkTarget(const qstr& path)
	{
		qstr clean = qrdir::normalize(path);
		std::string target(PATH_MAX, '\0');
		ssize_t length = (clean.empty() ? -1 : readlink(clean.c_str(), &target[0], target.size()));
		// A full buffer may hold a target cut short.
		if (length < 0 || (size_t)length >= target.size())
		{
			return qstr();
		}
		target.resize((size_t)length);
		return target;
	}
}
