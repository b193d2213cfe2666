/*
 * A scroll bar button that moves its owning scroll bar backward by one step on each click. The
 * click callback reaches the bar through the button that raised the event. An event from an object
 * that is not a ScrollBarButton, or a button with no bar, does nothing.
 */
#include "tovanui/ScrollBarButtonBackward.h"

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
				// The step is negated to move backward. A grid size of 10 moves back 32, and a
				// grid size of -50 moves back 50 because fabsf drops the sign first.
				bar->addScrollValue(-fmaxf(fabsf(bar->getGridSize()), 32.0f));
			}
		}
	}

	ScrollBarButtonBackward::ScrollBarButtonBackward(const qstr& name) : ScrollBarButton(name, ScrollBar::BACKWARD)
	{
		this->registerEvent(Event::Click, new CallbackEvent(&step));
	}

	ScrollBarButtonBackward::~ScrollBarButtonBackward()
	{
	}

	Object* ScrollBarButtonBackward::createInstance(const qstr& name)
	{
		return new ScrollBarButtonBackward(name);
	}

	ScrollBarButtonBackward* ScrollBarButtonBackward::clone()
	{
		return new ScrollBarButtonBackward(*this);
	}

	qstr ScrollBarButtonBackward::getClassName() const
	{
		return "ScrollBarButtonBackward";
	}
}
