#pragma once
// Decoding one character of UTF-8 text for the passes that walk it. A malformed or cut
// sequence is one byte standing for U+FFFD, so a stray byte never swallows the
// characters (or the markup) that follow it.

#include <quarn/qstr.h>

namespace fenro
{
	// The code point at position (inside the text) and its length in bytes.
	inline unsigned int decodeUtf8(const qstr& text, int position, int& length)
	{
		const unsigned char* bytes = (const unsigned char*)text.data() + position;
		const int available = (int)text.size() - position;
		const unsigned int lead = bytes[0];
		length = 1;
		if (lead < 0x80)
		{
			return lead;
		}
		int expected = 0;
		unsigned int code = 0;
		unsigned int minimum = 0;
		if ((lead & 0xE0) == 0xC0)
		{
			expected = 2;
			code = lead & 0x1F;
			minimum = 0x80;
		}
		else if ((lead & 0xF0) == 0xE0)
		{
			expected = 3;
			code = lead & 0x0F;
			minimum = 0x800;
		}
		else if ((lead & 0xF8) == 0xF0)
		{
			expected = 4;
			code = lead & 0x07;
			minimum = 0x10000;
		}
		else
		{
			return 0xFFFD;
		}
		if (expected > available)
		{
			return 0xFFFD;
		}
		for (int i = 1; i < expected; ++i)
		{
			if ((bytes[i] & 0xC0) != 0x80)
			{
				return 0xFFFD;
			}
			code = (code << 6) | (bytes[i] & 0x3F);
		}
		if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
		{
			return 0xFFFD;
		}
		length = expected;
		return code;
	}
}
