/*
 * The vertical scroll bar. It supplies the skin names for its background, its slider and its up
 * and down buttons, reports axis 1, and places itself in a container's vertical scroll bar slot.
 */
#include "tovanui/ScrollBarV.h"

#include "tovanui/Container.h"

namespace tovanui
{
	ScrollBarV::ScrollBarV(const qstr& name) : ScrollBar(name)
	{
	}

	ScrollBarV::~ScrollBarV()
	{
	}

	Object* ScrollBarV::createInstance(const qstr& name)
	{
		return new ScrollBarV(name);
	}

	ScrollBarV* ScrollBarV::clone()
	{
		return new ScrollBarV(*this);
	}

	qstr ScrollBarV::getClassName() const
	{
		return "ScrollBarV";
	}

	qstr ScrollBarV::getSkinNameBackground() const { return "v_background"; }
	qstr ScrollBarV::getSkinNameSliderNormal() const { return "v_slider_normal"; }
	qstr ScrollBarV::getSkinNameSliderHover() const { return "v_slider_hover"; }
	qstr ScrollBarV::getSkinNameSliderPushed() const { return "v_slider_pushed"; }
	// Forward scrolling points down and backward scrolling points up, so the forward and backward
	// skins use down and up images.
	qstr ScrollBarV::getSkinNameForwardNormal() const { return "down_normal"; }
	qstr ScrollBarV::getSkinNameForwardHover() const { return "down_hover"; }
	qstr ScrollBarV::getSkinNameForwardPushed() const { return "down_pushed"; }
	qstr ScrollBarV::getSkinNameBackwardNormal() const { return "up_normal"; }
	qstr ScrollBarV::getSkinNameBackwardHover() const { return "up_hover"; }
	qstr ScrollBarV::getSkinNameBackwardPushed() const { return "up_pushed"; }

	// Axis 1 marks this bar as vertical; the horizontal bar returns 0.
	int ScrollBarV::_axis() const
	{
		return 1;
	}

	// On attach this bar takes the container's vertical slot and replaces any bar already there.
	// On detach it clears the slot only while the slot still holds this bar, so a bar that was
	// replaced earlier cannot remove its successor.
	void ScrollBarV::_registerWithContainer(Container* container, bool attach)
	{
		if (attach)
		{
			container->setScrollBarV(this);
		}
		else if (container->getScrollBarV() == this)
		{
			container->setScrollBarV(nullptr);
		}
	}
}
