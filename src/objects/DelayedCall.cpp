#include "objects/DelayedCall.h"

DelayedCall::DelayedCall(const qstr& name) : KelmObject(name)
{
}

DelayedCall::DelayedCall(const DelayedCall& other) : KelmObject(other), delay(other.delay)
{
}

DelayedCall::~DelayedCall()
{
}

tovanui::Object* DelayedCall::createInstance(const qstr& name)
{
	return new DelayedCall(name);
}

DelayedCall* DelayedCall::clone()
{
	return new DelayedCall(*this);
}

qstr DelayedCall::getClassName() const
{
	return "kelm.DelayedCall";
}

qarray<tovanui::PropertyDescription> DelayedCall::getPropertyDescriptions() const
{
	static qarray<tovanui::PropertyDescription> descriptions;
	if (descriptions.size() == 0)
	{
		descriptions = KelmObject::getPropertyDescriptions();
		descriptions << tovanui::PropertyDescription("delay", tovanui::PropertyDescription::FLOAT);
	}
	return descriptions;
}

qstr DelayedCall::getProperty(const qstr& name)
{
	if (name == "delay")
	{
		return qsprintf("%f", this->delay);
	}
	return KelmObject::getProperty(name);
}

bool DelayedCall::setProperty(const qstr& name, const qstr& value)
{
	if (name == "delay")
	{
		this->delay = value.toFloat();
		return true;
	}
	return KelmObject::setProperty(name, value);
}

void DelayedCall::update(float timeDelta)
{
	KelmObject::update(timeDelta);
	if (this->delay >= 0.0f)
	{
		this->delay -= timeDelta;
		if (this->delay < 0.0f)
		{
			this->triggerEvent("callback", (void*)nullptr);
			this->pending.queue(this);
		}
	}
}
