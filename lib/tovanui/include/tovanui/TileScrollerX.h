#pragma once

#include <vekta/Vector2.h>

#include "tovanui/TileScroller.h"

namespace tovanui
{
	namespace Animators
	{
		// Scrolls the tile image shown by its parent image box along x.
		struct TileScrollerXAxis
		{
			static constexpr const char* className = "TileScrollerX";
			static constexpr float vekta::Vector2::*component = &vekta::Vector2::x;
		};
		// Built with the library.
		extern template class TileScroller<TileScrollerXAxis>;
		typedef TileScroller<TileScrollerXAxis> TileScrollerX;
	}
}
