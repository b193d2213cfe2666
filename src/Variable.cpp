#include "Variable.h"

#include <cstring>

#include <quarn/qlog.h>

Variable::Variable(const qstr& name, const qstr& defaultValue) : name(name), value(defaultValue), defaultValue(defaultValue)
{
}

void Variable::set(const qstr& value, bool silent)
{
	// Values are compared as C texts: what follows a zero byte does not count.
	if (strcmp(value.c_str(), this->value.c_str()) == 0)
	{
		return;
	}
	if (!silent)
	{
		// Built in one buffer: scripts write variables often.
		qstr line;
		line.reserve(this->name.size() + value.size() + this->value.size() + 16);
		line.append("$").append(this->name).append(": '").append(value).append("' (was '").append(this->value).append("')");
		qlog::write("kelm", line, 4);
	}
	// Copies, so that a listener that changes the list or the value does not pull them away.
	qarray<Listener> listeners = this->listeners;
	qstr current = this->value;
	for (Listener listener : listeners)
	{
		if (!listener(this, value, current))
		{
			return;
		}
	}
	this->value = value;
}

void Variable::removeListener(Listener listener)
{
	int index = this->listeners.indexOf(listener);
	if (index >= 0)
	{
		this->listeners.removeAt(index);
	}
}
