#pragma once
// An image button that is one part of a scroll bar: placed under a bar by a dataset it takes
// the place of the skin's button of its kind.

#include "tovanui/ImageButton.h"
#include "tovanui/ScrollBar.h"

namespace tovanui
{
	class ScrollBarButton : public ImageButton
	{
	public:
		ScrollBarButton(const qstr& name, ScrollBar::Part part);
		ScrollBarButton(const ScrollBarButton& other) = default;
		~ScrollBarButton() override;

		// Joins or leaves the parent bar as its custom button of this kind.
		void notifyEvent(const qstr& type, EventArgs* args) override;

		// The part of the bar this button is.
		ScrollBar::Part getPart() const { return this->part; }
		// The bar the button is a child of; null under anything else.
		ScrollBar* getScrollBar() const;

	private:
		ScrollBar::Part part;
	};
}
