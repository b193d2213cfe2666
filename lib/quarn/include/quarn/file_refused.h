#pragma once
// A file that opened but is not read: no regular file, or it lies outside the folder the
// data is confined to. Still an open that failed, so that whoever handles failed opens
// handles this too.

#include "quarn/file_could_not_open.h"

namespace quarn
{
	class _file_refused : public _file_could_not_open
	{
	public:
		// The message is "'<filename>' refused: <reason>".
		_file_refused(const qstr& filename, const qstr& reason, const char* sourceFile, int line);

		// Why the file was refused, e.g. "a FIFO, not a regular file".
		qstr getReason() const { return this->reason; }
		// The reason too, as no system error says why.
		qstr getCause() const override { return this->reason; }

	private:
		qstr reason;
	};
}
