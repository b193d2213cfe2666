#pragma once

#include "tovanparticle/Affectors/Space.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Pushes particles inside its radius along its direction, harder near its point. A
		// radius of 0 or less has no effect.
		class ForceField : public Space
		{
		public:
			static constexpr int circlePoints = 91;

			ForceField(const qstr& name) : Space(name), direction(0.0f, 0.0f, 1.0f) { }
			static Affector* createInstance(const qstr& name);
			// Fills the unit circles the debug drawing uses; called by the library start.
			static void buildCircles();

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			// Three white circles around the point, as wide as the direction is long, and a
			// line along the direction.
			void draw() override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

			vekta::Vector3 getDirection() const { return this->direction; }

		protected:
			vekta::Vector3 direction;

			static vekta::Vector3 circles[3][circlePoints];
		};
	}
}
