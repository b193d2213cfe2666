/*
 * The base cursor only records the file name and reports success.
 */
#include "tovan/Cursor.h"

namespace tovan
{
	bool Cursor::create(const qstr& filename)
	{
		this->filename = filename;
		return true;
	}
}
