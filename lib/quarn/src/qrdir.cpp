/*
 * Path helpers over forward-slash strings: systemize turns backslashes into slashes and collapses
 * runs of slashes, and splitPath, joinPath, joinPaths, normalize, baseDir and baseName build on it
 * as pure text work. normalize drops "." parts and cancels each ".." against the part before it,
 * keeping a ".." that has nothing to cancel. The existence, listing and realPath calls first turn
 * the path into a filesystem path through quarn::Resource and then ask qdir. Listed names are
 * deduplicated, and prefixed with the path as the caller gave it when asked.
 */
#include "quarn/qrdir.h"

#include "quarn/Resource.h"
#include "quarn/qdir.h"

namespace qrdir
{
	// A backslash is turned into a slash before the collapse check, so mixed runs also shrink to
	// one slash: "a\\/b//c" becomes "a/b/c".
	qstr systemize(const qstr& path)
	{
		qstr result;
		result.reserve(path.size());
		for (char c : path)
		{
			if (c == '\\')
			{
				c = '/';
			}
			if (c == '/' && !result.empty() && result.back() == '/')
			{
				continue;
			}
			result.push_back(c);
		}
		return result;
	}

	qarray<qstr> splitPath(const qstr& path)
	{
		qstr clean = systemize(path);
		// Trailing slashes go first so "a/b/" splits into {"a","b"} with no empty last part; a
		// leading slash still yields an empty first part, which joinPaths turns back into "/a".
		while (!clean.empty() && clean.back() == '/')
		{
			clean.pop_back();
		}
		return clean.split('/');
	}

	// Exactly one slash is left at the seam: "a/" with "/b", "a/" with "b" and "a" with "b" all
	// give "a/b".
	qstr joinPath(const qstr& path, const qstr& name, bool systemizeResult)
	{
		bool pathSlash = (!path.empty() && path.back() == '/');
		bool nameSlash = (!name.empty() && name.front() == '/');
		qstr result;
		if (pathSlash && nameSlash)
		{
			result = path.substr(0, path.size() - 1) + name;
		}
		else if (pathSlash || nameSlash)
		{
			result = path + name;
		}
		else
		{
			result = path + "/" + name;
		}
		return (systemizeResult ? systemize(result) : result);
	}

	qstr joinPaths(const qarray<qstr>& parts, bool systemizeResult)
	{
		if (parts.empty())
		{
			return qstr();
		}
		qstr result = parts.back();
		// Folds from the right, joining each part in front of what is built so far: {"a","b","c"}
		// gives "b/c", then "a/b/c".
		for (size_t i = parts.size() - 1; i > 0; --i)
		{
			result = joinPath(parts.at(i - 1), result);
		}
		return (systemizeResult ? systemize(result) : result);
	}

	// Example: "a/./b/../../.." keeps [a], skips ".", adds b, pops b, pops a, then pushes ".."
	// onto the empty list, giving "..".
	qstr normalize(const qstr& path)
	{
		qarray<qstr> result;
		for (const qstr& part : splitPath(path))
		{
			if (part == ".")
			{
				continue;
			}
			if (part != "..")
			{
				result.push_back(part);
			}
			else if (!result.empty() && result.back() != "..")
			{
				result.pop_back();
			}
			else
			{
				result.push_back(part);
			}
		}
		// A path that cancels out completely, such as "a/..", becomes "." rather than an empty
		// string.
		return (result.empty() ? qstr(".") : joinPaths(result));
	}

	qstr baseDir(const qstr& path)
	{
		qarray<qstr> parts = splitPath(path);
		// A single part has no folder in front of it, so "file.txt" gives "." while "a/b" gives
		// "a".
		if (parts.size() <= 1)
		{
			return ".";
		}
		parts.pop_back();
		return joinPaths(parts);
	}

	qstr baseName(const qstr& path)
	{
		qarray<qstr> parts = splitPath(path);
		return (parts.empty() ? qstr() : parts.back());
	}

	void prependDirectory(const qstr& dir, qarray<qstr>& names)
	{
		if (dir.empty())
		{
			return;
		}
		for (qstr& name : names)
		{
			name = joinPath(dir, name);
		}
	}

	bool isInside(const qstr& path, const qstr& folder)
	{
		qstr cleanPath = normalize(path);
		qstr cleanFolder = normalize(folder);
		if (cleanPath.empty() || cleanFolder.empty())
		{
			return false;
		}
		if (cleanFolder == ".")
		{
			// Relative to the working folder: whatever does not climb out of it or start at the top.
			return (cleanPath.front() != '/' && cleanPath != ".." && !cleanPath.startsWith("../"));
		}
		// The prefix must end at a slash, so folder "a/b" contains "a/b" and "a/b/c" but not
		// "a/bc".
		return (cleanPath == cleanFolder || cleanPath.startsWith(cleanFolder + "/"));
	}

	// Each name once, with path in front when asked.
	static qarray<qstr> listing(qarray<qstr> names, const qstr& path, bool prependDir)
	{
		names.removeDuplicates();
		if (prependDir)
		{
			prependDirectory(path, names);
		}
		return names;
	}

	bool exists(const qstr& path, bool caseSensitive)
	{
		qstr clean = normalize(path);
		// An empty or "." path is the working folder itself and counts as existing without asking
		// qdir.
		if (clean.empty() || clean == ".")
		{
			return true;
		}
		return qdir::exists(quarn::Resource::makeFullPath(path), caseSensitive);
	}

	qarray<qstr> directories(const qstr& path, bool prependDir)
	{
		return listing(qdir::directories(quarn::Resource::resolvePath(path)), path, prependDir);
	}

	qarray<qstr> files(const qstr& path, bool prependDir)
	{
		return listing(qdir::files(quarn::Resource::resolvePath(path)), path, prependDir);
	}

	qarray<qstr> entries(const qstr& path, bool prependDir)
	{
		// The combined list passes through listing again, so a name found among both folders and
		// files is kept once.
		return listing(directories(path) + files(path), path, prependDir);
	}

	qstr realPath(const qstr& path)
	{
		return qdir::realPath(quarn::Resource::resolvePath(path));
	}
}
