/*
 * Holds a countdown in seconds, exposed as the float property "delay", that subclasses advance
 * from their update through _countDown.
 */
#include "objects/CountdownObject.h"

CountdownObject::CountdownObject(const qstr& name, float delay) : KelmObject(name), delay(delay)
{
}

CountdownObject::CountdownObject(const CountdownObject& other) : KelmObject(other), delay(other.delay)
{
}

CountdownObject::~CountdownObject()
{
}

qarray<tovanui::PropertyDescription> CountdownObject::getPropertyDescriptions() const
{
	// The list is built on the first call from the parent's list plus "delay", then shared by
	// every instance.
	static qarray<tovanui::PropertyDescription> descriptions;
	if (descriptions.size() == 0)
	{
		descriptions = KelmObject::getPropertyDescriptions();
		descriptions << tovanui::PropertyDescription("delay", tovanui::PropertyDescription::FLOAT);
	}
	return descriptions;
}

qstr CountdownObject::getProperty(const qstr& name)
{
	if (name == "delay")
	{
		return qsprintf("%f", this->delay);
	}
	return KelmObject::getProperty(name);
}

bool CountdownObject::setProperty(const qstr& name, const qstr& value)
{
	if (name == "delay")
	{
		this->delay = value.toFloat();
		return true;
	}
	return KelmObject::setProperty(name, value);
}

bool CountdownObject::_countDown(float timeDelta)
{
	// A negative delay has already fired; returning false stops it from firing again on later
	// frames.
	if (this->delay < 0.0f)
	{
		return false;
	}
	this->delay -= timeDelta;
	// For delay 0.1 and a step of 0.25, the delay becomes -0.15 and the call returns true once;
	// the next call returns false.
	return (this->delay < 0.0f);
}
