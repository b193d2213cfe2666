/*
 * The slider button of a scroll bar. A mouse down on it grabs the slider, and the click that ends
 * the press lets go of it again. Both callbacks find the owning scroll bar through barOf and do
 * nothing when there is none.
 */
#include "tovanui/ScrollBarButtonSlider.h"

#include "tovanui/CallbackEvent.h"
#include "tovanui/EventArgs.h"

namespace tovanui
{
	namespace
	{
		// Returns null when the event's object is not a ScrollBarButton or the button has no
		// scroll bar, so callers only need one check.
		ScrollBar* barOf(EventArgs* args)
		{
			ScrollBarButton* button = dynamic_cast<ScrollBarButton*>(args->object);
			return (button != nullptr ? button->getScrollBar() : nullptr);
		}

		void grab(EventArgs* args)
		{
			ScrollBar* bar = barOf(args);
			if (bar != nullptr)
			{
				bar->_grabSlider();
			}
		}

		// Let go: the content settles on the grid.
		void release(EventArgs* args)
		{
			ScrollBar* bar = barOf(args);
			if (bar != nullptr)
			{
				// The bar's glide origin is reset first, and then its drag speed is adjusted, in
				// that order.
				bar->_resetGlideOrigin();
				bar->_adjustDragSpeed();
			}
		}
	}

	ScrollBarButtonSlider::ScrollBarButtonSlider(const qstr& name) : ScrollBarButton(name, ScrollBar::SLIDER)
	{
		this->registerEvent(Event::MouseDown, new CallbackEvent(&grab));
		this->registerEvent(Event::Click, new CallbackEvent(&release));
	}

	ScrollBarButtonSlider::~ScrollBarButtonSlider()
	{
	}

	Object* ScrollBarButtonSlider::createInstance(const qstr& name)
	{
		return new ScrollBarButtonSlider(name);
	}

	ScrollBarButtonSlider* ScrollBarButtonSlider::clone()
	{
		return new ScrollBarButtonSlider(*this);
	}

	qstr ScrollBarButtonSlider::getClassName() const
	{
		return "ScrollBarButtonSlider";
	}
}
