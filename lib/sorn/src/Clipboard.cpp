/*
 * Passes clipboard text on to the kelmwin library and returns its result.
 */
#include "sorn/Clipboard.h"

#include <kelmwin/Clipboard.h>

namespace sorn
{
	bool setClipboardText(const qstr& text)
	{
		return kelmwin::setClipboardText(text);
	}
}
