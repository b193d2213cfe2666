#include "FolderWalk.h"

#include <algorithm>
#include <map>

#include <quarn/Resource.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>

const int FolderWalk::maxDepth = 32;
const int FolderWalk::maxFolders = 1000;
const FolderWalk::Kind FolderWalk::scripts = { "script", ".lua", true };
const FolderWalk::Kind FolderWalk::actionMaps = { "action map", ".amp", false };

namespace
{
	struct Walk
	{
		const FolderWalk::Kind& kind;
		// Real path of each folder and file taken so far, to the path it was taken by.
		std::map<qstr, qstr> taken;
		int folders = 0;
		bool full = false;
		qarray<qstr> files;
	};

	// False (and the reason logged) when the real folder or file was taken before.
	bool takeOnce(Walk& walk, const qstr& path, const char* folder)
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
		qlog::error("kelm", qstr("Skipped ") + walk.kind.what + folder + " '" + qlog::escaped(path) + "': a link to '" + qlog::escaped(found.first->second) +
			"', taken already");
		return false;
	}

	// An editor's lock beside a file it has open: ".#name.lua", a link to "user@host.pid:time"
	// or, where links are not allowed, a plain file holding that text. Never a script.
	bool isEditorLock(const qstr& name)
	{
		return name.startsWith(".#");
	}

	void takeFile(Walk& walk, const qstr& path)
	{
		if (takeOnce(walk, path, ""))
		{
			walk.files.push_back(path);
		}
	}

	void walkFolder(Walk& walk, const qstr& folder, int depth)
	{
		if (!takeOnce(walk, folder, " folder"))
		{
			return;
		}
		if (depth > FolderWalk::maxDepth)
		{
			qlog::error("kelm", qsprintf("Skipped %s folder '%s': nested deeper than %d folders", walk.kind.what, qlog::escaped(folder).c_str(),
				FolderWalk::maxDepth));
			return;
		}
		if (++walk.folders > FolderWalk::maxFolders)
		{
			// Nothing after it is taken either, so what a game gets does not hang on which
			// folders were open when the count ran out.
			walk.full = true;
			qlog::error("kelm", qsprintf("Skipped %s folder '%s' and every folder and %s after it in name order: more than %d folders",
				walk.kind.what, qlog::escaped(folder).c_str(), walk.kind.what, FolderWalk::maxFolders));
			return;
		}
		// Each listing comes sorted by bytes.
		qarray<qstr> folders = qrdir::directories(folder);
		if (!walk.kind.namesInOneOrder)
		{
			for (const qstr& name : qrdir::files(folder))
			{
				if (name.endsWith(walk.kind.ending))
				{
					takeFile(walk, folder + name);
				}
			}
			for (const qstr& name : folders)
			{
				walkFolder(walk, folder + name + "/", depth + 1);
				if (walk.full)
				{
					return;
				}
			}
			return;
		}
		const qstr disk = quarn::Resource::resolvePath(folder);
		for (const qstr& name : qdir::entries(disk))
		{
			if (name.endsWith(walk.kind.ending))
			{
				if (!isEditorLock(name))
				{
					takeFile(walk, folder + name);
					continue;
				}
				qstr target = qdir::linkTarget(qrdir::joinPath(disk, name));
				qlog::warn("kelm", qstr("Skipped ") + walk.kind.what + " '" + qlog::escaped(folder + name) + "': an editor's lock" +
					(target.empty() ? qstr() : ", a link to '" + qlog::escaped(target) + "'"));
			}
			else if (name.find('.') == qstr::npos && std::binary_search(folders.begin(), folders.end(), name))
			{
				walkFolder(walk, folder + name + "/", depth + 1);
				if (walk.full)
				{
					return;
				}
			}
		}
	}
}

qarray<qstr> FolderWalk::files(const qstr& folder, const Kind& kind)
{
	Walk walk{ kind, {}, 0, false, {} };
	walkFolder(walk, folder, 0);
	return walk.files;
}
