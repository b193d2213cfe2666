#pragma once
// The platform-neutral window: its state, the input queues, dispatch to the delegates,
// the main loop with its frame timing, frames per second, the cursor and the input mode.
// A platform subclass supplies the real window. Main thread only.

#include <quarn/qarray.h>
#include <quarn/qdeque.h>
#include <quarn/qstr.h>
#include <vekta/Vector2.h>

#include "tovan/InputTypes.h"
#include "tovan/Timer.h"

namespace tovan
{
	class Cursor;
	class ControllerDelegate;
	class KeyboardDelegate;
	class MouseDelegate;
	class SystemDelegate;
	class TouchDelegate;
	class UpdateDelegate;

	class Window
	{
	public:
		enum InputMode
		{
			MOUSE = 0,
			TOUCH = 1,
			CONTROLLER = 2
		};

		struct Options
		{
			// The frame can be resized and maximised.
			bool resizable = false;
			// The title shows the frame rate.
			bool fpsCounter = false;
			// Alt+Enter toggles full screen.
			bool hotkeyFullscreen = false;

			// "resizable" when that option is set, otherwise "none".
			qstr toString() const;
		};

		// Name of an input mode for the log; "UNDEFINED" for an unknown value.
		static qstr inputModeName(InputMode mode);

		Window();
		// Runs the base destroy.
		virtual ~Window();

		// Takes on the given state; false when already created.
		virtual bool create(int width, int height, bool fullscreen, const qstr& title, Options options);
		// Forgets the state, the delegates and the queued input; false when not created.
		virtual bool destroy();
		// Called by the framework before the render system and the window are destroyed.
		virtual void prepareDestroy();

		virtual void setTitle(const qstr& title);
		virtual bool isCursorVisible();
		virtual void setCursorVisible(bool value);
		// Shows the cursor over the window (null: the platform default); not owned.
		virtual void setCursor(Cursor* value);
		// Whether the cursor position lies inside the client area.
		virtual bool isCursorInside();
		// Changes the client size and the presentation (the base only warns).
		virtual void setResolution(int width, int height, bool fullscreen);
		// The same with the current presentation.
		virtual void setResolution(int width, int height);
		// Switches between windowed and full screen when the hotkeyFullscreen option is set.
		virtual void toggleFullscreen();

		virtual int getWidth() = 0;
		virtual int getHeight() = 0;
		// The platform's window (for the render system's device); null without one.
		virtual void* getNativeHandle() = 0;
		// Shows the drawn frame on the platform side.
		virtual void presentFrame() = 0;

		// One turn of the main loop; false ends the loop.
		virtual bool updateOneFrame();
		// Hands the queued input to the delegates.
		virtual void checkEvents();
		// Makes the main loop end after the current turn.
		virtual void terminateMainLoop();
		// Whether the window can show nothing any more (another program destroyed it); the main
		// loop then ends after the current turn. Handles no message, so that work running long
		// between turns (a load) may ask. Never in the base.
		virtual bool isGone();
		// The same from what the last pump read in, reading nothing more: for right after a pump.
		virtual bool isKnownGone();
		// Whether a close waits for the next turn's pump: the window system's close request, or a
		// signal asking the program to end (SIGINT, SIGTERM, SIGHUP). Handles no message. Never in
		// the base.
		virtual bool isCloseWaiting();

		virtual void showVirtualKeyboard();
		virtual void hideVirtualKeyboard();
		// The first cursor file found for the name with one of the cursor extensions; "" when none.
		virtual qstr findCursorResource(const qstr& name);
		// Whether the platform reports being run on a handheld device; never here.
		virtual bool isRunningOnHandheld();
		// Platform parameters; this platform has none.
		virtual qstr getParam(const qstr& name);
		virtual void setParam(const qstr& name, const qstr& value);

		// Forward one event to its delegate.
		virtual void handleMouseEvent(MouseEventType type, float x, float y, MouseButton button);
		virtual void handleKeyEvent(KeyEventType type, int keyCode, unsigned int charCode);
		virtual void handleTouchEvent(const qarray<vekta::Vector2>& touches);
		virtual void handleControllerEvent(KeyEventType type, int button);
		virtual void handleControllerAxisEvent(int type, int axis, float value);
		// Whether the window may close; true without a system delegate.
		virtual bool handleQuitRequest(bool canCancel);
		virtual void handleFocusChangeEvent(bool focused);
		virtual void handleActivityChangeEvent(bool active);
		virtual void handleVirtualKeyboardChangeEvent(bool visible, float heightRatio);
		virtual void handleLowMemoryWarning();

		// Add input for the next dispatch.
		virtual void queueKeyEvent(KeyEventType type, int keyCode, unsigned int charCode);
		virtual void queueMouseEvent(MouseEventType type, float x, float y, MouseButton button);
		// Updates the touch points; a single touch also drives the left mouse button.
		virtual void queueTouchEvent(MouseEventType type, float x, float y, int index);
		virtual void queueControllerEvent(KeyEventType type, int button);
		virtual void queueControllerAxisEvent(int type, int axis, float value);

		// Runs turns until one reports the end, presenting a frame after each while the window
		// can show one.
		virtual void enterMainLoop();
		// Counts the frame and calls the update delegate with the (bounded) step.
		virtual bool performUpdate(float timeDelta);
		// The frame step in seconds: 0 while unfocused, 0.05 for a step above 0.5.
		virtual float calcTimeDelta();
		// Tells the render system and the system delegate about a new size; nothing for a window
		// that is gone.
		virtual void applyResolution(int width, int height, bool fullscreen);
		// The window's size on the screen while windowed, which leaving full screen gives back;
		// the client size where the two are one.
		virtual vekta::Vector2 getWindowSize();
		// A new, empty cursor of the platform; null where cursors are not available.
		virtual Cursor* createCursor();
		// Makes the shown cursor follow the cursor state.
		virtual void refreshCursor();

		vekta::Vector2 getCursorPosition() const { return this->cursorPosition; }
		// (getWidth, getHeight).
		vekta::Vector2 getSize();
		void setInputMode(InputMode value);
		// Full screen at the display's size, or windowed at the size the window had before full
		// screen (the game's own size after a full-screen start).
		void setFullscreen(bool value);
		// A new cursor from the first cursor file found for the name, or null; owned by the caller.
		Cursor* createCursorFromResource(const qstr& name);

		bool isCreated() const { return this->created; }
		qstr getName() const { return this->name; }
		qstr getTitle() const { return this->title; }
		bool isFullscreen() const { return this->fullscreen; }
		Options getOptions() const { return this->options; }
		bool isFocused() const { return this->focused; }
		bool isRunning() const { return this->running; }
		int getFps() const { return this->fps; }
		Cursor* getCursor() const { return this->cursor; }
		InputMode getInputMode() const { return this->inputMode; }
		bool isVirtualKeyboardVisible() const { return this->virtualKeyboardVisible; }
		float getVirtualKeyboardHeightRatio() const { return this->virtualKeyboardHeightRatio; }
		bool isMultiTouchActive() const { return this->multiTouchActive; }
		qarray<vekta::Vector2> getTouches() const { return this->touches; }
		// Upper bound of the step handed to the update delegate; 0 or less: no bound.
		float getMaxTimeDelta() const { return this->maxTimeDelta; }
		void setMaxTimeDelta(float value) { this->maxTimeDelta = value; }

		// Frame timing.
		Timer timer;
		// Receivers of updates and events; not owned, cleared by destroy.
		UpdateDelegate* updateDelegate;
		KeyboardDelegate* keyboardDelegate;
		MouseDelegate* mouseDelegate;
		TouchDelegate* touchDelegate;
		ControllerDelegate* controllerDelegate;
		SystemDelegate* systemDelegate;

	protected:
		struct KeyInputEvent
		{
			KeyEventType type;
			int keyCode;
			unsigned int charCode;
		};

		struct MouseInputEvent
		{
			MouseEventType type;
			float x;
			float y;
			MouseButton button;
		};

		struct TouchInputEvent
		{
			qarray<vekta::Vector2> touches;
		};

		struct ControllerInputEvent
		{
			KeyEventType type;
			int button;
		};

		struct ControllerAxisInputEvent
		{
			int type;
			int axis;
			float value;
		};

		bool created;
		qstr name;
		qstr title;
		bool fullscreen;
		Options options;
		bool focused;
		bool running;
		int windowedWidth;
		int windowedHeight;
		int fps;
		int frameCount;
		float fpsTimer;
		float fpsResolution;
		float maxTimeDelta;
		vekta::Vector2 cursorPosition;
		Cursor* cursor;
		bool cursorVisible;
		bool virtualKeyboardVisible;
		float virtualKeyboardHeightRatio;
		InputMode inputMode;
		qarray<qstr> cursorExtensions;
		bool multiTouchActive;
		qarray<vekta::Vector2> touches;
		qdeque<KeyInputEvent> keyEvents;
		qdeque<MouseInputEvent> mouseEvents;
		qdeque<TouchInputEvent> touchEvents;
		qdeque<ControllerInputEvent> controllerEvents;
		qdeque<ControllerAxisInputEvent> controllerAxisEvents;
		// Set while the hotkey or a script's switch changes the mode through setResolution: the
		// size they pass is the window's on the screen, not a picture size the game asks for.
		bool switchingMode;

	private:
		// The state create and destroy both start from.
		void _resetState();
		// While windowed: the window's size becomes the one leaving full screen gives back.
		void _rememberWindowedSize();
		// setResolution for a change of mode alone, with switchingMode set during the call.
		void _switchMode(int width, int height, bool fullscreen);
	};
}
