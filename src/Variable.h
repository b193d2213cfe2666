#pragma once
// One state variable of the game: a named text value with the default it returns to on a
// reset, and listeners that see every change first and may refuse it.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

class Variable
{
public:
	// Sees (variable, new value, current value) before a change is stored; false vetoes it.
	typedef bool (*Listener)(Variable* variable, const qstr& newValue, const qstr& currentValue);

	Variable() = default;
	explicit Variable(const qstr& name, const qstr& defaultValue = qstr());

	qstr name = "unnamed";
	qstr value;
	qstr defaultValue;
	// Called in order; owners append to it directly and take themselves off with removeListener.
	qarray<Listener> listeners;

	// Changes the value: nothing when it is the same; otherwise logs the change unless silent,
	// then asks the listeners, the first refusal leaving the value as it is.
	void set(const qstr& value, bool silent = false);
	const qstr& getValue() const { return this->value; }
	bool isDefault() const { return this->value == this->defaultValue; }
	bool differsFrom(const qstr& text) const { return this->value != text; }
	// Removes the first occurrence of the listener; nothing when it is absent.
	void removeListener(Listener listener);
};
