/*
 * A scroll bar button that moves its owning scroll bar forward by one step on each click. The
 * click callback reaches the bar through the button that raised the event. An event from an object
 * that is not a ScrollBarButton, or a button with no bar, does nothing.
 */
#include "tovanui/ScrollBarButtonForward.h"

#include <math.h>

#include "tovanui/CallbackEvent.h"
#include "tovanui/EventArgs.h"

namespace tovanui
{
	namespace
	{
		// One step: a grid step, at least 32 pixels.
		void step(EventArgs* args)
		{
			ScrollBarButton* button = dynamic_cast<ScrollBarButton*>(args->object);
			ScrollBar* bar = (button != nullptr ? button->getScrollBar() : nullptr);
			if (bar != nullptr)
			{
				// The step is always positive. A grid size of 10 moves forward 32, and a grid size
				// of -50 moves forward 50 because fabsf drops the sign first.
				bar->addScrollValue(fmaxf(fabsf(bar->getGridSize()), 32.0f));
			}
		}
	}

	ScrollBarButtonForward::ScrollBarButtonForward(const qstr& name) : ScrollBarButton(name, ScrollBar::FORWARD)
	{
		this->registerEvent(Event::Click, new CallbackEvent(&step));
	}

	ScrollBarButtonForward::~ScrollBarButtonForward()
	{
	}

	Object* ScrollBarButtonForward::createInstance(const qstr& name)
	{
		return new ScrollBarButtonForward(name);
	}

	ScrollBarButtonForward* ScrollBarButtonForward::clone()
	{
		return new ScrollBarButtonForward(*this);
	}

	qstr ScrollBarButtonForward::getClassName() const
	{
		return "ScrollBarButtonForward";
	}
}
