/*
 * Pulls particles toward the centre of its sphere, more strongly the closer they are. The pull is
 * shaped by an exponent, scaled by force, randomness and time, and added to the step's
 * displacement.
 */
#include "tovanparticle/Affectors/Attractor.h"

#include <cmath>

#include <quarn/finiteFloat.h>

#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	namespace Affectors
	{
		Affector* Attractor::createInstance(const qstr& name)
		{
			return new Attractor(name);
		}

		qarray<PropertyDescription> Attractor::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Space::getPropertyDescriptions();
			result << PropertyDescription("force", PropertyDescription::FLOAT);
			result << PropertyDescription("exponent", PropertyDescription::FLOAT);
			return result;
		}

		qstr Attractor::getProperty(const qstr& name)
		{
			if (name == "force")		return qstr(this->force);
			if (name == "exponent")		return qstr(this->exponent);
			return Space::getProperty(name);
		}

		bool Attractor::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "force")
			{
				this->force = quarn::finiteFloat(value);
			}
			else if (name == "exponent")
			{
				this->exponent = quarn::finiteFloat(value);
			}
			else
			{
				return Space::setProperty(name, value);
			}
			return true;
		}

		void Attractor::update(Particle* particle, float timeDelta, vekta::Vector3& movement)
		{
			vekta::Vector3 toCenter = this->_getCenter() - particle->position;
			float distanceSquared = toCenter.x * toCenter.x + toCenter.y * toCenter.y;
			distanceSquared += toCenter.z * toCenter.z;
			// Right at the point the pull has no direction.
			if (!(distanceSquared > 0.02f && distanceSquared <= this->radius * this->radius))
			{
				return;
			}
			float distance = std::sqrt(distanceSquared);
			// Example: radius 10 and distance 5 give a base of 0.5. With exponent 2, f is 0.25,
			// and with force 4, factor 1 and a step of 0.1 the particle moves 0.1 toward the
			// centre.
			float base = (this->radius - distance) / this->radius;
			// An exponent of 1 skips the pow call.
			float f = (this->exponent == 1.0f ? base : std::pow(base, this->exponent));
			movement += toCenter.normalized() * (this->force * this->_randomFactor() * f * timeDelta);
		}
	}
}
