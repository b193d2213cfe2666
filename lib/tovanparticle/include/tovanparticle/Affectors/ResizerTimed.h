/*
 * A timed affector over sizes: TimedAffector parses the timings, interpolates them and calls
 * _apply, and this class only names the value kind and the particle field.
 */
#pragma once

#include "tovanparticle/Affectors/TimedAffector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Size over the particle's life, at points of it.
		class ResizerTimed : public TimedAffector<vekta::Vector2>
		{
		public:
			ResizerTimed(const qstr& name) : TimedAffector<vekta::Vector2>(name, vekta::Vector2(1.0f, 1.0f), vekta::Vector2(0.0f, 0.0f)) { }
			static Affector* createInstance(const qstr& name);

		protected:
			// With the default timings, at half the life f is 0.5 and the size becomes (0.5,0.5).
			void _apply(Particle* particle, const vekta::Vector2& value) override { particle->size = value; }
			int _timingsType() const override { return PropertyDescription::TIMED_VECTOR2; }
		};
	}
}
