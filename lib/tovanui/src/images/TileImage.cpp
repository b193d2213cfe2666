/*
 * Draws an image repeated in a grid over a rectangle, with the grid shifted by a scroll offset and
 * cut at the rectangle's edges. draw works out the tile size and where the first column and row
 * start, and caps the tile count. It then hands each tile to _drawTile, which trims the tile and
 * the source rectangle together and reports which edges it cut. When the texture wraps and the
 * source is the whole texture, the uncut interior tiles are not drawn one by one but as a single
 * quad whose texture coordinates run past 1. Both methods change srcRect while drawing and put it
 * back afterwards.
 */
#include "tovanui/TileImage.h"

#include <algorithm>
#include <cmath>

#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Texture.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Where the tiling starts inside one tile, in [0, size): negative offsets have the same
	// phase as their positive counterparts.
	static float tilePhase(float offset, float size)
	{
		// A non-finite scroll value gives phase 0, so the grid starts at the rectangle's edge.
		if (!std::isfinite(offset))
		{
			return 0.0f;
		}
		if (offset >= 0.0f)
		{
			return std::fmod(offset, size);
		}
		// Example: offset -3 with size 10 gives fmod(3, 10) = 3, then 10 - 3 = 7, so the phase is
		// 7. Offset -10 gives 10 - 0 = 10, and the outer fmod turns that into 0 rather than size.
		return std::fmod(size - std::fmod(-offset, size), size);
	}

	// The size of one tile along an axis of the given length.
	static float tileSize(float tileValue, float length)
	{
		// A positive tile value is a count of tiles across the length; anything else is the tile's
		// size negated. So 4 over 200 gives 50, -32 gives 32, and 0 gives a zero size, which draw
		// rejects.
		return (tileValue > 0.0f ? length / tileValue : -tileValue);
	}

	TileImage::TileImage(Texture* texture, const qstr& name, const vekta::Rectangle& srcRect, const vekta::Vector2& tile) :
		Image(texture, name, srcRect), tile(tile), scroll(0.0f, 0.0f), tooManyTilesWarned(false)
	{
	}

	TileImage::~TileImage()
	{
	}

	void TileImage::draw(const vekta::Rectangle& rect, tovan::Color color)
	{
		if (color.a == 0 || this->texture == nullptr)
		{
			return;
		}
		float tw = tileSize(this->tile.x, rect.width);
		float th = tileSize(this->tile.y, rect.height);
		// A zero size would never advance, a tiny one would draw without end.
		if (!(tw > 0.0f) || !(th > 0.0f) || !std::isfinite(tw) || !std::isfinite(th) || !std::isfinite(rect.x) ||
			!std::isfinite(rect.y))
		{
			return;
		}
		// The first column starts one tile left of the phase, somewhere in (-tw, 0], so no gap
		// opens at the left edge: scroll 10 with tw 50 gives phase 10 and offX -40.
		float offX = tilePhase(this->scroll.x, tw) - tw;
		float offY = tilePhase(this->scroll.y, th) - th;
		// Enough columns to reach past the right edge, counted in double: width 200 with offX -40
		// and tw 50 gives ceil(240 / 50) = 5, covering -40 to 210.
		double columns = std::ceil(((double)rect.width - offX) / tw);
		double rows = std::ceil(((double)rect.height - offY) / th);
		// Written as negated comparisons so that a NaN count is refused as well as a zero or
		// negative one.
		if (!(columns >= 1.0) || !(rows >= 1.0))
		{
			return;
		}
		if (columns * rows > maxTiles)
		{
			// The warning is issued once per image; nothing here clears the flag again.
			if (!this->tooManyTilesWarned)
			{
				this->tooManyTilesWarned = true;
				qlog::warnf(logTag, "TileImage '%s' needs %.0f tiles; only %d are drawn.", this->name.c_str(), columns * rows,
					maxTiles);
			}
			// Keep the first tiles of both axes, so that some of the rectangle is covered.
			double side = std::floor(std::sqrt((double)maxTiles));
			// If maxTiles were 100, side would be 10. Then 40 by 30 tiles becomes 10 by 10, while
			// 40 by 3 keeps its 3 rows and gets floor(100 / 3) = 33 columns.
			if (columns > side && rows > side)
			{
				columns = side;
				rows = side;
			}
			else if (columns > rows)
			{
				columns = std::floor(maxTiles / rows);
			}
			else
			{
				rows = std::floor(maxTiles / columns);
			}
		}
		int nx = (int)columns;
		int ny = (int)rows;
		tovan::Texture* renderTexture = this->texture->getRenderTexture();
		// Batching needs a wrapping texture and a source covering the whole texture, because
		// widening srcRect to several tile widths must map onto repeats of the same image.
		bool batch = (renderTexture->isLoaded() && renderTexture->addressMode == tovan::Texture::WRAP &&
			this->srcRect == vekta::Rectangle(0.0f, 0.0f, (float)this->texture->getWidth(), (float)this->texture->getHeight()));
		// The uncut block spans columns [firstX, lastX) and rows [firstY, lastY). It starts as the
		// whole grid, and the cut flags of the edge tiles narrow it.
		int firstX = 0;
		int lastX = nx - 1;
		int firstY = 0;
		int lastY = ny - 1;
		for (int i = 0; i < ny; ++i)
		{
			for (int j = 0; j < nx; ++j)
			{
				vekta::Rectangle tileRect(rect.x + offX + j * tw, rect.y + offY + i * th, tw, th);
				int flags = this->_drawTile(rect, tileRect, color, batch);
				// 0x10 is a cut left edge, 0x100 right, 0x1 top and 0x1000 bottom. With 5 columns
				// whose first and last are cut, firstX becomes 1 and lastX 4, leaving 3 uncut
				// columns.
				if ((flags & 0x10) != 0) firstX = j + 1;
				if ((flags & 0x100) != 0) lastX = j;
				if ((flags & 0x1) != 0) firstY = i + 1;
				if ((flags & 0x1000) != 0) lastY = i;
			}
		}
		if (batch && firstX < lastX && firstY < lastY)
		{
			// With the texture wrapping, coordinates beyond 1 repeat it across the block.
			vekta::Rectangle saved = this->srcRect;
			// Three uncut columns triple the source width, so the texture repeats three times
			// across the block.
			this->srcRect.width *= (float)(lastX - firstX);
			this->srcRect.height *= (float)(lastY - firstY);
			// Cleared so the base draw derives the coordinates again from the widened srcRect.
			this->textureCoordinatesLoaded = false;
			Image::draw(vekta::Rectangle(rect.x + offX + firstX * tw, rect.y + offY + firstY * th, (lastX - firstX) * tw,
				(lastY - firstY) * th), color);
			this->srcRect = saved;
		}
		// The coordinates left behind belong to the last tile, not to the image.
		this->textureCoordinatesLoaded = false;
	}

	// Cuts tileRect to bounds on each side, moves and narrows srcRect by the same fraction of the
	// tile, draws what remains and restores srcRect. Returns the cut flags only when batching,
	// otherwise 0.
	int TileImage::_drawTile(const vekta::Rectangle& bounds, vekta::Rectangle tileRect, tovan::Color color, bool batch)
	{
		vekta::Rectangle saved = this->srcRect;
		float sw = saved.width;
		float sh = saved.height;
		float fullWidth = tileRect.width;
		float fullHeight = tileRect.height;
		int flags = 0;
		// An edge touched exactly counts as clipped, so such a tile is drawn by itself.
		if (bounds.x >= tileRect.x)
		{
			float d = bounds.x - tileRect.x;
			// The source shrinks by the cut's share of the tile: a 64-pixel source, a 50-unit tile
			// and a 10-unit cut move srcRect.x by 12.8 and narrow it by 12.8.
			this->srcRect.x += sw * d / fullWidth;
			this->srcRect.width -= sw * d / fullWidth;
			tileRect.x = bounds.x;
			tileRect.width -= d;
			flags |= 0x10;
		}
		// Tested after the left cut, against the already trimmed tile.
		if (tileRect.x + tileRect.width >= bounds.x + bounds.width)
		{
			float e = (tileRect.x + tileRect.width) - (bounds.x + bounds.width);
			this->srcRect.width -= sw * e / fullWidth;
			tileRect.width -= e;
			flags |= 0x100;
		}
		if (bounds.y >= tileRect.y)
		{
			float d = bounds.y - tileRect.y;
			this->srcRect.y += sh * d / fullHeight;
			this->srcRect.height -= sh * d / fullHeight;
			tileRect.y = bounds.y;
			tileRect.height -= d;
			flags |= 0x1;
		}
		if (tileRect.y + tileRect.height >= bounds.y + bounds.height)
		{
			float e = (tileRect.y + tileRect.height) - (bounds.y + bounds.height);
			this->srcRect.height -= sh * e / fullHeight;
			tileRect.height -= e;
			flags |= 0x1000;
		}
		// A tile clipped away entirely has nothing to show.
		if (!(batch && flags == 0) && tileRect.width > 0.0f && tileRect.height > 0.0f)
		{
			this->textureCoordinatesLoaded = false;
			Image::draw(tileRect, color);
		}
		this->srcRect = saved;
		return (batch ? flags : 0);
	}

	// The own entries are built once in a static list and appended to a fresh copy of the base
	// list on every call.
	qarray<PropertyDescription> TileImage::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> own;
		if (own.size() == 0)
		{
			own << PropertyDescription("tile", PropertyDescription::VECTOR2);
			own << PropertyDescription("tile_w", PropertyDescription::FLOAT);
			own << PropertyDescription("tile_h", PropertyDescription::FLOAT);
			own << PropertyDescription("scroll", PropertyDescription::VECTOR2);
			own << PropertyDescription("scroll_x", PropertyDescription::FLOAT);
			own << PropertyDescription("scroll_y", PropertyDescription::FLOAT);
		}
		qarray<PropertyDescription> result = Image::getPropertyDescriptions();
		result.insert(result.end(), own.begin(), own.end());
		return result;
	}

	qstr TileImage::getProperty(const qstr& name)
	{
		if (name == "tile") return tovan::vector2ToStr(this->tile);
		if (name == "tile_w") return qsprintf("%f", this->tile.x);
		if (name == "tile_h") return qsprintf("%f", this->tile.y);
		if (name == "scroll") return tovan::vector2ToStr(this->scroll);
		if (name == "scroll_x") return qsprintf("%f", this->scroll.x);
		if (name == "scroll_y") return qsprintf("%f", this->scroll.y);
		return Image::getProperty(name);
	}

	// Own names return true after assigning. tile_w and tile_h set one component, with the
	// count-or-negated-size meaning that tileSize reads.
	bool TileImage::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "tile") { this->tile = tovan::strToVector2(value); return true; }
		if (name == "tile_w") { this->tile.x = value.toFloat(); return true; }
		if (name == "tile_h") { this->tile.y = value.toFloat(); return true; }
		if (name == "scroll") { this->scroll = tovan::strToVector2(value); return true; }
		if (name == "scroll_x") { this->scroll.x = value.toFloat(); return true; }
		if (name == "scroll_y") { this->scroll.y = value.toFloat(); return true; }
		return Image::setProperty(name, value);
	}
}
