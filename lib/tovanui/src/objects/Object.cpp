/*
 * Keeps a node of the object tree: its rectangle, pivot, colour, anchors and hit-test mode, its
 * child objects sorted by z-order, its child animators, and the run-time animators it owns.
 * Attaching checks for a null child, an existing parent and loops before touching any list, then
 * sets the parent and sends AttachedToObject. Detaching sends DetachedFromObject first and then
 * clears the parent. Every resize goes through the anchor passes, which move, stretch or recentre
 * the children by the size difference before the new size is stored, and then fires Resized.
 * Properties are read and written by name as strings, and the setter looks names up in a hash
 * table.
 */
#include "tovanui/Object.h"

#include <math.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Animator.h"
#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/exception.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// A new object is opaque white, visible, unscaled, anchored to the top-left, hit-testable and
	// has no focus index.
	Object::Object(const qstr& name) :
		BaseObject(name), color(255, 255, 255, 255), visible(true), scaleFactor(1.0f, 1.0f), angle(0.0f),
		anchorLeft(true), anchorRight(false), anchorTop(true), anchorBottom(false), retainAnchorAspect(false),
		hitTest(ENABLED), clip(false), inheritAlpha(true), useDisabledAlpha(true), focusIndex(-1),
		pointInsideCallback(nullptr), debugColor(0, 0, 0, 32), childUnderCursor(nullptr), childUnderCursorValid(false)
	{
	}

	// Copies the settings field by field. The child-under-cursor cache is reset rather than
	// shared, and the owned run-time animators are cloned below.
	Object::Object(const Object& other) :
		BaseObject(other), rect(other.rect), center(other.center), color(other.color), visible(other.visible),
		scaleFactor(other.scaleFactor), angle(other.angle), anchorLeft(other.anchorLeft), anchorRight(other.anchorRight),
		anchorTop(other.anchorTop), anchorBottom(other.anchorBottom), retainAnchorAspect(other.retainAnchorAspect),
		hitTest(other.hitTest), clip(other.clip), inheritAlpha(other.inheritAlpha), useDisabledAlpha(other.useDisabledAlpha),
		focusIndex(other.focusIndex), pointInsideCallback(other.pointInsideCallback), debugColor(other.debugColor),
		childUnderCursor(nullptr), childUnderCursorValid(false)
	{
		// A run-time animator drives its parent's value, so each clone must drive the copy.
		for (Animator* animator : other.dynamicAnimators)
		{
			Animator* copy = animator->clone();
			copy->parent = this;
			this->dynamicAnimators << copy;
		}
	}

	// The object owns its run-time animators and deletes them here. If the dataset still has this
	// object focused, the focus is removed so the dataset keeps no pointer to a destroyed object.
	Object::~Object()
	{
		for (Animator* animator : this->dynamicAnimators)
		{
			delete animator;
		}
		this->dynamicAnimators.clear();
		if (this->dataset != nullptr && this->dataset->getFocusedObject() == this)
		{
			this->dataset->removeFocus();
		}
	}

	Object* Object::clone()
	{
		return new Object(*this);
	}

	qstr Object::getClassName() const
	{
		return "Object";
	}

	// True as soon as any run-time or attached animator reports that it is animating.
	bool Object::isAnimated()
	{
		for (Animator* animator : this->dynamicAnimators)
		{
			if (animator->isAnimated())
			{
				return true;
			}
		}
		for (Animator* animator : this->childAnimators)
		{
			if (animator->isAnimated())
			{
				return true;
			}
		}
		return false;
	}

	// The same search as isAnimated, this time for animators that report waiting.
	bool Object::isWaitingAnimation()
	{
		for (Animator* animator : this->dynamicAnimators)
		{
			if (animator->isWaitingAnimation())
			{
				return true;
			}
		}
		for (Animator* animator : this->childAnimators)
		{
			if (animator->isWaitingAnimation())
			{
				return true;
			}
		}
		return false;
	}

	// Appends this object's images to the caller's list instead of replacing it, so one list can
	// gather the images of many objects.
	void Object::getUsedImages(qarray<BaseImage*>& images)
	{
		qarray<BaseImage*> own = this->getUsedImages();
		images.insert(images.end(), own.begin(), own.end());
	}

	// Throws for a null child, a child that still has a parent, or an object that would become its
	// own ancestor. It changes nothing, so callers can run it before any side effect.
	void Object::_checkAttachable(BaseObject* child) const
	{
		if (child == nullptr)
		{
			throw _GenericException("Cannot attach a null object to object '" + this->name + "'",
				"GenericException", "src/objects/Object", __LINE__);
		}
		// A child must be detached from its current parent first.
		if (child->parent != nullptr)
		{
			throw _ObjectHasParentException(child->getName(), this->name);
		}
		// A loop in the tree would make every walk over it (update, draw, hit tests) endless.
		Object* object = dynamic_cast<Object*>(child);
		if (object != nullptr && (object == this || this->isDescendantOf(object)))
		{
			throw _GenericException("Cannot attach object '" + child->getName() + "' to object '" + this->name + "', the object would become its own ancestor",
				"GenericException", "src/objects/Object", __LINE__);
		}
	}

	void Object::addChild(BaseObject* child)
	{
		this->_checkAttachable(child);
		Object* object = dynamic_cast<Object*>(child);
		if (object != nullptr)
		{
			// Where a stable sort would put it: the children are always in order, and a long list
			// must not sort them all again for each new row.
			this->childObjects.insert(std::upper_bound(this->childObjects.begin(), this->childObjects.end(), object,
				&BaseObject::compareZOrder), object);
		}
		else
		{
			Animator* animator = dynamic_cast<Animator*>(child);
			if (animator == nullptr)
			{
				// This throw comes after _checkAttachable and before any list or parent changes,
				// so this refusal also leaves both lists untouched.
				throw _GenericException("Cannot attach object '" + child->getName() + "' to object '" + this->name + "', it is neither an object nor an animator",
					"GenericException", "src/objects/Object", __LINE__);
			}
			this->childAnimators << animator;
		}
		// The parent is set only after the child is in its list, so an AttachedToObject handler
		// sees it fully attached.
		child->parent = this;
		child->notifyEvent(Event::AttachedToObject, nullptr);
	}

	// A child is listed once. Sought from the end: whoever empties a long list takes the last
	// child first, and each removal then costs nothing to find or to close up.
	template <typename T> static void dropListed(qarray<T*>& list, T* child)
	{
		int index = list.lastIndexOf(child);
		if (index >= 0)
		{
			list.removeAt(index);
		}
	}

	// Throws unless the child is attached to this object. The DetachedFromObject event goes out
	// while the child is still listed and parented, and only then is the child taken out.
	void Object::removeChild(BaseObject* child)
	{
		if (child == nullptr)
		{
			throw _ObjectNotChildException("NULL", this->name);
		}
		if (child->parent != this)
		{
			throw _ObjectNotChildException(child->getName(), this->name);
		}
		child->notifyEvent(Event::DetachedFromObject, nullptr);
		Object* object = dynamic_cast<Object*>(child);
		if (object != nullptr)
		{
			dropListed(this->childObjects, object);
		}
		else
		{
			dropListed(this->childAnimators, dynamic_cast<Animator*>(child));
		}
		child->parent = nullptr;
	}

	void Object::registerChild(Object* child)
	{
		// Refused before the subtree enters the dataset, so a refusal leaves nothing registered.
		this->_checkAttachable(child);
		// Without a dataset nothing is registered, and this is a plain addChild.
		if (this->dataset != nullptr)
		{
			this->dataset->registerObjects(child);
		}
		this->addChild(child);
	}

	// difference is the new width minus the current one. Callers run this before storing the new
	// width, because the zero-width test below reads the old one.
	void Object::updateChildrenHorizontal(float difference)
	{
		// Differences below 0.0001 leave the children untouched.
		if (fabs(difference) < 0.0001f)
		{
			return;
		}
		if (this->rect.width <= 0.0f)
		{
			// An object growing from zero width puts its pivot at the middle: growing from 0 to
			// 100 gives center.x 50.
			this->center.x = difference * 0.5f;
		}
		// Walks a copy, since a child's resize sends Resized, and a handler that attaches or
		// detaches children of this object must not disturb the walk.
		qarray<Object*> children = this->childObjects;
		for (Object* child : children)
		{
			float width = child->rect.width;
			float height = child->rect.height;
			// Right-anchored children keep their distance to the right edge, unanchored ones stay
			// centred, children anchored on both sides stretch, and left-only ones stay put.
			// Growing by 40 moves a right-anchored child by 40 and an unanchored one by 20.
			if (!child->anchorLeft && child->anchorRight)
			{
				child->rect.x += difference;
			}
			else if (!child->anchorLeft && !child->anchorRight)
			{
				child->rect.x += difference * 0.5f;
			}
			else if (child->anchorLeft && child->anchorRight)
			{
				child->setWidth(width + difference);
				if (width != 0.0f)
				{
					// The pivot scales with the width: width 50 and center.x 25 growing by 40 give
					// (90 * 25) / 50 = 45, still the middle.
					child->center.x = (width + difference) * child->center.x / width;
					// A child without width has no aspect to keep.
					if (child->retainAnchorAspect)
					{
						// Height grows by the same ratio: height 20, width 50 and a difference of
						// 40 give growth 16 and height 36.
						float growth = height * difference / width;
						child->setHeight(height + growth);
						// With top and bottom both set or both clear, the child grows about its
						// middle. With only bottom set it grows upwards, and top-only children
						// grow downwards.
						if (child->anchorTop == child->anchorBottom)
						{
							child->rect.y -= growth * 0.5f;
						}
						else if (child->anchorBottom)
						{
							child->rect.y -= growth;
						}
						if (height != 0.0f)
						{
							// Zero height leaves center.y as it is.
							child->center.y = child->center.y * (height + growth) / height;
						}
					}
				}
			}
		}
	}

	// Mirrors updateChildrenHorizontal with the axes swapped: top stands for left, bottom for
	// right, and the width is kept in ratio when retainAnchorAspect stretches the height.
	void Object::updateChildrenVertical(float difference)
	{
		if (fabs(difference) < 0.0001f)
		{
			return;
		}
		if (this->rect.height <= 0.0f)
		{
			this->center.y = difference * 0.5f;
		}
		qarray<Object*> children = this->childObjects;
		for (Object* child : children)
		{
			float width = child->rect.width;
			float height = child->rect.height;
			if (!child->anchorTop && child->anchorBottom)
			{
				child->rect.y += difference;
			}
			else if (!child->anchorTop && !child->anchorBottom)
			{
				child->rect.y += difference * 0.5f;
			}
			else if (child->anchorTop && child->anchorBottom)
			{
				child->setHeight(height + difference);
				if (height != 0.0f)
				{
					child->center.y = (height + difference) * child->center.y / height;
					// A child without height has no aspect to keep.
					if (child->retainAnchorAspect)
					{
						float growth = width * difference / height;
						child->setWidth(width + growth);
						if (child->anchorLeft == child->anchorRight)
						{
							child->rect.x -= growth * 0.5f;
						}
						else if (child->anchorRight)
						{
							child->rect.x -= growth;
						}
						if (width != 0.0f)
						{
							child->center.x = child->center.x * (width + growth) / width;
						}
					}
				}
			}
		}
	}

	// Both anchor passes run against the old size before the new rectangle is stored, and Resized
	// fires once afterwards.
	void Object::setRect(const vekta::Rectangle& value)
	{
		this->updateChildrenHorizontal(value.width - this->rect.width);
		this->updateChildrenVertical(value.height - this->rect.height);
		this->rect = value;
		this->notifyEvent(Event::Resized, nullptr);
	}

	void Object::setRect(float x, float y, float width, float height)
	{
		this->setRect(vekta::Rectangle(x, y, width, height));
	}

	void Object::setSize(float width, float height)
	{
		this->updateChildrenHorizontal(width - this->rect.width);
		this->updateChildrenVertical(height - this->rect.height);
		this->rect.width = width;
		this->rect.height = height;
		this->notifyEvent(Event::Resized, nullptr);
	}

	// Only the horizontal pass runs, so vertical anchoring is untouched.
	void Object::setWidth(float value)
	{
		this->updateChildrenHorizontal(value - this->rect.width);
		this->rect.width = value;
		this->notifyEvent(Event::Resized, nullptr);
	}

	void Object::setHeight(float value)
	{
		this->updateChildrenVertical(value - this->rect.height);
		this->rect.height = value;
		this->notifyEvent(Event::Resized, nullptr);
	}

	// A valid child-under-cursor result is dropped on every update, so it is worked out again
	// after the tree may have moved.
	void Object::update(float timeDelta)
	{
		if (this->childUnderCursorValid)
		{
			this->clearChildUnderCursor();
		}
		BaseObject::update(timeDelta);
		// Updated from a copy, so an animator that adds run-time animators during its update
		// doesn't disturb the loop; the new ones are first updated on the next call.
		qarray<Animator*> animators = this->dynamicAnimators;
		for (Animator* animator : animators)
		{
			animator->update(timeDelta);
		}
		this->_removeExpiredDynamicAnimators();
	}

	// Rebuilds the list in its old order, deleting every animator that is disabled or expired.
	void Object::_removeExpiredDynamicAnimators()
	{
		qarray<Animator*> animators = this->dynamicAnimators;
		this->dynamicAnimators.clear();
		for (Animator* animator : animators)
		{
			if (!animator->isEnabled() || animator->isExpired())
			{
				delete animator;
			}
			else
			{
				this->dynamicAnimators << animator;
			}
		}
	}

	// Properties.

	static const char* const hitTestNames[] = { "enabled", "disabled", "disabled_recursive" };

	// Built once: the base descriptions as they are on the first call, followed by this class's
	// entries.
	qarray<PropertyDescription> Object::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = BaseObject::getPropertyDescriptions();
			descriptions << PropertyDescription("rect", PropertyDescription::RECTANGLE);
			descriptions << PropertyDescription("position", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("size", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("x", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("y", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("w", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("h", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("visible", PropertyDescription::BOOL);
			descriptions << PropertyDescription("hit_test", PropertyDescription::ENUM);
			descriptions << PropertyDescription("click_through", PropertyDescription::BOOL);
			descriptions << PropertyDescription("inherit_alpha", PropertyDescription::BOOL);
			descriptions << PropertyDescription("red", PropertyDescription::UCHAR);
			descriptions << PropertyDescription("green", PropertyDescription::UCHAR);
			descriptions << PropertyDescription("blue", PropertyDescription::UCHAR);
			descriptions << PropertyDescription("alpha", PropertyDescription::UCHAR);
			descriptions << PropertyDescription("color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("angle", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("scale", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("scale_x", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("scale_y", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("center", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("center_x", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("center_y", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("anchor_left", PropertyDescription::BOOL);
			descriptions << PropertyDescription("anchor_right", PropertyDescription::BOOL);
			descriptions << PropertyDescription("anchor_top", PropertyDescription::BOOL);
			descriptions << PropertyDescription("anchor_bottom", PropertyDescription::BOOL);
			descriptions << PropertyDescription("retain_anchor_aspect", PropertyDescription::BOOL);
			descriptions << PropertyDescription("clip", PropertyDescription::BOOL);
			descriptions << PropertyDescription("use_disabled_alpha", PropertyDescription::BOOL);
			descriptions << PropertyDescription("focus_index", PropertyDescription::INT);
		}
		return descriptions;
	}

	static qstr boolText(bool value)
	{
		return (value ? "1" : "0");
	}

	qstr Object::getProperty(const qstr& name)
	{
		if (name == "rect")				return tovan::rectToStr(this->rect);
		if (name == "position")			return tovan::vector2ToStr(this->getPosition());
		if (name == "size")				return tovan::vector2ToStr(this->getSize());
		if (name == "x")				return qstr(this->rect.x);
		if (name == "y")				return qstr(this->rect.y);
		if (name == "w")				return qstr(this->rect.width);
		if (name == "h")				return qstr(this->rect.height);
		if (name == "visible")			return boolText(this->visible);
		// hitTestNames is indexed by the HitTest value, so its order must match the enum.
		if (name == "hit_test")			return hitTestNames[this->hitTest];
		// The old flag reads as 1 only for DISABLED_RECURSIVE; DISABLED reads as 0.
		if (name == "click_through")
		{
			qlog::warn(logTag, "'click_through' is deprecated. Use 'hit_test' instead.");
			return boolText(this->hitTest == DISABLED_RECURSIVE);
		}
		if (name == "inherit_alpha")	return boolText(this->inheritAlpha);
		if (name == "red")				return qstr((int)this->color.r);
		if (name == "green")			return qstr((int)this->color.g);
		if (name == "blue")				return qstr((int)this->color.b);
		if (name == "alpha")			return qstr((int)this->color.a);
		if (name == "color")			return this->color.hex();
		if (name == "angle")			return qstr(this->angle);
		if (name == "scale")			return tovan::vector2ToStr(this->scaleFactor);
		if (name == "scale_x")			return qstr(this->scaleFactor.x);
		if (name == "scale_y")			return qstr(this->scaleFactor.y);
		if (name == "center")			return tovan::vector2ToStr(this->center);
		if (name == "center_x")			return qstr(this->center.x);
		if (name == "center_y")			return qstr(this->center.y);
		if (name == "anchor_left")		return boolText(this->anchorLeft);
		if (name == "anchor_right")		return boolText(this->anchorRight);
		if (name == "anchor_top")		return boolText(this->anchorTop);
		if (name == "anchor_bottom")	return boolText(this->anchorBottom);
		if (name == "retain_anchor_aspect")	return boolText(this->retainAnchorAspect);
		if (name == "clip")				return boolText(this->clip);
		if (name == "use_disabled_alpha")	return boolText(this->useDisabledAlpha);
		if (name == "focus_index")		return qstr(this->getFocusIndex());
		return BaseObject::getProperty(name);
	}

	// One value per name in settableProperties; setProperty switches on it.
	enum SettableProperty
	{
		SET_RECT,
		SET_POSITION,
		SET_SIZE,
		SET_X,
		SET_Y,
		SET_W,
		SET_H,
		SET_VISIBLE,
		SET_HIT_TEST,
		SET_CLICK_THROUGH,
		SET_INHERIT_ALPHA,
		SET_RED,
		SET_GREEN,
		SET_BLUE,
		SET_ALPHA,
		SET_COLOR,
		SET_ANGLE,
		SET_SCALE,
		SET_SCALE_X,
		SET_SCALE_Y,
		SET_CENTER,
		SET_CENTER_X,
		SET_CENTER_Y,
		SET_ANCHOR_LEFT,
		SET_ANCHOR_RIGHT,
		SET_ANCHOR_TOP,
		SET_ANCHOR_BOTTOM,
		SET_RETAIN_ANCHOR_ASPECT,
		SET_CLIP,
		SET_USE_DISABLED_ALPHA,
		SET_FOCUS_INDEX,
		SET_ANCHORS,
	};

	// Every object's attributes pass through here while a dataset loads: one lookup instead
	// of a comparison per name (unknown names, such as "type", went through all of them).
	static const std::unordered_map<std::string_view, SettableProperty>& settableProperties()
	{
		// The keys view string literals, which live as long as the program, so the static table
		// never holds a dangling view. The table is built once, on first use.
		static const std::unordered_map<std::string_view, SettableProperty> table =
		{
			{ "rect", SET_RECT },
			{ "position", SET_POSITION },
			{ "size", SET_SIZE },
			{ "x", SET_X },
			{ "y", SET_Y },
			{ "w", SET_W },
			{ "h", SET_H },
			{ "visible", SET_VISIBLE },
			{ "hit_test", SET_HIT_TEST },
			{ "click_through", SET_CLICK_THROUGH },
			{ "inherit_alpha", SET_INHERIT_ALPHA },
			{ "red", SET_RED },
			{ "green", SET_GREEN },
			{ "blue", SET_BLUE },
			{ "alpha", SET_ALPHA },
			{ "color", SET_COLOR },
			{ "angle", SET_ANGLE },
			{ "scale", SET_SCALE },
			{ "scale_x", SET_SCALE_X },
			{ "scale_y", SET_SCALE_Y },
			{ "center", SET_CENTER },
			{ "center_x", SET_CENTER_X },
			{ "center_y", SET_CENTER_Y },
			{ "anchor_left", SET_ANCHOR_LEFT },
			{ "anchor_right", SET_ANCHOR_RIGHT },
			{ "anchor_top", SET_ANCHOR_TOP },
			{ "anchor_bottom", SET_ANCHOR_BOTTOM },
			{ "retain_anchor_aspect", SET_RETAIN_ANCHOR_ASPECT },
			{ "clip", SET_CLIP },
			{ "use_disabled_alpha", SET_USE_DISABLED_ALPHA },
			{ "focus_index", SET_FOCUS_INDEX },
			{ "anchors", SET_ANCHORS },
		};
		return table;
	}

	bool Object::setProperty(const qstr& name, const qstr& value)
	{
		const std::unordered_map<std::string_view, SettableProperty>& table = settableProperties();
		// The view covers the name's bytes for this lookup only; the table keeps no reference to
		// it.
		auto entry = table.find(std::string_view(name.data(), name.size()));
		if (entry == table.end())
		{
			// Names the table lacks go to the base class, which decides whether they are known.
			return BaseObject::setProperty(name, value);
		}
		switch (entry->second)
		{
		case SET_RECT:			this->setRect(tovan::strToRect(value));				break;
		case SET_POSITION:		this->setPosition(tovan::strToVector2(value));		break;
		case SET_SIZE:			this->setSize(tovan::strToVector2(value));			break;
		// x and y are written directly, so moving an object changes no child layout and sends no
		// Resized, unlike w and h.
		case SET_X:				this->rect.x = value.toFloat();						break;
		case SET_Y:				this->rect.y = value.toFloat();						break;
		case SET_W:				this->setWidth(value.toFloat());					break;
		case SET_H:				this->setHeight(value.toFloat());					break;
		case SET_VISIBLE:		this->visible = value.toBool();						break;
		case SET_HIT_TEST:
			// Only the exact lower-case names match, and the matching index becomes the HitTest
			// value.
			for (int i = 0; i < 3; ++i)
			{
				if (value == hitTestNames[i])
				{
					this->hitTest = (HitTest)i;
					return true;
				}
			}
			// An unknown mode warns, returns false and leaves hitTest unchanged.
			qlog::warn(logTag, "'hit_test=' does not support value '" + value + "'.");
			return false;
		case SET_CLICK_THROUGH:
			if (value.toBool())
			{
				qlog::warn(logTag, "'click_through=\"1\"' is deprecated. Use 'hit_test=\"disabled_recursive\"' instead.");
				this->hitTest = DISABLED_RECURSIVE;
			}
			else
			{
				qlog::warn(logTag, "'click_through=\"0\"' is deprecated. Use 'hit_test=\"enabled\"' instead.");
				this->hitTest = ENABLED;
			}
			break;
		case SET_INHERIT_ALPHA:	this->inheritAlpha = value.toBool();				break;
		// Channels keep the low 8 bits of the number: 256 wraps to 0, -1 to 255.
		case SET_RED:			this->color.r = (unsigned char)value.toInt();		break;
		case SET_GREEN:			this->color.g = (unsigned char)value.toInt();		break;
		case SET_BLUE:			this->color.b = (unsigned char)value.toInt();		break;
		case SET_ALPHA:			this->color.a = (unsigned char)value.toInt();		break;
		case SET_COLOR:			this->color.set(value);								break;
		case SET_ANGLE:			this->angle = value.toFloat();						break;
		case SET_SCALE:			this->scaleFactor = tovan::strToVector2(value);		break;
		case SET_SCALE_X:		this->scaleFactor.x = value.toFloat();				break;
		case SET_SCALE_Y:		this->scaleFactor.y = value.toFloat();				break;
		case SET_CENTER:		this->center = tovan::strToVector2(value);			break;
		case SET_CENTER_X:		this->center.x = value.toFloat();					break;
		case SET_CENTER_Y:		this->center.y = value.toFloat();					break;
		case SET_ANCHOR_LEFT:	this->anchorLeft = value.toBool();					break;
		case SET_ANCHOR_RIGHT:	this->anchorRight = value.toBool();					break;
		case SET_ANCHOR_TOP:	this->anchorTop = value.toBool();					break;
		case SET_ANCHOR_BOTTOM:	this->anchorBottom = value.toBool();				break;
		case SET_RETAIN_ANCHOR_ASPECT:	this->retainAnchorAspect = value.toBool();	break;
		case SET_CLIP:			this->clip = value.toBool();						break;
		case SET_USE_DISABLED_ALPHA:	this->useDisabledAlpha = value.toBool();	break;
		case SET_FOCUS_INDEX:	this->focusIndex = value.toInt();					break;
		case SET_ANCHORS:
		{
			// Spaces and tabs are stripped and the text lower-cased before splitting on commas.
			// For example, "Left, Bottom" sets left and bottom and clears right and top.
			qarray<qstr> words = value.replaced(" ", "").replaced("\t", "").lowered().split(",", -1, true);
			static const char* const sides[] = { "left", "right", "top", "bottom" };
			bool* anchors[] = { &this->anchorLeft, &this->anchorRight, &this->anchorTop, &this->anchorBottom };
			// Each side is set by whether it is present, and every copy of it is removed, so a
			// repeated side isn't counted as unknown.
			for (int i = 0; i < 4; ++i)
			{
				*anchors[i] = words.contains(sides[i]);
				words.removeAll(sides[i]);
			}
			// Leftover words warn and return false, but the four anchors were already assigned
			// above.
			if (words.size() > 0)
			{
				qlog::warn(logTag, "'anchors=' does not support values '" + words.joined(",") + "'.");
				return false;
			}
			break;
		}
		}
		return true;
	}
}
