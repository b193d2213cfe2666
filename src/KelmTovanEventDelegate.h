#pragma once
// The engine's one receiver of the framework's events: input, the frame and the window. Each
// handler forwards to the user-interface object and is an exception boundary: an engine
// error goes to the fatal error box. Of its own it caps the frame step, delivers input-mode
// changes the interface was not ready for, and emulates touch from the mouse for interfaces
// that are not of the desktop idiom. Main thread only.

#include <quarn/qstr.h>
#include <tovan/KeyboardDelegate.h>
#include <tovan/MouseDelegate.h>
#include <tovan/SystemDelegate.h>
#include <tovan/TouchDelegate.h>
#include <tovan/UpdateDelegate.h>
#include <tovan/Window.h>

class KelmTovanEventDelegate : public tovan::MouseDelegate, public tovan::KeyboardDelegate, public tovan::TouchDelegate,
	public tovan::UpdateDelegate, public tovan::SystemDelegate
{
public:
	void onMouseDown(tovan::MouseButton button) override;
	void onMouseUp(tovan::MouseButton button) override;
	void onMouseCancel(tovan::MouseButton button) override;
	void onMouseMove() override;
	void onMouseScroll(float x, float y) override;
	void onKeyDown(tovan::Key keyCode) override;
	void onKeyUp(tovan::Key keyCode) override;
	void onChar(unsigned int charCode) override;
	// Points in window pixels, handed on in the user-interface root's coordinates.
	void onTouch(const qarray<vekta::Vector2>& touches) override;
	// The engine frame: the step capped at 0.1 seconds, then the interface's update and draw.
	bool onUpdate(float timeDelta) override;
	bool onQuit(bool canCancel) override;
	void onWindowSizeChanged(int width, int height, bool fullscreen) override;
	void onWindowFocusChanged(bool focused) override;
	void onInputModeChanged(tovan::Window::InputMode inputMode) override;
	void onLowMemoryWarning() override;

	// Counts down each frame; a deferred input mode is retried when it runs out.
	float inputModeTimer = 1.0f;
	// "touch", "mouse" or "unknown" while a change waits for delivery.
	qstr deferredInputMode;
	// A mouse button is down (not counting presses with Alt held in the debug window).
	bool pointerDown = false;

protected:
	// A one-point touch at the cursor, unless the interface is of the desktop idiom.
	void emulateTouchPress();
	bool isAltHeld();
};

namespace Session
{
	// Installed into the window at start-up.
	extern KelmTovanEventDelegate eventDelegate;
}
