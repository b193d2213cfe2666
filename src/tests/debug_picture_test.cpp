// What the debug UI draws over a window: the debug window with the frame counter, the open
// console and both pointer cursors. Each picture is kept as a PNG in the test folder.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovanui/Container.h>
#include <tovanui/EditBox.h>
#include <tovanui/ImageBox.h>
#include <tovanui/tovanuiMain.h>

#include "Clipboard.h"
#include "debug/DebugServices.h"
#include "debug/DebugTab.h"
#include "debug/DebugUI_Console.h"
#include "ui_support.h"

namespace
{
	class DebugModeUI : public UI
	{
	public:
		bool isDebugModeEnabled() override { return true; }
	};

	struct Rgb
	{
		int r;
		int g;
		int b;
	};

	Rgb pixel(tovan::Image* image, int x, int y)
	{
		const unsigned char* p = image->data + ((size_t)y * image->width + x) * 4;
		return { p[0], p[1], p[2] };
	}
}

class DebugPicture : public uitest::PictureUITest
{
protected:
	UI* createUI() override { return new DebugModeUI(); }

	void SetUp() override
	{
		uitest::PictureUITest::SetUp();
		this->debug = this->ui->debugUI;
		// A grey backdrop with a blue box, so that what the debug UI dims or covers shows.
		tovanui::ImageBox* backdrop = new tovanui::ImageBox("backdrop");
		backdrop->setRect(0.0f, 0.0f, RootWidth, RootHeight);
		backdrop->setCenter(vekta::Vector2(0.0f, 0.0f));
		this->root->registerChild(backdrop);
		backdrop->setImageByName("0x808080");
		tovanui::ImageBox* box = new tovanui::ImageBox("box");
		box->setRect(40.0f, 380.0f, 150.0f, 120.0f);
		box->setCenter(vekta::Vector2(0.0f, 0.0f));
		this->root->registerChild(box);
		box->setImageByName("0x3060C0");
	}

	void TearDown() override
	{
		Session::cfg.clear();
		uitest::PictureUITest::TearDown();
	}

	void settle()
	{
		for (int i = 0; i < 30; ++i)
		{
			float step = 0.05f;
			this->debug->update(step);
			// The interface's dataset is not loaded from a file: its tree is updated here.
			this->root->update(0.05f);
			tovanui::processEvents();
		}
	}

	DebugUI* debug = nullptr;
};

TEST_F(DebugPicture, TheWindowDimsTheScreenUnderItsTabRowWithTheFrameCounter)
{
	Session::cfg["fps_counter"] = "1";
	this->debug->onKeyUp(DebugUI::KEY_F1);
	ASSERT_TRUE(this->debug->isVisible());
	this->settle();
	tovan::RenderSystem* rs = tovan::renderSystem;
	rs->setViewport(vekta::Rectangle(0, 0, RootWidth, RootHeight));
	rs->setOrthoProjection(vekta::Rectangle(0, 0, RootWidth, RootHeight));
	rs->clear(true, false);
	this->root->drawTree();
	this->debug->drawFpsCounter();
	std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
	ASSERT_NE(shot, nullptr);
	tovan::Image* image = shot.get();
	kelmtest::writePng(this->folder + "/debug_window.png", *image);
	// Black at alpha 96 over grey 128: about 80.
	Rgb dimmed = pixel(image, 300, 300);
	EXPECT_NEAR(dimmed.r, 80, 3);
	// The rule under the tab row, 44 window units down at the debug scale.
	int ruleY = (int)(45.5f * DebugTab::getScale().y);
	Rgb rule = pixel(image, 400, ruleY);
	EXPECT_GT(rule.r, 180) << "yellow rule at y " << ruleY;
	EXPECT_LT(rule.b, 100);
	// The counter, yellow, in the top left corner.
	bool counter = false;
	for (int y = 2; y < 40 && !counter; ++y)
	{
		for (int x = 2; x < 40 && !counter; ++x)
		{
			Rgb p = pixel(image, x, y);
			counter = (p.r > 200 && p.g > 150 && p.b < 80);
		}
	}
	EXPECT_TRUE(counter);
}

TEST_F(DebugPicture, TheOpenConsoleCoversTheUpperHalf)
{
	qlog::logCallback = &DebugUI_Console::logHook;
	qlog::write("kelm", "started");
	qlog::error("scripting", "something failed [here]");
	qlog::logCallback = nullptr;
	this->debug->onKeyUp(DebugUI::KEY_TAB);
	this->settle();
	tovanui::EditBox* input = this->dataset->getObject<tovanui::EditBox>("kelm_debug_console/input");
	input->setText("1+1");
	this->debug->getConsole()->onSubmit(nullptr);
	this->settle();
	input->setText("print(");
	std::unique_ptr<tovan::Image> shot = this->drawFrame("debug_console.png");
	ASSERT_NE(shot, nullptr);
	Rgb panel = pixel(shot.get(), 400, 100);
	EXPECT_NEAR(panel.r, 64, 4) << "black at half alpha over grey";
	Rgb below = pixel(shot.get(), 300, 400);
	EXPECT_EQ(below.r, 128) << "the lower half is the game";
	ASSERT_GE(this->debug->getConsole()->lines.size(), 4u);
}

TEST_F(DebugPicture, TheArrowAndTheMultiTouchCursor)
{
	tovanui::Container* arrowHolder = new tovanui::Container("arrow_holder");
	this->root->registerChild(arrowHolder);
	arrowHolder->setPosition(100.0f, 80.0f);
	this->debug->createCursor("kelm_debug_cursor", arrowHolder);

	tovanui::Container* touchHolder = new tovanui::Container("touch_holder");
	this->root->registerChild(touchHolder);
	touchHolder->setPosition(200.0f, 150.0f);
	tovanui::setCursorPosition(vekta::Vector2(200.0f, 150.0f));
	this->debug->ctrlDown = true;
	this->debug->createCursor("kelm_debug_multitouch_cursor", touchHolder);
	std::unique_ptr<tovan::Image> shot = this->drawFrame("debug_cursors.png");
	this->debug->ctrlDown = false;
	ASSERT_NE(shot, nullptr);
	const struct { int x; int y; Rgb color; } markers[] =
	{
		{ 200, 150, { 255, 255, 0 } },
		{ 600, 450, { 255, 128, 0 } },
		{ 400, 300, { 255, 1, 0 } },
	};
	for (const auto& m : markers)
	{
		Rgb p = pixel(shot.get(), m.x, m.y);
		EXPECT_GT(p.r, 200) << m.x;
		EXPECT_NEAR(p.g, (int)(m.color.g * 200 / 255 + 128 * 55 / 255), 6) << m.x;
	}
	// The arrow's white lines run from its tip at the pointer.
	bool white = false;
	for (int d = 1; d < 30 && !white; ++d)
	{
		Rgb p = pixel(shot.get(), 100 + d, 80 + d / 2);
		white = (p.r > 200 && p.g > 200 && p.b > 200);
	}
	EXPECT_TRUE(white);
}

// The real clipboard, read back from outside the game the way a developer pastes it.
TEST_F(DebugPicture, CtrlCPutsTheColourOnTheXClipboard)
{
	ASSERT_TRUE(kelmtest::clipboardReader());
	this->debug->onKeyDown(DebugUI::KEY_CTRL);
	EXPECT_TRUE(this->debug->onKeyUp(DebugUI::KEY_C));
	this->debug->onKeyUp(DebugUI::KEY_CTRL);
	// The game answers the reader's request from its event loop, so it keeps running meanwhile.
	std::string pasted;
	std::atomic<bool> done{ false };
	std::thread reader([&pasted, &done] {
		pasted = kelmtest::readClipboard();
		done = true;
	});
	while (!done)
	{
		tovan::window->checkEvents();
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	reader.join();
	EXPECT_EQ(pasted, "_000000") << "nothing under the pointer: an underscore and six zeros";
}
