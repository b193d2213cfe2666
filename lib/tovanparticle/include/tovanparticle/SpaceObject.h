#pragma once
// An active object with a place: spaces and emitters.

#include <vekta/Vector3.h>

#include "tovanparticle/ActiveObject.h"

namespace tovanparticle
{
	class SpaceObject : public ActiveObject
	{
	public:
		SpaceObject(const qstr& name, const qstr& nameWord = "SpaceObject") : ActiveObject(name, nameWord) { }
		SpaceObject(const SpaceObject& other) = default;

		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "position" (x,y,z), then the active object's names.
		bool setProperty(const qstr& name, const qstr& value);

		vekta::Vector3 getPosition() const { return this->position; }
		void setPosition(const vekta::Vector3& value) { this->position = value; }

	protected:
		vekta::Vector3 position;
	};
}
