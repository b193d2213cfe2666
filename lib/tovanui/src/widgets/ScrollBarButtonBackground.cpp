/*
 * A ScrollBarButton for the background part, whose click pages the bar towards the cursor. Its
 * createInstance is the factory that ScrollBar::_rebuildSkin uses for the skin background.
 */
#include "tovanui/ScrollBarButtonBackground.h"

#include "tovanui/CallbackEvent.h"
#include "tovanui/EventArgs.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	namespace
	{
		// A page towards the cursor.
		void jump(EventArgs* args)
		{
			ScrollBarButton* button = dynamic_cast<ScrollBarButton*>(args->object);
			ScrollBar* bar = (button != nullptr ? button->getScrollBar() : nullptr);
			if (bar != nullptr)
			{
				// The click point in the button's space, together with the button's size, picks a
				// page back or forward. addScrollValue then moves the area or makes it glide by
				// that amount.
				vekta::Vector2 point = button->transformToLocalSpace(getCursorPosition());
				bar->addScrollValue(bar->_calcScrollJump(point.x, point.y, button->getWidth(), button->getHeight()));
			}
		}
	}

	ScrollBarButtonBackground::ScrollBarButtonBackground(const qstr& name) : ScrollBarButton(name, ScrollBar::BACKGROUND)
	{
		this->registerEvent(Event::Click, new CallbackEvent(&jump));
	}

	ScrollBarButtonBackground::~ScrollBarButtonBackground()
	{
	}

	Object* ScrollBarButtonBackground::createInstance(const qstr& name)
	{
		return new ScrollBarButtonBackground(name);
	}

	ScrollBarButtonBackground* ScrollBarButtonBackground::clone()
	{
		return new ScrollBarButtonBackground(*this);
	}

	qstr ScrollBarButtonBackground::getClassName() const
	{
		return "ScrollBarButtonBackground";
	}
}
