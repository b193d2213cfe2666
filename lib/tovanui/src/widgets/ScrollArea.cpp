/*
 * Implements the scrolled content of a Container: a child that moves itself, its scroll offset
 * being its negated position, clamped to the range where it still covers the parent. It registers
 * itself with a Container parent on attach and unregisters on detach or destruction. With
 * allow_drag set, a press turns into a drag once the cursor passes a threshold, and the children
 * then get a cancel. After release the movement glides on, slowed at a constant rate given by
 * inertia. Wheel input and each restart of the glide are passed to the container's scroll bars.
 */
#include "tovanui/ScrollArea.h"

#include <math.h>

#include <quarn/qmath.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "tovanui/Container.h"
#include "tovanui/Event.h"
#include "tovanui/ScrollBarH.h"
#include "tovanui/ScrollBarV.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// The starting drag_max_speed for areas created afterwards; 0 means no cap, since _updateDrag
	// caps only above 0.
	float ScrollArea::defaultDragMaxSpeed = 0.0f;

	ScrollArea::ScrollArea(const qstr& name) :
		WithButton(name), allowDrag(false), inertia(2000.0f), dragThreshold(16.0f),
		dragMaxSpeed(defaultDragMaxSpeed), swapScrollWheels(false), dragging(false), mouseDownInProgress(false)
	{
		this->clip = true;
		this->debugColor = tovan::Color(255, 255, 0, 32);
	}

	// Settings are copied, but the drag state starts fresh.
	ScrollArea::ScrollArea(const ScrollArea& other) :
		WithButton(other), allowDrag(other.allowDrag), inertia(other.inertia),
		dragThreshold(other.dragThreshold), dragMaxSpeed(other.dragMaxSpeed), swapScrollWheels(other.swapScrollWheels),
		dragging(false), mouseDownInProgress(false)
	{
	}

	ScrollArea::~ScrollArea()
	{
		Container* container = this->_getContainer();
		// The container's link is cleared only if it still points here, so a different area
		// registered later is left alone.
		if (container != nullptr && container->getScrollArea() == this)
		{
			container->setScrollArea(nullptr);
		}
	}

	Object* ScrollArea::createInstance(const qstr& name)
	{
		return new ScrollArea(name);
	}

	ScrollArea* ScrollArea::clone()
	{
		return new ScrollArea(*this);
	}

	qstr ScrollArea::getClassName() const
	{
		return "ScrollArea";
	}

	Container* ScrollArea::_getContainer() const
	{
		return dynamic_cast<Container*>(this->parent);
	}

	void ScrollArea::notifyEvent(const qstr& type, EventArgs* args)
	{
		Object::notifyEvent(type, args);
		if (type == Event::AttachedToObject)
		{
			Container* container = this->_getContainer();
			if (container != nullptr)
			{
				container->setScrollArea(this);
			}
		}
		else if (type == Event::DetachedFromObject)
		{
			Container* container = this->_getContainer();
			if (container != nullptr && container->getScrollArea() == this)
			{
				container->setScrollArea(nullptr);
			}
		}
		else if (type == Event::Resized)
		{
			// Applying the same offset again clamps it to the new size.
			this->setScrollOffset(this->getScrollOffset());
		}
	}

	qarray<PropertyDescription> ScrollArea::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Object::getPropertyDescriptions();
			descriptions << PropertyDescription("allow_drag", PropertyDescription::BOOL);
			descriptions << PropertyDescription("inertia", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("drag_threshold", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("drag_max_speed", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("swap_scroll_wheels", PropertyDescription::BOOL);
		}
		return descriptions;
	}

	qstr ScrollArea::getProperty(const qstr& name)
	{
		if (name == "allow_drag")			return (this->allowDrag ? "1" : "0");
		if (name == "inertia")				return qsprintf("%f", this->inertia);
		if (name == "drag_threshold")		return qsprintf("%f", this->dragThreshold);
		if (name == "drag_max_speed")		return qsprintf("%f", this->dragMaxSpeed);
		if (name == "swap_scroll_wheels")	return (this->swapScrollWheels ? "1" : "0");
		// Reading falls back to ButtonBase and then to Object, where an empty answer means the
		// name is not handled.
		qstr result = ButtonBase::getProperty(name);
		if (result == "")
		{
			result = Object::getProperty(name);
		}
		return result;
	}

	bool ScrollArea::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "allow_drag")			this->allowDrag = value.toBool();
		else if (name == "inertia")			this->inertia = value.toFloat();
		else if (name == "drag_threshold")	this->dragThreshold = value.toFloat();
		else if (name == "drag_max_speed")	this->dragMaxSpeed = value.toFloat();
		else if (name == "swap_scroll_wheels")	this->swapScrollWheels = value.toBool();
		else return Object::setProperty(name, value);
		return true;
	}

	// The offset.

	vekta::Vector2 ScrollArea::getScrollOffset() const
	{
		return vekta::Vector2(-this->rect.x, -this->rect.y);
	}

	void ScrollArea::setScrollOffset(float x, float y)
	{
		float px = -x;
		float py = -y;
		if (this->parent != nullptr)
		{
			// Example: parent height 200 and content 500 give lowY -300, so offset y stays in
			// 0..300 and 350 becomes 300. Content smaller than the parent pins the offset to 0,
			// and without a parent nothing is clamped.
			float lowX = fminf(this->parent->getWidth() - this->rect.width, 0.0f);
			float lowY = fminf(this->parent->getHeight() - this->rect.height, 0.0f);
			px = fminf(fmaxf(px, lowX), 0.0f);
			py = fminf(fmaxf(py, lowY), 0.0f);
		}
		this->rect.x = px;
		this->rect.y = py;
	}

	void ScrollArea::setContentHeight(float value)
	{
		// As setHeight does for an object without height: the centre follows the new one.
		if (this->rect.height <= 0.0f && fabs(value - this->rect.height) >= 0.0001f)
		{
			this->center.y = (value - this->rect.height) * 0.5f;
		}
		this->rect.height = value;
		// The Resized event makes notifyEvent clamp the offset to the new height.
		this->notifyEvent(Event::Resized, nullptr);
	}

	void ScrollArea::snapScrollOffset()
	{
		vekta::Vector2 offset = this->getScrollOffset();
		// Rounds both axes to whole units, then clamps as setScrollOffset does.
		this->setScrollOffset((float)quarn::qround(offset.x), (float)quarn::qround(offset.y));
	}

	bool ScrollArea::isScrolling() const
	{
		// Counts as scrolling only while gliding, that is, while speed is left after release and
		// no press is held.
		return (!this->pushed && (this->dragSpeed.x != 0.0f || this->dragSpeed.y != 0.0f));
	}

	bool ScrollArea::_canDrag() const
	{
		Container* container = this->_getContainer();
		// Only content larger than its container on some axis can be dragged.
		return (container != nullptr &&
			(this->rect.width > container->getWidth() || this->rect.height > container->getHeight()));
	}

	void ScrollArea::_adjustDragSpeed()
	{
		// The glide is measured from lastScrollOffset, so each move of the offset by a drag
		// restarts the glide here with the timers at zero.
		this->lastScrollOffset = this->getScrollOffset();
		this->dragTimer = vekta::Vector2();
		Container* container = this->_getContainer();
		if (container != nullptr)
		{
			if (container->getScrollBarH() != nullptr)
			{
				container->getScrollBarH()->_adjustDragSpeed();
			}
			if (container->getScrollBarV() != nullptr)
			{
				container->getScrollBarV()->_adjustDragSpeed();
			}
		}
	}

	// Hover and presses.

	Object* ScrollArea::_findHoverObject()
	{
		// During a drag the area keeps the hover while the cursor is inside it.
		if (this->dragging)
		{
			return (this->isCursorInside() ? this : nullptr);
		}
		Object* answer = ButtonBase::_findHoverObject();
		// Outside a press in progress the usual answer stands. During a press, the press goes to
		// this area unless the hit object is itself a draggable area, or sits directly under a
		// nearer draggable one.
		if (!this->mouseDownInProgress || answer == this)
		{
			return answer;
		}
		if (answer == nullptr)
		{
			return nullptr;
		}
		// A scrollable area inside takes the press itself.
		ScrollArea* inner = dynamic_cast<ScrollArea*>(answer);
		if (inner != nullptr && inner->_canDrag())
		{
			return answer;
		}
		// Walks upward from the hit object; reaching this area first claims the press for it.
		for (Object* object = answer->getParent(); object != nullptr; object = object->getParent())
		{
			if (object == this)
			{
				return (this->isCursorInside() ? this : nullptr);
			}
			ScrollArea* nearer = dynamic_cast<ScrollArea*>(object);
			if (nearer != nullptr && nearer->_canDrag() && nearer->getChildUnderCursor() == answer)
			{
				return answer;
			}
		}
		return answer;
	}

	bool ScrollArea::_acceptsPress() const
	{
		// Only an area with dragging allowed that is visible, not transparent, enabled and inside
		// an enabled parent takes part in presses.
		return (this->allowDrag && this->hitTest != DISABLED_RECURSIVE && this->visible && this->color.a > 0 &&
			this->enabled && (this->parent == nullptr || this->parent->isDerivedEnabled()));
	}

	bool ScrollArea::dispatchMouseDown(tovan::Key keyCode)
	{
		// With mouseDownInProgress set, the hover search run by ButtonBase::onMouseDown can claim
		// the press for this area; Object::dispatchMouseDown still runs afterwards in every case.
		if (this->_acceptsPress())
		{
			this->mouseDownInProgress = true;
			bool taken = ButtonBase::onMouseDown(keyCode);
			this->mouseDownInProgress = false;
			if (taken)
			{
				// The press position is the point the drag threshold and the drag travel are
				// measured from.
				this->clickPosition = getCursorPosition();
			}
		}
		return Object::dispatchMouseDown(keyCode);
	}

	bool ScrollArea::dispatchMouseUp(tovan::Key keyCode)
	{
		if (this->_acceptsPress())
		{
			// Release ends any drag and restarts the glide from the current offset with the speed
			// the drag left.
			this->dragging = false;
			this->_adjustDragSpeed();
			if (ButtonBase::onMouseUp(keyCode))
			{
				return true;
			}
		}
		return Object::dispatchMouseUp(keyCode);
	}

	void ScrollArea::onMouseCancel(tovan::Key keyCode)
	{
		ButtonBase::onMouseCancel(keyCode);
	}

	bool ScrollArea::onMouseMove()
	{
		if (this->allowDrag)
		{
			this->_updateHover();
		}
		return false;
	}

	bool ScrollArea::onButtonDown(int buttonCode)
	{
		return ButtonBase::onButtonDown(buttonCode);
	}

	bool ScrollArea::onButtonUp(int buttonCode)
	{
		return ButtonBase::onButtonUp(buttonCode);
	}

	bool ScrollArea::onMouseScroll(float x, float y)
	{
		Container* container = this->_getContainer();
		if (container == nullptr || !container->isPointInside(getCursorPosition()))
		{
			return false;
		}
		// With swap_scroll_wheels the two wheel axes trade places; each bar gets both values and
		// computes its own move.
		float a = (this->swapScrollWheels ? y : x);
		float b = (this->swapScrollWheels ? x : y);
		ScrollBarV* vertical = container->getScrollBarV();
		ScrollBarH* horizontal = container->getScrollBarH();
		if (vertical != nullptr)
		{
			vertical->addScrollValue(vertical->_calcScrollMove(a, b));
		}
		if (horizontal != nullptr)
		{
			horizontal->addScrollValue(horizontal->_calcScrollMove(a, b));
		}
		// Returns true when any bar exists, even if it did not move.
		return (vertical != nullptr || horizontal != nullptr);
	}

	// The frame.

	void ScrollArea::update(float timeDelta)
	{
		Object::update(timeDelta);
		// Drag handling comes first, so a drag that starts this frame skips the glide below.
		if (this->allowDrag && this->parent != nullptr)
		{
			this->_updateDrag(timeDelta);
		}
		if (this->dragging)
		{
			// While dragging, the offset follows the cursor and no glide time passes.
			this->dragTimer = vekta::Vector2();
			return;
		}
		if (this->inertia <= 0.0f && !this->pushed)
		{
			// Without inertia nothing glides; a speed left over would count as scrolling forever.
			this->dragSpeed = vekta::Vector2();
		}
		if (this->inertia <= 0.0f || this->pushed || (this->dragSpeed.x == 0.0f && this->dragSpeed.y == 0.0f))
		{
			this->dragTimer = vekta::Vector2();
			return;
		}
		this->_updateGlide(timeDelta);
	}

	void ScrollArea::_updateDrag(float timeDelta)
	{
		vekta::Vector2 speedBefore = this->dragSpeed;
		this->_updateHover();
		vekta::Vector2 cursor = getCursorPosition();
		if (this->pushed)
		{
			bool resting = (this->dragSpeed.x == 0.0f && this->dragSpeed.y == 0.0f);
			// Within the threshold on both axes and at rest, the press is still a click: with
			// threshold 16, moving 10 and 5 stays a click, while 20 on one axis starts a drag. A
			// press during a glide skips the threshold and drags at once if the content can move.
			// An ongoing drag also passes here, so its speed is zeroed and recomputed below.
			if (this->dragging || (resting && fabsf(cursor.x - this->clickPosition.x) < this->dragThreshold &&
				fabsf(cursor.y - this->clickPosition.y) < this->dragThreshold))
			{
				this->dragSpeed = vekta::Vector2();
				this->snapScrollOffset();
			}
			else if (this->_canDrag())
			{
				this->dragging = true;
				this->clickScrollOffset = this->getScrollOffset();
				this->lastPosition = cursor;
				// From here on the release belongs to the drag, not to whatever was pressed inside.
				for (Object* child : qarray<Object*>(this->childObjects))
				{
					child->dispatchMouseCancel(0);
				}
			}
			else
			{
				this->dragSpeed = vekta::Vector2();
				this->snapScrollOffset();
			}
		}
		if (!this->dragging)
		{
			return;
		}
		if (tovan::window != nullptr && tovan::window->getInputMode() == tovan::Window::TOUCH && this->lastPosition != cursor)
		{
			// Touch input follows half the way each frame: last position 100 and cursor 140 give
			// 120.
			cursor = this->lastPosition + (cursor - this->lastPosition) * 0.5f;
		}
		// A scale of zero would send the offset to infinity: that axis stays where the drag began.
		vekta::Vector2 scale = this->getDerivedScale();
		// The offset moves against the cursor, in local units: moving the cursor up 30 at scale 2
		// adds 15 to the offset.
		vekta::Vector2 travel = this->clickPosition - cursor;
		vekta::Vector2 offset = this->clickScrollOffset;
		if (fabsf(scale.x) > 1e-6f)
		{
			offset.x += travel.x / scale.x;
		}
		if (fabsf(scale.y) > 1e-6f)
		{
			offset.y += travel.y / scale.y;
		}
		this->setScrollOffset(offset);
		// An unfocused window passes a step of 0: the speed of the last real step stays.
		this->dragSpeed = (timeDelta > 0.0f ? (cursor - this->lastPosition) / timeDelta : speedBefore);
		float speed = sqrtf(this->dragSpeed.x * this->dragSpeed.x + this->dragSpeed.y * this->dragSpeed.y);
		// Speed is capped only with a positive maximum: 750 against a cap of 500 is scaled by 2/3,
		// keeping its direction.
		if (this->dragMaxSpeed > 0.0f && speed > 0.0f && speed > this->dragMaxSpeed)
		{
			this->dragSpeed *= this->dragMaxSpeed / speed;
		}
		this->lastPosition = cursor;
		// Restarts the glide origin at the new offset, so a release glides on from here.
		this->_adjustDragSpeed();
	}

	void ScrollArea::_updateGlide(float timeDelta)
	{
		float* speeds[2] = { &this->dragSpeed.x, &this->dragSpeed.y };
		float* timers[2] = { &this->dragTimer.x, &this->dragTimer.y };
		float* origins[2] = { &this->lastScrollOffset.x, &this->lastScrollOffset.y };
		float distance[2] = { 0.0f, 0.0f };
		for (int axis = 0; axis < 2; ++axis)
		{
			float v = *speeds[axis];
			if (v == 0.0f)
			{
				continue;
			}
			float t = *timers[axis] + timeDelta;
			*timers[axis] = t;
			float s = (v > 0.0f ? 1.0f : -1.0f);
			// The glide slows at a constant rate given by inertia: speed 1000 with inertia 2000
			// stops after 0.5 s, and at 0.25 s it has gone 250 - 62.5 = 187.5.
			float stop = fabsf(v) / this->inertia;
			// Before the stop time, the distance follows v t - s a t squared / 2. After it, the
			// full distance, v squared over twice inertia (250 here), goes into the origin and
			// speed and timer reset, so this frame lands on the end point.
			if (stop > t)
			{
				distance[axis] = t * v - s * this->inertia * t * t * 0.5f;
			}
			else
			{
				*origins[axis] -= s * stop * stop * 0.5f * this->inertia;
				*speeds[axis] = 0.0f;
				*timers[axis] = 0.0f;
			}
		}
		vekta::Vector2 before = this->getScrollOffset();
		// The new offset is the origin minus the distance travelled, then clamped and rounded.
		this->setScrollOffset(this->lastScrollOffset - vekta::Vector2(distance[0], distance[1]));
		this->snapScrollOffset();
		vekta::Vector2 after = this->getScrollOffset();
		const float beforeAxes[2] = { before.x, before.y };
		const float afterAxes[2] = { after.x, after.y };
		for (int axis = 0; axis < 2; ++axis)
		{
			// At a limit, or a step too small to show: that axis's glide is over.
			if (beforeAxes[axis] == afterAxes[axis])
			{
				*origins[axis] = beforeAxes[axis];
				*speeds[axis] = 0.0f;
				*timers[axis] = 0.0f;
			}
		}
	}
}
