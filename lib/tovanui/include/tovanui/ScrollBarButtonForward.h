/*
 * Placed under a scroll bar by a dataset, it stands in for the skin's forward button; otherwise a
 * plain image button.
 */
#pragma once
// The forward step button of a scroll bar.

#include "tovanui/ScrollBarButton.h"

namespace tovanui
{
	class ScrollBarButtonForward : public ScrollBarButton
	{
	public:
		ScrollBarButtonForward(const qstr& name);
		ScrollBarButtonForward(const ScrollBarButtonForward& other) = default;
		~ScrollBarButtonForward() override;

		// The factory: a new forward button with that name.
		static Object* createInstance(const qstr& name);

		ScrollBarButtonForward* clone() override;
		qstr getClassName() const override;
	};
}
