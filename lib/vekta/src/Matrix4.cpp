/*
 * Fills and combines 4 x 4 column-major matrices. Rotations are built as a Matrix3 and copied into
 * the upper-left block. rotate and scale compose on the right, so they act on a point before the
 * existing transform. The orthographic projection maps a view rectangle onto clip space with y
 * flipped.
 */
#include "vekta/Matrix3.h"
#include "vekta/Matrix4.h"

namespace vekta
{
	Matrix4::Matrix4()
	{
		this->setIdentity();
	}

	void Matrix4::setIdentity()
	{
		for (int i = 0; i < 16; ++i)
		{
			this->data[i] = 0.0f;
		}
		this->data[0] = this->data[5] = this->data[10] = this->data[15] = 1.0f;
	}

	void Matrix4::setRotation(float degrees, const Vector3& axis)
	{
		Matrix3 rotation;
		rotation.setRotation(degrees, axis);
		for (int c = 0; c < 3; ++c)
		{
			for (int r = 0; r < 3; ++r)
			{
				this->data[4 * c + r] = rotation.data[3 * c + r];
			}
			// Row 3 of the first three columns and the translation are overwritten, so no earlier
			// values survive.
			this->data[4 * c + 3] = 0.0f;
		}
		this->data[12] = this->data[13] = this->data[14] = 0.0f;
		this->data[15] = 1.0f;
	}

	void Matrix4::rotate(float x, float y, float z, float degrees)
	{
		Matrix4 rotation;
		rotation.setRotation(degrees, Vector3(x, y, z));
		*this = (*this) * rotation;
	}

	void Matrix4::scale(float x, float y, float z)
	{
		for (int i = 0; i < 4; ++i)
		{
			// Multiplying column 0 by x, column 1 by y and column 2 by z equals this x diag(x, y,
			// z, 1); column 3, the translation, is left alone.
			this->data[i] *= x;
			this->data[4 + i] *= y;
			this->data[8 + i] *= z;
		}
	}

	void Matrix4::setOrthoProjection(const Rectangle& view)
	{
		for (int i = 0; i < 16; ++i)
		{
			this->data[i] = 0.0f;
		}
		this->data[0] = 2.0f / view.width;
		this->data[5] = -2.0f / view.height;
		this->data[10] = -2.0f;
		// E.g. view (100, 50, 800, 600): data[12] = 200 / 800 - 1 = -0.75, which is where a point
		// with x = 0 lands.
		this->data[12] = view.x * 2.0f / view.width - 1.0f;
		this->data[13] = 1.0f - view.y * 2.0f / view.height;
		this->data[15] = 1.0f;
	}

	Matrix4 Matrix4::operator*(const Matrix4& other) const
	{
		Matrix4 result;
		for (int c = 0; c < 4; ++c)
		{
			for (int r = 0; r < 4; ++r)
			{
				float sum = 0.0f;
				for (int k = 0; k < 4; ++k)
				{
					sum += this->data[4 * k + r] * other.data[4 * c + k];
				}
				result.data[4 * c + r] = sum;
			}
		}
		return result;
	}

	bool Matrix4::operator==(const Matrix4& other) const
	{
		for (int i = 0; i < 16; ++i)
		{
			if (this->data[i] != other.data[i])
			{
				return false;
			}
		}
		return true;
	}

}
