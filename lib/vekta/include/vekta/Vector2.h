#pragma once

namespace vekta
{
	// A 2D point or size in single precision.
	class Vector2
	{
	public:
		float x;
		float y;

		Vector2() : x(0.0f), y(0.0f) { }
		Vector2(float x, float y) : x(x), y(y) { }

		// Assigns both components.
		void set(float x, float y) { this->x = x; this->y = y; }

		// Component-wise arithmetic.
		Vector2 operator+(const Vector2& v) const { return Vector2(this->x + v.x, this->y + v.y); }
		Vector2 operator-(const Vector2& v) const { return Vector2(this->x - v.x, this->y - v.y); }
		Vector2 operator*(const Vector2& v) const { return Vector2(this->x * v.x, this->y * v.y); }
		Vector2 operator/(const Vector2& v) const { return Vector2(this->x / v.x, this->y / v.y); }
		// Scaling; division multiplies by the reciprocal.
		Vector2 operator*(float f) const { return Vector2(this->x * f, this->y * f); }
		Vector2 operator/(float f) const { float r = 1.0f / f; return Vector2(this->x * r, this->y * r); }
		Vector2 operator-() const { return Vector2(-this->x, -this->y); }

		Vector2& operator+=(const Vector2& v) { this->x += v.x; this->y += v.y; return *this; }
		Vector2& operator-=(const Vector2& v) { this->x -= v.x; this->y -= v.y; return *this; }
		Vector2& operator*=(const Vector2& v) { this->x *= v.x; this->y *= v.y; return *this; }
		Vector2& operator/=(const Vector2& v) { this->x /= v.x; this->y /= v.y; return *this; }
		Vector2& operator*=(float f) { this->x *= f; this->y *= f; return *this; }
		Vector2& operator/=(float f) { float r = 1.0f / f; this->x *= r; this->y *= r; return *this; }

		// Exact comparison of both components.
		bool operator==(const Vector2& v) const { return (this->x == v.x && this->y == v.y); }
		bool operator!=(const Vector2& v) const { return !(*this == v); }

		// Unit vector in the same direction; a zero vector stays zero.
		Vector2 normalized() const;
		// Rotates by an angle in degrees; with y pointing down, positive turns clockwise on screen.
		void rotate(float degrees);
		// A rotated copy, see rotate.
		Vector2 rotated(float degrees) const;
	};

}
