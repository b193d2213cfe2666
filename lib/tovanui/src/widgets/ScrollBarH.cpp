/*
 * The horizontal scroll bar. It supplies the skin names for its background, its slider and its
 * left and right buttons, reports axis 0, and places itself in a container's horizontal scroll bar
 * slot.
 */
#include "tovanui/ScrollBarH.h"

#include "tovanui/Container.h"

namespace tovanui
{
	ScrollBarH::ScrollBarH(const qstr& name) : ScrollBar(name)
	{
	}

	ScrollBarH::~ScrollBarH()
	{
	}

	Object* ScrollBarH::createInstance(const qstr& name)
	{
		return new ScrollBarH(name);
	}

	ScrollBarH* ScrollBarH::clone()
	{
		return new ScrollBarH(*this);
	}

	qstr ScrollBarH::getClassName() const
	{
		return "ScrollBarH";
	}

	qstr ScrollBarH::getSkinNameBackground() const { return "h_background"; }
	qstr ScrollBarH::getSkinNameSliderNormal() const { return "h_slider_normal"; }
	qstr ScrollBarH::getSkinNameSliderHover() const { return "h_slider_hover"; }
	qstr ScrollBarH::getSkinNameSliderPushed() const { return "h_slider_pushed"; }
	// Forward scrolling points right and backward scrolling points left, so the forward and
	// backward skins use right and left images.
	qstr ScrollBarH::getSkinNameForwardNormal() const { return "right_normal"; }
	qstr ScrollBarH::getSkinNameForwardHover() const { return "right_hover"; }
	qstr ScrollBarH::getSkinNameForwardPushed() const { return "right_pushed"; }
	qstr ScrollBarH::getSkinNameBackwardNormal() const { return "left_normal"; }
	qstr ScrollBarH::getSkinNameBackwardHover() const { return "left_hover"; }
	qstr ScrollBarH::getSkinNameBackwardPushed() const { return "left_pushed"; }

	// Axis 0 marks this bar as horizontal; the vertical bar returns 1.
	int ScrollBarH::_axis() const
	{
		return 0;
	}

	// On attach this bar takes the container's horizontal slot and replaces any bar already there.
	// On detach it clears the slot only while the slot still holds this bar, so a bar that was
	// replaced earlier cannot remove its successor.
	void ScrollBarH::_registerWithContainer(Container* container, bool attach)
	{
		if (attach)
		{
			container->setScrollBarH(this);
		}
		else if (container->getScrollBarH() == this)
		{
			container->setScrollBarH(nullptr);
		}
	}
}
