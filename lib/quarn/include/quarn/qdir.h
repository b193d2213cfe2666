#pragma once
// Folders on disk: existence, listing, creation and removal. Every path is
// normalised first; nothing here throws. Listings hold bare names sorted by
// byte order, never "." or "..".

#include "quarn/qstr.h"

namespace qdir
{
	// True when the folder exists; unless caseSensitive, a folder of its parent whose
	// name differs only in letter case also counts.
	bool exists(const qstr& path, bool caseSensitive);
	// Every name in the folder; empty when it does not exist.
	qarray<qstr> entries(const qstr& path);
	// The names that are folders themselves.
	qarray<qstr> directories(const qstr& path);
	// The names that are files readable as such.
	qarray<qstr> files(const qstr& path);
	// Creates the folder and its missing parents (owner-only access, as the umask allows);
	// false when the path is empty, the folder already exists or could not be made.
	bool create(const qstr& path);
	// Why nothing can be written in the folder, or "" when it takes files: its own answer, or
	// that of the nearest entry above it that exists (which could not make it).
	qstr whyUnwritable(const qstr& path);
	// Removes the folder and everything in it; a symbolic link inside is removed, never
	// followed. True when the folder is gone.
	bool remove(const qstr& path);
	// Removes everything inside the folder; true when it held anything. A symbolic link to a
	// folder is left alone with what it points to (false), as links inside are never followed.
	bool clear(const qstr& path);
	// The absolute path of the folder or file with every link, "." and ".." resolved; empty
	// when nothing is there. Two paths reach the same folder or file exactly when these agree.
	qstr realPath(const qstr& path);
	// What the symbolic link at the path holds, as written in it (the link itself is not
	// followed); empty when the path is no link.
	qstr linkTarget(const qstr& path);
}
