#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <kelmwin/Log.h>
#include <quarn/exception.h>
#include <tovan/RenderSystem.h>
#include <tovan/SystemInfo.h>
#include <tovan/Win32_Window.h>
#include <tovan/tovanMain.h>

#include "window_test_support.h"

namespace
{
	// What the application's hooks do in the current test.
	std::vector<std::string> hookCalls;
	qarray<qstr> receivedArgs;
	std::function<void()> onInit;
}

// The game's hooks, as the framework's entry calls them.
namespace kelmplayer
{
	void init(const qarray<qstr>& args)
	{
		hookCalls.push_back("init");
		receivedArgs = args;
		if (onInit)
		{
			onInit();
		}
	}

	void destroy()
	{
		hookCalls.push_back("destroy");
	}
}

namespace
{
	class FrameworkMain : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			hookCalls.clear();
			receivedArgs.clear();
			onInit = nullptr;
		}

		void TearDown() override
		{
			onInit = nullptr;
			tovan::destroy();
			tovan::textureExtensions.clear();
		}
	};

	// Writes each turn into the hooks' record, so the order of start, loop and end shows.
	struct TurnCounter : RecordingDelegate
	{
		bool onUpdate(float timeDelta) override
		{
			hookCalls.push_back("turn");
			return RecordingDelegate::onUpdate(timeDelta);
		}
	};
}

TEST_F(FrameworkMain, HooksRunAroundTheMainLoop)
{
	StandInWindow* window = new StandInWindow();
	TurnCounter counter;
	counter.turnsLeft = 1;
	onInit = [&]() {
		window->create(320, 200, false, "game", tovan::Window::Options());
		counter.attach(*window);
		tovan::window = window;
	};
	const char* words[] = { "game", "--debug", "ü" };
	EXPECT_EQ(tovan::main(3, (char**)words), 0);
	EXPECT_EQ(hookCalls, (std::vector<std::string>{ "init", "turn", "turn", "destroy" }));
	EXPECT_EQ(receivedArgs, (qarray<qstr>{ "game", "--debug", "ü" }));
}

TEST_F(FrameworkMain, WithoutAWindowTheEndHookFollowsAtOnce)
{
	EXPECT_EQ(tovan::main(0, nullptr), 0);
	EXPECT_EQ(hookCalls, (std::vector<std::string>{ "init", "destroy" }));
	EXPECT_TRUE(receivedArgs.empty());

	// A missing first word means no words, whatever the count says.
	const char* words[] = { nullptr, "x" };
	tovan::main(2, (char**)words);
	EXPECT_TRUE(receivedArgs.empty());

	// A count beyond the words stops at the first missing one.
	const char* shortWords[] = { "a", nullptr };
	tovan::main(5, (char**)shortWords);
	EXPECT_EQ(receivedArgs, (qarray<qstr>{ "a" }));
}

TEST_F(FrameworkMain, InitAppendsTheTextureExtensions)
{
	tovan::init();
	EXPECT_EQ(tovan::getTextureExtensions(), (qarray<qstr>{ ".jpt", ".png", ".jpg" }));
	tovan::init();
	EXPECT_EQ(tovan::getTextureExtensions().size(), 6u);
}

TEST_F(FrameworkMain, InitNamesThePlatformTruthfully)
{
	LogListener log;
	tovan::init();
	EXPECT_EQ(log.count(qsprintf("Initializing TOVAN. (Platform: Linux %s (%d bit))", tovan::getPlatformArchitecture().c_str(),
		(int)sizeof(void*) * 8)), 1);
	EXPECT_NE(tovan::getPlatformArchitecture(), "");
}

// The window layer's lines (an X error another program caused, say) reach the log under the
// framework's tag and at their own level while the framework runs, and only then.
TEST_F(FrameworkMain, WindowLayerLinesReachTheLogWhileTheFrameworkRuns)
{
	LogListener::Options options;
	options.withTag = true;
	options.debugMode = true;
	LogListener log(options);
	kelmwin::log(kelmwin::LogLevel::Error, "Before the start.");

	tovan::init();
	const struct
	{
		kelmwin::LogLevel level;
		const char* line;
	} cases[] = {
		{ kelmwin::LogLevel::Error, "ERROR: Ignoring X error BadWindow (an error line)." },
		{ kelmwin::LogLevel::Warning, "WARNING: Ignoring X error BadWindow (a warning line)." },
		{ kelmwin::LogLevel::Debug, "DEBUG: Ignoring X error BadWindow (a debug line)." },
	};
	for (const auto& line : cases)
	{
		std::string text = line.line;
		kelmwin::log(line.level, text.substr(text.find(' ') + 1));
		EXPECT_EQ(log.count("tovan: " + text), 1) << text;
	}

	// A stop with systems to destroy and one with none.
	for (bool withWindow : { true, false })
	{
		tovan::init();
		if (withWindow)
		{
			tovan::createWindow();
		}
		tovan::destroy();
		kelmwin::log(kelmwin::LogLevel::Error, "After the stop.");
	}
	EXPECT_EQ(log.count("Before the start."), 0);
	EXPECT_EQ(log.count("After the stop."), 0);
}

TEST_F(FrameworkMain, SingletonsAreMadeOnceAndDestroyedOnce)
{
	LogListener log;
	tovan::destroy();
	EXPECT_EQ(log.count("Destroying TOVAN."), 0);

	tovan::createWindow();
	tovan::Window* first = tovan::window;
	ASSERT_NE(first, nullptr);
	tovan::createWindow();
	EXPECT_EQ(tovan::window, first);
	EXPECT_EQ(tovan::getWindowSystemName(), "Win32");

	tovan::destroy();
	EXPECT_EQ(tovan::window, nullptr);
	EXPECT_EQ(log.count("Destroying TOVAN."), 1);
	tovan::destroy();
	EXPECT_EQ(log.count("Destroying TOVAN."), 1);
}

TEST_F(FrameworkMain, RenderSystemCreationFailureRaises)
{
	if (tovan::renderSystem != nullptr)
	{
		GTEST_SKIP();
	}
	try
	{
		tovan::createRenderSystem();
		if (tovan::renderSystem == nullptr)
		{
			ADD_FAILURE() << "no render system and no error";
		}
	}
	catch (const quarn::exception& e)
	{
		EXPECT_EQ(e.getMessage(), "[tovan:243] Could not create given rendersystem!");
		EXPECT_EQ(tovan::renderSystem, nullptr);
	}
}
