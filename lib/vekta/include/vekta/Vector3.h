#pragma once

namespace vekta
{
	// A 3D vector in single precision.
	class Vector3
	{
	public:
		float x;
		float y;
		float z;

		Vector3() : x(0.0f), y(0.0f), z(0.0f) { }
		Vector3(float x, float y, float z) : x(x), y(y), z(z) { }

		// Assigns all three components.
		void set(float x, float y, float z) { this->x = x; this->y = y; this->z = z; }

		// Component-wise sum and difference.
		Vector3 operator+(const Vector3& v) const { return Vector3(this->x + v.x, this->y + v.y, this->z + v.z); }
		Vector3 operator-(const Vector3& v) const { return Vector3(this->x - v.x, this->y - v.y, this->z - v.z); }
		// All three components scaled.
		Vector3 operator*(float f) const { return Vector3(this->x * f, this->y * f, this->z * f); }
		Vector3& operator+=(const Vector3& v) { this->x += v.x; this->y += v.y; this->z += v.z; return *this; }

		// Exact comparison of all three components.
		bool operator==(const Vector3& v) const { return (this->x == v.x && this->y == v.y && this->z == v.z); }
		bool operator!=(const Vector3& v) const { return !(*this == v); }

		// Unit vector in the same direction; a zero vector stays zero.
		Vector3 normalized() const;
	};

}
