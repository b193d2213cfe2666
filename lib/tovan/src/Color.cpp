/*
 * Builds colours from hex text, formats them back as hex, packs them into one integer and combines
 * them channel by channel. Parsing keeps each channel to one byte. Addition caps at 255, and both
 * multiplications go through one clamp.
 */
#include "tovan/Color.h"

#include <algorithm>

#include <quarn/exception.h>

namespace tovan
{
	const Color Color::Transparent(0, 0, 0, 0);

	// Source and line that the colour errors have always reported; log readers search for them.
	static const char* const colorSource = "src/Color";
	static const int colorFormatLine = 132;

	// Truncates towards zero and clamps to 0..255; NaN gives 0.
	static unsigned char clampChannel(float value)
	{
		// Written as a negated comparison so that NaN, which fails every comparison, lands here
		// together with zero and the negatives.
		if (!(value > 0.0f))
		{
			return 0;
		}
		if (value >= 255.0f)
		{
			return 255;
		}
		// The cast truncates, so 127.9 gives 127.
		return (unsigned char)value;
	}

	Color::Color(const char* hex) : Color()
	{
		this->set(qstr(hex));
	}

	Color::Color(const qstr& hex) : Color()
	{
		this->set(hex);
	}

	void Color::set(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
	{
		this->r = r;
		this->g = g;
		this->b = b;
		this->a = a;
	}

	void Color::set(const qstr& hex)
	{
		// An optional "0x" prefix is dropped. "0xFF8000" becomes "FF8000", whose pairs give r 255,
		// g 128 and b 0; with no fourth pair, a is 255.
		qstr digits = (hex.startsWith("0x") ? hex.subString(2, -1) : hex);
		// The error is thrown before any channel is assigned, so a failed parse leaves the colour
		// as it was.
		if ((digits.size() != 6 && digits.size() != 8) || !digits.isHex())
		{
			throw quarn::exception("Color format must be either 0xRRGGBBAA or 0xRRGGBB (with or without 0x prefix)",
				colorSource, colorFormatLine);
		}
		this->r = (unsigned char)digits(0, 2).unhex();
		this->g = (unsigned char)digits(2, 2).unhex();
		this->b = (unsigned char)digits(4, 2).unhex();
		this->a = (digits.size() == 8 ? (unsigned char)digits(6, 2).unhex() : 255);
	}

	qstr Color::hex(bool rgbOnly) const
	{
		if (rgbOnly)
		{
			return qsprintf("%02X%02X%02X", this->r, this->g, this->b);
		}
		return qsprintf("%02X%02X%02X%02X", this->r, this->g, this->b, this->a);
	}

	unsigned int Color::toUInt() const
	{
		// Packs as 0xRRGGBBAA: red in the top byte, alpha in the lowest.
		return (((unsigned int)this->r << 24) | ((unsigned int)this->g << 16) | ((unsigned int)this->b << 8) | (unsigned int)this->a);
	}

	Color& Color::operator+=(const Color& other)
	{
		// Channels add as ints before the cap, so 200 + 100 gives 255 rather than a wrapped 44.
		this->r = (unsigned char)std::min(this->r + other.r, 255);
		this->g = (unsigned char)std::min(this->g + other.g, 255);
		this->b = (unsigned char)std::min(this->b + other.b, 255);
		this->a = (unsigned char)std::min(this->a + other.a, 255);
		return *this;
	}

	Color& Color::operator*=(const Color& other)
	{
		// The factor 1/255 rounded as it always was, so tinted results stay byte-identical.
		const float scale = 0.003921569f;
		// One operand is scaled back to the 0..1 range, so 128 times 255 gives 128 again after
		// truncation, and 255 times 255 stays 255.
		this->r = clampChannel(this->r * scale * other.r);
		this->g = clampChannel(this->g * scale * other.g);
		this->b = clampChannel(this->b * scale * other.b);
		this->a = clampChannel(this->a * scale * other.a);
		return *this;
	}

	Color& Color::operator*=(float factor)
	{
		// A factor above 1 brightens each channel until it reaches 255; a negative factor gives 0.
		this->r = clampChannel(this->r * factor);
		this->g = clampChannel(this->g * factor);
		this->b = clampChannel(this->b * factor);
		this->a = clampChannel(this->a * factor);
		return *this;
	}

}
