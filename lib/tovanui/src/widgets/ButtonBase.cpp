/*
 * Button behaviour for widgets that are also Objects: it tracks whether the widget is hovered and
 * pushed, and turns presses and releases of the allowed mouse keys or buttons into clicks and
 * button triggers. Updates, mouse moves, cancels and allowed presses and releases recompute hover,
 * raising HoverStarted or HoverFinished when it changes. A click needs a press while hovered and a
 * release while still hovered; a cancel or a disabled owner drops the push. The _WithEvents
 * helpers wrap the base handlers and raise MouseUp, Click, ButtonDown, ButtonUp and ButtonTrigger.
 */
#include "tovanui/ButtonBase.h"

#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/Object.h"

namespace tovanui
{
	qarray<tovan::Key> ButtonBase::allowedKeys = { 1 };
	qarray<int> ButtonBase::allowedButtons = { 11 };

	ButtonBase::ButtonBase() : hovered(false), pushed(false), owner(nullptr), ownerSearched(false)
	{
	}

	// The cached owner is not copied, since it is the cast of the source's this; the copy finds
	// its own on first use.
	ButtonBase::ButtonBase(const ButtonBase& other) :
		hovered(other.hovered), pushed(other.pushed), owner(nullptr), ownerSearched(false)
	{
	}

	ButtonBase::~ButtonBase()
	{
	}

	qstr ButtonBase::getProperty(const qstr& name)
	{
		(void)name;
		return "";
	}

	bool ButtonBase::setProperty(const qstr& name, const qstr& value)
	{
		(void)name;
		(void)value;
		return false;
	}

	void ButtonBase::update(float timeDelta)
	{
		(void)timeDelta;
		this->_updateHover();
	}

	Object* ButtonBase::_getOwner()
	{
		// The cast cannot run in the constructor, where the widget is not complete yet.
		if (!this->ownerSearched)
		{
			// Gives nullptr when the concrete widget is not also an Object.
			this->owner = dynamic_cast<Object*>(this);
			this->ownerSearched = true;
		}
		return this->owner;
	}

	Object* ButtonBase::_findHoverObject()
	{
		Dataset* dataset = this->getDataset();
		int focusIndex = this->getFocusIndex();
		// A negative focus index skips this path; otherwise any focused, enabled, visible,
		// non-transparent object with the same focus index makes this widget count as hovered.
		if (dataset != nullptr && focusIndex >= 0)
		{
			Object* focused = dataset->getFocusedObject();
			if (focused != nullptr && focused->isEnabled() && focused->isVisible() && focused->getAlpha() > 0 &&
				focused->getFocusIndex() == focusIndex)
			{
				return this->_getOwner();
			}
		}
		// Otherwise the object under the cursor is asked of the dataset root, else of the topmost
		// ancestor, else the widget tests the cursor itself.
		if (dataset != nullptr && dataset->getRoot() != nullptr)
		{
			return dataset->getRoot()->getChildUnderCursor();
		}
		Object* parent = this->getParent();
		if (parent != nullptr)
		{
			while (parent->getParent() != nullptr)
			{
				parent = parent->getParent();
			}
			return parent->getChildUnderCursor();
		}
		return (this->isCursorInside() ? this->_getOwner() : nullptr);
	}

	bool ButtonBase::_checkHover()
	{
		return (this->_findHoverObject() != nullptr);
	}

	void ButtonBase::_updateHover()
	{
		bool previous = this->hovered;
		Object* owner = this->_getOwner();
		if (owner != nullptr && !owner->isDerivedEnabled())
		{
			this->hovered = false;
			this->pushed = false;
		}
		else
		{
			Object* found = this->_findHoverObject();
			// Hover needs the found object to be the owner itself, so a child under the cursor
			// takes the hover away.
			this->hovered = (found != nullptr && found == owner);
		}
		if (this->hovered != previous)
		{
			this->triggerEvent(this->hovered ? Event::HoverStarted : Event::HoverFinished, (void*)nullptr);
		}
	}

	bool ButtonBase::_press(bool allowed)
	{
		if (!allowed)
		{
			return false;
		}
		// Hover is refreshed first, so a press with no earlier mouse move still counts.
		this->_updateHover();
		if (this->hovered)
		{
			this->pushed = true;
			return true;
		}
		return false;
	}

	bool ButtonBase::_release(bool allowed)
	{
		if (!allowed)
		{
			return false;
		}
		this->_updateHover();
		bool clicked = (this->pushed && this->hovered);
		this->pushed = false;
		return clicked;
	}

	bool ButtonBase::onMouseDown(tovan::Key keyCode)
	{
		return this->_press(allowedKeys.contains(keyCode));
	}

	bool ButtonBase::onMouseUp(tovan::Key keyCode)
	{
		return this->_release(allowedKeys.contains(keyCode));
	}

	void ButtonBase::onMouseCancel(tovan::Key keyCode)
	{
		(void)keyCode;
		this->pushed = false;
		this->_updateHover();
	}

	bool ButtonBase::onMouseMove()
	{
		this->_updateHover();
		return false;
	}

	bool ButtonBase::onButtonDown(int buttonCode)
	{
		return this->_press(allowedButtons.contains(buttonCode));
	}

	bool ButtonBase::onButtonUp(int buttonCode)
	{
		return this->_release(allowedButtons.contains(buttonCode));
	}

	bool ButtonBase::_releaseWithEvents(tovan::Key keyCode, bool& clicked)
	{
		// Calls the base version directly so a widget's override does not run; Click is raised and
		// true returned on a click even when MouseUp went unhandled.
		clicked = ButtonBase::onMouseUp(keyCode);
		bool handled = false;
		if (this->hovered)
		{
			handled = this->triggerEvent(Event::MouseUp, keyCode);
		}
		if (clicked)
		{
			this->triggerEvent(Event::Click, keyCode);
			return true;
		}
		return handled;
	}

	bool ButtonBase::_pressButtonWithEvent(int buttonCode)
	{
		if (ButtonBase::onButtonDown(buttonCode))
		{
			this->triggerEvent(Event::ButtonDown, qstr(buttonCode), (void*)nullptr);
			return true;
		}
		return false;
	}

	bool ButtonBase::_releaseButtonWithEvents(int buttonCode)
	{
		bool triggered = ButtonBase::onButtonUp(buttonCode);
		bool handled = false;
		if (this->hovered)
		{
			handled = this->triggerEvent(Event::ButtonUp, qstr(buttonCode), (void*)nullptr);
		}
		if (triggered)
		{
			this->triggerEvent(Event::ButtonTrigger, qstr(buttonCode), (void*)nullptr);
			return true;
		}
		return handled;
	}
}
