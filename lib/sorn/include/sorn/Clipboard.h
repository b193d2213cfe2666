#pragma once

#include <quarn/qstr.h>

namespace sorn
{
	// Puts the UTF-8 text on the system clipboard; true on success.
	bool setClipboardText(const qstr& text);
}
