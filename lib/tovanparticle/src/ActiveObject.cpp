/*
 * Base state for objects that have a name and can be shown and switched: a name (generated from
 * the given word when empty) plus visible and enabled flags, both on by default. All three can be
 * set by property name from text.
 */
#include "tovanparticle/ActiveObject.h"

#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>

#include "tovanparticle/tovanparticleMain.h"

namespace tovanparticle
{
	ActiveObject::ActiveObject(const qstr& name, const qstr& nameWord) :
		name(name != "" ? name : tovan::generateName(nameWord)), visible(true), enabled(true)
	{
	}

	qarray<PropertyDescription> ActiveObject::getPropertyDescriptions() const
	{
		// Built once on the first call, then copied out on every call.
		static const qarray<PropertyDescription> descriptions =
		{
			PropertyDescription("name", PropertyDescription::STRING),
			PropertyDescription("visible", PropertyDescription::BOOL),
			PropertyDescription("enabled", PropertyDescription::BOOL)
		};
		return descriptions;
	}

	bool ActiveObject::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "name")
		{
			this->name = value;
		}
		else if (name == "visible")
		{
			this->visible = value.toBool();
		}
		else if (name == "enabled")
		{
			this->enabled = value.toBool();
		}
		else
		{
			// An unknown name leaves the object unchanged.
			qlog::warnf(logTag, "Property '%s' does not exist in '%s'!", name.c_str(), this->name.c_str());
			return false;
		}
		return true;
	}
}
