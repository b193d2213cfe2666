#pragma once

#include "tovanparticle/Affectors/Space.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Pulls particles inside its radius towards its point, harder the nearer they are.
		class Attractor : public Space
		{
		public:
			Attractor(const qstr& name) : Space(name), force(1.0f), exponent(2.0f) { }
			static Affector* createInstance(const qstr& name);

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

		protected:
			float force;
			float exponent;
		};
	}
}
