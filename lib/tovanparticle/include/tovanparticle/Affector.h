#pragma once
// Changes particles while they live. Created by name through the library's factories,
// owned by its system, referenced by the spaces whose particles it acts on.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <vekta/Vector3.h>

#include "tovanparticle/PropertyDescription.h"
#include "tovanparticle/Range.h"

namespace tovanparticle
{
	class Particle;
	class Space;

	class Affector
	{
	public:
		// An empty name becomes "Affector" followed by a counter.
		Affector(const qstr& name);
		virtual ~Affector() = default;

		virtual qarray<PropertyDescription> getPropertyDescriptions() const;
		// Acts on one particle for a step; displacement goes into movement, which the space
		// adds to the position after every affector ran. Nothing here.
		virtual void update(Particle* particle, float timeDelta, vekta::Vector3& movement);
		// Debug drawing; nothing here.
		virtual void draw();
		// "name" and "randomness"; anything else is warned about and gives "".
		virtual qstr getProperty(const qstr& name);
		// "name" and "randomness"; anything else is warned about and refused.
		virtual bool setProperty(const qstr& name, const qstr& value);

		qstr getName() const { return this->name; }
		void setName(const qstr& value) { this->name = value; }
		Range<float> getRandomness() const { return this->randomness; }
		void setRandomness(const Range<float>& value) { this->randomness = value; }
		tovanparticle::Space* getSpace() const { return this->space; }
		// Set by the space right before each update.
		void setSpace(tovanparticle::Space* value) { this->space = value; }

	protected:
		qstr name;
		Range<float> randomness;
		tovanparticle::Space* space;

		// The randomness factor, drawn anew per call unless minimum and maximum agree.
		float _randomFactor() const;
		// timer / life clamped to 0..1; 1 for a life of 0 or less.
		static float _lifeRatio(const Particle* particle);
		void _warnUnknown(const qstr& property) const;
	};
}
