#pragma once
// The files of one kind under a game's folder tree: its scripts, its action maps. Links may
// join a game's tree to itself, so each real folder and each real file is taken once, and
// the walk stops at a depth and a folder count no game needs: a damaged tree still ends,
// the same way on every machine, and says why.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

class FolderWalk
{
public:
	// Folders nested deeper below the walked folder are skipped.
	static const int maxDepth;
	// Folders one walk lists at most; the folder past it and everything after it in the
	// walk's order are skipped.
	static const int maxFolders;

	struct Kind
	{
		// What the files are, for the log: "script" or "action map".
		const char* what;
		// The files taken end so (case-sensitive).
		const char* ending;
		// Scripts run in one byte order of all the names, a name without a dot taken as a
		// folder and walked where it falls; otherwise a folder's files come first, then each
		// of its sub-folders. In that one order every name that is no folder is taken, also
		// one that does not open (a link to nothing or to itself, a FIFO, a file the user may
		// not read), so that its reading says why: a script left out silently makes a later
		// one fail in its place. Only an editor's lock (a name beginning ".#", a link or a
		// plain file beside a file the editor has open) is passed over, with a log line.
		// Otherwise only the files that open are.
		bool namesInOneOrder;
	};
	static const Kind scripts;
	static const Kind actionMaps;

	// The resource paths of the kind's files under the folder (a resource path ending in
	// "/"), in the walk's order; every folder or file left out is logged with the reason.
	static qarray<qstr> files(const qstr& folder, const Kind& kind);
};
