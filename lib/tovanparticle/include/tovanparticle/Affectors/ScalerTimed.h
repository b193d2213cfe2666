/*
 * A timed affector over scale: TimedAffector handles the timings and interpolation, and this class
 * only writes particle->scale.
 */
#pragma once

#include "tovanparticle/Affectors/TimedAffector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Scale over the particle's life, at points of it.
		class ScalerTimed : public TimedAffector<float>
		{
		public:
			// Timings are 0:1 and 1:0 by default, so at life ratio 0.25 valueAt gives f = 0.75 and
			// a scale of 0.75.
			ScalerTimed(const qstr& name) : TimedAffector<float>(name, 1.0f, 0.0f) { }
			static Affector* createInstance(const qstr& name);

		protected:
			void _apply(Particle* particle, const float& value) override { particle->scale = value; }
			int _timingsType() const override { return PropertyDescription::TIMED_FLOAT; }
		};
	}
}
