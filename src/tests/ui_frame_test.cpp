// The user-interface object's frame: update and the loading screens.

#include <fstream>

#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Label.h>

#include "LogCapture.h"
#include "PlainWindow.h"
#include "ui_support.h"

// Fixture shared by the frame tests; its SetUp must finish before any test body runs, because the
// bodies call script handlers that use the record function it defines.
class UIFrameTest : public uitest::UITest
{
protected:
	void SetUp() override
	{
		uitest::UITest::SetUp();
		// The frame runs only over a loaded dataset.
		qdir::create(this->folder + "/ui");
		// The temporary stream is destroyed at the end of this statement, so the file is flushed
		// and closed before load() reads it.
		std::ofstream(this->folder + "/ui/ui.dts") << "<Dataset/>";
		this->dataset->load();
		// Each handler a test defines appends one text to the Lua table calls, so the order of
		// handler calls can be checked as a single string.
		this->run("calls = {} function record(text) calls[#calls + 1] = text end");
	}

	// Joins the recorded texts with '|'; two calls recording 'a' and 'b' give "a|b", and no calls
	// give an empty string.
	std::string calls() { return this->global("table.concat(calls, '|')"); }
};

TEST_F(UIFrameTest, UpdateRunsTheScriptsStepAndNeedsADataset)
{
	// 0.25 is exact as a float, so the Lua comparison with 0.25 holds only if the value arrives
	// unchanged.
	this->run("function ui.update(dt) record(dt == 0.25 and 'quarter' or tostring(dt)) end");
	this->ui->update(0.25f);
	EXPECT_EQ(this->calls(), "quarter");
	// A failing step shows the error screen; the frame goes on.
	this->run("function ui.update(dt) error('bad step') end");
	EXPECT_NO_THROW(this->ui->update(0.1f));
	EXPECT_TRUE(this->ui->isErrorScreenShown());
	// While the error screen is up the scripts' step waits.
	this->run("function ui.update(dt) record('again') end");
	this->ui->update(0.1f);
	// Still only "quarter": the redefined step that would record 'again' was not run.
	EXPECT_EQ(this->calls(), "quarter");

	// The dataset pointer is restored after the throw, so the fixture's teardown finds the one it
	// loaded.
	tovanui::Dataset* dataset = this->ui->dataset;
	this->ui->dataset = nullptr;
	EXPECT_THROW(this->ui->update(0.1f), quarn::exception);
	this->ui->dataset = dataset;
}

TEST_F(UIFrameTest, CursorHandlersGetThePositionAndGiveTheMode)
{
	kelmtest::PlainWindow window;
	// The window lives on the stack, so the global pointer to it is cleared at the end of the
	// test, before it is destroyed.
	window.pointAt(120.0f, 80.0f);
	tovan::window = &window;
	this->run("function ui.updateCursorPosition(x, y) record(string.format('%g,%g', x, y)) end");
	struct Case
	{
		const char* mode;
		const char* cursorMode;
		const char* systemName;
		const char* error;
	};
	// The first getter's extra result after the system name is ignored; a mode alone gives an
	// error about creating that mode's cursor; a getter that is not a function leaves both names
	// empty without an error; a throwing getter shows its own message.
	const Case cases[] = {
		{ "function ui.getCursorMode() return '', 'default', 'more' end", "", "default", "" },
		{ "function ui.getCursorMode() return 'walk' end", "walk", "", "Unable to create walk cursor UI" },
		{ "ui.getCursorMode = 5", "", "", "" },
		{ "function ui.getCursorMode() error('no mode') end", "", "", "no mode" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.mode);
		this->run("calls = {}");
		this->run(c.mode);
		// Both names are cleared so each case sees only what its own getter set.
		this->ui->cursorMode = "";
		this->ui->systemCursorName = "";
		this->ui->updateCursor();
		vekta::Vector2 position = this->ui->getCursorPosition();
		// The handler must get the same position the UI reports, formatted the same way.
		EXPECT_EQ(this->calls(), std::string(qsprintf("%g,%g", position.x, position.y)));
		EXPECT_EQ(this->ui->cursorMode, c.cursorMode);
		EXPECT_EQ(this->ui->systemCursorName, c.systemName);
		// An error screen is expected exactly when the case names a non-empty message.
		EXPECT_EQ(this->ui->isErrorScreenShown(), c.error[0] != '\0');
		if (this->ui->isErrorScreenShown())
		{
			std::string text = this->dataset->getObject<tovanui::Label>("kelm_ui_error_bg/label")->getText();
			EXPECT_NE(text.find(c.error), std::string::npos) << text;
			// While the error screen is up the position is not told.
			this->run("calls = {}");
			this->ui->updateCursor();
			EXPECT_EQ(this->calls(), "");
			this->ui->hideScriptingError(nullptr);
		}
		// The Lua stack must be empty after every case, including the failing ones.
		EXPECT_EQ(lua_gettop(this->L), 0);
	}
	tovan::window = nullptr;
}

TEST_F(UIFrameTest, LoadingHandlersNeedBothBeginAndFinish)
{
	this->run("function ui.OnBeginLoading(name) record('begin:' .. name) end");
	this->ui->onBeginLoading("intro");
	EXPECT_TRUE(this->ui->loading);
	// Beginning a loading screen sets a 10-second timeout.
	EXPECT_EQ(this->ui->loadingTimeout, 10.0f);
	this->ui->onFinishLoading("intro");
	EXPECT_FALSE(this->ui->loading);
	// Nothing is recorded: with OnFinishLoading undefined, even the defined OnBeginLoading is not
	// called.
	EXPECT_EQ(this->calls(), "");

	this->run("function ui.OnFinishLoading(name) record('finish:' .. name) end "
		"function ui.OnUpdateLoading(p) record(tostring(p)) end");
	this->ui->onBeginLoading("it's");
	this->ui->onUpdateLoading(0.5f, true);
	// Progress never goes back.
	{
		// The capture is scoped so that only the warning about the lower progress is looked for.
		kelmtest::LogCapture log;
		this->ui->onUpdateLoading(0.25f, false);
		EXPECT_TRUE(log.contains("WARNING: loading screen update trying to set progress lower than the one alredy set: 0.500 -> 0.250"));
	}
	this->ui->onFinishLoading("it's");
	// The 0.25 update was refused, so 0.5 is the only progress the script received.
	EXPECT_EQ(this->calls(), "begin:it's|0.5|finish:it's");
	EXPECT_GE(this->ui->frameCount, 2);
}

TEST_F(UIFrameTest, InGameLoadingCountsThreeSeconds)
{
	this->ui->onBeginInGameLoading("a.b", "c.d", "fade");
	EXPECT_TRUE(this->ui->loading);
	// In-game loading uses a 3-second timeout and starts progress at 0; finishing sets the timeout
	// back to 0 and the progress to 1.
	EXPECT_EQ(this->ui->loadingTimeout, 3.0f);
	EXPECT_EQ(this->ui->loadingProgress, 0.0f);
	this->ui->onFinishInGameLoading();
	EXPECT_FALSE(this->ui->loading);
	EXPECT_EQ(this->ui->loadingTimeout, 0.0f);
	EXPECT_EQ(this->ui->loadingProgress, 1.0f);
}
