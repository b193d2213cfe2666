// Coordinate spaces, hit testing, focus and input dispatch of objects.

#include "tovanui/Object.h"

#include <math.h>

#include "tovanui/Dataset.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Coordinate spaces.

	vekta::Vector2 Object::getDerivedPoint(const vekta::Vector2& point, Object* overrideRoot)
	{
		// Maps a point from this object's local space outward: at each level it scales and rotates
		// about the object's center, then shifts by position plus center, up to the topmost object
		// or to overrideRoot, whose own transform is still applied. Example: a lone object at
		// (10,20) with center (0,0), scale 2 and angle 0 turns local (3,4) into (6,8), then
		// (16,28).
		vekta::Vector2 result = point;
		for (Object* object = this; object != nullptr; object = object->parent)
		{
			result -= object->center;
			result *= object->scaleFactor;
			result.rotate(-object->angle);
			result += object->rect.getPosition() + object->center;
			if (object == overrideRoot)
			{
				break;
			}
		}
		return result;
	}

	qarray<vekta::Vector2> Object::getDerivedPoints(const qarray<vekta::Vector2>& points, Object* overrideRoot)
	{
		qarray<vekta::Vector2> result;
		for (const vekta::Vector2& point : points)
		{
			result << this->getDerivedPoint(point, overrideRoot);
		}
		return result;
	}

	vekta::Vector2 Object::transformToLocalSpace(const vekta::Vector2& point, Object* overrideRoot)
	{
		qarray<vekta::Vector2> points;
		points << point;
		return this->transformToLocalSpace(points, overrideRoot)[0];
	}

	// Inverse of getDerivedPoint: the chain is collected from this object up to overrideRoot and
	// then undone from the outermost level inward by shifting, rotating by +angle and dividing by
	// the scale. With the object above, (16,28) goes to (6,8) and back to (3,4). A zero scale
	// component divides by zero, which isPointInside rules out before calling.
	qarray<vekta::Vector2> Object::transformToLocalSpace(const qarray<vekta::Vector2>& points, Object* overrideRoot)
	{
		qarray<Object*> chain;
		for (Object* object = this; object != nullptr; object = object->parent)
		{
			chain << object;
			if (object == overrideRoot)
			{
				break;
			}
		}
		qarray<vekta::Vector2> result = points;
		for (int i = (int)chain.size() - 1; i >= 0; --i)
		{
			Object* object = chain[i];
			vekta::Vector2 origin = object->rect.getPosition() + object->center;
			for (vekta::Vector2& point : result)
			{
				point -= origin;
				point.rotate(object->angle);
				point /= object->scaleFactor;
				point += object->center;
			}
		}
		return result;
	}

	qarray<vekta::Vector2> Object::getDerivedCorners(Object* overrideRoot)
	{
		qarray<vekta::Vector2> corners;
		corners << vekta::Vector2(0.0f, 0.0f);
		corners << vekta::Vector2(0.0f, this->rect.height);
		corners << vekta::Vector2(this->rect.width, 0.0f);
		corners << vekta::Vector2(this->rect.width, this->rect.height);
		return this->getDerivedPoints(corners, overrideRoot);
	}

	// Axis-aligned box around the transformed corners; under rotation it is larger than the
	// rectangle itself, e.g. a 10×10 square turned by half a right angle gives a box about 14.1
	// wide.
	vekta::Rectangle Object::getBoundingRect(Object* overrideRoot)
	{
		qarray<vekta::Vector2> corners = this->getDerivedCorners(overrideRoot);
		vekta::Vector2 low = corners[0];
		vekta::Vector2 high = corners[0];
		for (const vekta::Vector2& corner : corners)
		{
			low.x = fminf(low.x, corner.x);
			low.y = fminf(low.y, corner.y);
			high.x = fmaxf(high.x, corner.x);
			high.y = fmaxf(high.y, corner.y);
		}
		return vekta::Rectangle(low.x, low.y, high.x - low.x, high.y - low.y);
	}

	vekta::Vector2 Object::getDerivedPosition(Object* overrideRoot)
	{
		return this->getDerivedPoint(vekta::Vector2(0.0f, 0.0f), overrideRoot);
	}

	vekta::Vector2 Object::getDerivedCenter()
	{
		return this->getDerivedPoint(this->center, nullptr);
	}

	// Multiplies scales upward but stops at the child of overrideRoot, so overrideRoot's own scale
	// is left out unless this object is the overrideRoot, unlike getDerivedPoint. Example without
	// overrideRoot: root scale 2 and child scale 3 give 6.
	vekta::Vector2 Object::getDerivedScale(Object* overrideRoot)
	{
		if (this == overrideRoot || this->parent == nullptr || this->parent == overrideRoot)
		{
			return this->scaleFactor;
		}
		return this->scaleFactor * this->parent->getDerivedScale(overrideRoot);
	}

	float Object::getDerivedAngle(Object* overrideRoot)
	{
		if (this == overrideRoot || this->parent == nullptr || this->parent == overrideRoot)
		{
			return this->angle;
		}
		return this->angle + this->parent->getDerivedAngle(overrideRoot);
	}

	// Hit testing.

	static bool isInside(const vekta::Rectangle& rect, const vekta::Vector2& point)
	{
		// Half-open: the edges at the rectangle's origin count as inside, the far edges do not.
		return (point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height);
	}

	bool Object::isPointInside(const vekta::Vector2& point)
	{
		// Near-zero scale is rejected first because the local test below divides by the scale.
		if (fabs(this->scaleFactor.x) < 0.0001f || fabs(this->scaleFactor.y) < 0.0001f)
		{
			return false;
		}
		// Each object in the chain with clip set requires the point inside its parent's bounding
		// box in topmost space; the flag is read on the object but the box is the parent's.
		for (Object* object = this; object->parent != nullptr; object = object->parent)
		{
			if (object->clip && !isInside(object->parent->getBoundingRect(), point))
			{
				return false;
			}
		}
		// A callback replaces only the rectangle test; the scale and clip checks above still
		// apply.
		if (this->pointInsideCallback != nullptr)
		{
			return this->pointInsideCallback(this, point.x, point.y);
		}
		vekta::Vector2 local = this->transformToLocalSpace(point);
		return (local.x >= 0.0f && local.y >= 0.0f && local.x < this->rect.width && local.y < this->rect.height);
	}

	Object* Object::getChildUnderPoint(float x, float y)
	{
		return this->getChildUnderPoint(vekta::Vector2(x, y));
	}

	Object* Object::getChildUnderPoint(const vekta::Vector2& point)
	{
		// Invisible or fully transparent objects, DISABLED_RECURSIVE ones and those for which
		// _isPassedOverByPointSearch holds hide their whole subtree. Children are tried from last
		// to first, so the deepest hit in the last-listed child wins; this object itself is
		// returned only with hitTest ENABLED, other values still let its children be found.
		if (!this->visible || this->color.a == 0 || this->hitTest == DISABLED_RECURSIVE || this->_isPassedOverByPointSearch())
		{
			return nullptr;
		}
		for (int i = (int)this->childObjects.size() - 1; i >= 0; --i)
		{
			Object* found = this->childObjects[i]->getChildUnderPoint(point);
			if (found != nullptr)
			{
				return found;
			}
		}
		return (this->hitTest == ENABLED && this->_isPointTarget() && this->isPointInside(point) ? this : nullptr);
	}

	Object* Object::getChildUnderCursor()
	{
		if (!this->childUnderCursorValid)
		{
			// The result is cached until clearChildUnderCursor runs; moving the cursor alone does
			// not refresh it.
			this->childUnderCursor = this->getChildUnderPoint(getCursorPosition());
			this->childUnderCursorValid = true;
		}
		return this->childUnderCursor;
	}

	void Object::clearChildUnderCursor()
	{
		this->childUnderCursor = nullptr;
		this->childUnderCursorValid = false;
	}

	// Focus.

	int Object::getFocusIndex() const
	{
		return this->focusIndex;
	}

	bool Object::isFocused()
	{
		return (this->dataset != nullptr && this->dataset->getFocusedObject() == this);
	}

	void Object::setFocused(bool value)
	{
		if (this->dataset == nullptr)
		{
			return;
		}
		// Setting false removes the focus only when this object holds it, so it never takes the
		// focus away from another object.
		if (value)
		{
			this->dataset->focus(this);
		}
		else if (this->dataset->getFocusedObject() == this)
		{
			this->dataset->removeFocus();
		}
	}

	// Dispatch.

	// The refusals shared by every dispatch but the cancel one.
	static bool refusesInput(Object* object)
	{
		// Only the direct parent's derived enabled state is checked; an invisible or transparent
		// ancestor already stops the walk before it gets here when dispatch starts at the root.
		return (!object->isVisible() || object->getAlpha() == 0 || !object->isEnabled() ||
			(object->getParent() != nullptr && !object->getParent()->isDerivedEnabled()));
	}

	// Offers the input to the children, topmost first, then to the handler. The children are
	// walked on a copy: a handler may attach or remove objects.
	template <typename Offer, typename Handle>
	static bool offerDown(Object* object, Offer offer, Handle handle)
	{
		qarray<Object*> children = object->getChildObjects();
		for (int i = (int)children.size() - 1; i >= 0; --i)
		{
			if (offer(children[i]))
			{
				return true;
			}
		}
		return handle();
	}

	template <typename Offer, typename Handle>
	static bool dispatchDown(Object* object, Offer offer, Handle handle)
	{
		return (!refusesInput(object) && offerDown(object, offer, handle));
	}

	bool Object::dispatchMouseDown(tovan::Key keyCode)
	{
		// Mouse down cannot use dispatchDown because it also honours hitTest and clears the focus.
		if (this->hitTest == DISABLED_RECURSIVE || refusesInput(this))
		{
			return false;
		}
		// A press anywhere clears the focus, unless a widget that takes it focuses itself.
		if (this->hitTest == ENABLED && this->dataset != nullptr)
		{
			this->dataset->removeFocus();
		}
		// The focus was cleared before the children run, so a child that focuses itself in its
		// handler keeps the focus.
		return offerDown(this, [keyCode](Object* child) { return child->dispatchMouseDown(keyCode); },
			[this, keyCode]() { return this->onMouseDown(keyCode); });
	}

	bool Object::dispatchMouseUp(tovan::Key keyCode)
	{
		if (this->hitTest == DISABLED_RECURSIVE || refusesInput(this))
		{
			return false;
		}
		// Release is offered topmost first; once a child takes it, this object and every child
		// tried before the taker get a cancel, while children below the taker are never visited.
		// Example: children [a,b,c], c and b refuse, a takes: this object, c and b are cancelled.
		qarray<Object*> children = this->childObjects;
		qarray<Object*> passed;
		for (int i = (int)children.size() - 1; i >= 0; --i)
		{
			if (children[i]->dispatchMouseUp(keyCode))
			{
				// Whatever lay above the taker may still think it is pressed.
				this->onMouseCancel(keyCode);
				for (Object* child : passed)
				{
					child->dispatchMouseCancel(keyCode);
				}
				return true;
			}
			passed << children[i];
		}
		return this->onMouseUp(keyCode);
	}

	bool Object::dispatchMouseCancel(tovan::Key keyCode)
	{
		// Cancel reaches every object of the subtree whatever its visibility, enabled state or
		// hitTest, parent before children, and always reports false.
		this->onMouseCancel(keyCode);
		qarray<Object*> children = this->childObjects;
		for (int i = (int)children.size() - 1; i >= 0; --i)
		{
			children[i]->dispatchMouseCancel(keyCode);
		}
		return false;
	}

	bool Object::dispatchMouseMove()
	{
		// These dispatches ignore hitTest, so DISABLED_RECURSIVE objects still receive moves,
		// scrolls, keys, characters, touches and buttons.
		return dispatchDown(this, [](Object* child) { return child->dispatchMouseMove(); },
			[this]() { return this->onMouseMove(); });
	}

	bool Object::dispatchMouseScroll(float x, float y)
	{
		return dispatchDown(this, [x, y](Object* child) { return child->dispatchMouseScroll(x, y); },
			[this, x, y]() { return this->onMouseScroll(x, y); });
	}

	bool Object::dispatchKeyDown(tovan::Key keyCode)
	{
		return dispatchDown(this, [keyCode](Object* child) { return child->dispatchKeyDown(keyCode); },
			[this, keyCode]() { return this->onKeyDown(keyCode); });
	}

	bool Object::dispatchKeyUp(tovan::Key keyCode)
	{
		return dispatchDown(this, [keyCode](Object* child) { return child->dispatchKeyUp(keyCode); },
			[this, keyCode]() { return this->onKeyUp(keyCode); });
	}

	bool Object::dispatchChar(unsigned int charCode)
	{
		return dispatchDown(this, [charCode](Object* child) { return child->dispatchChar(charCode); },
			[this, charCode]() { return this->onChar(charCode); });
	}

	bool Object::dispatchTouch(const qarray<vekta::Vector2>& touches)
	{
		return dispatchDown(this, [&touches](Object* child) { return child->dispatchTouch(touches); },
			[this, &touches]() { return this->onTouch(touches); });
	}

	bool Object::dispatchButtonDown(int buttonCode)
	{
		return dispatchDown(this, [buttonCode](Object* child) { return child->dispatchButtonDown(buttonCode); },
			[this, buttonCode]() { return this->onButtonDown(buttonCode); });
	}

	bool Object::dispatchButtonUp(int buttonCode)
	{
		return dispatchDown(this, [buttonCode](Object* child) { return child->dispatchButtonUp(buttonCode); },
			[this, buttonCode]() { return this->onButtonUp(buttonCode); });
	}

	// Handlers: a plain object takes nothing.

	bool Object::onMouseDown(tovan::Key) { return false; }
	bool Object::onMouseUp(tovan::Key) { return false; }
	void Object::onMouseCancel(tovan::Key) { }
	bool Object::onMouseMove() { return false; }
	bool Object::onMouseScroll(float, float) { return false; }
	bool Object::onKeyDown(tovan::Key) { return false; }
	bool Object::onKeyUp(tovan::Key) { return false; }
	bool Object::onChar(unsigned int) { return false; }
	bool Object::onTouch(const qarray<vekta::Vector2>&) { return false; }
	bool Object::onButtonDown(int) { return false; }
	bool Object::onButtonUp(int) { return false; }
}
