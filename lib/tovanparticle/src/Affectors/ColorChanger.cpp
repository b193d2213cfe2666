/*
 * Sets each particle's colour by blending a start colour and an end colour linearly over the
 * particle's life. The colour is replaced rather than added to, so among such affectors the last
 * one run decides it.
 */
#include "tovanparticle/Affectors/ColorChanger.h"

#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	namespace Affectors
	{
		Affector* ColorChanger::createInstance(const qstr& name)
		{
			return new ColorChanger(name);
		}

		qarray<PropertyDescription> ColorChanger::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Affector::getPropertyDescriptions();
			result << PropertyDescription("start_color", PropertyDescription::COLOR);
			result << PropertyDescription("end_color", PropertyDescription::COLOR);
			return result;
		}

		qstr ColorChanger::getProperty(const qstr& name)
		{
			if (name == "start_color")	return this->startColor.hex();
			if (name == "end_color")	return this->endColor.hex();
			return Affector::getProperty(name);
		}

		bool ColorChanger::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "start_color")
			{
				this->startColor.set(value);
			}
			else if (name == "end_color")
			{
				this->endColor.set(value);
			}
			else
			{
				return Affector::setProperty(name, value);
			}
			return true;
		}

		void ColorChanger::update(Particle* particle, float, vekta::Vector3&)
		{
			// Example: a particle a quarter of the way through its life gets three quarters of the
			// start colour plus a quarter of the end colour. A particle with no positive life
			// takes the end colour.
			float t = _lifeRatio(particle);
			particle->color = this->startColor * (1.0f - t) + this->endColor * t;
		}
	}
}
