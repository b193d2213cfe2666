/*
 * Lets the pointer drag a container by polling the primary pointer once per update. update
 * compares the current pointer state with the one stored by the previous update. A fresh press on
 * the container starts a drag and records the offset between cursor and position. Each later
 * update moves the container, or passes new_x and new_y to an "UpdatePosition" handler, until the
 * pointer is seen up. setDraggable(false) ends a drag at once. The fields draggable, dragging,
 * pointerWasDown and dragOffset carry the state between updates.
 */
#include "objects/DraggableContainer.h"

#include <quarn/qstr.h>
#include <tovanui/tovanuiMain.h>

#include "Session.h"
#include "ui/UI.h"

DraggableContainer::DraggableContainer(const qstr& name) : tovanui::Container(name)
{
}

DraggableContainer::DraggableContainer(const DraggableContainer& other) : tovanui::Container(other), draggable(other.draggable)
{
}

tovanui::Object* DraggableContainer::createInstance(const qstr& name)
{
	return new DraggableContainer(name);
}

DraggableContainer* DraggableContainer::clone()
{
	return new DraggableContainer(*this);
}

qstr DraggableContainer::getClassName() const
{
	return "kelm.DraggableContainer";
}

qarray<tovanui::PropertyDescription> DraggableContainer::getPropertyDescriptions() const
{
	qarray<tovanui::PropertyDescription> result = tovanui::Container::getPropertyDescriptions();
	result.push_back(tovanui::PropertyDescription("draggable", tovanui::PropertyDescription::BOOL));
	result.push_back(tovanui::PropertyDescription("new_x", tovanui::PropertyDescription::FLOAT));
	result.push_back(tovanui::PropertyDescription("new_y", tovanui::PropertyDescription::FLOAT));
	return result;
}

qstr DraggableContainer::getProperty(const qstr& name)
{
	if (name == "draggable")
	{
		return (this->draggable ? "1" : "0");
	}
	if (name == "new_x")
	{
		return qsprintf("%f", this->newX);
	}
	if (name == "new_y")
	{
		return qsprintf("%f", this->newY);
	}
	return tovanui::Container::getProperty(name);
}

bool DraggableContainer::setProperty(const qstr& name, const qstr& value)
{
	if (name == "draggable")
	{
		this->setDraggable(value.toBool());
		return true;
	}
	// Only "draggable" is handled here; "new_x" and "new_y" are outputs, and setting them falls
	// through to the container.
	return tovanui::Container::setProperty(name, value);
}

void DraggableContainer::setDraggable(bool value)
{
	this->draggable = value;
	// Turning dragging off mid-drag fires "EndDrag" straight away instead of waiting for the
	// release.
	if (!value)
	{
		this->endDrag();
	}
}

void DraggableContainer::endDrag()
{
	if (this->dragging)
	{
		this->dragging = false;
		this->triggerEvent("EndDrag", nullptr);
	}
}

bool DraggableContainer::isPointInside(const vekta::Vector2& point)
{
	for (tovanui::Object* child : this->childObjects)
	{
		// A child that is hidden, fully transparent or not ENABLED for hit tests is skipped; a
		// container without such children is never hit.
		if (child->isVisible() && child->getAlpha() != 0 && child->getHitTest() == tovanui::Object::ENABLED && child->isPointInside(point))
		{
			return true;
		}
	}
	return false;
}

vekta::Vector2 DraggableContainer::cursorInParent()
{
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	// Without a parent the raw cursor is used, which keeps cursor and position in the same space.
	return (this->parent != nullptr ? this->parent->transformToLocalSpace(cursor) : cursor);
}

bool DraggableContainer::isPointerDown() const
{
	// A scene lock or a pause reads as the pointer being up, so a running drag ends on the next
	// update.
	return UI::instance != nullptr && UI::instance->primaryPointerDown && !Session::isSceneLocked() && !Session::isPaused();
}

bool DraggableContainer::isPressOnContainer(const vekta::Vector2& cursor)
{
	if (!this->isPointInside(cursor))
	{
		return false;
	}
	tovanui::Object* root = (UI::instance != nullptr ? UI::instance->getRootObject() : nullptr);
	if (root == nullptr)
	{
		return false;
	}
	// Even a point inside a child loses if another object lies above it; the object under the
	// cursor must be the container or one of its descendants.
	tovanui::Object* under = root->getChildUnderCursor();
	return under != nullptr && (under == this || under->isDescendantOf(this));
}

void DraggableContainer::update(float timeDelta)
{
	bool down = this->isPointerDown();
	if (!down)
	{
		// "EndDrag" fires only on the release edge, that is, when the previous update saw the
		// pointer down.
		if (this->pointerWasDown)
		{
			this->endDrag();
		}
	}
	else if (!this->pointerWasDown && this->draggable && this->isPressOnContainer(tovanui::getCursorPosition()))
	{
		// Only a press that is new this update starts a drag; holding the pointer and sliding onto
		// the container does not.
		this->dragging = true;
		this->triggerEvent("BeginDrag", nullptr);
		// For cursor (120,80) and position (100,50), the offset is (20,30). A later cursor at
		// (150,90) then gives a target of (130,60).
		this->dragOffset = this->cursorInParent() - this->getPosition();
	}
	if (this->dragging)
	{
		vekta::Vector2 target = this->cursorInParent() - this->dragOffset;
		// When the target equals the current position, nothing is set and no event fires.
		if (target != this->getPosition())
		{
			this->newX = target.x;
			this->newY = target.y;
			// When a handler exists, only new_x and new_y change; the handler decides whether the
			// container moves.
			if (this->getEvent("UpdatePosition") != nullptr)
			{
				this->triggerEvent("UpdatePosition", nullptr);
			}
			else
			{
				this->setPosition(target);
			}
		}
	}
	// This is stored after the drag logic, so the next update can tell a press or release edge.
	this->pointerWasDown = down;
	tovanui::Container::update(timeDelta);
}
