#pragma once
// The draggable slider of a scroll bar; released, the content settles on the grid.

#include "tovanui/ScrollBarButton.h"

namespace tovanui
{
	class ScrollBarButtonSlider : public ScrollBarButton
	{
	public:
		ScrollBarButtonSlider(const qstr& name);
		ScrollBarButtonSlider(const ScrollBarButtonSlider& other) = default;
		~ScrollBarButtonSlider() override;

		static Object* createInstance(const qstr& name);

		ScrollBarButtonSlider* clone() override;
		qstr getClassName() const override;
	};
}
