#pragma once

#include <quarn/qstr.h>

namespace tovan
{
	// An RGBA colour, one byte per channel, in this order in memory
	// (as a little-endian word: r + g * 2^8 + b * 2^16 + a * 2^24).
	class Color
	{
	public:
		unsigned char r;
		unsigned char g;
		unsigned char b;
		unsigned char a;

		// All four channels 0.
		static const Color Transparent;

		// Opaque white.
		Color() : r(255), g(255), b(255), a(255) { }
		Color(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255) : r(r), g(g), b(b), a(a) { }
		// Parses the hexadecimal text as set(const qstr&) does; throws on malformed text.
		Color(const char* hex);
		Color(const qstr& hex);

		// Assigns the four channels.
		void set(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255);
		// Parses "RRGGBB" or "RRGGBBAA" (digits in either case), optionally prefixed by "0x";
		// alpha is 255 when missing. Throws quarn::exception on anything else and keeps the old channels.
		void set(const qstr& hex);

		// "RRGGBB" (rgbOnly) or "RRGGBBAA" in upper-case digits, no prefix.
		qstr hex(bool rgbOnly = false) const;
		// 0xRRGGBBAA.
		unsigned int toUInt() const;

		bool operator==(const Color& other) const { return (this->r == other.r && this->g == other.g && this->b == other.b && this->a == other.a); }
		bool operator!=(const Color& other) const { return !(*this == other); }

		// Channel-wise sum, each capped at 255.
		Color& operator+=(const Color& other);
		// Channel-wise product scaled to 0..255 (tinting).
		Color& operator*=(const Color& other);
		// Every channel, alpha included, multiplied and clamped to 0..255.
		Color& operator*=(float factor);
		Color operator+(const Color& other) const { Color result(*this); return (result += other); }
		Color operator*(const Color& other) const { Color result(*this); return (result *= other); }
		Color operator*(float factor) const { Color result(*this); return (result *= factor); }
	};

}
