/*
 * Adds a position property to ActiveObject's properties; it is listed after the base ones and read
 * as a three-component vector, and other names go to the base.
 */
#include "tovanparticle/SpaceObject.h"

#include <tovan/tovanUtil.h>

namespace tovanparticle
{
	qarray<PropertyDescription> SpaceObject::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = ActiveObject::getPropertyDescriptions();
			descriptions << PropertyDescription("position", PropertyDescription::VECTOR3);
		}
		return descriptions;
	}

	bool SpaceObject::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "position")
		{
			this->position = tovan::strToVector3(value);
			return true;
		}
		return ActiveObject::setProperty(name, value);
	}
}
