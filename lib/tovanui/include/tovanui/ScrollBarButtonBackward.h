/*
 * Placed under a scroll bar by a dataset, it stands in for the skin's backward button; otherwise a
 * plain image button.
 */
#pragma once
// The backward step button of a scroll bar.

#include "tovanui/ScrollBarButton.h"

namespace tovanui
{
	class ScrollBarButtonBackward : public ScrollBarButton
	{
	public:
		ScrollBarButtonBackward(const qstr& name);
		ScrollBarButtonBackward(const ScrollBarButtonBackward& other) = default;
		~ScrollBarButtonBackward() override;

		// The factory: a new backward button with that name.
		static Object* createInstance(const qstr& name);

		ScrollBarButtonBackward* clone() override;
		qstr getClassName() const override;
	};
}
