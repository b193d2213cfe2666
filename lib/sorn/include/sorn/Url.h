#pragma once

#include <quarn/qstr.h>

namespace sorn
{
	// Hands the URL to the desktop's opener (xdg-open, started without a shell) and returns
	// at once. Only http:, https: and mailto: URLs (scheme in any letter case, no control
	// characters) are opened; anything else is refused. False, with a log line, when the
	// URL is refused or the opener cannot be started.
	bool openUrl(const qstr& url);
	// The URL without the blanks and line ends around it, as links read from data files
	// and scripts often carry them.
	qstr trimUrl(const qstr& url);
}
