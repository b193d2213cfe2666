/*
 * Holds the named events of any UI element and turns triggers into queued callbacks. Events are
 * owned by the receiver: registering replaces and deletes an older one, and unregistering or
 * destruction also removes it from the dataset's queue first. Triggering never runs a handler
 * directly: it builds an EventArgs and hands it to the dataset, so a receiver outside a dataset
 * cannot trigger anything.
 */
#include "tovanui/EventReceiver.h"

#include <quarn/qlog.h>

#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/EventArgs.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	EventReceiver::EventReceiver() :
		dataset(nullptr)
	{
	}

	// Each event is cloned, so the copy owns its own events; dataset is not copied, so the copy
	// starts outside any dataset.
	EventReceiver::EventReceiver(const EventReceiver& other) :
		Cloneable(other), dataset(nullptr)
	{
		for (const auto& entry : other.events)
		{
			this->events[entry.first] = entry.second->clone();
		}
	}

	EventReceiver::~EventReceiver()
	{
		for (const auto& entry : this->events)
		{
			// Queued callbacks are removed before the event is deleted, so the dataset's queue
			// never keeps a pointer to a freed event.
			if (this->dataset != nullptr)
			{
				this->dataset->removeCallbackFromQueue(entry.second);
			}
			delete entry.second;
		}
		this->events.clear();
	}

	EventReceiver* EventReceiver::clone()
	{
		return new EventReceiver(*this);
	}

	// The base version ignores every notification; subclasses override it and usually call it at
	// their end.
	void EventReceiver::notifyEvent(const qstr& type, EventArgs* args)
	{
		(void)type;
		(void)args;
	}

	// Maps an old event name to its current one, e.g. "GainFocus" returns "FocusGained" and logs a
	// warning. Matching is exact and case-sensitive; any name not in the table, including a
	// current one, is returned unchanged.
	qstr EventReceiver::_currentEventName(const qstr& type)
	{
		static const char* const renames[][2] =
		{
			{ "RegisterInDataset", "RegisteredInDataset" },
			{ "UnregisterFromDataset", "UnregisteredFromDataset" },
			{ "AttachToObject", "AttachedToObject" },
			{ "DetachFromObject", "DetachedFromObject" },
			{ "OnEnableChanged", "EnabledChanged" },
			{ "GainFocus", "FocusGained" },
			{ "LoseFocus", "FocusLost" },
			{ "onTextChanged", "TextChanged" },
			{ "onTextKeyChanged", "TextKeyChanged" },
			{ "onLocalizationChanged", "LocalizationChanged" },
			{ "Submit", "SubmitEditText" },
			{ "SkinChange", "ScrollSkinChanged" },
			{ "Set", "SetProgressValue" },
			{ "OnDelayEnd", "AnimationDelayExpired" },
			{ "DelayExpired", "AnimationDelayExpired" }
		};
		for (const auto& rename : renames)
		{
			if (type == rename[0])
			{
				qlog::warnf(logTag, "The event '%s' is deprecated. Use '%s' instead.", rename[0], rename[1]);
				return rename[1];
			}
		}
		return type;
	}

	// Takes ownership of the event. A null event is refused; an event already held under another
	// object under the same name is deleted and replaced.
	bool EventReceiver::registerEvent(const qstr& type, Event* event)
	{
		if (event == nullptr)
		{
			return false;
		}
		qstr name = _currentEventName(type);
		// Registering the held event again must not delete it and keep the freed pointer.
		if (this->getEvent(name) == event)
		{
			return true;
		}
		// Uses the renamed name, so an event registered under a deprecated alias replaces the one
		// stored under the current name.
		this->unregisterEvent(name);
		this->events[name] = event;
		return true;
	}

	// The name is used as given, without the deprecated-name mapping done on registration.
	bool EventReceiver::unregisterEvent(const qstr& type)
	{
		auto it = this->events.find(type);
		if (it == this->events.end())
		{
			return false;
		}
		Event* event = it->second;
		// Erased from the map first, then dequeued and deleted.
		this->events.erase(it);
		if (this->dataset != nullptr)
		{
			this->dataset->removeCallbackFromQueue(event);
		}
		delete event;
		return true;
	}

	Event* EventReceiver::getEvent(const qstr& type) const
	{
		// Returns null when no event is registered under this name.
		return this->events.tryGet(type, nullptr);
	}

	// Returns null both when no event is registered and when the receiver is in no dataset, so
	// callers need only one null check.
	Event* EventReceiver::_findTriggerable(const qstr& type) const
	{
		Event* event = this->getEvent(type);
		if (event != nullptr && this->dataset == nullptr)
		{
			// Only a dataset has a queue; outside one there is nowhere to run the event.
			qlog::debugf(logTag, "Event '%s' triggered on a receiver outside a dataset, ignored.", type.c_str());
			return nullptr;
		}
		return event;
	}

	bool EventReceiver::triggerEvent(const qstr& type, void* userData)
	{
		Event* event = this->_findTriggerable(type);
		if (event == nullptr)
		{
			return false;
		}
		// The handler runs later, when the dataset processes its queue, not during this call.
		this->dataset->queueCallback(event, new EventArgs(this, userData));
		return true;
	}

	bool EventReceiver::triggerEvent(const qstr& type, const qstr& string, void* userData)
	{
		Event* event = this->_findTriggerable(type);
		if (event == nullptr)
		{
			return false;
		}
		this->dataset->queueCallback(event, new EventArgs(this, string, userData));
		return true;
	}

	bool EventReceiver::triggerEvent(const qstr& type, int buttonCode, const qstr& string, void* userData)
	{
		Event* event = this->_findTriggerable(type);
		if (event == nullptr)
		{
			return false;
		}
		this->dataset->queueCallback(event, new EventArgs(this, buttonCode, string, userData));
		return true;
	}

	bool EventReceiver::triggerEvent(const qstr& type, tovan::Key keyCode, const vekta::Vector2& position, const qstr& string, void* userData)
	{
		Event* event = this->_findTriggerable(type);
		if (event == nullptr)
		{
			return false;
		}
		this->dataset->queueCallback(event, new EventArgs(this, keyCode, position, string, userData));
		return true;
	}

	bool EventReceiver::triggerEvent(const qstr& type, tovan::Key keyCode, const qstr& string)
	{
		// The position is taken from the current cursor, e.g. for keyboard events that have no
		// position of their own.
		return this->triggerEvent(type, keyCode, getCursorPosition(), string, nullptr);
	}

	bool EventReceiver::triggerEvent(const qstr& type, tovan::Key keyCode)
	{
		return this->triggerEvent(type, keyCode, getCursorPosition(), qstr(""), nullptr);
	}
}
