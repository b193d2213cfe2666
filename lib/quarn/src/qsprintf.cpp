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
	int size = 256;
	for (int attempt = 0; attempt < 8; ++attempt, size *= 2)
	{
		std::vector<char> buffer(size + 1, '\0');
		// Each try needs its own copy: a va_list is used up by formatting.
		va_list copy;
		va_copy(copy, args);
		int length = vsnprintf(buffer.data(), (size_t)size, format, copy);
		va_end(copy);
		if (length >= 0 && length < size)
		{
			buffer[length] = '\0';
			return qstr(buffer.data());
		}
	}
	return qstr();
}
