#pragma once
// An object whose drawing and per-frame update are two plain functions set by the code
// that owns it.

#include "tovanui/Object.h"

namespace tovanui
{
	class CallbackObject : public Object
	{
	public:
		typedef void (*DrawCallback)(CallbackObject* object);
		typedef void (*UpdateCallback)(float timeDelta);

		CallbackObject(const qstr& name);
		CallbackObject(const CallbackObject& other) = default;
		~CallbackObject() override;

		static Object* createInstance(const qstr& name);

		CallbackObject* clone() override;
		qstr getClassName() const override;
		// The update callback, then the object's own update.
		void update(float timeDelta) override;
		// The draw callback; nothing else.
		void draw() override;

		// Assigned directly by the owner; null does nothing.
		DrawCallback drawCallback;
		UpdateCallback updateCallback;
	};
}
