#pragma once
// The platform window: a real window whose messages become queued input and window events,
// the frame turn that pumps them, windowed and full-screen presentation, the caption with an
// optional frame rate, and the mouse cursor.

#include <vector>

#include "tovan/Window.h"

// The window layer stays private to the framework: its types are only named here.
namespace kelmwin
{
	class Cursor;
	class Window;
	struct Message;
}

namespace tovan
{
	class Win32_Window : public Window
	{
	public:
		Win32_Window();
		~Win32_Window() override;

		bool create(int width, int height, bool fullscreen, const qstr& title, Options options) override;
		bool destroy() override;
		// Sets the caption; with the fpsCounter option the frame rate follows the title.
		void setTitle(const qstr& title) override;
		// Also true while the cursor is outside the client area, where the system draws it.
		bool isCursorVisible() override;
		void setResolution(int width, int height, bool fullscreen) override;
		using Window::setResolution;
		// The client size as the system reports it now.
		int getWidth() override;
		int getHeight() override;
		// The window's size on the screen, where the picture is shown scaled.
		vekta::Vector2 getWindowSize() override;
		void* getNativeHandle() override;
		void presentFrame() override;
		bool updateOneFrame() override;
		// Takes the pointer messages held back behind the last frame's press or release, pumps
		// at most 100 waiting messages, then dispatches the queued input.
		void checkEvents() override;
		// Asks the platform window, which reads the window system's word of a destruction as it
		// comes in, before its message is handed out.
		bool isGone() override;
		bool isKnownGone() override;
		bool isCloseWaiting() override;
		Cursor* createCursor() override;
		void refreshCursor() override;

		// The platform window; null while none exists.
		kelmwin::Window* getPlatformWindow() const { return this->hWnd; }

		// The window procedure: turns one message into queued input or window state.
		// Returns true when the message was handled.
		bool processMessage(const kelmwin::Message& message);

	protected:
		kelmwin::Window* hWnd;
		// Shown when no cursor object is set; null is the system arrow.
		const kelmwin::Cursor* defaultCursor;
		qstr shownCaption;
		bool fpsCounter;

		// State of the window procedure.
		// The user is moving or sizing the frame.
		bool sizing;
		// The next restored-size notification (the one of the creation) is ignored.
		bool ignoreRestore;
		bool altDown;
		// A mouse button is held or a touch is down.
		bool pointerDown;
		// Mouse moves counted while no pointer is down.
		int idleMoves;
		bool twoFingerTap;
		// Another program destroyed the window: nothing more is drawn.
		bool destroyedElsewhere;
		// A press or release came this frame: the pointer's moves and presses after it wait, with
		// everything of the pointer behind them, in heldPointerMessages for the next frame, so that
		// what the click sets off during this frame still finds the pointer where it clicked.
		bool pointerClickedThisFrame;
		std::vector<kelmwin::Message> heldPointerMessages;

		// Pumps and dispatches without starting a new frame of pointer input.
		void _pumpAndDispatch();
		// Hands the held pointer messages to the procedure again, oldest first.
		void _replayHeldPointerMessages();
		// The client area changed.
		void _handleSize(const kelmwin::Message& message);
		// The user asked to close the window.
		void _handleClose();
		void _handleEndSession();
		// Another program destroyed the window: the application ends as after a close, saving.
		void _handleDestroyedElsewhere();
		void _handleKeyDown(int key);
		// A move, press, release or wheel turn, at the place it happened.
		void _handlePointerMessage(const kelmwin::Message& message);
		void _handleMouseMove();
		void _handleTouch(const kelmwin::Message& message);
		void _handleGesture(const kelmwin::Message& message);
		// The platform cursor to show now: the cursor object's, else the default.
		const kelmwin::Cursor* _currentPlatformCursor() const;
		// Releases the platform window.
		void _destroyPlatformWindow();
	};
}
