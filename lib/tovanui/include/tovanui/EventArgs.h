#pragma once

#include <quarn/qstr.h>
#include <tovan/InputTypes.h>
#include <vekta/Vector2.h>

namespace tovanui
{
	class Animator;
	class BaseObject;
	class Dataset;
	class EventReceiver;
	class Object;

	// What a trigger hands to its event: who fired it and the sender's details.
	// The typed views of the receiver are null where it is not of that kind.
	class EventArgs
	{
	public:
		EventReceiver* receiver = nullptr;
		BaseObject* baseObject = nullptr;
		Object* object = nullptr;
		Animator* animator = nullptr;
		Dataset* dataset = nullptr;
		// A position in GUI coordinates.
		float x = 0.0f;
		float y = 0.0f;
		qstr string;
		tovan::Key keyCode = 0;
		int buttonCode = 0;
		// The sender's data; not owned.
		void* userData = nullptr;

		EventArgs(EventReceiver* receiver, tovan::Key keyCode, const vekta::Vector2& position, const qstr& string, void* userData);
		EventArgs(EventReceiver* receiver, int buttonCode, const qstr& string, void* userData);
		EventArgs(EventReceiver* receiver, const qstr& string, void* userData);
		EventArgs(EventReceiver* receiver, void* userData);
		// The object as receiver, without a type check: for calling handlers directly.
		EventArgs(Object* object, const qstr& string);
		EventArgs(Object* object);
		EventArgs(Dataset* dataset);

	protected:
		// Fills the typed views from the receiver's run-time type.
		void _setReceiver(EventReceiver* receiver);
	};
}
