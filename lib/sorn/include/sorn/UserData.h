#pragma once

#include <quarn/qstr.h>

namespace sorn
{
	// The per-user data folder: the user's data home ($XDG_DATA_HOME when it is an absolute
	// folder other than the root, else $HOME/.local/share), then part1, part2 and the user's
	// name. Mode 5 folds the user name to plain ASCII letters. Each of the three is one folder
	// level: "/", "\" and control characters become "_", and "", "." and ".." become
	// underscores. No final "/". Throws quarn::exception when neither variable gives a usable
	// base, or when the path would not lie under it.
	qstr makeUserDataPath(const qstr& part1, const qstr& part2, int mode);
	// makeUserDataPath, created with owner-only access when missing, always ending in "/".
	qstr getUserDataFolder(const qstr& part1, const qstr& part2, int mode);
}
