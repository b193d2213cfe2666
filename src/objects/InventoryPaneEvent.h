#pragma once
// A handler of the inventory pane installed on objects the pane does not own (the bullet
// pane's arrows and bullets): it calls the pane only while that very pane is alive.

#include <tovanui/Event.h>

#include "objects/InventoryPane.h"

class InventoryPaneEvent : public tovanui::Event
{
public:
	typedef void (InventoryPane::*Function)(tovanui::EventArgs* args);

	InventoryPaneEvent(InventoryPane* pane, unsigned serial, Function function) : pane(pane), serial(serial), function(function) { }

	InventoryPaneEvent* clone() override { return new InventoryPaneEvent(this->pane, this->serial, this->function); }
	void execute(tovanui::EventArgs* args) override
	{
		if (InventoryPane::isLive(this->pane, this->serial))
		{
			(this->pane->*this->function)(args);
		}
	}

protected:
	InventoryPane* pane;
	unsigned serial;
	Function function;
};
