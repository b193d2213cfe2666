/*
 * Tests the framework's message boxes through a responder on the window layer. Each test's SetUp
 * puts a lambda in place of the native box: it records the button set the box was asked for and
 * answers with nextAnswer, and TearDown removes it. The cases check three things. A tovan button
 * mask maps to one of the window layer's button sets. The answer reaches the callback as the
 * matching tovan button. A box flagged TERMINATE_APP ends the process with code 1, and the window
 * is already destroyed by the time the callback runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kelmwin/MessageBox.h>
#include <quarn/File.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <tovan/MessageBox.h>
#include <tovan/tovanMain.h>

#include "window_test_support.h"

using tovan::MessageBoxButton;
using tovan::MessageBoxStyle;

namespace
{
	// The button set of the last box shown, written by the responder so each case can compare it.
	kelmwin::MessageBoxButtons shownButtons;
	// What the responder answers next; SetUp sets it back to Ok.
	kelmwin::MessageBoxAnswer nextAnswer;
	// The tovan buttons handed to recordButton, in call order, stored as ints so they compare with
	// the mask constants.
	std::vector<int> callbackButtons;

	void recordButton(MessageBoxButton button)
	{
		callbackButtons.push_back((int)button);
	}

	class MessageBoxes : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			callbackButtons.clear();
			nextAnswer = kelmwin::MessageBoxAnswer::Ok;
			// Takes the place of a real dialog, so no box opens and the tests need no one to
			// click.
			kelmwin::setMessageBoxResponder([](const std::string&, const std::string&, kelmwin::MessageBoxButtons buttons) {
				shownButtons = buttons;
				return nextAnswer;
			});
		}

		void TearDown() override
		{
			kelmwin::setMessageBoxResponder(nullptr);
		}
	};
}

TEST_F(MessageBoxes, ButtonMasksPickTheBox)
{
	using B = kelmwin::MessageBoxButtons;
	struct Case { int mask; B expected; };
	// The cases show the rules. OK with CANCEL gives OkCancel. OK without CANCEL gives Ok, even
	// beside YES and NO. YES, NO and CANCEL give YesNoCancel, and YES with NO gives YesNo. CANCEL
	// alone or an empty mask falls back to Ok.
	const Case cases[] = {
		{ tovan::OK, B::Ok },
		{ tovan::YES | tovan::NO, B::YesNo },
		{ tovan::YES | tovan::NO | tovan::OK, B::Ok },
		{ tovan::YES | tovan::NO | tovan::CANCEL, B::YesNoCancel },
		{ tovan::YES | tovan::NO | tovan::CANCEL | tovan::OK, B::OkCancel },
		{ tovan::OK | tovan::CANCEL, B::OkCancel },
		{ tovan::CANCEL, B::Ok },
		{ 0, B::Ok },
	};
	for (const Case& c : cases)
	{
		// Calls the platform box directly; only the button set the responder receives is checked.
		tovan::showPlatformMessageBox("t", "x", (MessageBoxButton)c.mask, tovan::INFO);
		EXPECT_EQ(shownButtons, c.expected) << "mask " << c.mask;
	}
}

TEST_F(MessageBoxes, TheAnswerReachesTheCallback)
{
	using A = kelmwin::MessageBoxAnswer;
	struct Case { A answer; int expected; };
	const Case cases[] = {
		{ A::Yes, tovan::YES },
		{ A::No, tovan::NO },
		{ A::Cancel, tovan::CANCEL },
	};
	for (const Case& c : cases)
	{
		nextAnswer = c.answer;
		// nextAnswer is set before each call, so the callback's record follows the order of the
		// cases.
		tovan::showMessageBox("Question", "Really?", tovan::YES | tovan::NO | tovan::CANCEL, tovan::QUESTION, &recordButton);
	}
	nextAnswer = A::Ok;
	// An Ok answer arrives at the callback as tovan::OK, here with the MODAL style.
	tovan::showMessageBox("Note", "Done.", tovan::OK, tovan::MODAL, &recordButton);
	EXPECT_EQ(callbackButtons, (std::vector<int>{ tovan::YES, tovan::NO, tovan::CANCEL, tovan::OK }));

	// No callback: the box still shows and returns.
	tovan::showMessageBox("Note", "Done.", tovan::OK, tovan::INFO);
}

namespace
{
	void reportWindowState(MessageBoxButton)
	{
		// Writes to the log because this runs in the child process, and the log file is how the
		// parent learns what the child saw.
		qlog::write("test", tovan::window->isCreated() ? "window still there" : "window destroyed before the box");
	}
}

TEST_F(MessageBoxes, EndingTheApplicationKeepsTheLogAndReportsFailure)
{
	// The old log is removed first, so lines from an earlier run cannot satisfy the searches
	// below.
	qstr logFile = qstr(KELM_TEST_OUTPUT) + "/terminate_app.log";
	quarn::File::remove(logFile);
	// The threadsafe style runs the statement in a fresh run of the test binary rather than a bare
	// fork.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			kelmwin::setMessageBoxResponder([](const std::string&, const std::string&, kelmwin::MessageBoxButtons) {
				// The box answers Ok at once inside the child.
				return kelmwin::MessageBoxAnswer::Ok;
			});
			qlog::setLogFilename(logFile);
			StandInWindow* window = new StandInWindow();
			window->create(320, 200, false, "game", tovan::Window::Options());
			tovan::window = window;
			tovan::showMessageBox("KELM ERROR!", "Something broke.", tovan::OK, tovan::INFO | tovan::TERMINATE_APP, &reportWindowState);
			qlog::write("test", "returned from the box");
		},
		::testing::ExitedWithCode(1), "");
	// Read after the child has exited. The callback's line shows the window was gone before it
	// ran. The missing "returned" line shows showMessageBox never returned.
	qstr text = quarn::File::read(logFile);
	EXPECT_NE(text.find("window destroyed before the box"), std::string::npos) << text;
	EXPECT_EQ(text.find("returned from the box"), std::string::npos) << text;
	// Expects no file named after the log with ".qlog" appended.
	EXPECT_FALSE(qdir::exists(logFile + ".qlog", true));
}
