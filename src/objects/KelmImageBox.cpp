/*
 * An image box that acts as a button only while it has a Click, MouseDown or MouseUp handler: each
 * pointer method, and _isPointTarget, first asks hasButtonHandlers and refuses the input without
 * one. Properties are read from the button mix-in and, when that gives an empty string, from the
 * image box; setting goes to the image box alone.
 */
#include "objects/KelmImageBox.h"

#include <tovanui/Event.h>

KelmImageBox::KelmImageBox(const qstr& name) : tovanui::WithButton<tovanui::ImageBox>(name)
{
}

KelmImageBox::~KelmImageBox()
{
}

tovanui::Object* KelmImageBox::createInstance(const qstr& name)
{
	return new KelmImageBox(name);
}

KelmImageBox* KelmImageBox::clone()
{
	return new KelmImageBox(*this);
}

qstr KelmImageBox::getProperty(const qstr& name)
{
	qstr result = tovanui::ButtonBase::getProperty(name);
	return (result != "" ? result : tovanui::ImageBox::getProperty(name));
}

bool KelmImageBox::setProperty(const qstr& name, const qstr& value)
{
	return tovanui::ImageBox::setProperty(name, value);
}

bool KelmImageBox::hasButtonHandlers() const
{
	return (this->getEvent(tovanui::Event::Click) != nullptr || this->getEvent(tovanui::Event::MouseDown) != nullptr ||
		this->getEvent(tovanui::Event::MouseUp) != nullptr);
}

bool KelmImageBox::_isPointTarget() const
{
	return this->hasButtonHandlers();
}

bool KelmImageBox::onMouseDown(tovan::Key keyCode)
{
	// The MouseDown event fires only after the mix-in has accepted the press.
	if (!this->hasButtonHandlers() || !tovanui::ButtonBase::onMouseDown(keyCode))
	{
		return false;
	}
	this->triggerEvent(tovanui::Event::MouseDown, keyCode);
	return true;
}

bool KelmImageBox::onMouseUp(tovan::Key keyCode)
{
	if (!this->hasButtonHandlers())
	{
		return false;
	}
	bool clicked = false;
	// The clicked flag is not read afterwards; the result is the release's own return value.
	return this->_releaseWithEvents(keyCode, clicked);
}

void KelmImageBox::onMouseCancel(tovan::Key keyCode)
{
	if (!this->hasButtonHandlers())
	{
		return;
	}
	// The event fires before the mix-in resets its state for the cancel.
	this->triggerEvent(tovanui::Event::MouseCancel, keyCode);
	tovanui::ButtonBase::onMouseCancel(keyCode);
}
