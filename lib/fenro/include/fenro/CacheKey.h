#pragma once
// The keys of the cache entries: what a drawn or laid-out text depends on, and what a
// measured line depends on. Colours are keyed on red, green and blue only, so text
// that fades keeps its entry.

#include <quarn/qstr.h>
#include <tovan/Color.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "fenro/Formatting.h"

namespace fenro
{
	// The key of drawn text and of laid-out lines.
	struct TextKey
	{
		qstr text;
		qstr fontName;
		vekta::Rectangle rect;
		Horizontal horizontal = Horizontal::CENTER_WRAPPED;
		Vertical vertical = Vertical::CENTER;
		tovan::Color color;
		vekta::Vector2 offset;

		TextKey() = default;
		// Stores the colour with its alpha set to 255.
		TextKey(const qstr& text, const qstr& fontName, const vekta::Rectangle& rect, Horizontal horizontal,
			Vertical vertical, tovan::Color color, const vekta::Vector2& offset);

		// Everything equal except the colour's alpha.
		bool operator==(const TextKey& other) const;
		// Leaves out the horizontal formatting and the alpha.
		unsigned int hash() const;
	};

	// The key of a measured line: its text, font and the measuring rectangle's size.
	struct LineKey
	{
		qstr text;
		qstr fontName;
		vekta::Vector2 size;

		LineKey() = default;
		LineKey(const qstr& text, const qstr& fontName, const vekta::Vector2& size) : text(text), fontName(fontName), size(size) { }

		bool operator==(const LineKey& other) const;
		unsigned int hash() const;
	};
}
