#pragma once
// The base of the affectors that act around a point: the point relative to the position of
// the space that runs the affector, and the radius they reach.

#include "tovanparticle/Affector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		class Space : public Affector
		{
		public:
			Space(const qstr& name) : Affector(name), position(0.0f, 0.0f, 0.0f), radius(10.0f) { }

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

			vekta::Vector3 getPosition() const { return this->position; }
			void setPosition(const vekta::Vector3& value) { this->position = value; }
			float getRadius() const { return this->radius; }
			void setRadius(float value) { this->radius = value; }

		protected:
			vekta::Vector3 position;
			float radius;

			// The point in the space's coordinates.
			vekta::Vector3 _getCenter() const;
		};
	}
}
