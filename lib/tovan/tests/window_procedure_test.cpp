#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kelmwin/Message.h>
#include <kelmwin/VirtualKey.h>
#include <tovan/Win32_Window.h>

#include "window_test_support.h"

using kelmwin::Message;
using kelmwin::MessageType;
using tovan::Window;
namespace vk = kelmwin::vk;

namespace
{
	// The platform window's procedure, fed with messages by hand: no display needed.
	class ProcedureWindow : public tovan::Win32_Window
	{
	public:
		std::vector<std::string> resolutionChanges;

		// Takes on the created state without a platform window behind it.
		void pretendCreated(bool fullscreen, Options options)
		{
			this->created = true;
			this->fullscreen = fullscreen;
			this->options = options;
		}

		void setResolution(int width, int height, bool fullscreen) override
		{
			this->resolutionChanges.push_back(std::to_string(width) + "x" + std::to_string(height) + (fullscreen ? " fullscreen" : " windowed"));
			this->fullscreen = fullscreen;
		}

		void dispatch() { tovan::Window::checkEvents(); }
		// The next frame's turn of input, without a system queue to pump.
		void nextFrame()
		{
			this->_replayHeldPointerMessages();
			this->dispatch();
		}
		size_t heldCount() const { return this->heldPointerMessages.size(); }
		// As the frame's read of the system pointer leaves it.
		void setStoredCursor(float x, float y) { this->cursorPosition.set(x, y); }
	};

	Message message(MessageType type, int key = 0)
	{
		Message result;
		result.type = type;
		result.key = key;
		return result;
	}

	class WindowProcedure : public ::testing::Test
	{
	protected:
		ProcedureWindow window;
		RecordingDelegate recorder;

		void SetUp() override
		{
			Window::Options options;
			options.hotkeyFullscreen = true;
			this->window.pretendCreated(false, options);
			this->recorder.attach(this->window);
		}

		void TearDown() override
		{
			this->window.destroy();
		}

		// The calls of each frame that the messages, taken in one frame, lead to.
		std::vector<std::vector<std::string>> feedByFrame(const std::vector<Message>& messages)
		{
			std::vector<std::vector<std::string>> frames;
			// They come in a frame of their own, whatever the last one held.
			this->window.nextFrame();
			this->recorder.calls.clear();
			for (const Message& m : messages)
			{
				this->window.processMessage(m);
			}
			this->window.dispatch();
			frames.push_back(this->recorder.calls);
			while (this->window.heldCount() > 0)
			{
				this->recorder.calls.clear();
				this->window.nextFrame();
				frames.push_back(this->recorder.calls);
			}
			return frames;
		}

		// All the calls, over as many frames as they take.
		std::vector<std::string> feed(const std::vector<Message>& messages)
		{
			std::vector<std::string> calls;
			for (const std::vector<std::string>& frame : this->feedByFrame(messages))
			{
				calls.insert(calls.end(), frame.begin(), frame.end());
			}
			return calls;
		}
	};

	typedef std::vector<std::string> Calls;
}

TEST_F(WindowProcedure, AltEnterTogglesFullScreenAndAltF4AsksToClose)
{
	Calls calls = this->feed({ message(MessageType::SysKeyDown, vk::Menu), message(MessageType::SysKeyDown, vk::Return),
		message(MessageType::SysKeyUp, vk::Return), message(MessageType::SysKeyUp, vk::Menu) });
	EXPECT_EQ(calls, (Calls{ "keydown 18", "keyup 13", "keyup 18" }));
	EXPECT_EQ(this->window.resolutionChanges.size(), 1u);

	// Releasing Enter ended the Alt state: Enter alone is a key again.
	calls = this->feed({ message(MessageType::KeyDown, vk::Return) });
	EXPECT_EQ(calls, (Calls{ "keydown 13" }));

	this->recorder.allowQuit = false;
	calls = this->feed({ message(MessageType::SysKeyDown, vk::Menu), message(MessageType::SysKeyDown, vk::F4) });
	EXPECT_EQ(calls, (Calls{ "quit?", "keydown 18" }));
	EXPECT_TRUE(this->window.isRunning());

	this->recorder.allowQuit = true;
	calls = this->feed({ message(MessageType::SysKeyDown, vk::F4) });
	EXPECT_EQ(calls, (Calls{ "quit?" }));
	EXPECT_FALSE(this->window.isRunning());
}

TEST_F(WindowProcedure, LosingFocusEndsTheAltState)
{
	Message blur = message(MessageType::Activate);
	blur.activation = kelmwin::Activation::Inactive;
	Message minimizedActive = message(MessageType::Activate);
	minimizedActive.activation = kelmwin::Activation::Active;
	minimizedActive.minimized = true;
	Message focus = message(MessageType::Activate);
	focus.activation = kelmwin::Activation::ClickActive;

	Calls calls = this->feed({ message(MessageType::SysKeyDown, vk::Menu), blur, focus, message(MessageType::KeyDown, vk::Return) });
	EXPECT_EQ(calls, (Calls{ "blur", "focus", "keydown 18", "keydown 13" }));
	EXPECT_TRUE(this->window.resolutionChanges.empty());

	this->feed({ minimizedActive });
	EXPECT_FALSE(this->window.isFocused());
}

TEST_F(WindowProcedure, WheelNotchesBecomeScrollAmounts)
{
	struct Case { MessageType type; int delta; bool control; const char* expected; };
	const Case cases[] = {
		{ MessageType::MouseWheel, -120, false, "scroll 0,1" },
		{ MessageType::MouseWheel, -120, true, "scroll 1,0" },
		{ MessageType::MouseWheel, 240, false, "scroll 0,-2" },
		{ MessageType::MouseWheel, 60, false, "scroll 0,-0.5" },
		{ MessageType::MouseHWheel, 120, false, "scroll -1,0" },
		{ MessageType::MouseHWheel, 120, true, "scroll 0,-1" },
	};
	for (const Case& c : cases)
	{
		Message wheel = message(c.type);
		wheel.wheelDelta = c.delta;
		wheel.control = c.control;
		EXPECT_EQ(this->feed({ wheel }), Calls{ c.expected }) << c.delta << (c.control ? " with Control" : "");
	}
}

TEST_F(WindowProcedure, MouseMovesWinBackTheInputModeAfterTen)
{
	this->window.setInputMode(Window::TOUCH);
	std::vector<Message> moves(10, message(MessageType::MouseMove));
	this->feed(moves);
	EXPECT_EQ(this->window.getInputMode(), Window::TOUCH);
	this->feed({ message(MessageType::MouseMove) });
	EXPECT_EQ(this->window.getInputMode(), Window::MOUSE);

	// Moves with a button held do not count, and the press restarts the count.
	this->window.setInputMode(Window::TOUCH);
	moves.assign(1, message(MessageType::LeftButtonDown));
	moves.insert(moves.end(), 20, message(MessageType::MouseMove));
	moves.push_back(message(MessageType::LeftButtonUp));
	moves.insert(moves.end(), 10, message(MessageType::MouseMove));
	this->feed(moves);
	EXPECT_EQ(this->window.getInputMode(), Window::TOUCH);
	this->feed({ message(MessageType::MouseMove) });
	EXPECT_EQ(this->window.getInputMode(), Window::MOUSE);
}

TEST_F(WindowProcedure, ButtonsAndCharactersAreQueued)
{
	Message character = message(MessageType::Char);
	character.character = 0x00E9;
	Calls calls = this->feed({ message(MessageType::LeftButtonDown), message(MessageType::LeftButtonUp),
		message(MessageType::RightButtonDown), message(MessageType::RightButtonUp), character, message(MessageType::KeyUp, vk::KeyA) });
	EXPECT_EQ(calls, (Calls{ "char 233", "keyup 65", "down 1 @0,0", "up 1 @0,0", "down 2 @0,0", "up 2 @0,0" }));
}

TEST_F(WindowProcedure, PointerMessagesComeAtTheirOwnPlacesInOrderOneClickPerFrame)
{
	// The frame's read of the pointer found it where it is now, past the messages still waiting
	// in the queue: each move, press and release keeps its own place, so the interface sees the
	// places in the order the pointer passed them. A move after a press or release waits for the
	// next frame, with all of the pointer behind it, as does a press after a press or release,
	// so that what the click sets off during its frame finds the pointer where it clicked.
	this->window.setStoredCursor(5.0f, 5.0f);
	auto at = [](MessageType type, float x, float y) {
		Message m = message(type);
		m.x = x;
		m.y = y;
		return m;
	};
	Message wheel = message(MessageType::MouseWheel);
	wheel.wheelDelta = -120;
	auto frames = this->feedByFrame({ at(MessageType::MouseMove, 100, 50), at(MessageType::LeftButtonDown, 100, 50),
		at(MessageType::MouseMove, 300, 200), at(MessageType::LeftButtonUp, 300, 200), message(MessageType::KeyDown, vk::KeyA),
		at(MessageType::MouseMove, 250, 150), at(MessageType::MouseMove, 200, 100), wheel,
		at(MessageType::RightButtonDown, 7, 8), at(MessageType::RightButtonUp, 9, 10), at(MessageType::MouseMove, 40, 40) });
	EXPECT_EQ(frames, (std::vector<Calls>{ { "keydown 65", "move @100,50", "down 1 @100,50" }, { "move @300,200", "up 1 @300,200" },
		{ "move @200,100", "scroll 0,1", "down 2 @7,8", "up 2 @9,10" }, { "move @40,40" } }));
	EXPECT_EQ(this->window.getCursorPosition(), vekta::Vector2(40.0f, 40.0f));

	// Two clicks in one frame: the second press waits with the rest, so what the first click
	// sets off finds the pointer where it clicked, not at the second click's place.
	frames = this->feedByFrame({ at(MessageType::LeftButtonDown, 10, 10), at(MessageType::LeftButtonUp, 10, 10),
		at(MessageType::LeftButtonDown, 300, 200), at(MessageType::LeftButtonUp, 300, 200),
		at(MessageType::RightButtonDown, 300, 200), at(MessageType::RightButtonUp, 300, 200) });
	EXPECT_EQ(frames, (std::vector<Calls>{ { "down 1 @10,10", "up 1 @10,10" }, { "down 1 @300,200", "up 1 @300,200" },
		{ "down 2 @300,200", "up 2 @300,200" } }));

	// Held messages go before newer ones of the next frame.
	this->window.nextFrame();
	this->recorder.calls.clear();
	this->window.processMessage(at(MessageType::LeftButtonDown, 1, 2));
	this->window.processMessage(at(MessageType::MouseMove, 3, 4));
	this->window.dispatch();
	this->window.processMessage(at(MessageType::MouseMove, 5, 6));
	this->window.processMessage(at(MessageType::LeftButtonUp, 5, 6));
	this->window.nextFrame();
	EXPECT_EQ(this->recorder.calls, (Calls{ "down 1 @1,2", "move @5,6", "up 1 @5,6" }));
	EXPECT_EQ(this->window.getCursorPosition(), vekta::Vector2(5.0f, 6.0f));
}

TEST_F(WindowProcedure, AFloodOfPointerMessagesAfterAClickIsNotHeldWithoutBound)
{
	std::vector<Message> flood;
	Message press = message(MessageType::LeftButtonDown);
	flood.push_back(press);
	for (int i = 1; i <= 5000; ++i)
	{
		Message move = message(MessageType::MouseMove);
		move.x = (float)i;
		move.y = (float)i;
		flood.push_back(move);
	}
	this->recorder.calls.clear();
	for (const Message& m : flood)
	{
		this->window.processMessage(m);
		ASSERT_LE(this->window.heldCount(), 1000u);
	}
	this->window.dispatch();
	this->window.nextFrame();
	EXPECT_EQ(this->recorder.calls, (Calls{ "down 1 @0,0", "move @4004,4004", "move @5000,5000" })) << "all of them, in their order";
}

TEST_F(WindowProcedure, TouchesAndTwoFingerTaps)
{
	auto touch = [](MessageType type, int index, float x, float y) {
		Message m = message(type);
		m.touchIndex = index;
		m.x = x;
		m.y = y;
		return m;
	};
	auto gesture = [](kelmwin::GestureKind kind) {
		Message m = message(MessageType::Gesture);
		m.gesture = kind;
		return m;
	};
	Calls calls = this->feed({ message(MessageType::GestureNotify), gesture(kelmwin::GestureKind::Begin),
		touch(MessageType::TouchDown, 0, 10, 20), touch(MessageType::TouchDown, 1, 30, 40) });
	EXPECT_EQ(calls, (Calls{ "mode TOUCH", "down 1 @10,20", "cancel 1", "touch 2" }));

	calls = this->feed({ touch(MessageType::TouchUp, 0, 10, 20), gesture(kelmwin::GestureKind::TwoFingerTap),
		touch(MessageType::TouchUp, 0, 30, 40), gesture(kelmwin::GestureKind::End) });
	// The tap is a press of button 7 where the first finger went down.
	EXPECT_EQ(calls, (Calls{ "down 7 @10,20", "up 7 @10,20", "touch 0" }));
	EXPECT_FALSE(this->window.isMultiTouchActive());
}

TEST_F(WindowProcedure, SizeNotificationsApplyTheResolutionOnlyWhenTheUserResized)
{
	Message restored = message(MessageType::Size);
	restored.sizeKind = kelmwin::SizeKind::Restored;
	Message maximized = message(MessageType::Size);
	maximized.sizeKind = kelmwin::SizeKind::Maximized;
	Message minimized = message(MessageType::Size);
	minimized.sizeKind = kelmwin::SizeKind::Minimized;

	// The first restore is the window's own creation.
	this->recorder.turnsLeft = 100;
	Calls calls = this->feed({ restored });
	EXPECT_EQ(calls, Calls{});
	calls = this->feed({ maximized, minimized, restored });
	EXPECT_EQ(calls, (Calls{ "size 0x0 windowed", "update", "size 0x0 windowed", "update" }));
	EXPECT_EQ(this->recorder.steps, (std::vector<float>{ 0.0f, 0.0f }));

	// Full screen keeps its size.
	Window::Options options;
	this->window.pretendCreated(true, options);
	EXPECT_EQ(this->feed({ maximized }), Calls{});
}

// Another program destroyed the window: the loop ends as after a close, and nothing more is
// drawn into it, not even the frame of that turn or of a size notification coming after.
TEST_F(WindowProcedure, AWindowDestroyedElsewhereEndsTheLoopAndIsDrawnNoMore)
{
	this->recorder.turnsLeft = 100;
	this->feed({ message(MessageType::Size) });
	Message maximized = message(MessageType::Size);
	maximized.sizeKind = kelmwin::SizeKind::Maximized;
	EXPECT_EQ(this->feed({ message(MessageType::Destroy), maximized }), Calls{});
	EXPECT_FALSE(this->window.isRunning());
	EXPECT_FALSE(this->window.updateOneFrame());
	EXPECT_EQ(this->recorder.calls, Calls{}) << "no update, so no drawing";
}

TEST_F(WindowProcedure, MessagesBeforeCreationAreIgnored)
{
	ProcedureWindow fresh;
	RecordingDelegate recorder;
	recorder.attach(fresh);
	EXPECT_TRUE(fresh.processMessage(message(MessageType::KeyDown, vk::KeyA)));
	EXPECT_TRUE(fresh.processMessage(message(MessageType::Close)));
	fresh.dispatch();
	EXPECT_EQ(recorder.calls, Calls{});
	EXPECT_TRUE(fresh.isRunning());
}
