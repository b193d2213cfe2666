#pragma once
// Marks the interface objects an inventory item may be released onto: a release over the
// interface outside the game viewport keeps the selected item only when an object under the
// pointer, or one of its ancestors, is an item receiver.

#include <quarn/qstr.h>
#include <tovanui/Container.h>

class ItemReceiver : public tovanui::Container
{
public:
	explicit ItemReceiver(const qstr& name);
	ItemReceiver(const ItemReceiver& other) = default;

	static tovanui::Object* createInstance(const qstr& name);

	ItemReceiver* clone() override;
	qstr getClassName() const override;
};
