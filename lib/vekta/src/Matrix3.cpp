/*
 * Builds 3 x 3 matrices in place: the identity, which the constructor also sets, and an axis-angle
 * rotation written column by column, so that multiplying a vector by it turns that vector
 * counter-clockwise about the axis.
 */
#include <math.h>

#include "vekta/Matrix3.h"
#include "Angle.h"

namespace vekta
{
	Matrix3::Matrix3()
	{
		this->setIdentity();
	}

	void Matrix3::setIdentity()
	{
		for (int i = 0; i < 9; ++i)
		{
			this->data[i] = 0.0f;
		}
		this->data[0] = this->data[4] = this->data[8] = 1.0f;
	}

	void Matrix3::setRotation(float degrees, const Vector3& axis)
	{
		Vector3 n = axis.normalized();
		double angle = degrees * DEG_TO_RAD;
		float c = (float)cos(angle);
		float s = (float)sin(angle);
		// g is 1 - cos; e.g. 90 degrees about z gives c = 0 and s = 1, so data[1] = 1 and data[3]
		// = -1.
		float g = 1.0f - c;
		// column 0
		this->data[0] = n.x * n.x * g + c;
		this->data[1] = n.x * n.y * g + n.z * s;
		this->data[2] = n.x * n.z * g - n.y * s;
		// column 1
		this->data[3] = n.x * n.y * g - n.z * s;
		this->data[4] = n.y * n.y * g + c;
		this->data[5] = n.y * n.z * g + n.x * s;
		// column 2
		this->data[6] = n.x * n.z * g + n.y * s;
		this->data[7] = n.y * n.z * g - n.x * s;
		this->data[8] = n.z * n.z * g + c;
	}

}
