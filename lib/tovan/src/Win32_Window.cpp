#include "tovan/Win32_Window.h"

#include <chrono>
#include <string>
#include <thread>

#include <kelmwin/Cursor.h>
#include <kelmwin/Message.h>
#include <kelmwin/MessagePump.h>
#include <kelmwin/Mouse.h>
#include <kelmwin/VirtualKey.h>
#include <kelmwin/Window.h>
#include <quarn/qlog.h>

#include "tovan/AsyncTextureLoader.h"
#include "tovan/RenderSystem.h"
#include "tovan/Win32_Cursor.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	// At most this many messages are taken per pump, so input floods cannot stall a frame.
	static const int maxMessagesPerPump = 100;
	static const int unfocusedSleepMs = 40;
	// Moves without a pressed pointer before a touch user counts as a mouse user again.
	static const int idleMovesForMouse = 10;
	static const float wheelNotch = 120.0f;
	// Pointer messages held back for the next frame, at most: a flood of clicks gives up the
	// wait instead of taking memory without bound.
	static const size_t maxHeldPointerMessages = 1000;

	static bool isPressMessage(kelmwin::MessageType type)
	{
		return (type == kelmwin::MessageType::LeftButtonDown || type == kelmwin::MessageType::RightButtonDown);
	}

	static bool isButtonMessage(kelmwin::MessageType type)
	{
		return (isPressMessage(type) || type == kelmwin::MessageType::LeftButtonUp || type == kelmwin::MessageType::RightButtonUp);
	}

	static bool isPointerMessage(kelmwin::MessageType type)
	{
		return (isButtonMessage(type) || type == kelmwin::MessageType::MouseMove ||
			type == kelmwin::MessageType::MouseWheel || type == kelmwin::MessageType::MouseHWheel);
	}

	Win32_Window::Win32_Window() : Window(), hWnd(nullptr), defaultCursor(nullptr), fpsCounter(false), sizing(false),
		ignoreRestore(true), altDown(false), pointerDown(false), idleMoves(0), twoFingerTap(false), destroyedElsewhere(false),
		pointerClickedThisFrame(false)
	{
		this->name = "Win32";
		this->cursorExtensions.push_back(".ani");
		this->cursorExtensions.push_back(".cur");
	}

	Win32_Window::~Win32_Window()
	{
		Win32_Window::destroy();
	}

	bool Win32_Window::create(int width, int height, bool fullscreen, const qstr& title, Options options)
	{
		if (!Window::create(width, height, fullscreen, title, options))
		{
			return false;
		}
		this->inputMode = MOUSE;
		this->destroyedElsewhere = false;
		kelmwin::WindowSettings settings;
		settings.caption = title;
		settings.width = width;
		settings.height = height;
		settings.fullscreen = fullscreen;
		settings.resizable = options.resizable;
		this->hWnd = new kelmwin::Window();
		this->hWnd->setProcedure([this](const kelmwin::Message& message) { return this->processMessage(message); });
		std::string error;
		if (!this->hWnd->create(settings, &error))
		{
			// Nothing can be drawn or asked of a window that does not exist: undo and say why.
			qlog::errorf(logTag, "Could not create the window: %s", error.c_str());
			this->_destroyPlatformWindow();
			Window::destroy();
			return false;
		}
		this->hWnd->show();
		kelmwin::Cursor::select(this->defaultCursor);
		this->setCursorVisible(true);
		this->fpsCounter = options.fpsCounter;
		return true;
	}

	bool Win32_Window::destroy()
	{
		if (!Window::destroy())
		{
			return false;
		}
		this->_destroyPlatformWindow();
		return true;
	}

	void Win32_Window::_destroyPlatformWindow()
	{
		this->heldPointerMessages.clear();
		this->pointerClickedThisFrame = false;
		if (this->hWnd != nullptr)
		{
			this->hWnd->destroy();
			delete this->hWnd;
			this->hWnd = nullptr;
		}
	}

	void Win32_Window::setTitle(const qstr& title)
	{
		if (this->fpsCounter)
		{
			qstr caption = title + qsprintf(" [FPS: %d]", this->fps);
			if (caption == this->shownCaption)
			{
				return;
			}
			this->shownCaption = caption;
			if (this->hWnd != nullptr)
			{
				this->hWnd->setCaption(caption);
			}
		}
		else if (this->hWnd != nullptr)
		{
			this->hWnd->setCaption(title);
		}
		this->title = title;
	}

	bool Win32_Window::isCursorVisible()
	{
		return (this->cursorVisible || !this->isCursorInside());
	}

	void Win32_Window::setResolution(int width, int height, bool fullscreen)
	{
		if (fullscreen == this->fullscreen && width == this->getWidth() && height == this->getHeight())
		{
			return;
		}
		if (this->hWnd != nullptr)
		{
			if (this->switchingMode)
			{
				// The hotkey or a script's switch sizes the window only: the picture keeps its size,
				// scaled into it. The layer never changes the display mode: full screen covers the
				// desktop as it is.
				this->hWnd->setMode(width, height, fullscreen);
			}
			else
			{
				// The game's own resolution is the picture's, shown one to one in a window, with
				// the mode it asks for in the same call.
				if (!this->hWnd->setPictureSize(width, height))
				{
					return;
				}
				if (!fullscreen || !this->fullscreen)
				{
					this->hWnd->setMode(width, height, fullscreen);
				}
			}
			this->hWnd->show();
		}
		this->fullscreen = fullscreen;
		this->applyResolution(this->getWidth(), this->getHeight(), fullscreen);
	}

	int Win32_Window::getWidth()
	{
		return (this->hWnd != nullptr ? this->hWnd->clientWidth() : 0);
	}

	int Win32_Window::getHeight()
	{
		return (this->hWnd != nullptr ? this->hWnd->clientHeight() : 0);
	}

	vekta::Vector2 Win32_Window::getWindowSize()
	{
		if (this->hWnd == nullptr)
		{
			return vekta::Vector2();
		}
		return vekta::Vector2((float)this->hWnd->surfaceWidth(), (float)this->hWnd->surfaceHeight());
	}

	void* Win32_Window::getNativeHandle()
	{
		return (this->hWnd != nullptr ? (void*)this->hWnd->nativeHandle() : nullptr);
	}

	void Win32_Window::presentFrame()
	{
	}

	bool Win32_Window::updateOneFrame()
	{
		// Found gone between turns (by a load): nothing more is asked of it.
		if (this->destroyedElsewhere)
		{
			return false;
		}
		int x = 0;
		int y = 0;
		if (this->hWnd != nullptr && kelmwin::cursorPosition(*this->hWnd, x, y))
		{
			this->cursorPosition.set((float)x, (float)y);
		}
		this->checkEvents();
		// A window another program destroyed takes no more drawing: the graphics driver would
		// size its buffers from the answer for a window that is no more.
		if (this->destroyedElsewhere)
		{
			return false;
		}
		AsyncTextureLoader::update();
		float timeDelta = this->calcTimeDelta();
		if (!this->focused)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(unfocusedSleepMs));
		}
		this->_pumpAndDispatch();
		if (this->destroyedElsewhere)
		{
			return false;
		}
		bool result = (this->performUpdate(timeDelta) && this->running);
		if (this->fpsCounter)
		{
			this->setTitle(this->title);
		}
		return result;
	}

	void Win32_Window::checkEvents()
	{
		this->_replayHeldPointerMessages();
		this->_pumpAndDispatch();
	}

	void Win32_Window::_pumpAndDispatch()
	{
		kelmwin::pump(maxMessagesPerPump);
		Window::checkEvents();
	}

	void Win32_Window::_replayHeldPointerMessages()
	{
		// A new frame: the held messages go first, and a press or release among them holds the
		// moves after it back again, ahead of anything newer.
		this->pointerClickedThisFrame = false;
		std::vector<kelmwin::Message> held;
		held.swap(this->heldPointerMessages);
		for (const kelmwin::Message& message : held)
		{
			this->processMessage(message);
		}
	}

	Cursor* Win32_Window::createCursor()
	{
		return new Win32_Cursor();
	}

	const kelmwin::Cursor* Win32_Window::_currentPlatformCursor() const
	{
		Win32_Cursor* platformCursor = dynamic_cast<Win32_Cursor*>(this->cursor);
		if (platformCursor != nullptr && platformCursor->getHandle() != nullptr)
		{
			return platformCursor->getHandle();
		}
		return this->defaultCursor;
	}

	void Win32_Window::refreshCursor()
	{
		bool visible = this->isCursorVisible();
		if (kelmwin::Cursor::isVisible() != visible)
		{
			kelmwin::Cursor::setVisible(visible);
		}
		// Selecting again would restart an animated cursor.
		const kelmwin::Cursor* shown = this->_currentPlatformCursor();
		if (visible && kelmwin::Cursor::selected() != shown)
		{
			kelmwin::Cursor::select(shown);
		}
	}

	bool Win32_Window::processMessage(const kelmwin::Message& message)
	{
		if (!this->created)
		{
			return true;
		}
		if (isPointerMessage(message.type))
		{
			// A move or a press after this frame's press or release, and anything after a held
			// message, waits: a second click in the frame would move the pointer under the first.
			bool hold = (!this->heldPointerMessages.empty() || (this->pointerClickedThisFrame &&
				(message.type == kelmwin::MessageType::MouseMove || isPressMessage(message.type))));
			if (hold)
			{
				if (this->heldPointerMessages.size() < maxHeldPointerMessages)
				{
					this->heldPointerMessages.push_back(message);
					return true;
				}
				// Too many to wait: they all go now, still in their order.
				std::vector<kelmwin::Message> held;
				held.swap(this->heldPointerMessages);
				for (const kelmwin::Message& waiting : held)
				{
					this->_handlePointerMessage(waiting);
				}
			}
			this->_handlePointerMessage(message);
			if (isButtonMessage(message.type))
			{
				this->pointerClickedThisFrame = true;
			}
			return true;
		}
		switch (message.type)
		{
		case kelmwin::MessageType::Size:
			this->_handleSize(message);
			return true;
		case kelmwin::MessageType::Close:
			this->_handleClose();
			return true;
		case kelmwin::MessageType::EndSession:
			this->_handleEndSession();
			return true;
		case kelmwin::MessageType::Destroy:
			this->_handleDestroyedElsewhere();
			return true;
		case kelmwin::MessageType::Activate:
			if (!message.minimized && (message.activation == kelmwin::Activation::Active ||
				message.activation == kelmwin::Activation::ClickActive))
			{
				this->handleFocusChangeEvent(true);
			}
			else
			{
				this->altDown = false;
				this->handleFocusChangeEvent(false);
			}
			return true;
		case kelmwin::MessageType::SysKeyDown:
			if (message.key == kelmwin::vk::Menu)
			{
				this->altDown = true;
				this->queueKeyEvent(KeyEventType::DOWN, kelmwin::vk::Menu, 0);
				return true;
			}
			this->_handleKeyDown(message.key);
			return true;
		case kelmwin::MessageType::KeyDown:
			this->_handleKeyDown(message.key);
			return true;
		case kelmwin::MessageType::KeyUp:
			this->queueKeyEvent(KeyEventType::UP, message.key, 0);
			return true;
		case kelmwin::MessageType::SysKeyUp:
			// Releasing Enter or F4 ends the Alt state too, so a missed Alt release cannot stick.
			if (message.key == kelmwin::vk::Menu || message.key == kelmwin::vk::Return || message.key == kelmwin::vk::F4)
			{
				this->altDown = false;
			}
			this->queueKeyEvent(KeyEventType::UP, message.key, 0);
			return true;
		case kelmwin::MessageType::Char:
			this->queueKeyEvent(KeyEventType::DOWN, 0, message.character);
			return true;
		case kelmwin::MessageType::TouchDown:
		case kelmwin::MessageType::TouchUp:
		case kelmwin::MessageType::TouchMove:
			this->_handleTouch(message);
			return true;
		case kelmwin::MessageType::GestureNotify:
			this->pointerDown = true;
			this->setInputMode(TOUCH);
			return true;
		case kelmwin::MessageType::Gesture:
			this->_handleGesture(message);
			return true;
		default:
			// The pointer's messages were handled above.
			return false;
		}
	}

	void Win32_Window::_handlePointerMessage(const kelmwin::Message& message)
	{
		// A move, press or release happened where the pointer was then, not where the start of
		// the frame found it: the interface sees the places in the order the pointer passed them.
		if (message.type != kelmwin::MessageType::MouseWheel && message.type != kelmwin::MessageType::MouseHWheel)
		{
			this->cursorPosition.set(message.x, message.y);
		}
		switch (message.type)
		{
		case kelmwin::MessageType::MouseMove:
			this->_handleMouseMove();
			return;
		case kelmwin::MessageType::LeftButtonDown:
		case kelmwin::MessageType::RightButtonDown:
			this->pointerDown = true;
			this->idleMoves = 0;
			this->queueMouseEvent(MouseEventType::DOWN, this->cursorPosition.x, this->cursorPosition.y,
				message.type == kelmwin::MessageType::LeftButtonDown ? MouseButton::LEFT : MouseButton::RIGHT);
			if (!this->fullscreen)
			{
				kelmwin::captureMouse(true);
			}
			return;
		case kelmwin::MessageType::LeftButtonUp:
		case kelmwin::MessageType::RightButtonUp:
			this->pointerDown = false;
			this->queueMouseEvent(MouseEventType::UP, this->cursorPosition.x, this->cursorPosition.y,
				message.type == kelmwin::MessageType::LeftButtonUp ? MouseButton::LEFT : MouseButton::RIGHT);
			if (!this->fullscreen)
			{
				kelmwin::captureMouse(false);
			}
			return;
		case kelmwin::MessageType::MouseWheel:
		{
			float amount = (float)message.wheelDelta / wheelNotch;
			if (message.control)
			{
				this->queueMouseEvent(MouseEventType::SCROLL, -amount, 0.0f, MouseButton::NONE);
			}
			else
			{
				this->queueMouseEvent(MouseEventType::SCROLL, 0.0f, -amount, MouseButton::NONE);
			}
			return;
		}
		case kelmwin::MessageType::MouseHWheel:
		{
			float amount = (float)message.wheelDelta / wheelNotch;
			if (message.control)
			{
				this->queueMouseEvent(MouseEventType::SCROLL, 0.0f, -amount, MouseButton::NONE);
			}
			else
			{
				this->queueMouseEvent(MouseEventType::SCROLL, -amount, 0.0f, MouseButton::NONE);
			}
			return;
		}
		default:
			return;
		}
	}

	void Win32_Window::_handleSize(const kelmwin::Message& message)
	{
		if (!this->fullscreen && !this->destroyedElsewhere && (this->sizing || message.sizeKind == kelmwin::SizeKind::Maximized ||
			(message.sizeKind == kelmwin::SizeKind::Restored && !this->ignoreRestore)))
		{
			// Redraw at once, so the content follows the frame while it is dragged.
			this->applyResolution(this->getWidth(), this->getHeight(), false);
			this->performUpdate(0.0f);
			if (renderSystem != nullptr)
			{
				renderSystem->presentFrame();
			}
		}
		this->ignoreRestore = false;
	}

	void Win32_Window::_handleClose()
	{
		// The window itself stays: the main loop ends and the application destroys it.
		if (this->handleQuitRequest(true))
		{
			this->terminateMainLoop();
		}
	}

	void Win32_Window::_handleEndSession()
	{
		// Asked to end from outside (a logout, a shutdown, the terminal closed): the game keeps
		// what it should, and whatever it answers, the loop ends.
		this->handleQuitRequest(false);
		this->terminateMainLoop();
	}

	void Win32_Window::_handleDestroyedElsewhere()
	{
		// Said once: the platform window knew of it before its message came.
		if (this->destroyedElsewhere)
		{
			return;
		}
		qlog::warn(logTag, "The window was destroyed by another program.");
		this->destroyedElsewhere = true;
		this->terminateMainLoop();
	}

	bool Win32_Window::isGone()
	{
		// Reads the window system's word in, handing no message out, then judges as after a pump.
		if (!this->destroyedElsewhere && this->hWnd != nullptr)
		{
			this->hWnd->isGone();
		}
		return this->isKnownGone();
	}

	bool Win32_Window::isKnownGone()
	{
		if (!this->destroyedElsewhere && this->hWnd != nullptr && this->hWnd->destroyed())
		{
			this->_handleDestroyedElsewhere();
		}
		return this->destroyedElsewhere;
	}

	bool Win32_Window::isCloseWaiting()
	{
		return (this->hWnd != nullptr && this->hWnd->closeWaiting());
	}

	void Win32_Window::_handleKeyDown(int key)
	{
		if (this->altDown)
		{
			if (key == kelmwin::vk::F4)
			{
				this->_handleClose();
				return;
			}
			if (key == kelmwin::vk::Return)
			{
				this->toggleFullscreen();
				return;
			}
		}
		this->queueKeyEvent(KeyEventType::DOWN, key, 0);
	}

	void Win32_Window::_handleMouseMove()
	{
		if (this->pointerDown)
		{
			this->idleMoves = 0;
		}
		else if (this->idleMoves >= idleMovesForMouse)
		{
			this->setInputMode(MOUSE);
		}
		else
		{
			++this->idleMoves;
		}
		this->queueMouseEvent(MouseEventType::MOVE, this->cursorPosition.x, this->cursorPosition.y, MouseButton::NONE);
		// The system asks for the cursor whenever the mouse moves over the window.
		this->refreshCursor();
	}

	void Win32_Window::_handleTouch(const kelmwin::Message& message)
	{
		if (message.type == kelmwin::MessageType::TouchDown)
		{
			this->queueTouchEvent(MouseEventType::DOWN, message.x, message.y, message.touchIndex);
		}
		else if (message.type == kelmwin::MessageType::TouchMove)
		{
			this->queueTouchEvent(MouseEventType::MOVE, message.x, message.y, message.touchIndex);
		}
		else
		{
			this->queueTouchEvent(MouseEventType::UP, message.x, message.y, message.touchIndex);
		}
	}

	void Win32_Window::_handleGesture(const kelmwin::Message& message)
	{
		switch (message.gesture)
		{
		case kelmwin::GestureKind::Begin:
			this->pointerDown = true;
			break;
		case kelmwin::GestureKind::End:
			if (this->twoFingerTap)
			{
				this->twoFingerTap = false;
				this->queueMouseEvent(MouseEventType::UP, this->cursorPosition.x, this->cursorPosition.y, MouseButton::TWO_FINGER_TAP);
			}
			this->pointerDown = false;
			break;
		case kelmwin::GestureKind::TwoFingerTap:
			this->twoFingerTap = true;
			this->queueMouseEvent(MouseEventType::DOWN, this->cursorPosition.x, this->cursorPosition.y, MouseButton::TWO_FINGER_TAP);
			break;
		}
	}
}
