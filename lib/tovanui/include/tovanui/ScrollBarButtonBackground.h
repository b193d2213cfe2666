#pragma once
// The page-jump track of a scroll bar; a click scrolls a page towards the cursor.

#include "tovanui/ScrollBarButton.h"

namespace tovanui
{
	class ScrollBarButtonBackground : public ScrollBarButton
	{
	public:
		ScrollBarButtonBackground(const qstr& name);
		ScrollBarButtonBackground(const ScrollBarButtonBackground& other) = default;
		~ScrollBarButtonBackground() override;

		static Object* createInstance(const qstr& name);

		ScrollBarButtonBackground* clone() override;
		qstr getClassName() const override;
	};
}
