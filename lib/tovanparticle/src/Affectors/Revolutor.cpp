/*
 * Turns particles inside its sphere around an axis through its centre, faster nearer the centre.
 * It does this by adding to the step's displacement the move from the particle's spot to its
 * rotated spot.
 */
#include "tovanparticle/Affectors/Revolutor.h"

#include <cmath>

#include <quarn/finiteFloat.h>
#include <tovan/tovanUtil.h>
#include <vekta/Matrix3.h>

#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	namespace Affectors
	{
		Affector* Revolutor::createInstance(const qstr& name)
		{
			return new Revolutor(name);
		}

		qarray<PropertyDescription> Revolutor::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Space::getPropertyDescriptions();
			result << PropertyDescription("axis", PropertyDescription::VECTOR3);
			result << PropertyDescription("evolution_speed", PropertyDescription::FLOAT);
			result << PropertyDescription("clockwise", PropertyDescription::BOOL);
			return result;
		}

		qstr Revolutor::getProperty(const qstr& name)
		{
			if (name == "axis")				return tovan::vector3ToStr(this->axis);
			if (name == "evolution_speed")	return qstr(this->evolutionSpeed);
			if (name == "clockwise")		return qstr(this->clockwise ? "1" : "0");
			return Space::getProperty(name);
		}

		bool Revolutor::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "axis")
			{
				this->axis = tovan::strToVector3(value);
			}
			else if (name == "evolution_speed")
			{
				this->evolutionSpeed = quarn::finiteFloat(value);
			}
			else if (name == "clockwise")
			{
				this->clockwise = value.toBool();
			}
			else
			{
				return Space::setProperty(name, value);
			}
			return true;
		}

		void Revolutor::update(Particle* particle, float timeDelta, vekta::Vector3& movement)
		{
			const vekta::Vector3 center = this->_getCenter();
			const vekta::Vector3 fromCenter = particle->position - center;
			float distanceSquared = fromCenter.x * fromCenter.x + fromCenter.y * fromCenter.y;
			distanceSquared += fromCenter.z * fromCenter.z;
			// The test is strict, so a particle exactly on the radius, a zero radius or a NaN
			// distance leave the particle alone.
			if (!(distanceSquared < this->radius * this->radius))
			{
				return;
			}
			// Each unit of evolution_speed counts as 360; clockwise flips the sign.
			const float k = (this->clockwise ? -360.0f : 360.0f);
			// Example: radius 10, distance 5, factor 1, speed 1 and a step of 0.1 give 0.5 × 360 ×
			// 0.1 = 18.
			float degrees = (1.0f - std::sqrt(distanceSquared) / this->radius) * this->_randomFactor() * this->evolutionSpeed * k * timeDelta;
			vekta::Matrix3 rotation;
			rotation.setRotation(degrees, this->axis);
			// The rotated offset plus the centre, minus the particle's current position, gives the
			// displacement. The other affectors add their displacements to the same sum.
			movement += (center + rotation * fromCenter) - particle->position;
		}
	}
}
