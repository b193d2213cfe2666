/*
 * Fires a "callback" event once its countdown, 1 s unless set otherwise, runs out, then queues its
 * own destruction.
 */
#include "objects/DelayedCall.h"

DelayedCall::DelayedCall(const qstr& name) : CountdownObject(name, 1.0f)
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

void DelayedCall::update(float timeDelta)
{
	CountdownObject::update(timeDelta);
	// The base update runs first. The callback fires before pending.queue, while the object is
	// still in place.
	if (this->_countDown(timeDelta))
	{
		this->triggerEvent("callback", (void*)nullptr);
		this->pending.queue(this);
	}
}
