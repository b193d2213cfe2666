#pragma once
// The formatting values of a text: how lines sit in the rectangle and which effect
// the drawn glyphs carry.

namespace fenro
{
	// Horizontal placement; the last four wrap lines at the rectangle's width, the first
	// three break lines only at newlines.
	enum class Horizontal
	{
		CENTER = 1,
		LEFT = 3,
		RIGHT = 4,
		LEFT_WRAPPED = 5,
		RIGHT_WRAPPED = 6,
		CENTER_WRAPPED = 7,
		JUSTIFIED = 8
	};

	enum class Vertical
	{
		TOP = 0,
		CENTER = 1,
		BOTTOM = 2
	};

	// The effect in force while text is drawn.
	enum class TextEffect
	{
		NONE = 0,
		SHADOW = 1,
		BORDER = 2
	};

	// Whether the formatting wraps lines at the rectangle's width.
	inline bool isWrapped(Horizontal horizontal)
	{
		return (horizontal == Horizontal::LEFT_WRAPPED || horizontal == Horizontal::RIGHT_WRAPPED ||
			horizontal == Horizontal::CENTER_WRAPPED || horizontal == Horizontal::JUSTIFIED);
	}
}
