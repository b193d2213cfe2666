#pragma once
// A group of objects the player drags with the pointer. A fresh press on one of its visible,
// hit-testable children starts a drag, and the container follows the pointer until the
// release (or a scene lock, a pause, or "draggable" turned off). The events "BeginDrag",
// "UpdatePosition" and "EndDrag" let scripts watch or steer it: with an "UpdatePosition"
// handler the container stays put and the script moves it, reading "new_x" and "new_y".
//
// The pointer is polled once per update, so a press is seen as the edge between two updates.

#include <quarn/qstr.h>
#include <tovanui/Container.h>
#include <vekta/Vector2.h>

class DraggableContainer : public tovanui::Container
{
public:
	explicit DraggableContainer(const qstr& name);
	// Copies the container and "draggable"; the copy is not dragging.
	DraggableContainer(const DraggableContainer& other);

	static tovanui::Object* createInstance(const qstr& name);

	DraggableContainer* clone() override;
	qstr getClassName() const override;
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;
	void update(float timeDelta) override;
	// On a visible, hit-testable child only; the container's own rectangle does not count.
	bool isPointInside(const vekta::Vector2& point) override;

	// Ends a running drag with "EndDrag"; nothing otherwise.
	void endDrag();

	bool isDraggable() const { return this->draggable; }
	void setDraggable(bool value);
	bool isDragging() const { return this->dragging; }

protected:
	bool draggable = true;
	bool dragging = false;
	// The pointer state the previous update saw.
	bool pointerWasDown = false;
	// Pointer minus position at the start of the drag, in the parent's space.
	vekta::Vector2 dragOffset;
	float newX = 0.0f;
	float newY = 0.0f;

	// The GUI cursor in the parent's space.
	vekta::Vector2 cursorInParent();
	bool isPointerDown() const;
	// The press starts a drag when it lands on the container and nothing above it.
	bool isPressOnContainer(const vekta::Vector2& cursor);
};
