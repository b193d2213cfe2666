#include "quarn/qstr.h"

#include <cstdio>
#include <vector>

#include "CLocale.h"

qstr qsprintf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	qstr result = qvsprintf(format, args);
	va_end(args);
	return result;
}

qstr qvsprintf(const char* format, va_list args)
{
	if (format == nullptr)
	{
		return qstr();
	}
	quarn::CLocaleScope locale;
	// Most texts are short: the first try needs no heap buffer.
	char first[257] = { '\0' };
	std::vector<char> larger;
	int size = 256;
	for (int attempt = 0; attempt < 8; ++attempt, size *= 2)
	{
		char* buffer = first;
		if (attempt > 0)
		{
			larger.assign((size_t)size + 1, '\0');
			buffer = larger.data();
		}
		// Each try needs its own copy: a va_list is used up by formatting.
		va_list copy;
		va_copy(copy, args);
		int length = vsnprintf(buffer, (size_t)size, format, copy);
		va_end(copy);
		if (length >= 0 && length < size)
		{
			buffer[length] = '\0';
			return qstr(buffer);
		}
	}
	return qstr();
}
