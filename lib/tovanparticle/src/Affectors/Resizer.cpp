/*
 * Sets each particle's 2D size by blending a start size and an end size linearly over the
 * particle's life. The size is overwritten on every step.
 */
#include "tovanparticle/Affectors/Resizer.h"

#include <tovan/tovanUtil.h>

#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	namespace Affectors
	{
		Affector* Resizer::createInstance(const qstr& name)
		{
			return new Resizer(name);
		}

		qarray<PropertyDescription> Resizer::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Affector::getPropertyDescriptions();
			// Listed after the base's name and randomness.
			result << PropertyDescription("start_size", PropertyDescription::VECTOR2);
			result << PropertyDescription("end_size", PropertyDescription::VECTOR2);
			return result;
		}

		qstr Resizer::getProperty(const qstr& name)
		{
			if (name == "start_size")	return tovan::vector2ToStr(this->startSize);
			if (name == "end_size")		return tovan::vector2ToStr(this->endSize);
			return Affector::getProperty(name);
		}

		bool Resizer::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "start_size")
			{
				this->startSize = tovan::strToVector2(value);
			}
			else if (name == "end_size")
			{
				this->endSize = tovan::strToVector2(value);
			}
			else
			{
				return Affector::setProperty(name, value);
			}
			return true;
		}

		void Resizer::update(Particle* particle, float, vekta::Vector3&)
		{
			// Example: a start of (1,1) and an end of (3,5) give (2,3) halfway through life. A
			// particle with no positive life takes the end size.
			float t = _lifeRatio(particle);
			particle->size = this->startSize * (1.0f - t) + this->endSize * t;
		}
	}
}
