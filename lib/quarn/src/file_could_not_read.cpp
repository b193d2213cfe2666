/*
 * Records the system error of a failed read and builds a message quoting the escaped file name and
 * the system's text for that error.
 */
#include "quarn/file_could_not_read.h"

#include "SystemError.h"
#include "quarn/qlog.h"

namespace quarn
{
	_file_could_not_read::_file_could_not_read(const qstr& filename, int systemError, const char* sourceFile, int line) :
		exception("", sourceFile, line), error(systemError)
	{
		this->_setInternalMessage("'" + qlog::escaped(filename) + "' could not be read! System error: " + systemErrorText(systemError), sourceFile, line);
	}

	qstr _file_could_not_read::getCause() const
	{
		return systemErrorText(this->error);
	}
}
