#include "quarn/file_refused.h"

#include "quarn/qlog.h"

namespace quarn
{
	_file_refused::_file_refused(const qstr& filename, const qstr& reason, const char* sourceFile, int line) :
		_file_could_not_open(filename, false, 0, sourceFile, line), reason(reason)
	{
		// The file is there and opened: the diagnosis of a missing file would mislead.
		this->_setInternalMessage("'" + qlog::escaped(filename) + "' refused: " + reason, sourceFile, line);
	}
}
