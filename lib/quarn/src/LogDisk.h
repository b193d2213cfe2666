#pragma once
// The log's own file access: plain C library calls, kept apart from the log's logic.

#include <cstdio>

#include "quarn/qstr.h"

namespace LogDisk
{
	bool folderExists(const qstr& path);
	// Creates the folder with its missing parents.
	bool createFolder(const qstr& path);
	// Removes the folder and everything in it; symbolic links are removed, never followed.
	bool removeFolder(const qstr& path);
	bool fileExists(const qstr& path);
	// Size in bytes; 0 for a missing file.
	long long fileSize(const qstr& path);
	bool createOrClear(const qstr& path);
	// The whole content; throws quarn::exception when it cannot be opened.
	qstr readAll(const qstr& path);
	// Appends text and a newline; throws quarn::exception when it cannot be opened.
	void appendLine(const qstr& path, const qstr& text);
	qstr normalize(const qstr& path);
	// Text after the last dot of the base name; empty when there is none.
	qstr extensionOf(const qstr& path);

	// A file opened for writing, truncated.
	class Writer
	{
	public:
		// Throws quarn::exception when it cannot be opened.
		Writer(const qstr& path);
		~Writer();
		void write(const qstr& text);
		void close();

	private:
		FILE* file;
	};
}
