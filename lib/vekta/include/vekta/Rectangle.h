#pragma once

#include "Vector2.h"

namespace vekta
{
	// An axis-aligned rectangle: top-left corner (y grows downwards) and size.
	// Sizes may be negative; nothing normalises them.
	class Rectangle
	{
	public:
		float x;
		float y;
		float width;
		float height;

		Rectangle() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) { }
		Rectangle(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) { }

		// (x, y).
		Vector2 getPosition() const { return Vector2(this->x, this->y); }
		// (width, height).
		Vector2 getSize() const { return Vector2(this->width, this->height); }
		// The middle point.
		Vector2 getCenter() const { return Vector2(this->x + this->width * 0.5f, this->y + this->height * 0.5f); }
		// (x + width, y + height).
		Vector2 getBottomRight() const { return Vector2(this->x + this->width, this->y + this->height); }

		// Cuts this rectangle to the bounds: left and top edges first, then right and bottom.
		// A rectangle outside the bounds ends with a negative size.
		void clip(const Rectangle& bounds);
		// A copy cut to the bounds, see clip.
		Rectangle clipped(const Rectangle& bounds) const;

		// Moved copies; the size stays.
		Rectangle operator+(const Vector2& v) const { return Rectangle(this->x + v.x, this->y + v.y, this->width, this->height); }
		Rectangle operator-(const Vector2& v) const { return Rectangle(this->x - v.x, this->y - v.y, this->width, this->height); }
		// A copy with the size scaled per axis; the position stays.
		Rectangle operator*(const Vector2& factor) const { return Rectangle(this->x, this->y, this->width * factor.x, this->height * factor.y); }
		// Moves the position.
		Rectangle& operator+=(const Vector2& v) { this->x += v.x; this->y += v.y; return *this; }
		Rectangle& operator-=(const Vector2& v) { this->x -= v.x; this->y -= v.y; return *this; }

		// Exact comparison of position and size.
		bool operator==(const Rectangle& other) const
		{
			return (this->x == other.x && this->y == other.y && this->width == other.width && this->height == other.height);
		}
		bool operator!=(const Rectangle& other) const { return !(*this == other); }
	};

}
