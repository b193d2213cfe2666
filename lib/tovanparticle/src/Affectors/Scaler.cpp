/*
 * Sets each particle's scale by blending a start scale and an end scale linearly over the
 * particle's life. The scale is overwritten on every step, so any earlier scale is discarded.
 */
#include "tovanparticle/Affectors/Scaler.h"

#include <quarn/finiteFloat.h>

#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	namespace Affectors
	{
		Affector* Scaler::createInstance(const qstr& name)
		{
			return new Scaler(name);
		}

		qarray<PropertyDescription> Scaler::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Affector::getPropertyDescriptions();
			result << PropertyDescription("start_scale", PropertyDescription::FLOAT);
			result << PropertyDescription("end_scale", PropertyDescription::FLOAT);
			return result;
		}

		qstr Scaler::getProperty(const qstr& name)
		{
			if (name == "start_scale")	return qstr(this->startScale);
			if (name == "end_scale")	return qstr(this->endScale);
			return Affector::getProperty(name);
		}

		bool Scaler::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "start_scale")
			{
				this->startScale = quarn::finiteFloat(value);
			}
			else if (name == "end_scale")
			{
				this->endScale = quarn::finiteFloat(value);
			}
			else
			{
				// Any other name goes to the base, which warns and returns false for a name it
				// does not know.
				return Affector::setProperty(name, value);
			}
			return true;
		}

		void Scaler::update(Particle* particle, float, vekta::Vector3&)
		{
			float t = _lifeRatio(particle);
			// Example: a start of 1 and an end of 0 give 0.25 at three quarters of the life. With
			// no positive life the end scale is used.
			particle->scale = (1.0f - t) * this->startScale + this->endScale * t;
		}
	}
}
