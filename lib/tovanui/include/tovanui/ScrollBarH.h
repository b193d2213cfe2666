/*
 * Fixes the generic bar to the horizontal axis: it answers axis 0, registers as its container's
 * horizontal bar and names the skin images its buttons are built from.
 */
#pragma once
// The scroll bar of the horizontal axis (left to right).

#include "tovanui/ScrollBar.h"

namespace tovanui
{
	class ScrollBarH : public ScrollBar
	{
	public:
		ScrollBarH(const qstr& name);
		ScrollBarH(const ScrollBarH& other) = default;
		~ScrollBarH() override;

		static Object* createInstance(const qstr& name);

		ScrollBarH* clone() override;
		qstr getClassName() const override;
		// The names of the skin's images: the background has one, while the slider, forward and
		// backward buttons each have normal, hover and pushed.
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
