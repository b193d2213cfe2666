/*
 * Tests how Window queues input and hands it to its delegates, using StandInWindow and
 * RecordingDelegate from the shared support header. The fixture creates a 640 by 480 window and
 * attaches the recorder, which writes each delegate call as a short string. dispatch clears those
 * strings, runs one checkEvents and returns what it produced. The tests trace moves and scrolls
 * merged into runs, keys and characters filtered, events queued during dispatch, one finger
 * standing in for the mouse until a second arrives, unknown fingers, input mode changes and what
 * destroy clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_test_support.h"

using tovan::KeyEventType;
using tovan::MouseButton;
using tovan::MouseEventType;
using tovan::Window;

namespace
{
	class WindowInput : public ::testing::Test
	{
	protected:
		StandInWindow window;
		RecordingDelegate recorder;

		void SetUp() override
		{
			// ASSERT here ends the test before attach when create fails.
			ASSERT_TRUE(this->window.create(640, 480, false, "test", Window::Options()));
			// Delegates are attached after create; destroy clears them, so a window created again
			// must be attached anew, as the last test does.
			this->recorder.attach(this->window);
		}

		std::vector<std::string> dispatch()
		{
			// Cleared first so that the returned list holds only what this checkEvents call
			// produced.
			this->recorder.calls.clear();
			this->window.checkEvents();
			return this->recorder.calls;
		}
	};

	typedef std::vector<std::string> Calls;
}

TEST_F(WindowInput, RunsOfMovesAndScrollsAreCoalesced)
{
	// Only the last move of a run reaches the delegate, after every move has set the position.
	this->window.queueMouseEvent(MouseEventType::MOVE, 1, 1, MouseButton::NONE);
	this->window.queueMouseEvent(MouseEventType::MOVE, 2, 2, MouseButton::NONE);
	this->window.queueMouseEvent(MouseEventType::MOVE, 3, 4, MouseButton::NONE);
	this->window.queueMouseEvent(MouseEventType::DOWN, 5, 6, MouseButton::LEFT);
	// The three moves merge into one at 3,4, and the press reports button 1 for LEFT, while RIGHT
	// reports as 2 below.
	EXPECT_EQ(this->dispatch(), (Calls{ "move @3,4", "down 1 @5,6" }));

	// Wheel notches add up; a scroll never moves the cursor.
	this->window.queueMouseEvent(MouseEventType::SCROLL, 0, 1, MouseButton::NONE);
	this->window.queueMouseEvent(MouseEventType::SCROLL, 0, 1, MouseButton::NONE);
	this->window.queueMouseEvent(MouseEventType::MOVE, 7, 8, MouseButton::NONE);
	this->window.queueMouseEvent(MouseEventType::SCROLL, -1, 0, MouseButton::NONE);
	this->window.queueMouseEvent(MouseEventType::UP, 9, 9, MouseButton::RIGHT);
	this->window.queueMouseEvent(MouseEventType::SCROLL, 0, 3, MouseButton::NONE);
	// Traced: the two notches of 0,1 sum to 0,2, and the move ends that run and stands alone. -1,0
	// forms a run of its own, the release ends it, and 0,3 follows.
	EXPECT_EQ(this->dispatch(), (Calls{ "scroll 0,2", "move @7,8", "scroll -1,0", "up 2 @9,9", "scroll 0,3" }));
	// The release at 9,9 left the cursor there, and the later scroll did not move it.
	EXPECT_EQ(this->window.getCursorPosition().x, 9.0f);

	// A cancel keeps the cursor where it was.
	this->window.queueMouseEvent(MouseEventType::CANCEL, 50, 50, MouseButton::LEFT);
	// A cancel reports only its button, with no position.
	EXPECT_EQ(this->dispatch(), (Calls{ "cancel 1" }));
	EXPECT_EQ(this->window.getCursorPosition().x, 9.0f);
}

TEST_F(WindowInput, KeysAndCharactersAreFiltered)
{
	struct Case { KeyEventType type; int key; unsigned int character; Calls expected; };
	// A key of 0 sends only the character, and a character of 0 sends only the key. A release
	// never sends a character, and key -1 sends nothing. Characters 13, 31, 127 and 0xE001 to
	// 0xF8FF are dropped, while 0xF900 and 0x1F600 pass, reported in decimal.
	const Case cases[] = {
		{ KeyEventType::DOWN, 0, 'a', { "char 97" } },
		{ KeyEventType::DOWN, 65, 0, { "keydown 65" } },
		{ KeyEventType::DOWN, 65, 'a', { "keydown 65", "char 97" } },
		{ KeyEventType::UP, 65, 'a', { "keyup 65" } },
		{ KeyEventType::DOWN, -1, 0, { } },
		{ KeyEventType::DOWN, 0, 13, { } },
		{ KeyEventType::DOWN, 0, 31, { } },
		{ KeyEventType::DOWN, 0, 127, { } },
		{ KeyEventType::DOWN, 0, 0xE001, { } },
		{ KeyEventType::DOWN, 0, 0xF8FF, { } },
		{ KeyEventType::DOWN, 0, 0xF900, { "char 63744" } },
		{ KeyEventType::DOWN, 0, 0x1F600, { "char 128512" } },
	};
	for (const Case& c : cases)
	{
		this->window.queueKeyEvent(c.type, c.key, c.character);
		// Each case is queued and dispatched alone so that its calls do not mix with another
		// case's.
		EXPECT_EQ(this->dispatch(), c.expected) << "key " << c.key << " character " << c.character;
	}
}

TEST_F(WindowInput, EventsQueuedWhileDispatchingAreDispatchedInTheSameCall)
{
	struct Requeuer : RecordingDelegate
	{
		void onKeyDown(tovan::Key key) override
		{
			RecordingDelegate::onKeyDown(key);
			// Only key 1 queues another key, so the chain stops after one extra event.
			if (key == 1)
			{
				this->window->queueKeyEvent(KeyEventType::DOWN, 2, 0);
			}
		}
	} requeuer;
	requeuer.attach(this->window);
	this->window.queueKeyEvent(KeyEventType::DOWN, 1, 0);
	// checkEvents is called directly because dispatch would return the fixture recorder's list.
	// Both keys arriving from one call show that it keeps delivering events queued while it runs.
	this->window.checkEvents();
	EXPECT_EQ(requeuer.calls, (Calls{ "keydown 1", "keydown 2" }));
}

TEST_F(WindowInput, SingleTouchDrivesTheMouseUntilASecondFingerCancelsIt)
{
	this->window.queueTouchEvent(MouseEventType::DOWN, 10, 10, 0);
	// The first finger acts as the left button, and then the touch count of 1 is reported.
	EXPECT_EQ(this->dispatch(), (Calls{ "down 1 @10,10", "touch 1" }));
	this->window.queueTouchEvent(MouseEventType::MOVE, 12, 12, 0);
	// The second finger cancels the pressed mouse button as cancel 1 and raises the count to 2.
	this->window.queueTouchEvent(MouseEventType::DOWN, 50, 50, 1);
	// The touch queue keeps only the latest state.
	EXPECT_EQ(this->dispatch(), (Calls{ "move @12,12", "cancel 1", "touch 2" }));
	EXPECT_TRUE(this->window.isMultiTouchActive());

	this->window.queueTouchEvent(MouseEventType::MOVE, 13, 13, 0);
	this->window.queueTouchEvent(MouseEventType::UP, 51, 51, 1);
	// After a second finger, moves of finger 0 give no mouse event, and lifting finger 1 reports
	// only the count.
	EXPECT_EQ(this->dispatch(), (Calls{ "touch 1" }));
	// Multi-touch stays active until the count reaches 0.
	EXPECT_TRUE(this->window.isMultiTouchActive());
	this->window.queueTouchEvent(MouseEventType::UP, 13, 13, 0);
	EXPECT_EQ(this->dispatch(), (Calls{ "touch 0" }));
	EXPECT_FALSE(this->window.isMultiTouchActive());

	// The next single touch is a mouse again.
	this->window.queueTouchEvent(MouseEventType::DOWN, 20, 20, 0);
	this->window.queueTouchEvent(MouseEventType::UP, 20, 20, 0);
	// The press and the release of the next single finger both reach the delegate in one dispatch,
	// ahead of the count.
	EXPECT_EQ(this->dispatch(), (Calls{ "down 1 @20,20", "up 1 @20,20", "touch 0" }));
}

TEST_F(WindowInput, TouchEventsForUnknownFingersChangeNothing)
{
	this->window.queueTouchEvent(MouseEventType::UP, 1, 1, 0);
	this->window.queueTouchEvent(MouseEventType::MOVE, 1, 1, 0);
	this->window.queueTouchEvent(MouseEventType::CANCEL, 1, 1, 0);
	this->window.queueTouchEvent(MouseEventType::DOWN, 1, 1, -1);
	// Up, move and cancel for a finger never pressed, and a press with index -1, produce no call
	// at all.
	EXPECT_EQ(this->dispatch(), Calls{});

	this->window.queueTouchEvent(MouseEventType::DOWN, 1, 1, 0);
	this->window.queueTouchEvent(MouseEventType::DOWN, 2, 2, 0);  // that place is taken
	this->window.queueTouchEvent(MouseEventType::UP, 2, 2, -1);
	this->window.queueTouchEvent(MouseEventType::UP, 2, 2, 5);
	// The second press on index 0 is ignored, as are the releases for indexes -1 and 5, which
	// leaves one touch.
	EXPECT_EQ(this->dispatch(), (Calls{ "down 1 @1,1", "touch 1" }));
	EXPECT_EQ(this->window.getTouches().size(), 1u);

	// A cancelled touch leaves quietly.
	this->window.queueTouchEvent(MouseEventType::CANCEL, 1, 1, 0);
	EXPECT_EQ(this->dispatch(), Calls{});
	EXPECT_EQ(this->window.getTouches().size(), 0u);
}

TEST_F(WindowInput, InputModeChangesAreReportedOnce)
{
	LogListener log;
	// Setting the mode already in effect, MOUSE here, neither calls the delegate nor logs.
	this->window.setInputMode(Window::MOUSE);
	EXPECT_EQ(this->recorder.calls, Calls{});
	EXPECT_EQ(log.count("Changing Input Mode"), 0);

	this->window.setInputMode(Window::TOUCH);
	this->window.setInputMode(Window::TOUCH);
	// The repeated TOUCH is reported and logged only once.
	EXPECT_EQ(this->recorder.calls, (Calls{ "mode TOUCH" }));
	EXPECT_EQ(log.count("Changing Input Mode to: TOUCH"), 1);

	this->window.setCursorPosition(5, 5);
	this->window.setInputMode(Window::CONTROLLER);
	// Switching to CONTROLLER moves the cursor to -10000,-10000 whatever it was.
	EXPECT_EQ(this->window.getCursorPosition().x, -10000.0f);
	EXPECT_EQ(this->window.getCursorPosition().y, -10000.0f);
	// A value outside the known modes is named UNDEFINED.
	EXPECT_EQ(Window::inputModeName((Window::InputMode)7), "UNDEFINED");
}

TEST_F(WindowInput, DestroyForgetsDelegatesQueuesAndTouches)
{
	this->window.queueKeyEvent(KeyEventType::DOWN, 65, 0);
	this->window.queueTouchEvent(MouseEventType::DOWN, 1, 1, 0);
	this->window.setInputMode(Window::TOUCH);
	// The first destroy reports true, and a second one on the destroyed window reports false.
	EXPECT_TRUE(this->window.destroy());
	EXPECT_FALSE(this->window.destroy());
	EXPECT_EQ(this->window.mouseDelegate, nullptr);
	EXPECT_EQ(this->window.updateDelegate, nullptr);
	EXPECT_EQ(this->window.systemDelegate, nullptr);
	// The input mode returns to MOUSE even though TOUCH was set before destroy.
	EXPECT_EQ(this->window.getInputMode(), Window::MOUSE);
	EXPECT_EQ(this->window.getTouches().size(), 0u);

	// Nothing queued before survives into a new life of the window.
	ASSERT_TRUE(this->window.create(640, 480, false, "again", Window::Options()));
	this->recorder.attach(this->window);
	// The key and the touch queued before destroy are not delivered after the new create.
	EXPECT_EQ(this->dispatch(), Calls{});
}
