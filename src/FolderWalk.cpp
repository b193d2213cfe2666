#include "lua/ScriptFolderWalk.h"

#include <algorithm>
#include <map>

#include <quarn/qlog.h>
#include <quarn/qrdir.h>

const int ScriptFolderWalk::maxDepth = 32;
const int ScriptFolderWalk::maxFolders = 1000;

namespace
{
	struct Walk
	{
		// Real path of each folder and script taken so far, to the path it was taken by.
		std::map<qstr, qstr> taken;
		int folders = 0;
		bool full = false;
		qarray<qstr> scripts;
	};

	// False (and the reason logged) when the real folder or file was taken before.
	bool takeOnce(Walk& walk, const qstr& path, const char* what)
	{
		qstr real = qrdir::realPath(path);
		if (real.empty())
		{
			return true;
		}
		auto found = walk.taken.emplace(real, path);
		if (found.second)
		{
			return true;
		}
		qlog::error("kelm", qstr("Skipped ") + what + " '" + path + "': a link to '" + found.first->second + "', taken already");
		return false;
	}

	void walkFolder(Walk& walk, const qstr& folder, int depth)
	{
		if (walk.full || !takeOnce(walk, folder, "script folder"))
		{
			return;
		}
		if (depth > ScriptFolderWalk::maxDepth)
		{
			qlog::error("kelm", qsprintf("Skipped script folder '%s': nested deeper than %d folders", folder.c_str(), ScriptFolderWalk::maxDepth));
			return;
		}
		if (++walk.folders > ScriptFolderWalk::maxFolders)
		{
			walk.full = true;
			qlog::error("kelm", qsprintf("Skipped script folder '%s' and the rest of the tree: more than %d folders", folder.c_str(),
				ScriptFolderWalk::maxFolders));
			return;
		}
		// Each listing comes sorted by bytes; the names of both are run in one order.
		qarray<qstr> folders = qrdir::directories(folder);
		qarray<qstr> names = folders + qrdir::files(folder);
		std::sort(names.begin(), names.end());
		for (const qstr& name : names)
		{
			if (name.endsWith(".lua"))
			{
				if (takeOnce(walk, folder + name, "script"))
				{
					walk.scripts.push_back(folder + name);
				}
			}
			else if (name.find('.') == qstr::npos && std::binary_search(folders.begin(), folders.end(), name))
			{
				walkFolder(walk, folder + name + "/", depth + 1);
			}
		}
	}
}

qarray<qstr> ScriptFolderWalk::scripts(const qstr& folder)
{
	Walk walk;
	walkFolder(walk, folder, 0);
	return walk.scripts;
}
