/*
 * Declares the turning affector, created by name through createInstance and configured through the
 * property methods.
 */
#pragma once

#include "tovanparticle/Affector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Turns particles at a speed in degrees per second.
		class Rotator : public Affector
		{
		public:
			// The default speed is slow: one degree per second means a full turn takes 360
			// seconds.
			Rotator(const qstr& name) : Affector(name), rotationSpeed(1.0f) { }
			static Affector* createInstance(const qstr& name);

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

		protected:
			float rotationSpeed;
		};
	}
}
