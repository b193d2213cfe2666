/*
 * Builds the argument block passed to a queued event callback. The constructors that take a
 * generic receiver resolve it once through _setReceiver into typed pointers, so a handler reads
 * object, animator or dataset directly instead of casting; the Object and Dataset constructors set
 * the matching pointers themselves.
 */
#include "tovanui/EventArgs.h"

#include "tovanui/Animator.h"
#include "tovanui/Dataset.h"
#include "tovanui/Object.h"

namespace tovanui
{
	EventArgs::EventArgs(EventReceiver* receiver, tovan::Key keyCode, const vekta::Vector2& position, const qstr& string, void* userData) :
		x(position.x), y(position.y), string(string), keyCode(keyCode), userData(userData)
	{
		this->_setReceiver(receiver);
	}

	EventArgs::EventArgs(EventReceiver* receiver, int buttonCode, const qstr& string, void* userData) :
		string(string), buttonCode(buttonCode), userData(userData)
	{
		this->_setReceiver(receiver);
	}

	EventArgs::EventArgs(EventReceiver* receiver, const qstr& string, void* userData) :
		string(string), userData(userData)
	{
		this->_setReceiver(receiver);
	}

	EventArgs::EventArgs(EventReceiver* receiver, void* userData) :
		userData(userData)
	{
		this->_setReceiver(receiver);
	}

	// No cast is needed here: the receiver is already known to be an Object. Members not
	// initialized here, such as animator and dataset, keep their declared defaults.
	EventArgs::EventArgs(Object* object, const qstr& string) :
		receiver(object), baseObject(object), object(object), string(string)
	{
	}

	EventArgs::EventArgs(Object* object) :
		receiver(object), baseObject(object), object(object)
	{
	}

	EventArgs::EventArgs(Dataset* dataset) :
		receiver(dataset), dataset(dataset)
	{
	}

	// Each dynamic_cast yields null when the receiver is not of that type, so for a plain Object
	// only baseObject and object are non-null.
	void EventArgs::_setReceiver(EventReceiver* receiver)
	{
		this->receiver = receiver;
		this->baseObject = dynamic_cast<BaseObject*>(receiver);
		this->object = dynamic_cast<Object*>(receiver);
		this->animator = dynamic_cast<Animator*>(receiver);
		this->dataset = dynamic_cast<Dataset*>(receiver);
	}
}
