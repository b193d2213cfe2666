#include "SystemError.h"

#include <cstring>

namespace quarn
{
	// strerror_r comes in a GNU form (returns the text) and a POSIX form (fills the buffer).
	[[maybe_unused]] static const char* errorText(const char* result, const char*)
	{
		return result;
	}

	[[maybe_unused]] static const char* errorText(int result, const char* buffer)
	{
		return (result == 0 ? buffer : "Unknown error");
	}

	qstr systemErrorText(int error)
	{
		char buffer[256] = { };
		return errorText(strerror_r(error, buffer, sizeof(buffer)), buffer);
	}
}
