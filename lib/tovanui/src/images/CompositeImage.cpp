/*
 * Draws one image assembled from other images. Each part is placed at a rectangle in the
 * composite's own units, and addReference appends parts in draw order. A draw scales every
 * placement from the composite's size to the target rectangle. When the composite has a clip
 * rectangle, each part is given a clip rectangle in its own pixels for its draw, and ClipRestore
 * puts the part's old clip back afterwards unless restoreClipRects is off. Vertex-list draws are
 * refused with a warning.
 */
#include "tovanui/CompositeImage.h"

#include <quarn/qlog.h>

#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	namespace
	{
		// Gives a part its clip rectangle back when its draw ends, however it ends.
		class ClipRestore
		{
		public:
			// Saves the part's clip rectangle at construction, so the destructor can restore it
			// when the loop iteration ends.
			ClipRestore(Image* image, bool restore) : image(image), saved(image->getClipRect()), restore(restore) { }
			~ClipRestore()
			{
				if (this->restore)
				{
					this->image->setClipRect(this->saved);
				}
			}
			ClipRestore(const ClipRestore&) = delete;
			ClipRestore& operator=(const ClipRestore&) = delete;

		private:
			Image* image;
			vekta::Rectangle saved;
			bool restore;
		};
	}

	// The composite has no texture; its source rectangle spans (0, 0) to its size, and that size
	// defines the units of part placements.
	CompositeImage::CompositeImage(const qstr& name, const vekta::Vector2& size) :
		Image(nullptr, name, vekta::Rectangle(0.0f, 0.0f, size.x, size.y)), restoreClipRects(true)
	{
	}

	CompositeImage::~CompositeImage()
	{
	}

	void CompositeImage::addReference(Image* image, const vekta::Rectangle& rect)
	{
		ImageRef reference;
		reference.image = image;
		reference.rect = rect;
		this->references.push_back(reference);
	}

	void CompositeImage::draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color)
	{
		(void)vertices;
		(void)color;
		qlog::warn(logTag, "CompositeImage::draw(qarray<tovan::TexturedVertex>, tovan::Color) is not supported!");
	}

	void CompositeImage::draw(const vekta::Rectangle& rect, tovan::Color color)
	{
		// A zero-size composite would divide by zero in the scale below, so nothing is drawn.
		if (color.a == 0 || this->srcRect.width <= 0.0f || this->srcRect.height <= 0.0f)
		{
			return;
		}
		// The scale is target size over composite size: a 100x50 composite drawn into 200x100
		// gives (2, 2), so a part at (10, 10, 20, 20) lands at (rect.x + 20, rect.y + 20, 40, 40).
		vekta::Vector2 s = rect.getSize() / this->srcRect.getSize();
		const vekta::Rectangle& q = this->clipRect;
		// A clip rectangle with zero width or height means no clipping.
		bool clipping = (q.width != 0.0f && q.height != 0.0f);
		for (const ImageRef& reference : this->references)
		{
			Image* image = reference.image;
			const vekta::Rectangle& r = reference.rect;
			// A null part is skipped, and so is the composite itself, which would otherwise draw
			// itself again without end.
			if (image == nullptr || image == this)
			{
				continue;
			}
			vekta::Rectangle target(rect.x + r.x * s.x, rect.y + r.y * s.y, r.width * s.x, r.height * s.y);
			if (!clipping)
			{
				image->draw(target, color);
				continue;
			}
			// A zero-size placement is skipped because the part-to-placement ratio below would
			// divide by zero.
			if (r.width <= 0.0f || r.height <= 0.0f)
			{
				continue;
			}
			// The visible part of this reference, first in the composite's units, then in
			// the part's own pixels.
			vekta::Rectangle visible = vekta::Rectangle(0.0f, 0.0f, r.width, r.height).clipped(q - r.getPosition());
			// k is the number of part pixels per composite unit. For example, a part with a 64x64
			// source placed at 32x32 gives (2, 2), so a visible (0, 0, 16, 32) becomes (0, 0, 32,
			// 64).
			vekta::Vector2 k = image->getSrcSize() / r.getSize();
			visible = vekta::Rectangle(visible.x * k.x, visible.y * k.y, visible.width * k.x, visible.height * k.y);
			// The test is written negated so that a NaN size is skipped too.
			if (!(visible.width > 0.0f) || !(visible.height > 0.0f))
			{
				continue;
			}
			// The part's clip rectangle is put back when this iteration ends, also when draw
			// throws.
			ClipRestore restore(image, this->restoreClipRects);
			image->setClipRect(visible);
			image->draw(target, color);
		}
	}
}
