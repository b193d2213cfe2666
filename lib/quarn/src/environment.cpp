#include "quarn/environment.h"

#include <cstdlib>

namespace quarn
{
	qstr getEnvironmentVariable(const qstr& name)
	{
		// Values are already bytes here, UTF-8 by convention.
		const char* value = getenv(name.c_str());
		return qstr(value);
	}
}
