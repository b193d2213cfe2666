/*
 * Declares a ScrollBar subclass that overrides the axis, the container registration and the skin
 * names of the background, the slider and both buttons in their normal, hover and pushed states.
 */
#pragma once
// The scroll bar of the vertical axis (top to bottom).

#include "tovanui/ScrollBar.h"

namespace tovanui
{
	class ScrollBarV : public ScrollBar
	{
	public:
		ScrollBarV(const qstr& name);
		ScrollBarV(const ScrollBarV& other) = default;
		~ScrollBarV() override;

		// The factory: a new vertical scroll bar with that name.
		static Object* createInstance(const qstr& name);

		ScrollBarV* clone() override;
		qstr getClassName() const override;
		qstr getSkinNameBackground() const override;
		qstr getSkinNameSliderNormal() const override;
		qstr getSkinNameSliderHover() const override;
		qstr getSkinNameSliderPushed() const override;
		qstr getSkinNameForwardNormal() const override;
		qstr getSkinNameForwardHover() const override;
		qstr getSkinNameForwardPushed() const override;
		qstr getSkinNameBackwardNormal() const override;
		qstr getSkinNameBackwardHover() const override;
		qstr getSkinNameBackwardPushed() const override;

	protected:
		int _axis() const override;
		void _registerWithContainer(Container* container, bool attach) override;
	};
}
