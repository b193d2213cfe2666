#pragma once
// One moving, ageing sprite; alive while its timer is below its life.

#include <tovan/Color.h>
#include <vekta/Vector2.h>
#include <vekta/Vector3.h>

namespace tovanparticle
{
	class Particle
	{
	public:
		Particle() = default;
		virtual ~Particle() = default;

		bool isAlive() const { return this->timer < this->life; }

		// Seconds lived and seconds it may live.
		float timer = 0.0f;
		float life = 1.0f;
		vekta::Vector3 position;
		// Velocity in units per second.
		vekta::Vector3 direction;
		// A factor of the texture's size in pixels, and a further factor of that.
		vekta::Vector2 size = vekta::Vector2(1.0f, 1.0f);
		float scale = 1.0f;
		// Degrees.
		float angle = 0.0f;
		tovan::Color color;
	};
}
