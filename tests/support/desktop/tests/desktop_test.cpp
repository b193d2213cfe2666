// The desktop harness on an X server of its own, with a plain window of the test's: where the
// keys go, a click that waits on what the program shows, and X errors left to whoever expects
// them.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "WaitFor.h"
#include "XDesktop.h"
#include "XServer.h"

// Last: its macros clash with the names of the others.
#include <X11/Xlib.h>

namespace
{
	int recordedErrors = 0;

	int recordError(Display*, XErrorEvent*)
	{
		++recordedErrors;
		return 0;
	}

	class Desktop : public ::testing::Test
	{
	protected:
		kelmtest::XServer server;
		kelmtest::XDesktop desktop;
		// The test's own connection, as a program on the server has, and its windows.
		Display* own = nullptr;
		Window window = 0;
		Window other = 0;

		void SetUp() override
		{
			std::string error;
			ASSERT_TRUE(this->server.start(kelmtest::testFolder("desktop") + "/x", 640, 480, error)) << error;
			this->own = XOpenDisplay(this->server.display().c_str());
			ASSERT_NE(this->own, nullptr);
			this->window = this->map(100, 100, 200, 200);
			this->other = this->map(400, 300, 100, 100);
		}

		void TearDown() override
		{
			if (this->own != nullptr)
			{
				XCloseDisplay(this->own);
			}
		}

		Window map(int x, int y, int width, int height)
		{
			Window made = XCreateSimpleWindow(this->own, DefaultRootWindow(this->own), x, y, (unsigned int)width, (unsigned int)height,
				0, 0, 0);
			XSelectInput(this->own, made, KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask);
			XMapWindow(this->own, made);
			XEvent event;
			do
			{
				XWindowEvent(this->own, made, StructureNotifyMask, &event);
			} while (event.type != MapNotify);
			return made;
		}

		// Whether an event of the type came to the window within the seconds.
		::testing::AssertionResult got(Window to, int type, double seconds = kelmtest::mustHappenSeconds)
		{
			XEvent event;
			return kelmtest::waitFor("an event of type " + std::to_string(type), [&] { return XCheckTypedWindowEvent(this->own, to, type, &event); },
				seconds);
		}
	};
}

// Keys go where the server sends them: to the focus, or under the pointer when the focus
// follows it, where a person puts the pointer first.
TEST_F(Desktop, KeysReachTheWindowWhereverTheFocusLeavesThemOrFailAtOnce)
{
	ASSERT_TRUE(this->desktop.connect(this->server.display()));
	struct Case
	{
		const char* name;
		Window focus;  // 0: the window itself
		bool reaches;
	};
	const Case cases[] = {
		{ "focus on the window", 0, true },
		{ "focus follows the pointer", PointerRoot, true },
		{ "focus on the root, the pointer under it", DefaultRootWindow(this->own), true },
		{ "focus on another window", this->other, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		XSetInputFocus(this->own, c.focus == 0 ? this->window : c.focus, RevertToPointerRoot, CurrentTime);
		XSync(this->own, False);
		// The pointer rests off the window.
		this->desktop.glide(20, 20, 1);
		const long looks = kelmtest::looksTaken();
		EXPECT_EQ(this->desktop.key("a", this->window, c.reaches ? kelmtest::mustHappenSeconds : kelmtest::neverHappensSeconds), c.reaches);
		if (!c.reaches)
		{
			EXPECT_LE(kelmtest::looksTaken() - looks, kelmtest::mostLooksOfAWait(kelmtest::neverHappensSeconds))
				<< "did not fail at once";
		}
		EXPECT_EQ((bool)this->got(this->window, KeyPress, c.reaches ? kelmtest::mustHappenSeconds : kelmtest::neverHappensSeconds), c.reaches);
		XSync(this->own, True);
	}
	EXPECT_FALSE(this->desktop.key("NoSuchKey", this->window, kelmtest::neverHappensSeconds));
}

// Each step of a click waits for the program to show the last; a press never shown still ends
// with the button let go.
TEST_F(Desktop, AClickWaitsOnWhatTheProgramShowsAndNeverLeavesTheButtonDown)
{
	ASSERT_TRUE(this->desktop.connect(this->server.display()));
	auto seen = [this](int type) -> std::function<bool()> { return [this, type] { return this->got(this->window, type, 0.0); }; };
	std::function<bool()> never = [] { return false; };
	struct Case
	{
		const char* name;
		bool arrives, presses;
		const char* failure;
	};
	const Case cases[] = {
		{ "all shown", true, true, "" },
		{ "the pointer never shown", false, true, "pointer" },
		{ "the press never shown", true, false, "press" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->desktop.glide(20, 20, 1);
		XSync(this->own, True);
		kelmtest::XDesktop::ClickSeen shown;
		shown.arrived = (c.arrives ? seen(MotionNotify) : never);
		shown.pressed = (c.presses ? seen(ButtonPress) : never);
		shown.released = seen(ButtonRelease);
		std::string failure;
		// The steps shown are awaited as long as anything; those never shown only briefly.
		bool done = this->desktop.click(200, 200, shown, *c.failure == '\0' ? kelmtest::mustHappenSeconds : kelmtest::neverHappensSeconds, failure);
		EXPECT_EQ(done, *c.failure == '\0');
		EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
		if (!c.arrives)
		{
			EXPECT_FALSE(this->got(this->window, ButtonPress, kelmtest::neverHappensSeconds)) << "pressed before the program had the pointer";
		}
		Window root = 0, child = 0;
		int x = 0, y = 0, windowX = 0, windowY = 0;
		unsigned int mask = 0;
		XQueryPointer(this->own, DefaultRootWindow(this->own), &root, &child, &x, &y, &windowX, &windowY, &mask);
		EXPECT_EQ(mask & Button1Mask, 0u) << "the button stayed down";
		EXPECT_EQ(x, 200);
		EXPECT_EQ(y, 200);
	}
}

// A window that went away while the harness looked at it is no error, and the harness leaves
// every other error to the handler the program has: on its other connections too.
TEST_F(Desktop, XErrorsGoToWhoeverExpectsThem)
{
	recordedErrors = 0;
	XErrorHandler before = XSetErrorHandler(recordError);
	ASSERT_TRUE(this->desktop.connect(this->server.display()));

	Window gone = XCreateSimpleWindow(this->own, DefaultRootWindow(this->own), 0, 0, 10, 10, 0, 0, 0);
	XDestroyWindow(this->own, gone);
	XSync(this->own, False);
	EXPECT_EQ(this->desktop.size(gone).x, 0);
	EXPECT_EQ(this->desktop.origin(gone).x, 0);
	EXPECT_EQ(this->desktop.frame(gone).width, 0);
	this->desktop.place(gone, 0, 0, 50, 50);
	EXPECT_FALSE(this->desktop.keysReach(gone));
	EXPECT_EQ(this->desktop.waitForTitle("no such window", 0), 0u);
	EXPECT_TRUE(this->desktop.grab(600, 400, 100, 100).pixels.empty()) << "a piece beyond the screen's edge";
	EXPECT_EQ(this->desktop.size(this->window).x, 200);
	EXPECT_EQ(recordedErrors, 0);

	XWindowAttributes attributes;
	EXPECT_FALSE(XGetWindowAttributes(this->own, gone, &attributes));
	XSync(this->own, False);
	EXPECT_GE(recordedErrors, 1) << "an error of the program's own connection was swallowed";
	XSetErrorHandler(before);
}
