/*
 * Declares the direction-force affector, created by name through createInstance and configured
 * through the property methods.
 */
#pragma once

#include "tovanparticle/Affector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Accelerates particles along a direction (gravity, wind).
		class LinearForce : public Affector
		{
		public:
			// The default direction is one unit along negative y, which reads as gravity when
			// nothing else is set.
			LinearForce(const qstr& name) : Affector(name), direction(0.0f, -1.0f, 0.0f) { }
			static Affector* createInstance(const qstr& name);

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

		protected:
			vekta::Vector3 direction;
		};
	}
}
