/*
 * Draws an image as a nine-cell grid. skinRect, in source pixels, marks the stretchable middle of
 * srcRect. The border cells keep their source size while the middle row and column stretch to fill
 * the target. The triangle grid is cached and rebuilt when the skin rectangle, the texture
 * coordinates or the target rectangle change, tracked by gridValid and lastDrawRect. Texture
 * positions come from Image's quad corners, so clipping, rotation and mirroring carry over. The
 * skin_* properties are handled first, and any other name goes to Image.
 */
#include "tovanui/SkinImage.h"

#include <utility>

#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>

#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// The skin rectangle starts at zero size and the grid starts invalid, so the first draw builds
	// it.
	SkinImage::SkinImage(Texture* texture, const qstr& name, const vekta::Rectangle& srcRect) :
		Image(texture, name, srcRect), skinRect(0.0f, 0.0f, 0.0f, 0.0f), lastDrawRect(0.0f, 0.0f, 0.0f, 0.0f), gridValid(false)
	{
	}

	SkinImage::~SkinImage()
	{
	}

	// Only the grid depends on the skin rectangle, so changing it leaves the texture coordinates
	// valid.
	void SkinImage::setSkinRect(const vekta::Rectangle& value)
	{
		if (value != this->skinRect)
		{
			this->skinRect = value;
			this->gridValid = false;
		}
	}

	void SkinImage::_setSkin(float& field, float value)
	{
		if (value != field)
		{
			field = value;
			this->gridValid = false;
		}
	}

	// Vertex-list draws only log a warning; nothing is drawn.
	void SkinImage::draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color)
	{
		(void)vertices;
		(void)color;
		qlog::warn(logTag, "SkinImage::draw(qarray<tovan::TexturedVertex>, tovan::Color) is not supported!");
	}

	void SkinImage::draw(const vekta::Rectangle& rect, tovan::Color color)
	{
		if (this->texture == nullptr)
		{
			return;
		}
		color = this->_tinted(color);
		if (color.a == 0)
		{
			return;
		}
		// Stale coordinates mean the source, clip or orientation changed, and the grid was built
		// from the old values.
		if (!this->textureCoordinatesLoaded)
		{
			this->gridValid = false;
		}
		if (!this->_bindTexture())
		{
			return;
		}
		// Recomputed coordinates, for example after the texture's size changed, also make the grid
		// stale.
		if (this->_updateTexCoords())
		{
			this->gridValid = false;
		}
		if (!this->textureCoordinatesLoaded)
		{
			return;
		}
		// A target of a different size or position moves every grid point, so the grid is rebuilt.
		if (!this->gridValid || rect != this->lastDrawRect)
		{
			this->_buildGrid(rect);
		}
		// A target in which no cell is present leaves the grid empty: nothing is rendered.
		this->_render(tovan::TRIANGLE_LIST, this->grid.data(), (int)this->grid.size(), color);
	}

	// The draw state is recorded before any early return, so a grid left empty is not rebuilt
	// until something changes.
	void SkinImage::_buildGrid(const vekta::Rectangle& rect)
	{
		this->lastDrawRect = rect;
		this->gridValid = true;
		this->grid.clear();
		const vekta::Rectangle& s = this->skinRect;
		float zw = this->srcRect.width;
		float zh = this->srcRect.height;
		// Grid lines are: the outer edge, one border in from the edge, one border in from the far
		// edge, and the far edge. For example, source width 30 with skin x 10 and width 10, drawn
		// at x 0 with width 100, gives 0, 10, 90, 100; rows follow the same rule.
		const float xs[4] = {rect.x, rect.x + s.x, rect.x + rect.width - (zw - s.x - s.width), rect.x + rect.width};
		const float ys[4] = {rect.y, rect.y + s.y, rect.y + rect.height - (zh - s.y - s.height), rect.y + rect.height};
		// Texture lines from the quad's corners; a rotated region lies turned in the texture.
		float u0 = this->vertices[0].u;
		// Corners 0 and 3 bound the region in the texture, so the fractions below interpolate
		// between them.
		float v0 = this->vertices[0].v;
		float u3 = this->vertices[3].u;
		float v3 = this->vertices[3].v;
		vekta::Rectangle k = s;
		float kw = zw;
		float kh = zh;
		// Rotated, corner 0 holds the region's right edge in u, so the ends are swapped. The skin
		// rectangle is also turned into texture orientation, where the upright bottom border
		// becomes the left offset.
		if (this->rotated)
		{
			std::swap(u0, u3);
			k = vekta::Rectangle(zh - s.height - s.y, s.x, s.height, s.width);
			kw = zh;
			kh = zw;
		}
		// A region without area would divide by zero below, so the grid stays empty.
		if (kw <= 0.0f || kh <= 0.0f)
		{
			return;
		}
		float us[4];
		float vs[4];
		us[0] = u0;
		vs[0] = v0;
		// Each inner line lies at its share of the region. For example, u from 0 to 0.3 with k.x
		// 10 of 30 gives 0.1, and with k.width 10 the next line is 0.2.
		us[1] = u0 + k.x / kw * (u3 - u0);
		vs[1] = v0 + k.y / kh * (v3 - v0);
		us[2] = us[1] + k.width / kw * (u3 - u0);
		vs[2] = vs[1] + k.height / kh * (v3 - v0);
		us[3] = u3;
		vs[3] = v3;
		// points[i][j] is the point where row line i meets column line j.
		tovan::TexturedVertex points[4][4];
		for (int i = 0; i < 4; ++i)
		{
			for (int j = 0; j < 4; ++j)
			{
				tovan::TexturedVertex& p = points[i][j];
				p.x = xs[j];
				p.y = ys[i];
				p.z = 0.0f;
				// Rotated, screen rows run across u in reverse and screen columns run down v.
				p.u = (this->rotated ? us[3 - i] : us[j]);
				p.v = (this->rotated ? vs[j] : vs[i]);
			}
		}
		// A border cell exists only when its border has width. The middle column exists only when
		// the target is wider than both borders together; for example, borders of 10 and 10 need a
		// target wider than 20.
		const bool columns[3] = {s.x > 0.0f, rect.width > zw - s.width, zw > s.x + s.width};
		const bool rows[3] = {s.y > 0.0f, rect.height > zh - s.height, zh > s.y + s.height};
		for (int i = 0; i < 3; ++i)
		{
			if (!rows[i])
			{
				continue;
			}
			for (int j = 0; j < 3; ++j)
			{
				if (!columns[j])
				{
					continue;
				}
				// Each present cell adds two triangles, six vertices: top-left, top-right,
				// bottom-left, then top-right, bottom-left, bottom-right.
				this->grid.push_back(points[i][j]);
				this->grid.push_back(points[i][j + 1]);
				this->grid.push_back(points[i + 1][j]);
				this->grid.push_back(points[i][j + 1]);
				this->grid.push_back(points[i + 1][j]);
				this->grid.push_back(points[i + 1][j + 1]);
			}
		}
	}

	// The skin names are cached once; the merged list with Image's names appended is built on
	// every call.
	qarray<PropertyDescription> SkinImage::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> own;
		if (own.size() == 0)
		{
			own << PropertyDescription("skin_rect", PropertyDescription::RECTANGLE);
			own << PropertyDescription("skin_position", PropertyDescription::VECTOR2);
			own << PropertyDescription("skin_size", PropertyDescription::VECTOR2);
			own << PropertyDescription("skin_x", PropertyDescription::FLOAT);
			own << PropertyDescription("skin_y", PropertyDescription::FLOAT);
			own << PropertyDescription("skin_w", PropertyDescription::FLOAT);
			own << PropertyDescription("skin_h", PropertyDescription::FLOAT);
		}
		qarray<PropertyDescription> result = own;
		qarray<PropertyDescription> inherited = Image::getPropertyDescriptions();
		result.insert(result.end(), inherited.begin(), inherited.end());
		return result;
	}

	// Skin names are matched first, and any other name falls back to Image.
	qstr SkinImage::getProperty(const qstr& name)
	{
		if (name == "skin_rect") return tovan::rectToStr(this->skinRect);
		if (name == "skin_position") return tovan::vector2ToStr(this->skinRect.getPosition());
		if (name == "skin_size") return tovan::vector2ToStr(this->skinRect.getSize());
		if (name == "skin_x") return qsprintf("%f", this->skinRect.x);
		if (name == "skin_y") return qsprintf("%f", this->skinRect.y);
		if (name == "skin_w") return qsprintf("%f", this->skinRect.width);
		if (name == "skin_h") return qsprintf("%f", this->skinRect.height);
		return Image::getProperty(name);
	}

	bool SkinImage::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "skin_rect")
		{
			this->setSkinRect(tovan::strToRect(value));
			return true;
		}
		// Each field goes through _setSkin, so the grid is invalidated only if a value really
		// changes.
		if (name == "skin_position" || name == "skin_size")
		{
			vekta::Vector2 v = tovan::strToVector2(value);
			if (name == "skin_position")
			{
				this->_setSkin(this->skinRect.x, v.x);
				this->_setSkin(this->skinRect.y, v.y);
			}
			else
			{
				this->_setSkin(this->skinRect.width, v.x);
				this->_setSkin(this->skinRect.height, v.y);
			}
			return true;
		}
		if (name == "skin_x") { this->_setSkin(this->skinRect.x, value.toFloat()); return true; }
		if (name == "skin_y") { this->_setSkin(this->skinRect.y, value.toFloat()); return true; }
		if (name == "skin_w") { this->_setSkin(this->skinRect.width, value.toFloat()); return true; }
		if (name == "skin_h") { this->_setSkin(this->skinRect.height, value.toFloat()); return true; }
		return Image::setProperty(name, value);
	}
}
