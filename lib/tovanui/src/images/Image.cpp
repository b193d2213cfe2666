/*
 * Draws a rectangular region of a texture. srcRect picks texture pixels. clipRect, relative to
 * srcRect and unused when it has no area, narrows that region. The rotated, invertX and invertY
 * flags turn or mirror how the region maps onto the screen. Every setter that affects texture
 * coordinates clears textureCoordinatesLoaded. Each draw first binds (and so loads) the texture,
 * then recomputes the four corner coordinates in vertices when they are stale or the texture's
 * size changed, and renders through the global render system with the image's blend and color
 * modes, which are reset afterwards.
 */
#include "tovanui/Image.h"

#include <utility>

#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "tovanui/Dataset.h"
#include "tovanui/Texture.h"

namespace tovanui
{
	// Opaque white marks "no tint": it skips the color multiply and selects the render call
	// without a color.
	static const tovan::Color opaqueWhite(255, 255, 255, 255);

	// The clip rectangle starts at zero size, meaning no clip, and the coordinates start unloaded,
	// so the first draw computes them.
	Image::Image(Texture* texture, const qstr& name, const vekta::Rectangle& srcRect) :
		BaseImage(), texture(texture), name(name), srcRect(srcRect), clipRect(0.0f, 0.0f, 0.0f, 0.0f),
		color(255, 255, 255, 255), blendMode(tovan::BlendMode::DEFAULT), colorMode(tovan::ColorMode::DEFAULT),
		colorModeFactor(1.0f), rotated(false), invertX(false), invertY(false), textureCoordinatesLoaded(false),
		texCoordWidth(0), texCoordHeight(0)
	{
	}

	Image::~Image()
	{
	}

	// For example, dataset "menu" and name "bg" give "menu.bg"; without a dataset the name alone
	// is returned.
	qstr Image::getFullName() const
	{
		if (this->dataset != nullptr)
		{
			return this->dataset->getName() + "." + this->name;
		}
		return this->name;
	}

	void Image::setSrcRect(const vekta::Rectangle& value)
	{
		if (value != this->srcRect)
		{
			this->srcRect = value;
			this->textureCoordinatesLoaded = false;
		}
	}

	void Image::setClipRect(const vekta::Rectangle& value)
	{
		if (value != this->clipRect)
		{
			this->clipRect = value;
			this->textureCoordinatesLoaded = false;
		}
	}

	// Modes are applied at render time, so changing them leaves the texture coordinates valid.
	void Image::setColorMode(tovan::ColorMode mode, float factor)
	{
		this->colorMode = mode;
		this->colorModeFactor = factor;
	}

	// A changed orientation takes effect at the next draw, not only after the next
	// geometry change.
	void Image::setRotated(bool value)
	{
		if (value != this->rotated)
		{
			this->rotated = value;
			this->textureCoordinatesLoaded = false;
		}
	}

	void Image::setInvertX(bool value)
	{
		if (value != this->invertX)
		{
			this->invertX = value;
			this->textureCoordinatesLoaded = false;
		}
	}

	void Image::setInvertY(bool value)
	{
		if (value != this->invertY)
		{
			this->invertY = value;
			this->textureCoordinatesLoaded = false;
		}
	}

	// Used by the single-field property setters; it marks the coordinates stale only on a real
	// change.
	void Image::_setGeometry(float& field, float value)
	{
		if (value != field)
		{
			field = value;
			this->textureCoordinatesLoaded = false;
		}
	}

	// The clip is in upright image pixels from the source origin. Unrotated, source (100, 50, 40,
	// 20) with clip (10, 5, 20, 10) gives (110, 55, 20, 10).
	vekta::Rectangle Image::_getClippedSrcRect() const
	{
		if (this->clipRect.width <= 0.0f || this->clipRect.height <= 0.0f)
		{
			return this->srcRect;
		}
		if (!this->rotated)
		{
			vekta::Rectangle c = this->clipRect;
			c.x += this->srcRect.x;
			c.y += this->srcRect.y;
			return this->srcRect.clipped(c);
		}
		// A rotated region spans its upright height across the texture and its upright
		// width down it: clip in that orientation, then give the upright form back.
		vekta::Rectangle region(this->srcRect.x, this->srcRect.y, this->srcRect.height, this->srcRect.width);
		// With the same numbers rotated, the texture region is (100, 50, 20, 40), the clip in
		// texture space is (105, 60, 10, 20), and the upright form (105, 60, 20, 10) is returned.
		vekta::Rectangle c(this->srcRect.x + this->srcRect.height - (this->clipRect.y + this->clipRect.height),
			this->srcRect.y + this->clipRect.x, this->clipRect.height, this->clipRect.width);
		region.clip(c);
		return vekta::Rectangle(region.x, region.y, region.height, region.width);
	}

	// Returns true only when it has just recomputed the coordinates, which lets SkinImage know to
	// rebuild its grid.
	bool Image::_updateTexCoords()
	{
		if (this->texture == nullptr)
		{
			return false;
		}
		int tw = this->texture->getWidth();
		int th = this->texture->getHeight();
		// A texture that changed its size (another localized file) needs new coordinates.
		if (this->textureCoordinatesLoaded && tw == this->texCoordWidth && th == this->texCoordHeight)
		{
			return false;
		}
		// Cleared first, so that a texture reporting no size leaves the image without coordinates
		// instead of with old ones.
		this->textureCoordinatesLoaded = false;
		if (tw <= 0 || th <= 0)
		{
			return false;
		}
		this->textureCoordinatesLoaded = true;
		this->texCoordWidth = tw;
		this->texCoordHeight = th;
		float w = (float)tw;
		float h = (float)th;
		vekta::Rectangle r = this->_getClippedSrcRect();
		tovan::TexturedVertex* v = this->vertices;
		// Corners are in triangle-strip order: 0 top-left, 1 top-right, 2 bottom-left, 3
		// bottom-right. On a 256x128 texture, region (64, 32, 64, 32) gives u from 0.25 to 0.5 and
		// v from 0.25 to 0.5. The rotated case spans r.height across u and r.width down v.
		if (!this->rotated)
		{
			v[0].u = r.x / w;
			v[0].v = r.y / h;
			v[1].u = (r.x + r.width) / w;
			v[1].v = r.y / h;
			v[2].u = r.x / w;
			v[2].v = (r.y + r.height) / h;
			v[3].u = (r.x + r.width) / w;
			v[3].v = (r.y + r.height) / h;
		}
		else
		{
			// The screen's top edge runs down the region's right edge.
			v[0].u = (r.x + r.height) / w;
			v[0].v = r.y / h;
			v[1].u = (r.x + r.height) / w;
			v[1].v = (r.y + r.width) / h;
			v[2].u = r.x / w;
			v[2].v = r.y / h;
			v[3].u = r.x / w;
			v[3].v = (r.y + r.width) / h;
		}
		// Mirroring swaps the coordinates of opposite corners after orientation is applied, so it
		// mirrors the image as shown on screen.
		if (this->invertX)
		{
			std::swap(v[0].u, v[1].u);
			std::swap(v[2].u, v[3].u);
		}
		if (this->invertY)
		{
			std::swap(v[0].v, v[2].v);
			std::swap(v[1].v, v[3].v);
		}
		return true;
	}

	// Returns false when there is no texture, no render system, or the texture fails to load;
	// draws then render nothing.
	bool Image::_bindTexture()
	{
		tovan::RenderSystem* renderSystem = tovan::renderSystem;
		if (this->texture == nullptr || renderSystem == nullptr)
		{
			return false;
		}
		// A texture that cannot load is not bound: binding would try to load it again.
		if (!this->texture->load())
		{
			return false;
		}
		renderSystem->bindTexture(this->texture->getRenderTexture());
		return true;
	}

	namespace
	{
		// Puts the render system's modes back to their defaults when the draw ends, however it ends.
		class ModeReset
		{
		public:
			// Keeps the render system only to reset its modes when the draw ends.
			explicit ModeReset(tovan::RenderSystem* renderSystem) : renderSystem(renderSystem) { }
			~ModeReset()
			{
				this->renderSystem->setTextureBlendMode(tovan::BlendMode::DEFAULT);
				this->renderSystem->setTextureColorMode(tovan::ColorMode::DEFAULT, 1.0f);
			}
			ModeReset(const ModeReset&) = delete;
			ModeReset& operator=(const ModeReset&) = delete;

		private:
			tovan::RenderSystem* renderSystem;
		};
	}

	// The guard is created before the modes are set, so the early return on an empty list still
	// resets them.
	void Image::_render(tovan::RenderOperation operation, tovan::TexturedVertex* vertices, int count, tovan::Color color)
	{
		tovan::RenderSystem* renderSystem = tovan::renderSystem;
		if (renderSystem == nullptr)
		{
			return;
		}
		ModeReset reset(renderSystem);
		renderSystem->setTextureBlendMode(this->blendMode);
		renderSystem->setTextureColorMode(this->colorMode, this->colorModeFactor);
		if (count <= 0)
		{
			return;
		}
		if (color == opaqueWhite)
		{
			renderSystem->render(operation, vertices, count);
		}
		else
		{
			renderSystem->render(operation, vertices, count, color);
		}
	}

	// A white image color leaves the draw color untouched; any other color multiplies it.
	tovan::Color Image::_tinted(tovan::Color drawColor) const
	{
		if (this->color != opaqueWhite)
		{
			drawColor *= this->color;
		}
		return drawColor;
	}

	void Image::draw(const vekta::Rectangle& rect, tovan::Color color)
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
		vekta::Rectangle r = rect;
		// The clip is mapped from source pixels to the target with the target-to-source scale. For
		// example, source 40x20 drawn into 80x40 gives (2, 2), so clip (10, 5, 20, 10) draws at
		// offset (20, 10) with size (40, 20).
		if (this->clipRect.width > 0.0f && this->clipRect.height > 0.0f)
		{
			if (this->srcRect.width == 0.0f || this->srcRect.height == 0.0f)
			{
				return;
			}
			vekta::Vector2 s = rect.getSize() / this->srcRect.getSize();
			r.x += this->clipRect.x * s.x;
			r.y += this->clipRect.y * s.y;
			r.width = this->clipRect.width * s.x;
			r.height = this->clipRect.height * s.y;
		}
		// Screen positions are set for the same four corners whose texture coordinates
		// _updateTexCoords fills.
		tovan::TexturedVertex* v = this->vertices;
		v[0].x = r.x;
		v[0].y = r.y;
		v[1].x = r.x + r.width;
		v[1].y = r.y;
		v[2].x = r.x;
		v[2].y = r.y + r.height;
		v[3].x = r.x + r.width;
		v[3].y = r.y + r.height;
		// The texture is bound before coordinates are computed, because loading is what gives the
		// texture its size.
		if (!this->_bindTexture())
		{
			return;
		}
		this->_updateTexCoords();
		// Without a texture size there are no coordinates yet; the next draw tries again.
		if (!this->textureCoordinatesLoaded)
		{
			return;
		}
		this->_render(tovan::TRIANGLE_STRIP, v, 4, color);
	}

	// The vertex list is taken by value, so the remapping below changes only this copy. Input u
	// and v run from 0 to 1 over the image.
	void Image::draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color)
	{
		if (this->texture == nullptr || vertices.size() == 0)
		{
			return;
		}
		color = this->_tinted(color);
		if (color.a == 0)
		{
			return;
		}
		if (!this->_bindTexture())
		{
			return;
		}
		this->_updateTexCoords();
		if (!this->textureCoordinatesLoaded)
		{
			return;
		}
		// Map through the quad's own coordinates, so that the clip, a rotated region and
		// mirroring apply to vertex lists as they do to rectangles.
		const tovan::TexturedVertex* q = this->vertices;
		// Edge vectors from corner 0 to corners 1 and 2: (u, v) = (1, 0) lands on corner 1, (0, 1)
		// on corner 2, and (0, 0) on corner 0.
		float du1 = q[1].u - q[0].u;
		float dv1 = q[1].v - q[0].v;
		float du2 = q[2].u - q[0].u;
		float dv2 = q[2].v - q[0].v;
		for (tovan::TexturedVertex& vertex : vertices)
		{
			float u = vertex.u;
			float v = vertex.v;
			vertex.u = q[0].u + u * du1 + v * du2;
			vertex.v = q[0].v + u * dv1 + v * dv2;
		}
		// Vertex lists are rendered as separate triangles, so their count should be a multiple of
		// three.
		this->_render(tovan::TRIANGLE_LIST, vertices.data(), (int)vertices.size(), color);
	}
}
