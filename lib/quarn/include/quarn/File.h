#pragma once
// A file of the user's file system, opened for reading, writing or appending, and
// the static functions that test, create, clear, remove, copy and measure files.
// Every path is normalised first; the static functions never throw unless noted.

#include "quarn/FileBase.h"
#include "quarn/FileInfo.h"

namespace quarn
{
	class File : public FileBase
	{
	public:
		File() = default;
		~File() override;

		// Opens the file (closing an open one first); throws _file_could_not_open.
		void open(const qstr& filename, AccessMode mode = Read);

		// True when the file (not a folder) can be opened for reading, so that exists and open
		// agree. With caseSensitive false, a file of its folder whose name differs only in
		// letter case also counts.
		static bool exists(const qstr& filename, bool caseSensitive = true);
		// 0 when exists (case-sensitive) is true; else why not, without blocking: the open's
		// error (ENOENT when nothing has the name), EISDIR for a folder, ENODEV for anything
		// else that is not a regular file (a pipe, a device). Tells a missing file from one
		// that is there but cannot be read.
		static int readError(const qstr& filename);
		// Creates an empty file and its missing folders; false when it exists or cannot be made.
		static bool create(const qstr& filename);
		// Empties an existing file; false when it does not exist or cannot be opened.
		static bool clear(const qstr& filename);
		// create, or else clear.
		static bool createOrClear(const qstr& filename);
		// Deletes a file (never a folder); true on success.
		static bool remove(const qstr& filename);
		// Moves the file to path + suffix, or where that is taken to path + suffix + ".2", ".3"
		// and so on: never over another file. The new path; empty, with errno set, when it
		// could not be moved.
		static qstr setAside(const qstr& filename, const qstr& suffix);
		// Copies source over destination, creating the destination's folder; false when the
		// source does not exist (as exists says). Throws _file_could_not_open when the
		// destination cannot be opened or may not be written, _file_could_not_read when reading
		// the source fails partway, and quarn::exception when writing the copy fails. The copy
		// is written beside the destination and takes its name whole, as writeAtomically does:
		// a copy that fails leaves no part of itself, and an existing destination as it was.
		// A destination replaced keeps its permissions; a new one gets what the umask allows.
		// Copying a file onto itself leaves it as it is.
		static bool copy(const qstr& source, const qstr& destination);
		// (This static read hides the stream's own: an open stream's text comes from
		// readLine, readLines or StreamBase::read.)
		// The file's text up to the delimiter (all of it when empty) with every "\r" removed.
		// Throws _file_could_not_open, and _file_could_not_read when a read fails partway.
		static qstr read(const qstr& filename, const qstr& delimiter = qstr());
		// The whole text, as read gives it, of a file of the user's file system read through one
		// open that never waits and checks what it opened, as a resource is: a FIFO or a device
		// in a file's place is refused at once rather than holding the reader, and no name is
		// asked about before the open that reads it. Throws _file_could_not_open when it does
		// not open (getError tells ENOENT, EISDIR for a folder, EACCES, EMFILE and the rest
		// apart), _file_refused when what opened is not a regular file, and
		// _file_could_not_read when a read fails partway.
		static qstr readChecked(const qstr& filename);
		// Size and times; all 0 when the file cannot be queried.
		static FileInfo getInfo(const qstr& filename);
		// The size from getInfo; 0 for a missing file.
		static int getSize(const qstr& filename);
		// Who may read a file that writeAtomically makes (a replaced file is made anew too).
		enum Readers : int
		{
			// The player's own files (configuration, profiles, saves, achievements): the user
			// alone, mode 0600.
			UserOnly = 0,
			// The game's data, made by its tools: whoever the umask allows, as a copy or a
			// compiler's output, mode 0666 less the umask.
			AsUmaskAllows = 1
		};

		// Replaces the file with the bytes so that a crash or a full disk leaves either the old
		// or the new complete file: a temporary file in the same folder is written, flushed to
		// disk and renamed over it, then the folder is flushed. The folder must exist. The
		// file is the user's alone (UserOnly) unless readers says otherwise. False, with an
		// error line under "quarn" naming the cause, when any step fails; the old file is then
		// untouched. Never throws.
		// Temporaries of the same file left by writers that were killed are removed first
		// (see removeStaleWriteTemporary); nothing else is.
		static bool writeAtomically(const qstr& filename, const void* data, size_t size);
		static bool writeAtomically(const qstr& filename, const qstr& text);
		// The same, with two choices. keepOldAs, when not empty, names a file of the same
		// folder that takes the old file (when there is one) after the new one is whole on
		// disk and before it takes the name: a hard link, or a copy where the link fails for
		// any reason (a warning the first time in each folder) or another writer holds the old
		// file, so that at every moment both names hold a whole file. Failing to keep it is
		// logged and the write goes on. With error given, a failure is not logged: the step and
		// the system's reason go there ("create: Read-only file system"). errno holds the
		// step's error after a failure either way. A copy kept of the old file has the same
		// readers as the new one.
		static bool writeAtomically(const qstr& filename, const void* data, size_t size, const qstr& keepOldAs, qstr* error,
			Readers readers = UserOnly);
		// The name of the file that a temporary of writeAtomically with this name would
		// replace: "." + that name + "." + six letters or digits. "" for any other name.
		static qstr writeTemporaryTarget(const qstr& name);
		// Removes the temporary of writeAtomically at the path unless a writer still holds it
		// (a live writer locks its temporary; a killed one's lock is gone). Only a regular file
		// is removed, never a folder or what a link points to; true when it was removed.
		static bool removeStaleWriteTemporary(const qstr& path);

		// Tests only: when set, asked before each step of writeAtomically with the file the
		// step is for and the step ("create", "write", "sync", "keep", "rename"). A non-zero
		// answer fails the step with that error, as a full or read-only disk would; a hook may
		// also throw there, as running out of memory would (the step fails the same way), or
		// end the process, as a power cut would.
		using WriteStepHook = int (*)(const qstr& path, const char* step);
		static WriteStepHook writeStepHook;

	protected:
		int _write(const void* buffer, int size, int count) override;
	};
}
