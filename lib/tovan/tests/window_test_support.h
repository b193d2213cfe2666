/*
 * StandInWindow replaces a platform window: its size is two public fields, presenting does
 * nothing, and each setResolution call is written into resolutionChanges before it takes effect.
 * RecordingDelegate attaches to a window as all five delegates in one call. From then on each
 * delegate call is appended to calls as one line of text, with the cursor position after mouse
 * button and move calls. Tests can then compare the order of events as a list of strings. What
 * onUpdate and onQuit return is set by the test through turnsLeft and allowQuit.
 */
#pragma once
// A window without a platform behind it, delegates that record what reaches them, and a
// log listener: enough to drive the window base and the main loop without a display.

#include <string>
#include <vector>

#include <quarn/qlog.h>
#include <tovan/KeyboardDelegate.h>
#include <tovan/MouseDelegate.h>
#include <tovan/SystemDelegate.h>
#include <tovan/TouchDelegate.h>
#include <tovan/UpdateDelegate.h>
#include <tovan/Window.h>

#include "LogCapture.h"

class StandInWindow : public tovan::Window
{
public:
	int width = 640;
	int height = 480;
	std::vector<std::string> resolutionChanges;

	StandInWindow()
	{
		this->name = "StandIn";
		this->cursorExtensions.push_back(".ani");
		this->cursorExtensions.push_back(".cur");
	}

	int getWidth() override { return this->width; }
	int getHeight() override { return this->height; }
	void* getNativeHandle() override { return nullptr; }
	void presentFrame() override { }
	// A window takes the size asked for.
	void setResolution(int width, int height, bool fullscreen) override
	{
		// Example: (800, 600, true) records "800x600 fullscreen" and leaves width and height
		// unchanged; only a windowed call changes them.
		this->resolutionChanges.push_back(std::to_string(width) + "x" + std::to_string(height) + (fullscreen ? " fullscreen" : " windowed"));
		this->fullscreen = fullscreen;
		if (!fullscreen)
		{
			this->width = width;
			this->height = height;
		}
	}
	using tovan::Window::setResolution;

	// Places the cursor without any platform event.
	void setCursorPosition(float x, float y) { this->cursorPosition.set(x, y); }
	bool isFocusedNow() const { return this->focused; }
};

// Derives from every delegate and writes each call as one line of text.
class RecordingDelegate : public tovan::MouseDelegate, public tovan::KeyboardDelegate, public tovan::TouchDelegate,
	public tovan::UpdateDelegate, public tovan::SystemDelegate
{
public:
	std::vector<std::string> calls;
	std::vector<float> steps;
	// Set by attach; at() reads the cursor position through it, and stays silent while it is null.
	tovan::Window* window = nullptr;
	// Turns that onUpdate agrees to before it ends the loop; negative: never ends it.
	int turnsLeft = -1;
	bool allowQuit = true;

	void attach(tovan::Window& target)
	{
		this->window = &target;
		target.mouseDelegate = this;
		target.keyboardDelegate = this;
		target.touchDelegate = this;
		target.updateDelegate = this;
		target.systemDelegate = this;
	}

	void onMouseDown(tovan::MouseButton button) override { this->add("down " + std::to_string((int)button) + this->at()); }
	void onMouseUp(tovan::MouseButton button) override { this->add("up " + std::to_string((int)button) + this->at()); }
	void onMouseCancel(tovan::MouseButton button) override { this->add("cancel " + std::to_string((int)button)); }
	void onMouseMove() override { this->add("move" + this->at()); }
	void onMouseScroll(float x, float y) override { this->add("scroll " + number(x) + "," + number(y)); }
	void onKeyDown(tovan::Key key) override { this->add("keydown " + std::to_string(key)); }
	void onKeyUp(tovan::Key key) override { this->add("keyup " + std::to_string(key)); }
	void onChar(unsigned int c) override { this->add("char " + std::to_string(c)); }
	void onTouch(const qarray<vekta::Vector2>& touches) override { this->add("touch " + std::to_string(touches.size())); }
	bool onUpdate(float timeDelta) override
	{
		this->steps.push_back(timeDelta);
		this->add("update");
		if (this->turnsLeft < 0)
		{
			return true;
		}
		// Post-decrement: with turnsLeft 2 the calls return true, true, then false, leaving -1;
		// any later call sees the negative value and returns true again.
		return (this->turnsLeft-- > 0);
	}
	// The answer decides whether a close request ends the loop.
	bool onQuit(bool) override { this->add("quit?"); return this->allowQuit; }
	void onWindowSizeChanged(int width, int height, bool fullscreen) override
	{
		this->add("size " + std::to_string(width) + "x" + std::to_string(height) + (fullscreen ? " fullscreen" : " windowed"));
	}
	void onWindowFocusChanged(bool focused) override { this->add(focused ? "focus" : "blur"); }
	void onInputModeChanged(tovan::Window::InputMode mode) override { this->add("mode " + tovan::Window::inputModeName(mode)); }

	void add(const std::string& call) { this->calls.push_back(call); }

	static std::string number(float value)
	{
		char text[32];
		// %g prints 2.0 as "2" and 1.5 as "1.5", keeping the recorded lines short.
		snprintf(text, sizeof(text), "%g", value);
		return text;
	}

private:
	std::string at() const
	{
		// Returns empty when no window is attached, so the call line carries no position.
		if (this->window == nullptr)
		{
			return "";
		}
		vekta::Vector2 position = this->window->getCursorPosition();
		return " @" + number(position.x) + "," + number(position.y);
	}
};

using LogListener = kelmtest::LogCapture;
