#pragma once
// Anything that holds named events and fires them: objects, animators and datasets.

#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <tovan/InputTypes.h>
#include <vekta/Vector2.h>

#include "tovanui/Cloneable.h"

namespace tovanui
{
	class Dataset;
	class Event;
	class EventArgs;

	class EventReceiver : public Cloneable
	{
	public:
		friend class Dataset;

		EventReceiver();
		// Clones every event of the other under the same name; the copy has no dataset.
		EventReceiver(const EventReceiver& other);
		// Drops the queued calls of every event, then deletes the events.
		~EventReceiver() override;

		EventReceiver* clone() override;

		// Immediate notification, handled by the receiver's class at once; nothing here.
		// args may be null.
		virtual void notifyEvent(const qstr& type, EventArgs* args);
		// Queued triggers: when an event is registered under the type, queues it with a new
		// record in the dataset's callback queue and returns true; false otherwise.
		virtual bool triggerEvent(const qstr& type, void* userData);
		virtual bool triggerEvent(const qstr& type, const qstr& string, void* userData);
		virtual bool triggerEvent(const qstr& type, int buttonCode, const qstr& string, void* userData);
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode, const vekta::Vector2& position, const qstr& string, void* userData);
		// These two record the GUI cursor position at the time of the trigger.
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode, const qstr& string);
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode);

		// Takes ownership of the event under the type (a deprecated name is replaced by its
		// current one, with a warning), replacing and deleting an earlier one; false for null.
		bool registerEvent(const qstr& type, Event* event);
		// Deletes the event of that type and its queued calls; false when there is none.
		bool unregisterEvent(const qstr& type);
		// The event registered under the type, or null.
		Event* getEvent(const qstr& type) const;
		// A copy of the event table.
		qmap<qstr, Event*> getEvents() const { return this->events; }

	protected:
		// The dataset whose queue the triggers use; set and cleared by the dataset.
		Dataset* dataset;
		qmap<qstr, Event*> events;

		// The current name for a deprecated event name, else the name itself.
		static qstr _currentEventName(const qstr& type);
		// The event of the type, when there is one and the receiver can queue it.
		Event* _findTriggerable(const qstr& type) const;
	};
}
