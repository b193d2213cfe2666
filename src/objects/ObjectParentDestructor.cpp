/*
 * Destroys its parent after a countdown. Each update that finds a parent runs the base update and
 * advances the countdown, and when the countdown reports that it has run out the parent is handed
 * to the pending-destruction member.
 */
#include "objects/ObjectParentDestructor.h"

#include <tovanui/Object.h>

ObjectDestructor::ObjectDestructor(const qstr& name) : CountdownObject(name, 0.0f)
{
}

ObjectDestructor::~ObjectDestructor()
{
}

tovanui::Object* ObjectDestructor::createInstance(const qstr& name)
{
	return new ObjectDestructor(name);
}

ObjectDestructor* ObjectDestructor::clone()
{
	return new ObjectDestructor(*this);
}

qstr ObjectDestructor::getClassName() const
{
	return "kelm.ObjectDestructor";
}

void ObjectDestructor::update(float timeDelta)
{
	tovanui::Object* parent = this->getParent();
	// Without a parent the countdown does not advance at all, so the delay only starts to run once
	// the object is attached.
	if (parent == nullptr)
	{
		return;
	}
	CountdownObject::update(timeDelta);
	if (this->_countDown(timeDelta))
	{
		this->pending.queue(parent);
	}
}
