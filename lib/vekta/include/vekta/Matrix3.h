#pragma once

#include "Vector3.h"

namespace vekta
{
	// A 3 x 3 float matrix for column vectors, stored column by column:
	// the element of row r and column c is data[3 * c + r].
	class Matrix3
	{
	public:
		float data[9];

		// The identity.
		Matrix3();

		float& operator[](int index) { return this->data[index]; }
		float operator[](int index) const { return this->data[index]; }

		// Sets the identity.
		void setIdentity();
		// Sets the counter-clockwise rotation about an axis (normalised here) by an angle in degrees.
		void setRotation(float degrees, const Vector3& axis);

		// The vector transformed by this matrix.
		Vector3 operator*(const Vector3& v) const
		{
			return Vector3(this->data[0] * v.x + this->data[3] * v.y + this->data[6] * v.z,
				this->data[1] * v.x + this->data[4] * v.y + this->data[7] * v.z,
				this->data[2] * v.x + this->data[5] * v.y + this->data[8] * v.z);
		}
	};

}
