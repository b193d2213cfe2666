/*
 * An ImageButton bound to one ScrollBar part. When it attaches to or detaches from a ScrollBar
 * parent, it reports itself, and the bar then treats it as either that part's custom button or its
 * own skin button.
 */
#include "tovanui/ScrollBarButton.h"

#include "tovanui/Event.h"

namespace tovanui
{
	ScrollBarButton::ScrollBarButton(const qstr& name, ScrollBar::Part part) : ImageButton(name), part(part)
	{
	}

	ScrollBarButton::~ScrollBarButton()
	{
	}

	ScrollBar* ScrollBarButton::getScrollBar() const
	{
		return dynamic_cast<ScrollBar*>(this->parent);
	}

	void ScrollBarButton::notifyEvent(const qstr& type, EventArgs* args)
	{
		ImageButton::notifyEvent(type, args);
		ScrollBar* bar = this->getScrollBar();
		if (bar == nullptr)
		{
			return;
		}
		if (type == Event::AttachedToObject)
		{
			bar->_buttonAttached(this->getPart(), this);
		}
		else if (type == Event::DetachedFromObject)
		{
			bar->_buttonDetached(this->getPart(), this);
		}
	}
}
