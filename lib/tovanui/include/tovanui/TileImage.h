#pragma once
// An image repeated across the target rectangle, with a scroll offset that animators
// move. When its texture wraps and the image covers the whole texture, the whole tiles
// inside the rectangle are drawn as one quad.

#include "tovanui/Image.h"

namespace tovanui
{
	class TileImage : public Image
	{
	public:
		// Per axis, a tile value above 0 is the number of repetitions across the target;
		// 0 or less is minus the size of one tile in screen pixels.
		TileImage(Texture* texture, const qstr& name, const vekta::Rectangle& srcRect, const vekta::Vector2& tile);
		~TileImage() override;

		// Draws the tiles that cover the rectangle, each clipped to it. Tile sizes that are
		// not positive and finite draw nothing; at most maxTiles tiles are drawn.
		void draw(const vekta::Rectangle& rect, tovan::Color color) override;
		using Image::draw;

		// The image's table, then "tile", "tile_w", "tile_h", "scroll", "scroll_x", "scroll_y".
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;

		vekta::Vector2 getTile() const { return this->tile; }
		void setTile(const vekta::Vector2& value) { this->tile = value; }
		// The offset of the tiling in screen pixels; positive moves right and down.
		vekta::Vector2 getScroll() const { return this->scroll; }
		void setScroll(const vekta::Vector2& value) { this->scroll = value; }

		// The most tiles one draw makes.
		static const int maxTiles = 10000;

	protected:
		vekta::Vector2 tile;
		vekta::Vector2 scroll;
		bool tooManyTilesWarned;

		// Draws the tile clipped to the bounds; in batch mode returns which edges clipped it
		// (0x10 left, 0x100 right, 0x1 top, 0x1000 bottom) and skips a tile none clipped.
		int _drawTile(const vekta::Rectangle& bounds, vekta::Rectangle tileRect, tovan::Color color, bool batch);
	};
}
