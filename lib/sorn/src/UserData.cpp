#include "sorn/UserData.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include <quarn/environment.h>
#include <quarn/exception.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>

#include "sorn/Library.h"

namespace sorn
{
	// A base folder must be absolute and must lie below the file-system root, never be it:
	// counted segment by segment, so "/", "//" and "/a/.." are all refused.
	static bool isUsableBase(const qstr& path)
	{
		if (!path.startsWith("/"))
		{
			return false;
		}
		int depth = 0;
		for (const qstr& segment : qrdir::splitPath(path))
		{
			if (segment == "..")
			{
				depth = (depth > 0 ? depth - 1 : 0);
			}
			else if (segment != "" && segment != ".")
			{
				++depth;
			}
		}
		return (depth > 0);
	}

	// The user's data home; throws when the environment gives none.
	static qstr dataHome()
	{
		qstr dataHome = quarn::getEnvironmentVariable("XDG_DATA_HOME");
		if (isUsableBase(dataHome))
		{
			return qrdir::systemize(dataHome);
		}
		qstr home = quarn::getEnvironmentVariable("HOME");
		if (home.startsWith("/"))
		{
			return qrdir::joinPath(qrdir::systemize(home), ".local/share");
		}
		throw quarn::exception("Cannot place the user data folder: neither XDG_DATA_HOME nor HOME names an absolute folder.",
			__FILE__, __LINE__);
	}

	// $USER, else the name of the account the process runs as.
	static qstr userName()
	{
		qstr name = quarn::getEnvironmentVariable("USER");
		if (!name.empty())
		{
			return name;
		}
		struct passwd entry;
		struct passwd* found = nullptr;
		long size = sysconf(_SC_GETPW_R_SIZE_MAX);
		std::vector<char> buffer(size > 0 ? (size_t)size : 16384);
		if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr && found->pw_name != nullptr)
		{
			return found->pw_name;
		}
		return "";
	}

	// Plain characters only: units below 128 stay, every other one becomes a letter
	// from '@' to 'Y', so the result is always ASCII.
	static qstr foldToAscii(const qstr& name)
	{
		qstr result;
		for (char16_t unit : name.wStr())
		{
			result += (unit < 128 ? (char)unit : (char)(64 + unit % 26));
		}
		return result;
	}

	// One path level, whatever the name holds: both separators (the path functions turn "\"
	// into "/") and control characters become "_", and "", "." or ".." cannot stay.
	static qstr asFolderName(const qstr& name)
	{
		qstr result;
		for (unsigned char c : name)
		{
			result += (c == '/' || c == '\\' || c < 0x20 || c == 0x7F ? '_' : (char)c);
		}
		if (result == "" || result == "." || result == "..")
		{
			result = std::string(result.size() > 0 ? result.size() : 1, '_');
		}
		return result;
	}

	qstr makeUserDataPath(const qstr& part1, const qstr& part2, int mode)
	{
		qstr user = userName();
		if (mode == 5)
		{
			user = foldToAscii(user);
		}
		// The maker and title come from game data and the name from the environment: each is
		// one folder level, and the result is checked to stay below the base.
		qstr base = dataHome();
		qstr path = qrdir::joinPath(qrdir::joinPath(qrdir::joinPath(base, asFolderName(part1)), asFolderName(part2)), asFolderName(user));
		if (!qrdir::normalize(path).startsWith(qrdir::normalize(base) + "/"))
		{
			throw quarn::exception("The user data folder " + path + " does not lie under " + base + ".", __FILE__, __LINE__);
		}
		return path;
	}

	qstr getUserDataFolder(const qstr& part1, const qstr& part2, int mode)
	{
		qstr path = makeUserDataPath(part1, part2, mode);
		qdir::create(path);
		if (!qdir::exists(path, true))
		{
			qlog::error(logTag, "Cannot create the user data folder: " + path);
		}
		if (!path.endsWith("/"))
		{
			path += "/";
		}
		return path;
	}
}
