#pragma once
// The movable content plane of a container: a child larger than its container whose position
// is the negated scroll offset. It can be dragged with the pointer (after a threshold, with a
// speed limit and an inertial glide at constant deceleration), forwards the mouse wheel to
// the container's scroll bars, and cancels the press of its children once a drag starts.

#include <vekta/Vector2.h>

#include "tovanui/Object.h"
#include "tovanui/WithButton.h"

namespace tovanui
{
	class Container;

	class ScrollArea : public WithButton<Object>
	{
	public:
		// Clipping on; the drag max speed from the library-wide default.
		ScrollArea(const qstr& name);
		// Copies the object part, the button flags and the five settings; no drag state.
		ScrollArea(const ScrollArea& other);
		~ScrollArea() override;

		static Object* createInstance(const qstr& name);

		ScrollArea* clone() override;
		qstr getClassName() const override;
		// Joins and leaves a container; re-clamps the offset on "Resized".
		void notifyEvent(const qstr& type, EventArgs* args) override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "allow_drag", "inertia", "drag_threshold", "drag_max_speed", "swap_scroll_wheels".
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// Drag and glide, one frame.
		void update(float timeDelta) override;

		// The press is evaluated by the area (it may become pushed) and then dispatched as usual.
		bool dispatchMouseDown(tovan::Key keyCode) override;
		// Ends a drag and bends the glide onto the bars' grid before the usual dispatch.
		bool dispatchMouseUp(tovan::Key keyCode) override;
		void onMouseCancel(tovan::Key keyCode) override;
		bool onMouseMove() override;
		// The wheel scrolls through the container's bars; false when it has none.
		bool onMouseScroll(float x, float y) override;
		bool onButtonDown(int buttonCode) override;
		bool onButtonUp(int buttonCode) override;
		// While dragging the area itself; during its own press, a press on a descendant counts
		// for the area unless a nearer scrollable area lies between.
		Object* _findHoverObject() override;

		vekta::Vector2 getScrollOffset() const;
		// Positions at the negated offset, clamped so that the far edge never passes the
		// parent's; unclamped without a parent.
		void setScrollOffset(float x, float y);
		void setScrollOffset(const vekta::Vector2& value) { this->setScrollOffset(value.x, value.y); }
		// The offset rounded to whole pixels.
		void snapScrollOffset();
		// A new height for the content of the container that fills the area and places every
		// child itself: unlike setHeight, no child is anchored, so that a long list does not
		// visit all its rows at each change.
		void setContentHeight(float value);
		// Gliding: not pushed and some glide speed left.
		bool isScrolling() const;
		bool isDragging() const { return this->dragging; }
		// The parent is a container and the area is wider or higher than it.
		bool _canDrag() const;
		// Restarts the glide from the current offset and lets the container's bars bend it
		// onto their grid.
		void _adjustDragSpeed();

		bool isAllowDrag() const { return this->allowDrag; }
		void setAllowDrag(bool value) { this->allowDrag = value; }
		float getInertia() const { return this->inertia; }
		void setInertia(float value) { this->inertia = value; }
		float getDragThreshold() const { return this->dragThreshold; }
		void setDragThreshold(float value) { this->dragThreshold = value; }
		float getDragMaxSpeed() const { return this->dragMaxSpeed; }
		void setDragMaxSpeed(float value) { this->dragMaxSpeed = value; }
		bool isSwapScrollWheels() const { return this->swapScrollWheels; }
		void setSwapScrollWheels(bool value) { this->swapScrollWheels = value; }

		// The glide state the scroll bars steer: speed in pointer direction (pixels per
		// second), time since each axis's glide began, and the offset it is measured from.
		vekta::Vector2 getDragSpeed() const { return this->dragSpeed; }
		void setDragSpeed(const vekta::Vector2& value) { this->dragSpeed = value; }
		vekta::Vector2 getDragTimer() const { return this->dragTimer; }
		void setDragTimer(const vekta::Vector2& value) { this->dragTimer = value; }
		vekta::Vector2 getLastScrollOffset() const { return this->lastScrollOffset; }
		void setLastScrollOffset(const vekta::Vector2& value) { this->lastScrollOffset = value; }

		// The drag max speed new areas start with; 0: unbounded.
		static float defaultDragMaxSpeed;

	protected:
		bool allowDrag;
		float inertia;
		float dragThreshold;
		float dragMaxSpeed;
		bool swapScrollWheels;
		bool dragging;
		vekta::Vector2 clickPosition;
		vekta::Vector2 lastPosition;
		vekta::Vector2 clickScrollOffset;
		vekta::Vector2 lastScrollOffset;
		vekta::Vector2 dragSpeed;
		vekta::Vector2 dragTimer;
		bool mouseDownInProgress;

		// Whether the area takes part in presses and releases at all.
		bool _acceptsPress() const;
		// One frame of the pointer drag.
		void _updateDrag(float timeDelta);
		// One frame of the inertial glide.
		void _updateGlide(float timeDelta);
		// The parent as a container; null when it is none.
		Container* _getContainer() const;
	};
}
