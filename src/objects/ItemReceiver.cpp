/*
 * Constructs item receivers, creates them by name and copies them; they add only their own class
 * name to a container.
 */
#include "objects/ItemReceiver.h"

ItemReceiver::ItemReceiver(const qstr& name) : tovanui::Container(name)
{
}

tovanui::Object* ItemReceiver::createInstance(const qstr& name)
{
	return new ItemReceiver(name);
}

ItemReceiver* ItemReceiver::clone()
{
	return new ItemReceiver(*this);
}

qstr ItemReceiver::getClassName() const
{
	return "kelm.ItemReceiver";
}
