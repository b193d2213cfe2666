/*
 * Shared base for affectors that act within a sphere. It holds a position relative to the
 * affector's space and a radius, both readable and settable by name, and computes the world centre
 * from them.
 */
#include "tovanparticle/Affectors/Space.h"

#include <quarn/finiteFloat.h>
#include <tovan/tovanUtil.h>

#include "tovanparticle/Space.h"

namespace tovanparticle
{
	namespace Affectors
	{
		qarray<PropertyDescription> Space::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Affector::getPropertyDescriptions();
			result << PropertyDescription("position", PropertyDescription::VECTOR3);
			result << PropertyDescription("radius", PropertyDescription::FLOAT);
			return result;
		}

		qstr Space::getProperty(const qstr& name)
		{
			if (name == "position")		return tovan::vector3ToStr(this->position);
			if (name == "radius")		return qstr(this->radius);
			return Affector::getProperty(name);
		}

		bool Space::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "position")
			{
				this->position = tovan::strToVector3(value);
			}
			else if (name == "radius")
			{
				this->radius = quarn::finiteFloat(value);
			}
			else
			{
				return Affector::setProperty(name, value);
			}
			return true;
		}

		vekta::Vector3 Space::_getCenter() const
		{
			// This dereferences the space, so it may run only after the affector has been given
			// one.
			return this->position + this->space->getPosition();
		}
	}
}
