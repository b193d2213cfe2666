#pragma once

#include "tovanparticle/Affectors/Space.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Turns particles strictly inside its radius around its point about an axis, faster
		// near the point.
		class Revolutor : public Space
		{
		public:
			Revolutor(const qstr& name) : Space(name), axis(0.0f, 1.0f, 0.0f), evolutionSpeed(1.0f), clockwise(true) { }
			static Affector* createInstance(const qstr& name);

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

		protected:
			vekta::Vector3 axis;
			float evolutionSpeed;
			bool clockwise;
		};
	}
}
