#pragma once

#include "tovanui/Event.h"

namespace tovanui
{
	// An event that calls a plain function.
	class CallbackEvent : public Event
	{
	public:
		typedef void (*Callback)(EventArgs* args);

		CallbackEvent(Callback callback) : callback(callback) { }

		CallbackEvent* clone() override { return new CallbackEvent(this->callback); }
		// Calls the function with the record; an event without a function does nothing.
		void execute(EventArgs* args) override;

		Callback getCallback() const { return this->callback; }

	protected:
		Callback callback;
	};
}
