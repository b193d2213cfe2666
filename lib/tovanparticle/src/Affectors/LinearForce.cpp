/*
 * Adds a constant acceleration. Each step it changes the particle's direction rather than the
 * step's displacement, so the change lasts after this affector stops acting.
 */
#include "tovanparticle/Affectors/LinearForce.h"

#include <tovan/tovanUtil.h>

#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	namespace Affectors
	{
		Affector* LinearForce::createInstance(const qstr& name)
		{
			return new LinearForce(name);
		}

		qarray<PropertyDescription> LinearForce::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Affector::getPropertyDescriptions();
			result << PropertyDescription("direction", PropertyDescription::VECTOR3);
			return result;
		}

		qstr LinearForce::getProperty(const qstr& name)
		{
			if (name == "direction")
			{
				return tovan::vector3ToStr(this->direction);
			}
			return Affector::getProperty(name);
		}

		bool LinearForce::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "direction")
			{
				this->direction = tovan::strToVector3(value);
				return true;
			}
			return Affector::setProperty(name, value);
		}

		void LinearForce::update(Particle* particle, float timeDelta, vekta::Vector3&)
		{
			// Example: a direction of (0,-10,0), a factor of 1 and a step of 0.1 add (0,-1,0) to
			// the particle's direction on each step.
			particle->direction += this->direction * (this->_randomFactor() * timeDelta);
		}
	}
}
