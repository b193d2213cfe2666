#pragma once

#include <vekta/Vector2.h>

#include "tovanui/TileScroller.h"

namespace tovanui
{
	namespace Animators
	{
		// Scrolls the tile image shown by its parent image box along y.
		struct TileScrollerYAxis
		{
			static constexpr const char* className = "TileScrollerY";
			static constexpr float vekta::Vector2::*component = &vekta::Vector2::y;
		};
		// Built with the library.
		extern template class TileScroller<TileScrollerYAxis>;
		typedef TileScroller<TileScrollerYAxis> TileScrollerY;
	}
}
