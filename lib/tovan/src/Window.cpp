/*
 * Holds the platform-neutral part of a game window: its mode and sizes, queues for the input that
 * platform code reports, and the main loop. Platform code pushes events through the queue methods.
 * Each turn of enterMainLoop calls updateOneFrame, which drains the queues in checkEvents into the
 * handle methods, which pass them to whichever delegates are set. It then runs performUpdate and
 * has the render system present. Touches are kept as a list of positions and double as left-button
 * mouse events while at most one finger is down. Mode changes go through _switchMode into
 * setResolution, and destroy does anything only after a successful create.
 */
#include "tovan/Window.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>

#include "tovan/AsyncTextureLoader.h"
#include "tovan/ControllerDelegate.h"
#include "tovan/Cursor.h"
#include "tovan/KeyboardDelegate.h"
#include "tovan/MouseDelegate.h"
#include "tovan/RenderSystem.h"
#include "tovan/SystemDelegate.h"
#include "tovan/SystemInfo.h"
#include "tovan/TouchDelegate.h"
#include "tovan/UpdateDelegate.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	// Sleep of each turn while the window has no focus, so a background game idles.
	static const int unfocusedSleepMs = 40;
	// Display share of a window that leaves full screen.
	static const float windowedShare = 0.6666667f;

	qstr Window::Options::toString() const
	{
		// Only the resizable flag is described; a window without it reads "none".
		return (this->resizable ? "resizable" : "none");
	}

	qstr Window::inputModeName(InputMode mode)
	{
		switch (mode)
		{
		case MOUSE:
			return "MOUSE";
		case TOUCH:
			return "TOUCH";
		case CONTROLLER:
			return "CONTROLLER";
		}
		// A value outside the three listed modes falls through the switch to this word.
		return "UNDEFINED";
	}

	// Starts not created, full screen, focused, running and in MOUSE mode, with a 0 x 0 windowed
	// size until create sets one. maxTimeDelta of 0.2 caps each step in performUpdate, and
	// fpsResolution of 0.5 makes the FPS figure refresh about twice a second.
	Window::Window() : updateDelegate(nullptr), keyboardDelegate(nullptr), mouseDelegate(nullptr), touchDelegate(nullptr),
		controllerDelegate(nullptr), systemDelegate(nullptr), created(false), name("Generic"), fullscreen(true), focused(true),
		running(true), windowedWidth(0), windowedHeight(0), fps(0), frameCount(0), fpsTimer(0.0f), fpsResolution(0.5f),
		maxTimeDelta(0.2f), cursor(nullptr), cursorVisible(false), virtualKeyboardVisible(false), virtualKeyboardHeightRatio(0.0f),
		inputMode(MOUSE), multiTouchActive(false), switchingMode(false)
	{
	}

	Window::~Window()
	{
		// Called qualified, so this class's version runs; it does nothing if create never
		// succeeded or destroy already ran.
		Window::destroy();
	}

	// Shared by create and destroy: it puts the counters and input state back to their start
	// values. It leaves delegates, queues and sizes alone, and drops the cursor pointer without
	// deleting it.
	void Window::_resetState()
	{
		this->fps = 0;
		this->frameCount = 0;
		this->fpsTimer = 0.0f;
		this->fpsResolution = 0.5f;
		this->multiTouchActive = false;
		this->cursor = nullptr;
		this->virtualKeyboardVisible = false;
		this->virtualKeyboardHeightRatio = 0.0f;
		this->inputMode = MOUSE;
	}

	bool Window::create(int width, int height, bool fullscreen, const qstr& title, Options options)
	{
		// A second create on a live window fails and changes nothing; destroy must come first.
		if (this->created)
		{
			return false;
		}
		qlog::writef(logTag, "Creating window: '%s' (%d, %d) %s, '%s', (options: %s)", this->name.c_str(), width, height,
			fullscreen ? "fullscreen" : "windowed", title.c_str(), options.toString().c_str());
		this->fullscreen = fullscreen;
		this->title = title;
		this->options = options;
		this->created = true;
		// Leaving full screen gives the game's own size; one as large as the display (a game
		// drawn at the display's size) would hide the frame, so it gets two thirds of it.
		this->windowedWidth = width;
		this->windowedHeight = height;
		vekta::Vector2 resolution = getSystemInfo().displayResolution;
		if (fullscreen && resolution.x > 0.0f && resolution.y > 0.0f && (width >= resolution.x || height >= resolution.y))
		{
			// Example: on a 1920 x 1080 display, a full-screen create at 1920 x 1080 remembers
			// 1280 x 720. A zero display size, or a windowed create, keeps the given size.
			this->windowedWidth = (int)(resolution.x * windowedShare);
			this->windowedHeight = (int)(resolution.y * windowedShare);
		}
		// Runs after the sizes are set, so a window created again after destroy starts its FPS
		// count and input mode afresh.
		this->_resetState();
		return true;
	}

	bool Window::destroy()
	{
		if (!this->created)
		{
			return false;
		}
		qlog::writef(logTag, "Destroying window '%s'.", this->name.c_str());
		// Delegates and queued events are dropped, not deleted, so input queued before destroy
		// never reaches the handlers of a later session.
		this->created = false;
		this->_resetState();
		this->updateDelegate = nullptr;
		this->keyboardDelegate = nullptr;
		this->mouseDelegate = nullptr;
		this->touchDelegate = nullptr;
		this->controllerDelegate = nullptr;
		this->systemDelegate = nullptr;
		this->keyEvents.clear();
		this->mouseEvents.clear();
		this->touchEvents.clear();
		this->controllerEvents.clear();
		this->controllerAxisEvents.clear();
		this->touches.clear();
		return true;
	}

	void Window::prepareDestroy()
	{
	}

	void Window::setTitle(const qstr& title)
	{
		this->title = title;
	}

	bool Window::isCursorVisible()
	{
		return this->cursorVisible;
	}

	void Window::setCursorVisible(bool value)
	{
		this->cursorVisible = value;
		// Each change goes through refreshCursor, which is empty in this class.
		this->refreshCursor();
	}

	void Window::setCursor(Cursor* value)
	{
		this->cursor = value;
		this->refreshCursor();
	}

	bool Window::isCursorInside()
	{
		vekta::Vector2 size = this->getSize();
		// Inside means within [0, width) by [0, height) of getSize. The position setInputMode
		// gives for CONTROLLER mode is outside for any size.
		return (this->cursorPosition.x >= 0.0f && this->cursorPosition.y >= 0.0f &&
			this->cursorPosition.x < size.x && this->cursorPosition.y < size.y);
	}

	void Window::setResolution(int, int, bool)
	{
		// This version only warns. Both the two-argument overload and _switchMode land here.
		qlog::warnf(logTag, "setResolution() is not available in '%s'.", this->name.c_str());
	}

	void Window::setResolution(int width, int height)
	{
		// Keeps the current mode, so only the size is asked to change.
		this->setResolution(width, height, this->fullscreen);
	}

	void Window::toggleFullscreen()
	{
		// Without the hotkeyFullscreen option the toggle is ignored.
		if (!this->options.hotkeyFullscreen)
		{
			return;
		}
		// Saves the current window size first, and only when windowed. It then asks for the other
		// mode at the remembered windowed size.
		this->_rememberWindowedSize();
		this->_switchMode(this->windowedWidth, this->windowedHeight, !this->fullscreen);
	}

	void Window::_switchMode(int width, int height, bool fullscreen)
	{
		// Cleared again however the call ends: a device that cannot be reset throws.
		struct Marker
		{
			bool& flag;
			bool before;
			~Marker() { this->flag = this->before; }
		} marker{ this->switchingMode, this->switchingMode };
		// The marker keeps the value from before the call. A nested switch from inside
		// setResolution therefore finds the flag set and leaves it set, and only the outermost
		// call clears it. Example: outer call false to true, inner call true to true, inner end
		// restores true, outer end restores false.
		this->switchingMode = true;
		this->setResolution(width, height, fullscreen);
	}

	void Window::_rememberWindowedSize()
	{
		// In full screen the window's size is the display's, so the remembered windowed size stays
		// as it was.
		if (!this->fullscreen)
		{
			vekta::Vector2 size = this->getWindowSize();
			this->windowedWidth = (int)size.x;
			this->windowedHeight = (int)size.y;
		}
	}

	bool Window::updateOneFrame()
	{
		AsyncTextureLoader::update();
		// The step is measured before the unfocused sleep, so the sleep counts toward the next
		// turn's step. calcTimeDelta returns zero while unfocused anyway.
		float timeDelta = this->calcTimeDelta();
		if (!this->focused)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(unfocusedSleepMs));
		}
		this->checkEvents();
		// False ends the loop. That happens when the update delegate returns false or when
		// terminateMainLoop has cleared running.
		return (this->performUpdate(timeDelta) && this->running);
	}

	void Window::checkEvents()
	{
		// Queues are drained in a fixed order: keys, mouse, touch, controller buttons, axes.
		// Events of one kind keep their order, but a key queued after a click is still handled
		// first.
		while (this->keyEvents.size() > 0)
		{
			KeyInputEvent event = this->keyEvents.front();
			this->keyEvents.pop_front();
			this->handleKeyEvent(event.type, event.keyCode, event.charCode);
		}
		vekta::Vector2 scroll;
		while (this->mouseEvents.size() > 0)
		{
			MouseInputEvent event = this->mouseEvents.front();
			this->mouseEvents.pop_front();
			if (event.type != MouseEventType::CANCEL && event.type != MouseEventType::SCROLL)
			{
				// CANCEL and SCROLL leave the cursor where it was; a scroll's x and y are wheel
				// amounts, not a position.
				this->cursorPosition.set(event.x, event.y);
			}
			// Only the event right behind is looked at, so merging works only on unbroken runs of
			// one type. Example: scrolls of y 1 and y 1 followed by a DOWN give one scroll of (0,
			// 2).
			bool nextSameType = (this->mouseEvents.size() > 0 && this->mouseEvents.front().type == event.type);
			if (event.type == MouseEventType::SCROLL)
			{
				// A run of wheel notches reaches the delegate as one scroll.
				scroll.x += event.x;
				scroll.y += event.y;
				if (!nextSameType)
				{
					this->handleMouseEvent(MouseEventType::SCROLL, scroll.x, scroll.y, event.button);
					scroll.set(0.0f, 0.0f);
				}
			}
			else if (event.type != MouseEventType::MOVE || !nextSameType)
			{
				// A move followed by another move is dropped, so only the last of a run reaches
				// the delegate, with cursorPosition already at its spot. Example: MOVE(1,1),
				// MOVE(2,2), DOWN give one onMouseMove with the cursor at (2,2), then onMouseDown.
				this->handleMouseEvent(event.type, event.x, event.y, event.button);
			}
		}
		while (this->touchEvents.size() > 0)
		{
			TouchInputEvent event = this->touchEvents.front();
			this->touchEvents.pop_front();
			// Touches go out as whole lists of positions; queueTouchEvent keeps at most one such
			// list in the queue.
			this->handleTouchEvent(event.touches);
		}
		while (this->controllerEvents.size() > 0)
		{
			ControllerInputEvent event = this->controllerEvents.front();
			this->controllerEvents.pop_front();
			this->handleControllerEvent(event.type, event.button);
		}
		while (this->controllerAxisEvents.size() > 0)
		{
			ControllerAxisInputEvent event = this->controllerAxisEvents.front();
			this->controllerAxisEvents.pop_front();
			this->handleControllerAxisEvent(event.type, event.axis, event.value);
		}
	}

	// Takes effect at the end of the current turn, because updateOneFrame reads running after the
	// update.
	void Window::terminateMainLoop()
	{
		this->running = false;
	}

	bool Window::isGone()
	{
		// In this class the window is never reported gone and no close is reported waiting. So
		// enterMainLoop presents whenever a render system exists, and applyResolution always goes
		// on.
		return false;
	}

	bool Window::isKnownGone()
	{
		return false;
	}

	bool Window::isCloseWaiting()
	{
		return false;
	}

	void Window::showVirtualKeyboard()
	{
	}

	void Window::hideVirtualKeyboard()
	{
	}

	qstr Window::findCursorResource(const qstr& name)
	{
		// Tries each extension in cursorExtensions order and returns the first name that exists as
		// a resource, extension included. The empty string means none was found, which
		// createCursorFromResource treats as failure.
		for (const qstr& extension : this->cursorExtensions)
		{
			qstr candidate = name + extension;
			if (quarn::File::exists(quarn::Resource::makeFullPath(candidate), true))
			{
				return candidate;
			}
		}
		return "";
	}

	bool Window::isRunningOnHandheld()
	{
		return false;
	}

	qstr Window::getParam(const qstr&)
	{
		return "";
	}

	void Window::setParam(const qstr&, const qstr&)
	{
	}

	void Window::handleMouseEvent(MouseEventType type, float x, float y, MouseButton button)
	{
		if (this->mouseDelegate == nullptr)
		{
			// Without a mouse delegate the event is dropped; checkEvents has already moved the
			// cursor position.
			return;
		}
		switch (type)
		{
		case MouseEventType::DOWN:
			this->mouseDelegate->onMouseDown(button);
			break;
		case MouseEventType::UP:
			this->mouseDelegate->onMouseUp(button);
			break;
		case MouseEventType::CANCEL:
			this->mouseDelegate->onMouseCancel(button);
			break;
		case MouseEventType::MOVE:
			// MOVE passes no position; the delegate reads cursorPosition, which checkEvents set
			// before this call.
			this->mouseDelegate->onMouseMove();
			break;
		case MouseEventType::SCROLL:
			this->mouseDelegate->onMouseScroll(x, y);
			break;
		}
	}

	void Window::handleKeyEvent(KeyEventType type, int keyCode, unsigned int charCode)
	{
		if (keyCode == -1)
		{
			// -1 and 0 both count as no key code. Such an event gets no key callback but can still
			// give a character below.
			keyCode = 0;
		}
		if (this->keyboardDelegate != nullptr && keyCode != 0)
		{
			if (type == KeyEventType::DOWN)
			{
				this->keyboardDelegate->onKeyDown(keyCode);
			}
			else if (type == KeyEventType::UP)
			{
				this->keyboardDelegate->onKeyUp(keyCode);
			}
		}
		// Control characters and the private use area (where some systems put special keys) are no text.
		if (type == KeyEventType::DOWN && charCode != 0 && (charCode < 0xE000 || charCode > 0xF8FF) &&
			charCode >= 32 && charCode != 127 && this->keyboardDelegate != nullptr)
		{
			// Example: charCode 65 passes; 9 (tab), 127 and 0xE001 do not. UP events never give
			// characters.
			this->keyboardDelegate->onChar(charCode);
		}
	}

	void Window::handleTouchEvent(const qarray<vekta::Vector2>& touches)
	{
		if (this->touchDelegate != nullptr)
		{
			this->touchDelegate->onTouch(touches);
		}
	}

	void Window::handleControllerEvent(KeyEventType type, int button)
	{
		// Button 0 counts as no button and is dropped.
		if (this->controllerDelegate == nullptr || button == 0)
		{
			return;
		}
		if (type == KeyEventType::DOWN)
		{
			this->controllerDelegate->onButtonDown(button);
		}
		else if (type == KeyEventType::UP)
		{
			this->controllerDelegate->onButtonUp(button);
		}
	}

	// The event type is not passed on; only axis and value reach the delegate.
	void Window::handleControllerAxisEvent(int, int axis, float value)
	{
		if (this->controllerDelegate != nullptr)
		{
			this->controllerDelegate->onControllerAxisChange(axis, value);
		}
	}

	bool Window::handleQuitRequest(bool canCancel)
	{
		if (this->systemDelegate != nullptr)
		{
			return this->systemDelegate->onQuit(canCancel);
		}
		// With no system delegate the quit goes ahead; otherwise the delegate's answer decides,
		// with canCancel passed through unchanged.
		return true;
	}

	void Window::handleFocusChangeEvent(bool focused)
	{
		// Set before the delegate hears of it, so the delegate sees the new state. While false,
		// calcTimeDelta returns zero and updateOneFrame sleeps each turn.
		this->focused = focused;
		qlog::write(logTag, qstr("Window ") + (focused ? "gained focus." : "lost focus."));
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onWindowFocusChanged(focused);
		}
	}

	void Window::handleActivityChangeEvent(bool)
	{
		qlog::warn(logTag, this->name + " does not implement activity change events!");
	}

	void Window::handleVirtualKeyboardChangeEvent(bool visible, float heightRatio)
	{
		this->virtualKeyboardVisible = visible;
		// Kept for later reads; the delegate gets the same two values.
		this->virtualKeyboardHeightRatio = heightRatio;
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onVirtualKeyboardChanged(visible, heightRatio);
		}
	}

	void Window::handleLowMemoryWarning()
	{
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onLowMemoryWarning();
		}
	}

	void Window::queueKeyEvent(KeyEventType type, int keyCode, unsigned int charCode)
	{
		// Only stored: nothing reaches a delegate until the next checkEvents.
		this->keyEvents.push_back({ type, keyCode, charCode });
	}

	void Window::queueMouseEvent(MouseEventType type, float x, float y, MouseButton button)
	{
		this->mouseEvents.push_back({ type, x, y, button });
	}

	void Window::queueTouchEvent(MouseEventType type, float x, float y, int index)
	{
		// The number of touches before this event, used below to tell whether a second finger has
		// just arrived.
		int count = (int)this->touches.size();
		// A negative index names no touch (and would count from the end of the list).
		if (index < 0)
		{
			return;
		}
		switch (type)
		{
		case MouseEventType::DOWN:
			// A DOWN for a slot already held is ignored. A new finger is appended at the end
			// whatever its index, so an index above count also adds one.
			if (index < count)
			{
				return;
			}
			this->touches.push_back(vekta::Vector2(x, y));
			break;
		case MouseEventType::UP:
			if (index >= count)
			{
				return;
			}
			// Removing shifts later touches down one place, so their indices change.
			this->touches.removeAt(index);
			break;
		case MouseEventType::CANCEL:
			if (index >= count)
			{
				return;
			}
			this->touches.removeAt(index);
			if (this->touches.size() == 0)
			{
				this->multiTouchActive = false;
			}
			// A cancel sends no mouse event and no touch list. It only ends the gesture once no
			// finger is left.
			return;
		case MouseEventType::MOVE:
			if (index >= count)
			{
				return;
			}
			this->touches[index] = vekta::Vector2(x, y);
			break;
		default:
			break;
		}
		if (this->multiTouchActive)
		{
			// During a gesture no mouse events are made; the gesture ends when the last finger
			// lifts.
			this->multiTouchActive = (this->touches.size() > 0);
		}
		else if (this->touches.size() <= 1)
		{
			// With at most one finger the touch doubles as the left mouse button. An UP that
			// leaves zero touches also lands here and queues the mouse UP.
			this->queueMouseEvent(type, x, y, MouseButton::LEFT);
		}
		else
		{
			// A second finger turns the press into a gesture: the first finger's click is void.
			if (count == 1)
			{
				// Example: finger 0 down gives a mouse DOWN. Finger 1 down then finds count 1 and
				// size 2, so a CANCEL is queued and the gesture begins. A third finger finds count
				// 2 and queues nothing.
				this->queueMouseEvent(MouseEventType::CANCEL, x, y, MouseButton::LEFT);
			}
			this->multiTouchActive = true;
		}
		// Only the newest list matters, so any unread older one is thrown away.
		this->touchEvents.clear();
		this->touchEvents.push_back({ this->touches });
	}

	void Window::queueControllerEvent(KeyEventType type, int button)
	{
		this->controllerEvents.push_back({ type, button });
	}

	void Window::queueControllerAxisEvent(int type, int axis, float value)
	{
		this->controllerAxisEvents.push_back({ type, axis, value });
	}

	void Window::enterMainLoop()
	{
		// The counters restart so that time spent before the loop does not enter the first FPS
		// reading.
		this->fps = 0;
		this->frameCount = 0;
		this->fpsTimer = 0.0f;
		this->running = true;
		do
		{
			if (!this->updateOneFrame())
			{
				// A false update ends the loop after this turn's frame has still been presented.
				this->running = false;
			}
			// The graphics driver would size its buffers for a window that is no more. The turn
			// has just read the window system's word in.
			if (renderSystem != nullptr && !this->isKnownGone())
			{
				renderSystem->presentFrame();
			}
		} while (this->running);
	}

	bool Window::performUpdate(float timeDelta)
	{
		if (this->maxTimeDelta > 0.0f && timeDelta >= this->maxTimeDelta)
		{
			// Example: a 0.3 s step with maxTimeDelta 0.2 becomes 0.2. A zero or negative
			// maxTimeDelta turns the cap off. Steps above 0.5 were already cut to 0.05 by
			// calcTimeDelta.
			timeDelta = this->maxTimeDelta;
		}
		this->fpsTimer += timeDelta;
		// When no time has gathered since the last reading, fps drops to 0. That happens with a
		// zero step right after a reading, as while unfocused.
		if (this->fpsTimer > 0.0f)
		{
			++this->frameCount;
			if (this->fpsTimer >= this->fpsResolution)
			{
				// Example: 31 frames in 0.51 s give ceil(60.78) = 61.
				this->fps = (int)std::ceil((double)this->frameCount / (double)this->fpsTimer);
				this->fpsTimer = 0.0f;
				this->frameCount = 0;
			}
		}
		else
		{
			this->fps = 0;
			this->frameCount = 0;
		}
		if (this->updateDelegate != nullptr)
		{
			// With an update delegate, its answer decides whether the loop goes on; without one
			// the screen is only cleared and the loop runs on.
			return this->updateDelegate->onUpdate(timeDelta);
		}
		if (renderSystem != nullptr)
		{
			renderSystem->clear(true, false);
		}
		return true;
	}

	float Window::calcTimeDelta()
	{
		double now = this->timer.diff();
		// The difference is scaled by 0.001. lastStep keeps the raw step, before the limits below.
		float timeDelta = (float)((now - this->timer.previousTime) * 0.001);
		this->timer.previousTime = now;
		this->timer.lastStep = timeDelta;
		// A long stall (loading, a dragged window) must not make the game jump.
		if (timeDelta > 0.5f)
		{
			// Example: a 2 s stall counts as 0.05, not 2. Steps between 0.2 and 0.5 pass here and
			// are cut later by maxTimeDelta.
			timeDelta = 0.05f;
		}
		if (!this->focused)
		{
			// The timer still advances, so regaining focus does not bring one large step.
			timeDelta = 0.0f;
		}
		return timeDelta;
	}

	void Window::applyResolution(int width, int height, bool fullscreen)
	{
		// The device would be made again, and a frame drawn, for a window that is no more.
		if (this->isGone())
		{
			return;
		}
		qlog::writef(logTag, "Setting window resolution: (%d,%d); fullscreen: %s", width, height, fullscreen ? "yes" : "no");
		// The render system changes first and the delegate hears afterward, so the delegate works
		// with a device that already has the new size.
		if (renderSystem != nullptr)
		{
			renderSystem->_setResolution(width, height, fullscreen);
		}
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onWindowSizeChanged(width, height, fullscreen);
		}
	}

	Cursor* Window::createCursor()
	{
		qlog::warnf(logTag, "Cursors are not available in '%s'.", this->name.c_str());
		// No cursor can be made here, so createCursorFromResource returns null.
		return nullptr;
	}

	void Window::refreshCursor()
	{
	}

	vekta::Vector2 Window::getSize()
	{
		return vekta::Vector2((float)this->getWidth(), (float)this->getHeight());
	}

	vekta::Vector2 Window::getWindowSize()
	{
		// The window's size is the picture's in this class; _rememberWindowedSize reads it.
		return this->getSize();
	}

	void Window::setInputMode(InputMode value)
	{
		// Setting the current mode does nothing, so the delegate hears only real changes.
		if (this->inputMode == value)
		{
			return;
		}
		this->inputMode = value;
		qlog::write(logTag, "Changing Input Mode to: " + inputModeName(value));
		if (value == CONTROLLER)
		{
			// Out of reach of every object, so no hover shows while a controller steers.
			this->cursorPosition.set(-10000.0f, -10000.0f);
		}
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onInputModeChanged(value);
		}
	}

	void Window::setFullscreen(bool value)
	{
		// A switch to the mode the window is in changes nothing: the sizes below are the window's,
		// and in the same mode they would be taken for the picture's.
		if (value == this->fullscreen)
		{
			return;
		}
		// Back in a window, the player finds the window as it was before full screen.
		this->_rememberWindowedSize();
		int width = this->windowedWidth;
		int height = this->windowedHeight;
		// Example: windowed at 1280 x 720, setFullscreen(true) on a 1920 x 1080 display switches
		// to 1920 x 1080, and setFullscreen(false) later returns to 1280 x 720. The display size
		// is rounded to the nearest pixel, so 1365.6 becomes 1366.
		if (value)
		{
			vekta::Vector2 resolution = getSystemInfo().displayResolution;
			width = (int)std::floor(resolution.x + 0.5f);
			height = (int)std::floor(resolution.y + 0.5f);
		}
		this->_switchMode(width, height, value);
		// Stored after the switch, so setResolution still sees the old mode in the flag. If
		// _switchMode throws, the flag keeps the old value.
		this->fullscreen = value;
	}

	Cursor* Window::createCursorFromResource(const qstr& name)
	{
		qstr filename = this->findCursorResource(name);
		if (filename == "")
		{
			return nullptr;
		}
		Cursor* cursor = this->createCursor();
		// A cursor whose file fails to load is deleted here, so the caller gets either a created
		// cursor or null; a null from createCursor passes straight through.
		if (cursor != nullptr && !cursor->create(filename))
		{
			delete cursor;
			return nullptr;
		}
		return cursor;
	}
}
