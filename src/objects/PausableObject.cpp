/*
 * A plain container whose base update receives a time step of 0 while Session reports a pause, and
 * the real step otherwise.
 */
#include "objects/PausableObject.h"

#include "Session.h"

PausableObject::PausableObject(const qstr& name) : tovanui::Object(name)
{
}

tovanui::Object* PausableObject::createInstance(const qstr& name)
{
	return new PausableObject(name);
}

PausableObject* PausableObject::clone()
{
	return new PausableObject(*this);
}

qstr PausableObject::getClassName() const
{
	return "kelm.PausableObject";
}

void PausableObject::update(float timeDelta)
{
	tovanui::Object::update(Session::isPaused() ? 0.0f : timeDelta);
}
