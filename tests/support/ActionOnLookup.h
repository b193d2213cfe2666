#pragma once
// Runs an action at a given lookup of a resource name that differs from the disk in letter
// case: each such lookup logs, so the count tells where a reading of the file stands, and a
// swap of the file can come at a chosen step of it. The lookups are known by their log line:
// an action that never ran fails the test, so a reworded line cannot leave a test of nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include <quarn/qlog.h>

namespace kelmtest
{
	class ActionOnLookup
	{
	public:
		// Only counts the lookups.
		ActionOnLookup() : ActionOnLookup(0, nullptr) {}

		// Takes the log's callback while it lives; one at a time.
		ActionOnLookup(int at, std::function<void()> action) : at(at), action(std::move(action))
		{
			current() = this;
			this->saved = qlog::logCallback.exchange(&ActionOnLookup::receive);
		}

		~ActionOnLookup()
		{
			qlog::logCallback = this->saved;
			current() = nullptr;
			if (this->at > 0 && this->count < this->at)
			{
				ADD_FAILURE() << "the action for lookup " << this->at << " never ran: " << this->count << " lookups logged";
			}
		}

		ActionOnLookup(const ActionOnLookup&) = delete;
		ActionOnLookup& operator=(const ActionOnLookup&) = delete;

		int lookups() const { return this->count; }

	private:
		int at;
		std::function<void()> action;
		std::atomic<int> count{ 0 };
		qlog::LogCallback saved = nullptr;

		static ActionOnLookup*& current()
		{
			static ActionOnLookup* instance = nullptr;
			return instance;
		}

		// Under the log's lock, on the thread that looks up.
		static void receive(const qstr& category, const qstr& message)
		{
			ActionOnLookup* self = current();
			if (self != nullptr && category == "quarn" && message.find("found with a different letter case") != std::string::npos &&
				++self->count == self->at)
			{
				self->action();
			}
		}
	};
}
