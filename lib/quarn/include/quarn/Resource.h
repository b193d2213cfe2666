#pragma once
// A read-only file of the game's data, addressed relative to the resource working
// folder. A path that does not match the disk exactly is looked up again without
// regard to letter case, folder by folder (data authored on case-blind systems).

#include "quarn/FileBase.h"

namespace quarn
{
	class Resource : public FileBase
	{
	public:
		Resource() = default;
		~Resource() override;

		// Opens the resource for reading (closing an open one first); throws _file_could_not_open.
		// Only a regular file is read, checked as opened, without waiting on a FIFO, and within
		// every FolderConfinement in force; _file_refused otherwise. Its reads throw
		// _file_could_not_read when they fail, as every file's do.
		void open(const qstr& filename);

		// The working folder joined with filename, behind the mount path when that is
		// neither empty nor "."; normalised. An absolute filename stays as it is, normalised.
		static qstr makeFullPath(const qstr& filename);
		// makeFullPath, then the letter case of each level matched to the disk where the
		// exact path does not exist; the path unchanged when no match is found.
		static qstr resolvePath(const qstr& filename);
		// True when the resource exists as a readable file.
		static bool exists(const qstr& filename);
		// The resource's size in bytes; throws _file_could_not_open.
		static int sizeOf(const qstr& filename);
		// (This static read hides the stream's own: an open stream's text comes from
		// readLine, readLines or StreamBase::read.)
		// The resource's text up to the delimiter (all of it when empty), every "\r" removed;
		// throws _file_could_not_open, and _file_could_not_read when a read fails partway.
		static qstr read(const qstr& filename, const qstr& delimiter = qstr());

		// The resource working folder ("." at start).
		static qstr getCwd();
		static void setCwd(const qstr& path);
		// Put in front of every resource path unless empty or "."; empty at start.
		static qstr getMountPath();

	protected:
		// Always throws _file_not_writeable: resources are read-only.
		int _write(const void* buffer, int size, int count) override;
		void _updateDataSize() override;
	};
}
