#include "quarn/qstr.h"

#include <cstdio>
#include <vector>

#include "CLocale.h"

// Longer results are refused.
static const int MAX_LENGTH = 32768;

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
	// Most texts are short: the first try needs no heap buffer, and it tells the size
	// a longer text needs. The first try formats a copy: a va_list is used up by formatting.
	char first[256];
	va_list copy;
	va_copy(copy, args);
	int length = vsnprintf(first, sizeof(first), format, copy);
	va_end(copy);
	if (length < 0 || length >= MAX_LENGTH)
	{
		return qstr();
	}
	if (length < (int)sizeof(first))
	{
		return qstr(first);
	}
	std::vector<char> larger((size_t)length + 1, '\0');
	vsnprintf(larger.data(), larger.size(), format, args);
	return qstr(larger.data());
}
