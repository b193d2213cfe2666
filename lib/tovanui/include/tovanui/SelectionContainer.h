#pragma once
// The base of the item-list widgets (list box, grid view, tree view): a container with an
// internal scroll area holding the items, the selected index, the height of one item and the
// colours of hovered, pushed and selected items. The subclass counts, lays out and restyles
// its items.

#include <tovan/Color.h>

#include "tovanui/Container.h"

namespace tovanui
{
	class SelectionContainer : public Container
	{
	public:
		SelectionContainer(const qstr& name);
		// Copies the object part, the item height, the colours and allow-drag; no selection,
		// scroll area or items.
		SelectionContainer(const SelectionContainer& other);
		~SelectionContainer() override;

		// Makes the internal scroll area once the container is registered in a dataset.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// Refits the items when some left since the last frame, then updates as a container.
		void update(float timeDelta) override;
		// "selected_index", "item_height", the five colours, "allow_drag" and the read-only
		// "item_count".
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;

		// The number of selectable items.
		virtual int getItemCount() = 0;
		// Restyles every item and refits the scroll area to the content.
		virtual void _updateItems() = 0;
		// Places and colours one item; an index outside the items does nothing.
		virtual void _updateItem(int index) = 0;

		// Selects the item; an index past the items, or any negative one, clears the
		// selection. A change restyles both items and queues "SelectedChanged".
		void setSelectedIndex(int index);
		int getSelectedIndex() const { return this->selectedIndex; }
		float getItemHeight() const { return this->itemHeight; }
		// A change lays the items out again.
		void setItemHeight(float value);
		bool isAllowDrag() const { return this->allowDrag; }
		// Also reaches the scroll area when it exists.
		void setAllowDrag(bool value);

		// Each colour setter restyles the items when the colour changes.
		tovan::Color getHoverColor() const { return this->hoverColor; }
		void setHoverColor(const tovan::Color& value);
		tovan::Color getPushedColor() const { return this->pushedColor; }
		void setPushedColor(const tovan::Color& value);
		tovan::Color getSelectedColor() const { return this->selectedColor; }
		void setSelectedColor(const tovan::Color& value);
		tovan::Color getSelectedHoverColor() const { return this->selectedHoverColor; }
		void setSelectedHoverColor(const tovan::Color& value);
		tovan::Color getSelectedPushedColor() const { return this->selectedPushedColor; }
		void setSelectedPushedColor(const tovan::Color& value);

		// Whether a row from top to top + height (in the scroll area's space) reaches into the
		// part of the scroll area the container shows; rows outside draw nothing.
		bool _isRowInView(float top, float height) const;

	protected:
		int selectedIndex;
		float itemHeight;
		tovan::Color hoverColor;
		tovan::Color pushedColor;
		tovan::Color selectedColor;
		tovan::Color selectedHoverColor;
		tovan::Color selectedPushedColor;
		bool allowDrag;
		// Items left since the last frame: the refit waits for the next update, so that taking
		// many items away (a dataset unloading) does not lay the rest out once per item.
		bool refitPending;

		// Stores a changed colour and restyles the items.
		void _changeColor(tovan::Color& field, const tovan::Color& value);
		// Sets the scroll area's height, keeps its position within reach and shows it only
		// while there are items.
		void _fitScrollArea(float height, bool hasItems);
		// Moves an item attached to the container into the scroll area, as wide as the container
		// and one item high at y, anchored left, right and top.
		void _moveIntoScrollArea(Object* item, float y);
		// After the item at the index left: the selection stays on the same item; a removed
		// selected item leaves none ("SelectedChanged" with "-1"); the rest are refitted on the
		// next update.
		void _selectionAfterRemoval(int index);
		// The colour property of that name; null for any other name.
		tovan::Color* _colorField(const qstr& name);
	};
}
