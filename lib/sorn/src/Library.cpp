/*
 * Logs the start and stop of the library under the "sorn" tag.
 */
#include "sorn/Library.h"

#include <quarn/qlog.h>

namespace sorn
{
	const qstr logTag = "sorn";

	void init()
	{
		qlog::write(logTag, "Initializing SORN.");
	}

	void destroy()
	{
		qlog::write(logTag, "Destroying SORN.");
	}
}
