/*
 * Declares the two-size affector, created by name through createInstance and configured through
 * the property methods.
 */
#pragma once

#include <vekta/Vector2.h>

#include "tovanparticle/Affector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Changes a particle's size from one value to another over its life.
		class Resizer : public Affector
		{
		public:
			// Defaults take the size factor from (1,1) to (0,0), so an unconfigured particle ends
			// with no size at all.
			Resizer(const qstr& name) : Affector(name), startSize(1.0f, 1.0f), endSize(0.0f, 0.0f) { }
			static Affector* createInstance(const qstr& name);

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

		protected:
			vekta::Vector2 startSize;
			vekta::Vector2 endSize;
		};
	}
}
