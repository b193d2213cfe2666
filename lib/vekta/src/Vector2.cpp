/*
 * Normalises by multiplying with the reciprocal length, and rotates with the standard 2D rotation
 * computed in double precision and then rounded back to float.
 */
#include <math.h>

#include "vekta/Vector2.h"
#include "Angle.h"

namespace vekta
{
	Vector2 Vector2::normalized() const
	{
		float length = sqrtf(this->x * this->x + this->y * this->y);
		if (length == 0.0f)
		{
			return *this;
		}
		return (*this) * (1.0f / length);
	}

	void Vector2::rotate(float degrees)
	{
		double angle = degrees * DEG_TO_RAD;
		double s = sin(angle);
		double c = cos(angle);
		double ox = this->x;
		double oy = this->y;
		// E.g. 90 degrees turns (1, 0) into about (0, 1).
		this->x = (float)(ox * c - oy * s);
		this->y = (float)(oy * c + ox * s);
	}

	Vector2 Vector2::rotated(float degrees) const
	{
		Vector2 result(*this);
		result.rotate(degrees);
		return result;
	}

}
