// Drawing of the object tree and the colour and alpha that drawing derives down the tree.

#include "tovanui/Object.h"

#include <math.h>

#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "tovanui/tovanuiMain.h"

namespace tovanui
{
namespace
{
	// Puts the model-view back, and the projection and viewport when clipping changed them,
	// however the drawing of a subtree ends: a draw that raises must not skew the rest of the frame.
	class RenderStateGuard
	{
	public:
		// Records the model-view on entry; the projection and viewport are recorded only through
		// keepClip.
		RenderStateGuard(tovan::RenderSystem* renderSystem) :
			renderSystem(renderSystem), modelview(renderSystem->modelviewMatrix), clipped(false)
		{
		}

		// Projection and viewport are restored only when keepClip was called. The model-view is
		// always put back, both in the render system and on the device.
		~RenderStateGuard()
		{
			if (this->clipped)
			{
				this->renderSystem->setOrthoProjection(this->projection);
				this->renderSystem->setViewport(this->viewport);
			}
			this->renderSystem->modelviewMatrix = this->modelview;
			this->renderSystem->_setDeviceModelviewMatrix(this->modelview);
		}

		// Must be called before the projection and viewport are changed, with their values from
		// before the change.
		void keepClip(const vekta::Rectangle& projection, const vekta::Rectangle& viewport)
		{
			this->projection = projection;
			this->viewport = viewport;
			this->clipped = true;
		}

	private:
		tovan::RenderSystem* renderSystem;
		vekta::Matrix4 modelview;
		bool clipped;
		vekta::Rectangle projection;
		vekta::Rectangle viewport;
	};
}

	qarray<BaseImage*> Object::getUsedImages()
	{
		return qarray<BaseImage*>();
	}

	void Object::_releaseImagesOf(Dataset* dataset)
	{
		(void)dataset;
	}

	void Object::draw()
	{
	}

	void Object::drawTree()
	{
		tovan::RenderSystem* renderSystem = tovan::renderSystem;
		// An invisible, fully transparent or near-zero-scaled object skips its whole subtree.
		if (renderSystem == nullptr || !this->visible || this->color.a == 0 || fabs(this->scaleFactor.x) < 0.0001f ||
			fabs(this->scaleFactor.y) < 0.0001f)
		{
			return;
		}
		RenderStateGuard guard(renderSystem);
		// Clipping cuts to the parent's bounding rectangle, so an object without a parent never
		// clips.
		if (this->clip && this->parent != nullptr)
		{
			vekta::Rectangle projection = renderSystem->getOrthoProjection();
			vekta::Rectangle viewport = renderSystem->getViewport();
			// Pixels per projection unit: a 1920-pixel viewport over a 960-unit projection gives
			// 2.
			vekta::Vector2 ratio(viewport.width / projection.width, viewport.height / projection.height);
			// A degenerate projection leaves no pixels to clip to.
			if (!std::isfinite(ratio.x) || !std::isfinite(ratio.y) || ratio.x <= 0.0f || ratio.y <= 0.0f)
			{
				return;
			}
			vekta::Rectangle bounds = this->parent->getBoundingRect() + projection.getPosition();
			vekta::Rectangle scissor(bounds.x * ratio.x, bounds.y * ratio.y, bounds.width * ratio.x, bounds.height * ratio.y);
			// The pixel scissor is cut to the viewport on each side, so a clip inside another clip
			// can only narrow it.
			if (scissor.x < viewport.x)
			{
				scissor.width -= viewport.x - scissor.x;
				scissor.x = viewport.x;
			}
			if (scissor.y < viewport.y)
			{
				scissor.height -= viewport.y - scissor.y;
				scissor.y = viewport.y;
			}
			if (scissor.x + scissor.width > viewport.x + viewport.width)
			{
				scissor.width -= scissor.x + scissor.width - (viewport.x + viewport.width);
			}
			if (scissor.y + scissor.height > viewport.y + viewport.height)
			{
				scissor.height -= scissor.y + scissor.height - (viewport.y + viewport.height);
			}
			if (scissor.width <= 0.0f || scissor.height <= 0.0f)
			{
				return;
			}
			// The bounds are cut back to the scissor in projection units, so the new projection
			// and viewport cover the same area.
			bounds.clip(vekta::Rectangle(scissor.x / ratio.x, scissor.y / ratio.y, scissor.width / ratio.x,
				scissor.height / ratio.y));
			guard.keepClip(projection, viewport);
			// Shifting the projection origin by the bounds keeps every coordinate where it was,
			// now drawn through the smaller viewport.
			renderSystem->setOrthoProjection(vekta::Rectangle(projection.x - bounds.x, projection.y - bounds.y,
				bounds.width, bounds.height));
			renderSystem->setViewport(scissor);
		}
		// The transform moves to the pivot, which is the rectangle position plus center, and then
		// rotates and scales about it before the object draws.
		float pivotX = this->rect.x + this->center.x;
		float pivotY = this->rect.y + this->center.y;
		if (pivotX != 0.0f || pivotY != 0.0f)
		{
			renderSystem->translate(pivotX, pivotY, 0.0f);
		}
		if (this->angle != 0.0f)
		{
			renderSystem->modelviewMatrix.rotate(0.0f, 0.0f, -1.0f, this->angle);
			renderSystem->_setDeviceModelviewMatrix(renderSystem->modelviewMatrix);
		}
		if (this->scaleFactor.x != 1.0f || this->scaleFactor.y != 1.0f)
		{
			renderSystem->modelviewMatrix.scale(this->scaleFactor.x, this->scaleFactor.y, 1.0f);
			renderSystem->_setDeviceModelviewMatrix(renderSystem->modelviewMatrix);
		}
		this->draw();
		if (isDebugMode())
		{
			this->drawDebug();
		}
		// The children's rectangles start at this object's top-left corner.
		if (this->center.x != 0.0f || this->center.y != 0.0f)
		{
			renderSystem->translate(-this->center.x, -this->center.y, 0.0f);
		}
		// By index, without a copy: the walk allocates nothing.
		for (size_t i = 0; i < this->childObjects.size(); ++i)
		{
			// Each child's guard restores the model-view on return, so every sibling starts from
			// this object's matrix.
			this->childObjects[i]->drawTree();
		}
	}

	void Object::drawDebug()
	{
		tovan::RenderSystem* renderSystem = tovan::renderSystem;
		if (renderSystem == nullptr)
		{
			return;
		}
		vekta::Rectangle rect = this->getDrawRect();
		if (this->debugColor.a > 0)
		{
			renderSystem->drawFilledRect(rect, this->debugColor);
		}
		// The frame is green for hit-testable objects, yellow for DISABLED and red for
		// DISABLED_RECURSIVE. A hit-testable object turns cyan when any ancestor is
		// DISABLED_RECURSIVE.
		tovan::Color frame(0, 255, 0, 224);
		if (this->hitTest == DISABLED)
		{
			frame = tovan::Color(255, 255, 0, 224);
		}
		else if (this->hitTest == DISABLED_RECURSIVE)
		{
			frame = tovan::Color(255, 0, 0, 224);
		}
		else
		{
			for (Object* object = this->parent; object != nullptr; object = object->parent)
			{
				if (object->hitTest == DISABLED_RECURSIVE)
				{
					frame = tovan::Color(0, 255, 255, 224);
					break;
				}
			}
		}
		renderSystem->drawRect(rect, frame);
		// Two squares mark the pivot, which is the origin after the transforms applied in
		// drawTree.
		renderSystem->drawRect(vekta::Rectangle(-1.0f, -1.0f, 2.0f, 2.0f), tovan::Color(255, 255, 255, 255));
		renderSystem->drawRect(vekta::Rectangle(-3.0f, -3.0f, 6.0f, 6.0f), tovan::Color(0, 255, 0, 255));
	}

	vekta::Rectangle Object::getDrawRect() const
	{
		// The local rectangle around the pivot: center (10, 5) and size 40 by 20 give (-10, -5,
		// 40, 20).
		return vekta::Rectangle(-this->center.x, -this->center.y, this->rect.width, this->rect.height);
	}

	unsigned char Object::getDerivedAlpha(Object* overrideRoot) const
	{
		// Multiplies this alpha by the parent's derived alpha up the tree. It stops at an object
		// that doesn't inherit, at the root, or just below overrideRoot, whose own alpha is left
		// out. For example, 128 under a parent at 128 gives 128 * 128 / 255, truncated to 64.
		if (this != overrideRoot && this->inheritAlpha && this->parent != nullptr && this->parent != overrideRoot)
		{
			return (unsigned char)(this->color.a * (this->parent->getDerivedAlpha(overrideRoot) / 255.0f));
		}
		return this->color.a;
	}

	tovan::Color Object::getDrawColor() const
	{
		// Only alpha is inherited; the colour channels stay this object's own.
		tovan::Color result = this->color;
		if (this->inheritAlpha)
		{
			result.a = this->getDerivedAlpha();
		}
		return result;
	}

	bool Object::isDerivedVisible() const
	{
		// True only when this object and every ancestor are visible with nonzero alpha; scale is
		// not considered.
		return (this->visible && this->color.a > 0 && (this->parent == nullptr || this->parent->isDerivedVisible()));
	}
}
