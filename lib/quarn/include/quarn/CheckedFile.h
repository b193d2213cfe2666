#pragma once
// A file of the user's file system read whole through one open that never waits and checks
// what it opened, as a resource is: a FIFO or a device in a file's place is refused at once
// rather than holding the reader, and no name is asked about before the open that reads it.

#include "quarn/File.h"

namespace quarn
{
	class CheckedFile : public File
	{
	public:
		// The file's whole text with every "\r" removed, as File::read gives it. Throws
		// _file_could_not_open when it does not open (getError tells ENOENT, EISDIR for a
		// folder, EACCES, EMFILE and the rest apart), _file_refused when what opened is not a
		// regular file, and _file_could_not_read when a read fails partway.
		static qstr read(const qstr& filename);
	};
}
