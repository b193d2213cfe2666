#pragma once

#include "tovanui/Event.h"

namespace tovanui
{
	// An event that calls a member function on one object, which it does not own.
	template <class T> class MemberCallbackEvent : public Event
	{
	public:
		typedef void (T::*Function)(EventArgs* args);

		MemberCallbackEvent(T* object, Function function) : object(object), function(function) { }

		MemberCallbackEvent* clone() override { return new MemberCallbackEvent(this->object, this->function); }
		// Calls the member function on the object; nothing when either is missing.
		void execute(EventArgs* args) override
		{
			if (this->object != nullptr && this->function != nullptr)
			{
				(this->object->*this->function)(args);
			}
		}

		T* getObject() const { return this->object; }

	protected:
		T* object;
		Function function;
	};
}
