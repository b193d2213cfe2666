#pragma once
// The error of a failed open. Its message says why, as far as the disk tells:
// the file is there but refused, a file or folder differs only in letter case,
// or nothing is found; then the system's text for the error. Names in it are escaped as
// the log shows them.

#include "quarn/exception.h"
#include "quarn/qstr.h"

namespace quarn
{
	class _file_could_not_open : public exception
	{
	public:
		// Diagnoses filename as a disk path, or below the resource folder when isResource.
		// The system error is the one current on entry.
		_file_could_not_open(const qstr& filename, bool isResource, const char* sourceFile, int line);
		// The same with the error number of the failed call given.
		_file_could_not_open(const qstr& filename, bool isResource, int systemError, const char* sourceFile, int line);

		// The error number of the failed open (EISDIR for a folder); 0 for a file refused after
		// it opened (_file_refused).
		int getError() const { return this->error; }
		// No file by that name: nothing there, a file where a folder of the path should be, or a
		// folder (which is none).
		bool isNoFile() const;
		// Why, in a few words: the system's text for the error, or why the file was refused.
		virtual qstr getCause() const;

	private:
		int error = 0;

		void _diagnose(const qstr& filename, bool isResource, const char* sourceFile, int line);
	};
}
