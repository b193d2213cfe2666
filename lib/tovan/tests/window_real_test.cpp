/*
 * Drives a real platform window through its main loop and checks what reaches the delegates. It
 * runs only under the x11 video driver; otherwise each test is skipped. Each test gets a fresh
 * RealWindow fixture whose window is created at 320x200. Script attaches a RecordingDelegate to
 * every delegate slot, injects platform events on one update turn and ends the loop by returning
 * false a few turns later. inputCalls filters the recorded text down to input calls, so
 * comparisons do not depend on pointer positions or on update, move, size or focus lines. Further
 * tests cover leaving full screen, loading cursors from files written on the spot, and a modal
 * message box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>
#include <kelmwin/Cursor.h>
#include <kelmwin/InputInjection.h>
#include <kelmwin/Video.h>
#include <kelmwin/Window.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qdir.h>
#include <tovan/MessageBox.h>
#include <tovan/Win32_Cursor.h>
#include <tovan/Win32_Window.h>
#include <tovan/tovanMain.h>

#include "PumpUntil.h"
#include "window_test_support.h"

using tovan::Window;

namespace
{
	bool realDisplay()
	{
		// The && short-circuits, so the driver name is only asked for once video has initialised.
		return (kelmwin::initVideo() && kelmwin::videoDriver() == "x11");
	}

	// The calls that input makes, without positions (the real pointer sets those).
	std::vector<std::string> inputCalls(const std::vector<std::string>& calls)
	{
		std::vector<std::string> result;
		for (std::string call : calls)
		{
			// Mouse calls end in " @x,y"; cutting there turns "down 1 @10,10" into "down 1".
			size_t at = call.find(" @");
			if (at != std::string::npos)
			{
				call = call.substr(0, at);
			}
			// rfind at position 0 is a starts-with test; "up " keeps its space so that "update"
			// lines are not taken as mouse-up calls.
			if (call.rfind("key", 0) == 0 || call.rfind("char", 0) == 0 || call.rfind("down", 0) == 0 ||
				call.rfind("up ", 0) == 0 || call.rfind("scroll", 0) == 0)
			{
				result.push_back(call);
			}
		}
		return result;
	}

	// Injects its input on one turn and ends the loop a few turns later.
	struct Script : RecordingDelegate
	{
		// Counts onUpdate calls; with the defaults the inject runs on turn 3 and the loop ends
		// after turn 6.
		int turn = 0;
		int injectOn = 3;
		int lastTurn = 6;
		std::function<void()> inject;

		bool onUpdate(float timeDelta) override
		{
			// Still records "update" and the time step, but the base's return value is ignored and
			// only turn decides.
			RecordingDelegate::onUpdate(timeDelta);
			++this->turn;
			if (this->turn == this->injectOn && this->inject)
			{
				this->inject();
			}
			// Turn 5 returns true; turn 6 returns false, which ends enterMainLoop.
			return (this->turn < this->lastTurn);
		}
	};

	class RealWindow : public ::testing::Test
	{
	protected:
		tovan::Win32_Window window;

		void SetUp() override
		{
			if (!realDisplay())
			{
				// GTEST_SKIP in SetUp skips the test body as well.
				GTEST_SKIP() << "needs a display";
			}
			// An ASSERT failure in SetUp stops the test before its body runs.
			ASSERT_TRUE(this->window.create(320, 200, false, "Kelm framework test", Window::Options()));
			ASSERT_NE(this->window.getPlatformWindow(), nullptr);
		}

		// Dereferences without a check because SetUp has already asserted the pointer is not null.
		kelmwin::Window& platform() { return *this->window.getPlatformWindow(); }
	};

	typedef std::vector<std::string> Calls;
}

TEST_F(RealWindow, InjectedInputReachesTheDelegatesInOrder)
{
	EXPECT_EQ(this->window.getWidth(), 320);
	EXPECT_EQ(this->window.getHeight(), 200);
	EXPECT_NE(this->window.getNativeHandle(), nullptr);

	Script script;
	script.attach(this->window);
	kelmwin::Window& target = this->platform();
	// Captures the platform window by reference; the lambda runs inside enterMainLoop while the
	// fixture's window is alive.
	script.inject = [&target]() {
		kelmwin::injectKey(target, "A", true);
		kelmwin::injectText(target, "a");
		kelmwin::injectKey(target, "A", false);
		kelmwin::injectKey(target, "Left", true);
		kelmwin::injectKey(target, "F5", true);
		kelmwin::injectKey(target, "Escape", false);
		kelmwin::injectText(target, "\xC3\xA9");
		// Alt with another key: the key still arrives; Alt+Enter without the hotkey option does nothing.
		kelmwin::injectKey(target, "Left Alt", true, true);
		kelmwin::injectKey(target, "X", true, true);
		kelmwin::injectKey(target, "Return", true, true);
		kelmwin::injectKey(target, "Return", false, true);
		kelmwin::injectKey(target, "Left Alt", false, true);
		// Mouse events carry a position, which inputCalls strips, so only button and direction are
		// compared.
		kelmwin::injectMouseButton(target, 1, true, 10, 10);
		kelmwin::injectMouseButton(target, 1, false, 10, 10);
		kelmwin::injectMouseButton(target, 2, true, 10, 10);
		kelmwin::injectMouseButton(target, 2, false, 10, 10);
		kelmwin::injectWheel(target, 0, 1);
		kelmwin::injectWheel(target, 0, 1);
	};
	this->window.enterMainLoop();

	// The update delegate's false ended the loop.
	EXPECT_EQ(script.turn, 6);
	EXPECT_FALSE(this->window.isRunning());
	// Return pressed under Alt is expected with no keydown line, only its keyup. The two wheel
	// steps of (0, 1) are expected as a single "scroll 0,-2" call.
	EXPECT_EQ(inputCalls(script.calls), (Calls{ "keydown 65", "char 97", "keyup 65", "keydown 37", "keydown 116", "keyup 27",
		"char 233", "keydown 18", "keydown 88", "keyup 13", "keyup 18",
		"down 1", "up 1", "down 2", "up 2", "scroll 0,-2" }));
	EXPECT_TRUE(this->window.isFullscreen() == false);
}

TEST_F(RealWindow, ClosingTheFrameAsksAndEndsTheLoop)
{
	Script script;
	script.attach(this->window);
	script.lastTurn = 500;
	script.injectOn = 2;
	kelmwin::Window& target = this->platform();
	// This first delegate refuses the close, so the loop only stops at lastTurn.
	script.allowQuit = false;
	script.inject = [&target]() { kelmwin::injectClose(target); };
	script.lastTurn = 8;
	this->window.enterMainLoop();
	EXPECT_EQ(script.turn, 8) << "a refused close keeps the loop going";
	// injectClose ran once, so onQuit is asked exactly once.
	EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "quit?"), 1);

	Script closing;
	// Attaching replaces every delegate pointer, so the first Script receives no further calls.
	closing.attach(this->window);
	closing.lastTurn = 500;
	closing.injectOn = 2;
	closing.inject = [&target]() { kelmwin::injectClose(target); };
	this->window.enterMainLoop();
	// allowQuit is true by default, so the close on turn 2 ends the loop long before turn 500.
	EXPECT_LT(closing.turn, 500);
	EXPECT_EQ(std::count(closing.calls.begin(), closing.calls.end(), "quit?"), 1);
	// The window itself is still there: the application destroys it.
	EXPECT_TRUE(this->window.isCreated());
}

// The player dragged the window to another place and size: full screen and back, by either
// way, gives that window back where it was, the picture at its own size.
TEST_F(RealWindow, LeavingFullScreenGivesBackTheWindowsPlaceAndSize)
{
	tovan::Win32_Window resizable;
	Window::Options options;
	options.resizable = true;
	options.hotkeyFullscreen = true;
	ASSERT_TRUE(resizable.create(320, 200, false, "Kelm resizable test", options));
	kelmwin::Window& platform = *resizable.getPlatformWindow();
	// Size and position are set on the SDL window directly, as a user's drag would set them; the
	// pumps then wait until the platform reports them.
	SDL_SetWindowSize(platform.nativeHandle(), 400, 300);
	SDL_SetWindowPosition(platform.nativeHandle(), 37, 41);
	ASSERT_TRUE(kelmtest::pumpUntilSurface(platform, 400, 300));
	ASSERT_TRUE(kelmtest::pumpUntil([&] { return platform.positionX() == 37 && platform.positionY() == 41; }));
	for (bool byHotkey : { true, false })
	{
		// Each pass leaves full screen by the same route it entered: toggle for the hotkey,
		// setFullscreen for a script.
		byHotkey ? resizable.toggleFullscreen() : resizable.setFullscreen(true);
		EXPECT_TRUE(resizable.isFullscreen());
		// Only requires a surface wider than 400, not any particular display size.
		EXPECT_TRUE(kelmtest::pumpUntil([&] { return platform.surfaceWidth() > 400; })) << "full screen covers the display";
		byHotkey ? resizable.toggleFullscreen() : resizable.setFullscreen(false);
		EXPECT_FALSE(resizable.isFullscreen());
		EXPECT_TRUE(kelmtest::pumpUntilSurface(platform, 400, 300))
			<< (byHotkey ? "the hotkey" : "a script") << " gave " << platform.surfaceWidth() << "x" << platform.surfaceHeight();
		EXPECT_TRUE(kelmtest::pumpUntil([&] { return platform.positionX() == 37 && platform.positionY() == 41; }))
			<< "back at " << platform.positionX() << "," << platform.positionY();
		// The framework's own size stays at the created 320x200 while the surface is back at
		// 400x300.
		EXPECT_EQ(resizable.getWidth(), 320);
		EXPECT_EQ(resizable.getHeight(), 200);
		EXPECT_TRUE(SDL_GetWindowFlags(platform.nativeHandle()) & SDL_WINDOW_RESIZABLE) << "the frame can still be resized";
	}
	resizable.destroy();
}

namespace
{
	void put16(std::vector<uint8_t>& out, uint32_t value)
	{
		// Writes the low byte first, so values land little-endian.
		out.push_back((uint8_t)value);
		out.push_back((uint8_t)(value >> 8));
	}

	void put32(std::vector<uint8_t>& out, uint32_t value)
	{
		// Writes the low half first, keeping the whole 32-bit value little-endian.
		put16(out, value & 0xFFFF);
		put16(out, value >> 16);
	}

	// A static cursor of 2 x 2 opaque red pixels, hot spot (1, 1), as a 32-bit bitmap entry.
	std::vector<uint8_t> smallCursorFile()
	{
		std::vector<uint8_t> image;
		put32(image, 40);
		put32(image, 2);
		put32(image, 4);
		put16(image, 1);
		put16(image, 32);
		for (int i = 0; i < 6; ++i)
		{
			put32(image, 0);
		}
		for (int i = 0; i < 4; ++i)
		{
			put32(image, 0xFFFF0000);
		}
		for (int row = 0; row < 2; ++row)
		{
			put32(image, 0);  // AND mask: nothing transparent
		}
		std::vector<uint8_t> file;
		put16(file, 0);
		put16(file, 2);
		put16(file, 1);
		file.push_back(2);
		file.push_back(2);
		file.push_back(0);
		file.push_back(0);
		put16(file, 1);
		put16(file, 1);
		put32(file, (uint32_t)image.size());
		put32(file, 22);
		file.insert(file.end(), image.begin(), image.end());
		return file;
	}

	void writeFile(const qstr& path, const std::vector<uint8_t>& bytes)
	{
		FILE* file = fopen(path.c_str(), "wb");
		// An ASSERT in a void helper returns from the helper only; the calling test carries on.
		ASSERT_NE(file, nullptr) << path;
		fwrite(bytes.data(), 1, bytes.size(), file);
		fclose(file);
	}
}

TEST_F(RealWindow, CursorsLoadThroughTheLayerAndFallBackToTheDefault)
{
	qstr folder = qstr(KELM_TEST_OUTPUT) + "/window_real_cursors";
	// Clears whatever an earlier run left in the folder.
	qdir::remove(folder);
	ASSERT_TRUE(qdir::create(folder + "/cursors"));
	writeFile(folder + "/cursors/pointer.cur", smallCursorFile());
	writeFile(folder + "/cursors/broken.cur", std::vector<uint8_t>{ 'n', 'o', 't', ' ', 'a', ' ', 'c', 'u', 'r' });
	qstr previousCwd = quarn::Resource::getCwd();
	// Resource names resolve from this working directory, so "cursors/pointer" finds the file
	// written above; the previous directory is restored at the end.
	quarn::Resource::setCwd(folder);

	tovan::Cursor* pointer = this->window.createCursorFromResource("cursors/pointer");
	ASSERT_NE(pointer, nullptr);
	const kelmwin::Cursor* handle = static_cast<tovan::Win32_Cursor*>(pointer)->getHandle();
	EXPECT_NE(handle, nullptr);
	this->window.setCursor(pointer);
	EXPECT_EQ(kelmwin::Cursor::selected(), handle);

	// Captures log lines only while it lives, so the count covers the broken load alone.
	LogListener log;
	tovan::Cursor* broken = this->window.createCursorFromResource("cursors/broken");
	// A file that fails to load still yields a cursor object, with a null handle and one logged
	// line.
	ASSERT_NE(broken, nullptr);
	EXPECT_EQ(static_cast<tovan::Win32_Cursor*>(broken)->getHandle(), nullptr);
	EXPECT_EQ(log.count("Could not load cursor"), 1);
	this->window.setCursor(broken);
	// Selecting the broken cursor leaves no platform cursor selected.
	EXPECT_EQ(kelmwin::Cursor::selected(), nullptr);

	// Deselects before both cursors are deleted.
	this->window.setCursor(nullptr);
	delete broken;
	delete pointer;
	quarn::Resource::setCwd(previousCwd);
}

namespace
{
	// Kept at file scope so the plain-function callback can reach it; the test clears it first.
	std::vector<int> answers;

	void recordAnswer(tovan::MessageBoxButton button)
	{
		answers.push_back((int)button);
	}
}

TEST_F(RealWindow, AModalBoxOverTheWindowAnswersInTestMode)
{
	answers.clear();
	tovan::Window* previous = tovan::window;
	// showMessageBox uses the global window, so it points at the fixture's window for this call
	// and is put back afterwards.
	tovan::window = &this->window;
	tovan::showMessageBox("Note", "Over the window.", tovan::OK | tovan::CANCEL, tovan::MODAL | tovan::INFO, &recordAnswer);
	tovan::window = previous;
	// Exactly one answer is expected: OK, of the two buttons offered.
	EXPECT_EQ(answers, (std::vector<int>{ tovan::OK }));
}
