/*
 * Normalises a 3D vector by multiplying it with the reciprocal of its length.
 */
#include <math.h>

#include "vekta/Vector3.h"

namespace vekta
{
	Vector3 Vector3::normalized() const
	{
		float length = sqrtf(this->x * this->x + this->y * this->y + this->z * this->z);
		if (length == 0.0f)
		{
			return *this;
		}
		return (*this) * (1.0f / length);
	}

}
