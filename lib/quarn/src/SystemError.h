#pragma once
// The system's text for an error number, as the file errors quote it.

#include "quarn/qstr.h"

namespace quarn
{
	qstr systemErrorText(int error);
}
