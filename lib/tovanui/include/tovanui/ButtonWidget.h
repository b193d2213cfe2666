#pragma once
// An object class with the button mix-in (accessors answered as WithButton does) and the
// press and release events of a button ("MouseDown", "MouseUp", "Click",
// "ButtonDown", "ButtonUp", "ButtonTrigger"). The items of the list, grid and tree widgets
// are built on it; a completed click or controller press first calls _clicked.

#include <tovan/InputTypes.h>

#include "tovanui/ButtonBase.h"
#include "tovanui/Event.h"
#include "tovanui/WithButton.h"

namespace tovanui
{
	template <class Base> class ButtonWidget : public WithButton<Base>
	{
	public:
		ButtonWidget(const qstr& name) : WithButton<Base>(name) { }
		ButtonWidget(const ButtonWidget& other) = default;
		~ButtonWidget() override { }

		// The object part's properties; the mix-in has none.
		qstr getProperty(const qstr& name) override { return Base::getProperty(name); }
		bool setProperty(const qstr& name, const qstr& value) override { return Base::setProperty(name, value); }
		// Refreshes the hover state, then updates as the object part. A resting row outside its
		// list's view cannot come under the cursor, so its hover is not looked for.
		void update(float timeDelta) override
		{
			if (this->hovered || this->pushed || this->focusIndex >= 0 || !this->_isOutOfView())
			{
				this->_updateHover();
			}
			Base::update(timeDelta);
		}

		bool onMouseDown(tovan::Key keyCode) override
		{
			if (ButtonBase::onMouseDown(keyCode))
			{
				this->triggerEvent(Event::MouseDown, keyCode);
				return true;
			}
			return false;
		}

		bool onMouseUp(tovan::Key keyCode) override
		{
			bool clicked = ButtonBase::onMouseUp(keyCode);
			bool handled = (this->hovered && this->triggerEvent(Event::MouseUp, keyCode));
			if (clicked)
			{
				this->_clicked();
				this->triggerEvent(Event::Click, keyCode);
				return true;
			}
			return handled;
		}

		void onMouseCancel(tovan::Key keyCode) override { ButtonBase::onMouseCancel(keyCode); }
		bool onMouseMove() override { return ButtonBase::onMouseMove(); }

		bool onButtonDown(int buttonCode) override
		{
			if (ButtonBase::onButtonDown(buttonCode))
			{
				this->triggerEvent(Event::ButtonDown, qstr(buttonCode), (void*)nullptr);
				return true;
			}
			return false;
		}

		bool onButtonUp(int buttonCode) override
		{
			bool triggered = ButtonBase::onButtonUp(buttonCode);
			bool handled = (this->hovered && this->triggerEvent(Event::ButtonUp, qstr(buttonCode), (void*)nullptr));
			if (triggered)
			{
				this->_clicked();
				this->triggerEvent(Event::ButtonTrigger, qstr(buttonCode), (void*)nullptr);
				return true;
			}
			return handled;
		}

	protected:
		// A completed click or controller press, before its event is queued.
		virtual void _clicked() { }
		// Whether the widget lies outside the part of its list that is shown.
		virtual bool _isOutOfView() const { return false; }
	};
}
