/*
 * Declares the two-scale affector, created by name through createInstance and configured through
 * the property methods.
 */
#pragma once

#include "tovanparticle/Affector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Changes a particle's scale from one value to another over its life.
		class Scaler : public Affector
		{
		public:
			// Defaults take the scale from 1 to 0, and scale multiplies the size, so the particle
			// ends invisible whatever its size.
			Scaler(const qstr& name) : Affector(name), startScale(1.0f), endScale(0.0f) { }
			static Affector* createInstance(const qstr& name);

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

		protected:
			float startScale;
			float endScale;
		};
	}
}
