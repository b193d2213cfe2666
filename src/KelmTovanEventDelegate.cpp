/*
 * Forwards the window's pointer, key, touch, update, quit and window events to UI::instance, and
 * reports any quarn::exception from a handler through Session::reportException. Most handlers do
 * nothing while UI::instance is null. Unless the interface idiom is 1 or Alt is held, a mouse
 * press and each drag move are also sent as one touch at the cursor, a release as an empty touch
 * list; pointerDown carries the press between these calls. Touch points are scaled from window
 * pixels into the root container's rectangle. An input-mode change the interface cannot take yet
 * is kept as text and retried from onUpdate.
 */
#include "KelmTovanEventDelegate.h"

#include <algorithm>

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>

#include "Session.h"
#include "debug/DebugServices.h"
#include "ui/SceneZoomController.h"
#include "ui/UI.h"

namespace Session
{
	// The one delegate object, kept in Session.
	KelmTovanEventDelegate eventDelegate;
}

// Every handler: the work, with any engine error reported as fatal.
#define KELM_GUARDED(...) \
	try \
	{ \
		__VA_ARGS__ \
	} \
	catch (const quarn::exception& e) \
	{ \
		Session::reportException(e); \
	}

bool KelmTovanEventDelegate::isAltHeld()
{
	// False when there is no interface or no debug interface.
	return (UI::instance != nullptr && UI::instance->debugUI != nullptr && UI::instance->debugUI->isAltPressed());
}

void KelmTovanEventDelegate::emulateTouchPress()
{
	// Callers check UI::instance beforehand, since it is dereferenced here without a check.
	if (UI::instance->getUIIdiom() != 1 && tovan::window != nullptr)
	{
		qarray<vekta::Vector2> points;
		points.push_back(tovan::window->getCursorPosition());
		// Sends the raw window cursor position; onTouch maps it into interface coordinates.
		this->onTouch(points);
	}
}

void KelmTovanEventDelegate::onMouseDown(tovan::MouseButton button)
{
	KELM_GUARDED(
		if (UI::instance == nullptr)
		{
			// A return inside the guard leaves the handler itself.
			return;
		}
		UI::instance->onPointerPressed(vekta::Vector2(), (int)button);
		if (!this->isAltHeld())
		{
			// An Alt-click is left out of the touch emulation and does not start a drag.
			this->pointerDown = true;
			this->emulateTouchPress();
		}
	)
}

void KelmTovanEventDelegate::onMouseUp(tovan::MouseButton button)
{
	KELM_GUARDED(
		if (UI::instance == nullptr)
		{
			return;
		}
		UI::instance->onPointerReleased(vekta::Vector2(), (int)button);
		if (!this->isAltHeld())
		{
			this->pointerDown = false;
			if (UI::instance->getUIIdiom() != 1)
			{
				// An empty touch list means every touch has lifted.
				this->onTouch(qarray<vekta::Vector2>());
			}
		}
	)
}

void KelmTovanEventDelegate::onMouseCancel(tovan::MouseButton button)
{
	KELM_GUARDED(
		if (UI::instance != nullptr)
		{
			UI::instance->onPointerCanceled((int)button);
		}
	)
}

void KelmTovanEventDelegate::onMouseMove()
{
	KELM_GUARDED(
		if (UI::instance == nullptr)
		{
			return;
		}
		UI::instance->onPointerMoved(vekta::Vector2());
		if (this->pointerDown && UI::instance->zoomController->mode != SceneZoomController::ZOOMING)
		{
			// While the button is held and no zoom is in progress, each move resends the touch at
			// the new cursor position.
			this->emulateTouchPress();
		}
	)
}

void KelmTovanEventDelegate::onMouseScroll(float x, float y)
{
	KELM_GUARDED(
		if (UI::instance != nullptr)
		{
			UI::instance->onPointerScroll(x, y);
		}
	)
}

void KelmTovanEventDelegate::onKeyDown(tovan::Key keyCode)
{
	KELM_GUARDED(
		if (UI::instance != nullptr)
		{
			UI::instance->onKeyDown(keyCode);
		}
	)
}

void KelmTovanEventDelegate::onKeyUp(tovan::Key keyCode)
{
	KELM_GUARDED(
		if (UI::instance != nullptr)
		{
			UI::instance->onKeyUp(keyCode);
		}
	)
}

void KelmTovanEventDelegate::onChar(unsigned int charCode)
{
	KELM_GUARDED(
		if (UI::instance != nullptr)
		{
			UI::instance->onChar(charCode);
		}
	)
}

void KelmTovanEventDelegate::onTouch(const qarray<vekta::Vector2>& touches)
{
	KELM_GUARDED(
		UI* ui = UI::instance;
		if (ui == nullptr || ui->root == nullptr || tovan::window == nullptr)
		{
			return;
		}
		vekta::Rectangle rect = ui->root->getRect();
		float width = (float)tovan::window->getWidth();
		float height = (float)tovan::window->getHeight();
		qarray<vekta::Vector2> points;
		for (const vekta::Vector2& point : touches)
		{
			// Example: a window of 800 by 600 and a root rect at (0,0) of 1600 by 1200 map
			// (400,300) to (800,600); a window of zero size maps every point to the rect's origin
			// instead of dividing by zero.
			points.push_back(vekta::Vector2(width > 0.0f ? point.x * rect.width / width + rect.x : rect.x,
				height > 0.0f ? point.y * rect.height / height + rect.y : rect.y));
		}
		ui->onTouch(points);
	)
}

bool KelmTovanEventDelegate::onUpdate(float timeDelta)
{
	KELM_GUARDED(
		if (UI::instance == nullptr)
		{
			return true;
		}
		float seconds = std::min(timeDelta, 0.1f);
		this->inputModeTimer -= seconds;
		if (this->inputModeTimer < 0.0f)
		{
			// The frame time is capped at 0.1 s above, so the timer rearms after at least ten
			// frames and a deferred mode is retried at most about once a second.
			this->inputModeTimer = 1.0f;
			if (!this->deferredInputMode.empty())
			{
				qlog::write("kelm", "Calling defered input mode changed event", 4);
				// Any text but "touch", including "unknown", is retried as MOUSE.
				tovan::Window::InputMode mode = (this->deferredInputMode == "touch" ? tovan::Window::TOUCH : tovan::Window::MOUSE);
				this->deferredInputMode = "";
				// If the interface still does not take the change, the call stores it again for
				// the next retry.
				this->onInputModeChanged(mode);
			}
		}
		UI::instance->update(seconds);
		UI::instance->draw();
	)
	return true;
}

bool KelmTovanEventDelegate::onQuit(bool canCancel)
{
	KELM_GUARDED(
		if (UI::instance != nullptr)
		{
			// The interface decides whether the window closes; with no interface, or after a
			// reported error, the answer is true.
			return UI::instance->onWindowClose(canCancel);
		}
	)
	return true;
}

void KelmTovanEventDelegate::onWindowSizeChanged(int width, int height, bool)
{
	KELM_GUARDED(
		vekta::Rectangle rect(0.0f, 0.0f, (float)width, (float)height);
		tovanui::setViewport(rect);
		if (tovan::renderSystem != nullptr)
		{
			// The viewport and projection are set even when no interface exists yet.
			tovan::renderSystem->setViewport(rect);
			tovan::renderSystem->setOrthoProjection(rect);
		}
		if (UI::instance != nullptr)
		{
			UI::instance->onWindowSizeChanged((float)width, (float)height);
		}
		else
		{
			qlog::write("kelm", "Ignoring onWindowSizeChanged call, ui is NULL", 4);
		}
	)
}

void KelmTovanEventDelegate::onWindowFocusChanged(bool focused)
{
	KELM_GUARDED(
		if (UI::instance != nullptr)
		{
			UI::instance->onFocusChanged(focused);
		}
	)
}

void KelmTovanEventDelegate::onInputModeChanged(tovan::Window::InputMode inputMode)
{
	// Hover effects are switched before the null check, so they follow the new mode even when the
	// call to the interface is deferred.
	tovanui::setHoverEffectEnabled(inputMode != tovan::Window::TOUCH);
	qstr text = (inputMode == tovan::Window::TOUCH ? "touch" : (inputMode == tovan::Window::MOUSE ? "mouse" : "unknown"));
	if (UI::instance == nullptr)
	{
		qlog::write("kelm", "input mode changed: " + text + ". UI not initialised at this state, queing callback", 4);
		this->deferredInputMode = text;
		return;
	}
	// An exception leaves taken false, so a failed change is deferred and retried like one the
	// interface refused.
	bool taken = false;
	try
	{
		taken = UI::instance->onInputModeChanged((int)inputMode);
	}
	catch (const quarn::exception& e)
	{
		Session::reportException(e);
	}
	if (taken)
	{
		qlog::write("kelm", "input mode changed: " + text, 4);
	}
	else
	{
		qlog::write("kelm", "input mode changed: " + text + ". Warning: UI didn't process the change at this time, defering call", 4);
		this->deferredInputMode = text;
	}
}

void KelmTovanEventDelegate::onLowMemoryWarning()
{
	KELM_GUARDED(
		if (UI::instance != nullptr)
		{
			UI::instance->onLowMemoryWarning();
		}
	)
}
