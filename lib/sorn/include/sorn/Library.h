#pragma once

#include <quarn/qstr.h>

namespace sorn
{
	// "sorn": the tag of this library's log lines.
	extern const qstr logTag;

	// Logs the library's start.
	void init();
	// Logs the library's stop.
	void destroy();
}
