#pragma once

#include <quarn/qarray.h>
#include <vekta/Vector2.h>

namespace tovan
{
	// Receives the window's touch events. The default writes a debug line and does nothing.
	class TouchDelegate
	{
	public:
		virtual ~TouchDelegate() = default;

		// Every touch point now down, by touch index.
		virtual void onTouch(const qarray<vekta::Vector2>& touches);
	};
}
