#pragma once
// The scroll area of the inventory pane: a plain scroll area that the pane can stop at once
// when a press turns into a drag of an item, so that the strip no longer follows the pointer.

#include <tovanui/ScrollArea.h>

class InventoryPaneScrollArea : public tovanui::ScrollArea
{
public:
	explicit InventoryPaneScrollArea(const qstr& name) : tovanui::ScrollArea(name) { }
	InventoryPaneScrollArea(const InventoryPaneScrollArea& other) = default;

	InventoryPaneScrollArea* clone() override { return new InventoryPaneScrollArea(*this); }

	// Not pushed, not dragging, no glide left.
	void stop()
	{
		this->pushed = false;
		this->dragging = false;
		this->dragSpeed = vekta::Vector2();
		this->dragTimer = vekta::Vector2();
	}
};
