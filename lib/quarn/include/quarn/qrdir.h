#pragma once
// Paths: splitting, joining, normalising ("/" separators; backslashes become "/"),
// base folder and base name; and folder functions for paths relative to the
// resource working folder.

#include "quarn/qstr.h"

namespace qrdir
{
	// Backslashes to "/", then runs of "/" collapsed to one.
	qstr systemize(const qstr& path);
	// Segments of the systemized path without trailing "/"; a leading "/" gives an empty
	// first segment; an empty path gives one empty segment.
	qarray<qstr> splitPath(const qstr& path);
	// path + "/" + name with exactly one "/" at the seam (an empty path gives "/name").
	qstr joinPath(const qstr& path, const qstr& name, bool systemizeResult = false);
	// The parts joined with joinPath; empty for no parts.
	qstr joinPaths(const qarray<qstr>& parts, bool systemizeResult = false);
	// "." and ".." resolved, separators cleaned; "." when nothing is left, empty for empty.
	qstr normalize(const qstr& path);
	// The path without its last segment; "." when it has at most one.
	qstr baseDir(const qstr& path);
	// The last segment (a trailing "/" is ignored); empty for an empty path.
	qstr baseName(const qstr& path);
	// Every name becomes joinPath(dir, name); nothing happens when dir is empty.
	void prependDirectory(const qstr& dir, qarray<qstr>& names);
	// Whether the path is the folder or lies below it, both normalised; by the names alone,
	// links are not followed. Nothing lies inside an empty folder name.
	bool isInside(const qstr& path, const qstr& folder);

	// True for an empty path or "."; otherwise whether the resource folder exists.
	bool exists(const qstr& path, bool caseSensitive);
	// Sub-folders, files, or both (folders first) of a resource folder, sorted by name;
	// with prependDir each name is joined to path.
	qarray<qstr> directories(const qstr& path, bool prependDir = false);
	qarray<qstr> files(const qstr& path, bool prependDir = false);
	qarray<qstr> entries(const qstr& path, bool prependDir = false);
	// qdir::realPath of the resource (folder or file); empty when it does not exist.
	qstr realPath(const qstr& path);
}
