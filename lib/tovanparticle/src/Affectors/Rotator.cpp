/*
 * Spins each particle by adding to its angle at a constant rate, scaled by randomness and time,
 * with no limit on the area it acts in.
 */
#include "tovanparticle/Affectors/Rotator.h"

#include <quarn/finiteFloat.h>

#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	namespace Affectors
	{
		Affector* Rotator::createInstance(const qstr& name)
		{
			return new Rotator(name);
		}

		qarray<PropertyDescription> Rotator::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Affector::getPropertyDescriptions();
			result << PropertyDescription("rotation_speed", PropertyDescription::FLOAT);
			return result;
		}

		qstr Rotator::getProperty(const qstr& name)
		{
			if (name == "rotation_speed")
			{
				return qstr(this->rotationSpeed);
			}
			return Affector::getProperty(name);
		}

		bool Rotator::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "rotation_speed")
			{
				this->rotationSpeed = quarn::finiteFloat(value);
				// Returns at once, so the base never sees this name.
				return true;
			}
			return Affector::setProperty(name, value);
		}

		void Rotator::update(Particle* particle, float timeDelta, vekta::Vector3&)
		{
			// Example: a rotation_speed of 90, a factor of 1 and a step of 0.5 add 45. The angle
			// is not wrapped here.
			particle->angle += this->rotationSpeed * this->_randomFactor() * timeDelta;
		}
	}
}
