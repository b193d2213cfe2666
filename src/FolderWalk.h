#pragma once
// The scripts of a script folder tree in the order they run: names in byte order, a name
// without a dot taken as a folder and walked where it falls. Links may join a game's tree
// to itself, so each real folder and each real file is taken once, and the walk stops at a
// depth and a folder count no game needs: a damaged tree still ends, and says why.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

class ScriptFolderWalk
{
public:
	// Folders nested deeper below the walked folder are skipped.
	static const int maxDepth;
	// Folders one walk lists at most; the rest of the tree is skipped.
	static const int maxFolders;

	// The resource paths of the ".lua" files under the folder (a resource path ending in
	// "/"); every folder or script left out is logged with the reason.
	static qarray<qstr> scripts(const qstr& folder);
};
