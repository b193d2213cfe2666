#pragma once
// Runs and draws its whole particle system inside its own rectangle.

#include "tovanuiparticle/Base.h"

namespace tovanuiparticle
{
	class Particle : public Base
	{
	public:
		Particle(const qstr& name) : Base(name) { }
		Particle(const Particle& other) = default;

		static tovanui::Object* createInstance(const qstr& name);

		Particle* clone() override;
		qstr getClassName() const override;
		// Steps the system while the object (and its parent) is enabled.
		void update(float timeDelta) override;
		// Draws every space at the rectangle's centre in the object's colour.
		void draw() override;
	};
}
