/*
 * A timed affector over colours: TimedAffector parses the timings, interpolates them and calls
 * _apply, and this class only names the value kind and the particle field.
 */
#pragma once

#include "tovanparticle/Affectors/TimedAffector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Colour over the particle's life, at points of it.
		class ColorChangerTimed : public TimedAffector<tovan::Color>
		{
		public:
			ColorChangerTimed(const qstr& name) : TimedAffector<tovan::Color>(name, tovan::Color(255, 255, 255, 255), tovan::Color(255, 255, 255, 0)) { }
			static Affector* createInstance(const qstr& name);

		protected:
			// Overwrites the particle's whole colour on every update, whatever other affectors set
			// it to.
			void _apply(Particle* particle, const tovan::Color& value) override { particle->color = value; }
			int _timingsType() const override { return PropertyDescription::TIMED_COLOR; }
		};
	}
}
