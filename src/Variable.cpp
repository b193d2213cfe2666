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
		qlog::write("kelm", "$" + this->name + ": '" + value + "' (was '" + this->value + "')", 4);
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
