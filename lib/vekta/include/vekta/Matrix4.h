#pragma once

#include "Rectangle.h"
#include "Vector3.h"

namespace vekta
{
	// A 4 x 4 float matrix for column vectors, stored column by column:
	// the element of row r and column c is data[4 * c + r], so the translation
	// sits in data[12], data[13] and data[14].
	class Matrix4
	{
	public:
		float data[16];

		// The identity.
		Matrix4();

		float& operator[](int index) { return this->data[index]; }
		float operator[](int index) const { return this->data[index]; }

		// Sets the identity.
		void setIdentity();
		// Sets the whole matrix to the counter-clockwise rotation about an axis
		// (normalised here) by an angle in degrees, without translation.
		void setRotation(float degrees, const Vector3& axis);
		// Multiplies this matrix on the right by the rotation about the axis (x, y, z).
		void rotate(float x, float y, float z, float degrees);
		// Multiplies this matrix on the right by the scaling (x, y, z, 1).
		void scale(float x, float y, float z);
		// Sets the projection of a view to the clip space (-1..1, y up). The view's
		// position enters with a plus sign: a point p lands at 2 (p.x + x) / width - 1.
		void setOrthoProjection(const Rectangle& view);

		// The product this x other.
		Matrix4 operator*(const Matrix4& other) const;
		// Exact comparison of all elements.
		bool operator==(const Matrix4& other) const;
		bool operator!=(const Matrix4& other) const { return !(*this == other); }
	};

}
