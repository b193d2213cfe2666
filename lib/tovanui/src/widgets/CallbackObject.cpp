/*
 * Widget that hands its per-frame work to optional callbacks: update runs the update callback with
 * the time delta before the base update, and draw only calls the draw callback, passing this
 * object.
 */
#include "tovanui/CallbackObject.h"

namespace tovanui
{
	CallbackObject::CallbackObject(const qstr& name) :
		Object(name), drawCallback(nullptr), updateCallback(nullptr)
	{
	}

	CallbackObject::~CallbackObject()
	{
	}

	Object* CallbackObject::createInstance(const qstr& name)
	{
		return new CallbackObject(name);
	}

	CallbackObject* CallbackObject::clone()
	{
		return new CallbackObject(*this);
	}

	qstr CallbackObject::getClassName() const
	{
		return "CallbackObject";
	}

	void CallbackObject::update(float timeDelta)
	{
		if (this->updateCallback != nullptr)
		{
			this->updateCallback(timeDelta);
		}
		Object::update(timeDelta);
	}

	void CallbackObject::draw()
	{
		if (this->drawCallback != nullptr)
		{
			this->drawCallback(this);
		}
	}
}
