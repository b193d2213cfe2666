#pragma once
// The error of a read that failed partway through a file (a failing disk, a file the system
// will not give): never the end of the data, so that whoever reads a file never takes what
// came before the failure for the whole of it.

#include "quarn/exception.h"
#include "quarn/qstr.h"

namespace quarn
{
	class _file_could_not_read : public exception
	{
	public:
		// The message is "'<filename>' could not be read! System error: <the system's text>".
		_file_could_not_read(const qstr& filename, int systemError, const char* sourceFile, int line);

		// The error number of the failed read.
		int getError() const { return this->error; }
		// The system's text for it.
		qstr getCause() const;

	private:
		int error;
	};
}
