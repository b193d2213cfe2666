#include "objects/KelmVideoObject.h"

#include <cmath>
#include <cstdio>

#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>

#include "Session.h"
#include "debug/DebugServices.h"
#include "objects/PausableObject.h"
#include "ui/UI.h"

KelmVideoObject::KelmVideoObject(const qstr& name) : tovanvideo::VideoObject(name)
{
}

tovanui::Object* KelmVideoObject::createInstance(const qstr& name)
{
	return new KelmVideoObject(name);
}

KelmVideoObject* KelmVideoObject::clone()
{
	return new KelmVideoObject(*this);
}

qstr KelmVideoObject::getClassName() const
{
	return "kelm.VideoObject";
}

float KelmVideoObject::_timeFactor()
{
	if (UI::instance == nullptr || UI::instance->debugUI == nullptr)
	{
		return 1.0f;
	}
	return UI::instance->debugUI->getTimeFactor();
}

qstr KelmVideoObject::getProperty(const qstr& name)
{
	if (name == "speed")
	{
		return qsprintf("%f", this->speed);
	}
	return tovanvideo::VideoObject::getProperty(name);
}

bool KelmVideoObject::setProperty(const qstr& name, const qstr& value)
{
	if (name != "speed")
	{
		return tovanvideo::VideoObject::setProperty(name, value);
	}
	float number = 0.0f;
	std::sscanf(value.c_str(), "%f", &number);
	// "nan", "inf" and negative speeds would run the clock and the sound's pitch wild.
	if (!std::isfinite(number) || number < 0.0f)
	{
		number = 0.0f;
	}
	this->speed = number;
	tovanvideo::VideoObject::speed = number;
	if (this->player != nullptr)
	{
		tovanvideo::VideoObject::speed = number * _timeFactor();
	}
	if (this->clip != nullptr)
	{
		this->clip->getTimer()->setSpeed(tovanvideo::VideoObject::speed);
	}
	return true;
}

void KelmVideoObject::update(float timeDelta)
{
	tovanvideo::VideoObject::update(timeDelta);
	// Only a soundtrack's clock runs on its own time; a silent video gets the scaled step.
	if (this->player == nullptr)
	{
		return;
	}
	tovanvideo::VideoObject::speed = this->speed * _timeFactor();
	if (this->clip != nullptr && this->clip->getTimer()->getSpeed() != tovanvideo::VideoObject::speed)
	{
		this->clip->getTimer()->setSpeed(tovanvideo::VideoObject::speed);
	}
}

bool KelmVideoObject::isPaused()
{
	// Looked up once it has a parent: asked before it is attached, the answer would be
	// "none" for good.
	if (this->pausableAncestor < 0 && this->getParent() != nullptr)
	{
		this->pausableAncestor = 0;
		for (tovanui::Object* parent = this->getParent(); parent != nullptr; parent = parent->getParent())
		{
			if (dynamic_cast<PausableObject*>(parent) != nullptr)
			{
				this->pausableAncestor = 1;
				break;
			}
		}
	}
	if (this->pausableAncestor == 1 && Session::isPaused())
	{
		return true;
	}
	return tovanvideo::VideoObject::isPaused();
}
