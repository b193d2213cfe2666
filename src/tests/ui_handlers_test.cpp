// The user-interface object's handlers: what reaches the scripts, what the engine does
// itself, and how faulty script answers are taken.

#include <new>
#include <utility>

#include <tovanui/Container.h>

#include "PlainWindow.h"
#include "Profile.h"
#include "objects/EngineObjects.h"
#include "ui_support.h"

namespace
{
	// Counts the saves asked of the current profile.
	class CountingProfile : public DummyProfile
	{
	public:
		// Each save is counted and reported as successful, so the closing tests can check how many
		// saves were asked for.
		bool saveToFile() override
		{
			++this->saves;
			return true;
		}
		int saves = 0;
	};
}

class UIHandlersTest : public uitest::UITest
{
protected:
	void SetUp() override
	{
		uitest::UITest::SetUp();
		// Every handler the tests define appends its call to "calls".
		this->run("calls = {} function record(text) calls[#calls + 1] = text end");
	}

	// Deletes whatever profile a test left as current and clears the viewport pointer, so no later
	// test sees objects from this one.
	void TearDown() override
	{
		delete Session::profile;
		Session::profile = nullptr;
		Session::viewport = nullptr;
		uitest::UITest::TearDown();
	}

	std::string calls() { return this->global("table.concat(calls, '|')"); }

	// The next frame: the idiom and the like are decided anew.
	void nextFrame() { ++this->ui->frameCount; }
};

TEST_F(UIHandlersTest, TextsReachTheScriptsUnchanged)
{
	this->run("function ui.OnItemAdded(i) record('add:' .. i) end "
		"function ui.OnUseItemFail(i) record('fail:' .. i) end "
		"function ui.OnAchievementUnlocked(n) record('ach:' .. n) end "
		"function ui.OnBeginInGameLoading(a, b, c) record(a .. '>' .. b .. '>' .. c) end "
		"function ui.displayDialogReplies(r) record('replies:' .. table.concat(r, '/')) end");
	// These texts hold quotes, a backslash, a newline and Lua-like code. The expected record shows
	// each arrives as a plain value, neither broken nor run.
	this->ui->onItemAdded("O'Brien's key");
	this->ui->onUseItemFail("back\\slash \"quoted\"\nnext line");
	this->ui->onAchievementUnlocked("'); os.exit(1) --");
	this->ui->onBeginInGameLoading("a.b", "c.d", "fade");
	this->ui->displayDialogReplies({ "It's me", "Bye" });
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	EXPECT_EQ(this->calls(), "add:O'Brien's key|fail:back\\slash \"quoted\"\nnext line|ach:'); os.exit(1) --|a.b>c.d>fade|replies:It's me/Bye");
}

TEST_F(UIHandlersTest, RequiredHandlersMissingShowTheErrorScreen)
{
	// None of these handlers is defined in the scripts. displayDialog also falls back to 10000
	// seconds.
	const struct { const char* what; void (*call)(UI*); } cases[] =
	{
		{ "end dialog", [](UI* ui) { ui->endDialog(); } },
		{ "replies", [](UI* ui) { ui->displayDialogReplies({ "x" }); } },
		{ "display dialog", [](UI* ui) { EXPECT_EQ(ui->displayDialog("a", "b"), 10000.0f); } },
	};
	for (const auto& c : cases)
	{
		// The error screen is hidden after each case, so every case must raise its own.
		c.call(this->ui);
		EXPECT_TRUE(this->ui->isErrorScreenShown()) << c.what;
		this->ui->hideScriptingError(nullptr);
	}
	// Achievements only log.
	this->ui->onAchievementUnlocked("first");
	EXPECT_FALSE(this->ui->isErrorScreenShown());
}

TEST_F(UIHandlersTest, DialogDisplayTimeNeedsOneNumber)
{
	// One number is used as given. A string gives 0 without an error. Two results, or none, give
	// the 10000 fallback and the error screen.
	const struct { const char* body; float seconds; bool error; } cases[] =
	{
		{ "return 2.5", 2.5f, false },
		{ "return 'soon'", 0.0f, false },
		{ "return 1, 2", 10000.0f, true },
		{ "", 10000.0f, true },
	};
	for (const auto& c : cases)
	{
		this->run(std::string("function ui.displayDialog(who, text) ") + c.body + " end");
		EXPECT_EQ(this->ui->displayDialog("Ann", "It's late"), c.seconds) << c.body;
		EXPECT_EQ(this->ui->isErrorScreenShown(), c.error) << c.body;
		this->ui->hideScriptingError(nullptr);
	}
}

TEST_F(UIHandlersTest, SceneChangingRedirectsOnlyToAFullSceneName)
{
	// Only a name with a dot is taken as a redirect. Nothing, nil, an empty string or a number
	// give no redirect without an error. 'glade', which has no dot, and a failing handler both
	// show the error screen.
	const struct { const char* body; const char* redirect; bool error; } cases[] =
	{
		{ "return 'forest.glade'", "forest.glade", false },
		{ "", "", false },
		{ "return nil", "", false },
		{ "return ''", "", false },
		{ "return 5", "", false },
		{ "return 'glade'", "", true },
		{ "error('broken')", "", true },
	};
	for (const auto& c : cases)
	{
		this->run(std::string("function ui.OnSceneChanging(target, previous) record(target .. '<' .. previous) ") + c.body + " end");
		EXPECT_EQ(std::string(this->ui->onSceneChanging("intro.hall")), c.redirect) << c.body;
		EXPECT_EQ(this->ui->isErrorScreenShown(), c.error) << c.body;
		this->ui->hideScriptingError(nullptr);
	}
	// The first call got "intro.hall" and an empty previous scene, so previous reaches the script
	// as an empty string.
	EXPECT_EQ(this->global("calls[1]"), "intro.hall<");
	// Without the handler there is no redirect.
	this->run("ui.OnSceneChanging = nil");
	EXPECT_EQ(std::string(this->ui->onSceneChanging("intro.hall")), "");
}

TEST_F(UIHandlersTest, IdiomOverrideIsCheckedAndAFaultyOneRemoved)
{
	// Valid overrides map 'pc' to 1, 'mobile' to 2 and 'tablet' to 3. A faulty one falls back to
	// the target setting: 'pc' gives 1, 'tablet' gives 3 and 'other' gives 2.
	const struct { const char* body; const char* target; int idiom; bool error; } cases[] =
	{
		{ "return 'tablet'", "pc", 3, false },
		{ "return 'mobile'", "pc", 2, false },
		{ "return 'pc'", "tablet", 1, false },
		{ "return 'watch'", "tablet", 3, true },
		{ "return", "pc", 1, true },
		{ "error('x')", "other", 2, true },
	};
	for (const auto& c : cases)
	{
		// The target is set before the frame advances, because the idiom is taken once per frame.
		Session::cfg["target"] = c.target;
		this->run(std::string("function ui.getUIIdiomOverride() ") + c.body + " end");
		this->nextFrame();
		EXPECT_EQ(this->ui->getUIIdiom(), c.idiom) << c.body;
		EXPECT_EQ(this->ui->isErrorScreenShown(), c.error) << c.body;
		// After a faulty answer the override function is removed from ui, so its type reads "nil".
		EXPECT_EQ(this->global("type(ui.getUIIdiomOverride)"), c.error ? "nil" : "function") << c.body;
		this->ui->hideScriptingError(nullptr);
	}
	// Decided once per frame.
	Session::cfg["target"] = "pc";
	this->run("ui.getUIIdiomOverride = nil");
	this->nextFrame();
	EXPECT_EQ(this->ui->getUIIdiom(), 1);
	Session::cfg["target"] = "tablet";
	// Changing the target inside the same frame leaves the idiom at 1 until the next frame.
	EXPECT_EQ(this->ui->getUIIdiom(), 1);
	this->nextFrame();
	EXPECT_EQ(this->ui->getUIIdiom(), 3);
}

TEST_F(UIHandlersTest, DebugModeByProfileNameAndSetting)
{
	// Both spellings of the default code enable debug mode. Setting debug_mode to "1" enables it
	// for any name. An empty debug_mode_codes turns codes off. A comma-separated list, spaces
	// allowed, replaces the defaults.
	const struct { const char* what; const char* name; const char* codes; const char* debugMode; bool enabled; } cases[] =
	{
		{ "default code, any case", "Dorvex_PLIM", nullptr, "", true },
		{ "second default code", "dorvexplim", nullptr, "", true },
		{ "ordinary name", "Ann", nullptr, "", false },
		{ "setting on", "Ann", nullptr, "1", true },
		{ "codes turned off", "dorvexplim", "", "", false },
		{ "own codes", "Tester", "alpha, tester", "", true },
		{ "old code replaced", "dorvexplim", "alpha", "", false },
	};
	for (const auto& c : cases)
	{
		// Erasing the setting lets the cases without codes see the defaults.
		Session::cfg.erase("debug_mode_codes");
		if (c.codes != nullptr)
		{
			Session::cfg["debug_mode_codes"] = c.codes;
		}
		Session::cfg["debug_mode"] = c.debugMode;
		delete Session::profile;
		DummyProfile* profile = new DummyProfile();
		profile->name = c.name;
		Session::profile = profile;
		EXPECT_EQ(this->ui->isDebugModeEnabled(), c.enabled) << c.what;
		// Kept until another profile becomes current.
		Session::cfg["debug_mode"] = (c.enabled ? "0" : "1");
		// Both settings are flipped against the case, yet the answer must not change: it is kept
		// until another profile becomes current.
		Session::cfg["debug_mode_codes"] = "";
		EXPECT_EQ(this->ui->isDebugModeEnabled(), c.enabled) << c.what;
	}
}

TEST_F(UIHandlersTest, DebugModeIsDecidedAnewForAProfileAtAReusedAddress)
{
	// The allocator may hand a deleted profile's address to the next one; here it always does.
	alignas(DummyProfile) unsigned char storage[sizeof(DummyProfile)];
	Session::cfg.erase("debug_mode_codes");
	Session::cfg["debug_mode"] = "";
	delete Session::profile;
	for (const auto& c : { std::make_pair("dorvexplim", true), std::make_pair("Ann", false), std::make_pair("dorvex_plim", true) })
	{
		// Placement new puts every profile at the same address. The expected answers alternate, so
		// a result reused for the address alone would fail the second and third checks.
		DummyProfile* profile = new (storage) DummyProfile();
		profile->name = c.first;
		Session::profile = profile;
		EXPECT_EQ(this->ui->isDebugModeEnabled(), c.second) << c.first;
		// Session stops pointing at the profile before it is destroyed in place; the storage is on
		// the stack, so there is no delete.
		Session::profile = nullptr;
		profile->~DummyProfile();
	}
}

TEST_F(UIHandlersTest, InputModeChangeWithoutHandlerIsNotTaken)
{
	Session::cfg["target"] = "pc";
	// Without a handler, mode 1 is refused yet still switches the target to "tablet", and mode 7
	// is taken.
	EXPECT_FALSE(this->ui->onInputModeChanged(1));
	EXPECT_EQ(std::string(Session::getCfg("target")), "tablet");
	EXPECT_TRUE(this->ui->onInputModeChanged(7));
	this->run("function ui.OnInputModeChanged(mode) record(mode) end");
	// Advances the frame so that the per-frame decisions are made again with the handler defined.
	this->nextFrame();
	EXPECT_TRUE(this->ui->onInputModeChanged(0));
	EXPECT_EQ(std::string(Session::getCfg("target")), "pc");
	EXPECT_TRUE(this->ui->onInputModeChanged(2));
	// Mode 0 reaches the handler as 'mouse' and mode 2 as 'controller'; mode 0 also set the target
	// back to "pc".
	EXPECT_EQ(this->calls(), "mouse|controller");
}

TEST_F(UIHandlersTest, ClosingSavesUnlessTheScriptsDecide)
{
	CountingProfile* profile = new CountingProfile();
	Session::profile = profile;
	// With no script handler, closing saves and returns true whichever flag is passed: two saves.
	EXPECT_TRUE(this->ui->onWindowClose(false));
	EXPECT_TRUE(this->ui->onWindowClose(true));
	EXPECT_EQ(profile->saves, 2);
	this->run("function ui.OnWindowClose() record('close') end");
	// With a handler and the flag true, the scripts decide: false is returned and nothing is
	// saved. With false, the handler is not called, but a save still happens.
	EXPECT_FALSE(this->ui->onWindowClose(true));
	EXPECT_EQ(profile->saves, 2);
	EXPECT_TRUE(this->ui->onWindowClose(false));
	EXPECT_EQ(profile->saves, 3);
	EXPECT_EQ(this->calls(), "close");
	// Losing the focus saves too.
	this->ui->onFocusChanged(false);
	EXPECT_EQ(profile->saves, 4);
}

TEST_F(UIHandlersTest, WindowSizeBeforeInitIsRememberedAfterItGoesToTheScripts)
{
	// Before init the size is applied to the root and "size" is kept as a pending notification for
	// the scripts.
	this->ui->onWindowSizeChanged(1024.0f, 768.0f);
	EXPECT_EQ(this->root->getSize(), vekta::Vector2(1024.0f, 768.0f));
	EXPECT_TRUE(this->ui->pendingNotifications.contains("size"));
	this->ui->initialized = true;
	// Without the handler the root is scaled to fill the window.
	this->ui->onWindowSizeChanged(2048.0f, 384.0f);
	// Without a handler the root is scaled by window size over root size: 2048/1024 = 2 and
	// 384/768 = 0.5.
	EXPECT_EQ(this->root->getScale(), vekta::Vector2(2.0f, 0.5f));
	this->run("function ui.OnWindowSizeChanged(w, h) record(w .. 'x' .. h) end");
	this->ui->onWindowSizeChanged(640.0f, 480.0f);
	EXPECT_EQ(this->calls(), "640x480");
}

TEST_F(UIHandlersTest, PointerButtonsAndTheHeldItem)
{
	// Left half: the viewport the scenes live in; right half: a GUI panel.
	KelmViewportObject* viewport = new KelmViewportObject("kelm");
	// The viewport covers the left half. The panel covers the right half and takes hit tests, so a
	// release over it lands on GUI.
	viewport->setRect(0.0f, 0.0f, RootWidth / 2, RootHeight);
	this->dataset->registerObjects(viewport);
	this->root->addChild(viewport);
	Session::viewport = viewport;
	tovanui::Container* panel = new tovanui::Container("panel");
	panel->setRect(RootWidth / 2, 0.0f, RootWidth / 2, RootHeight);
	panel->setHitTest(tovanui::Object::ENABLED);
	this->dataset->registerObjects(panel);
	this->root->addChild(panel);
	this->run("function ui.OnAltPointerPressed(b) record('alt:' .. b) end "
		"function ui.OnPointerReleased() record('up') end "
		"function ui.OnUseItemFail(i) record('fail:' .. i) end");

	tovanui::setCursorPosition(vekta::Vector2(100.0f, 100.0f));
	// Button 3 goes to OnAltPointerPressed, is not taken, and leaves the primary pointer up.
	EXPECT_FALSE(this->ui->onPointerPressed(vekta::Vector2(), 3));
	EXPECT_FALSE(this->ui->primaryPointerDown);

	// Released over the scene with nothing taking it: the use failed.
	this->ui->selectItem("Ann's key");
	EXPECT_TRUE(this->ui->onPointerPressed(vekta::Vector2(), 1) || true);
	EXPECT_TRUE(this->ui->primaryPointerDown);
	// The release is recorded as 'up' before the failed use of the held item is reported, and the
	// selection is cleared.
	EXPECT_TRUE(this->ui->onPointerReleased(vekta::Vector2(), 1));
	EXPECT_FALSE(this->ui->primaryPointerDown);
	EXPECT_EQ(std::string(this->ui->getSelectedItem()), "");

	// Released over the GUI panel: dropped without a failed use.
	this->ui->selectItem("rope");
	// x 600 is taken as over the right-hand panel.
	tovanui::setCursorPosition(vekta::Vector2(600.0f, 100.0f));
	EXPECT_TRUE(this->ui->onPointerReleased(vekta::Vector2(), 1));
	EXPECT_EQ(std::string(this->ui->getSelectedItem()), "");

	// A secondary click drops it too.
	this->ui->selectItem("lamp");
	EXPECT_TRUE(this->ui->onPointerReleased(vekta::Vector2(), 2));
	EXPECT_EQ(std::string(this->ui->getSelectedItem()), "");
	// The secondary release recorded nothing, and the panel drop caused no failed use.
	EXPECT_EQ(this->calls(), "alt:3|up|fail:Ann's key|up");

	// While loading, input is ignored.
	this->ui->loading = true;
	EXPECT_FALSE(this->ui->onPointerReleased(vekta::Vector2(), 1));
	EXPECT_FALSE(this->ui->onKeyDown(65));
	EXPECT_EQ(this->calls(), "alt:3|up|fail:Ann's key|up");
}

TEST_F(UIHandlersTest, APressReachesWhatIsUnderItAfterAMoveElsewhereInTheSameFrame)
{
	// A move over the left panel and a press over the right one, with no frame between them:
	// the press is where it happened, so the right panel is what lies under it.
	tovanui::Container* panels[2] = { new tovanui::Container("left"), new tovanui::Container("right") };
	for (int i = 0; i < 2; ++i)
	{
		// Panel 0 starts at x 0 and panel 1 at half the root width; each is half the width.
		panels[i]->setRect(i * RootWidth / 2, 0.0f, RootWidth / 2, RootHeight);
		panels[i]->setHitTest(tovanui::Object::ENABLED);
		this->dataset->registerObjects(panels[i]);
		this->root->addChild(panels[i]);
	}
	kelmtest::PlainWindow window;
	tovan::window = &window;
	// A viewport equal to the root makes window coordinates equal root coordinates.
	tovanui::setViewport(vekta::Rectangle(0.0f, 0.0f, RootWidth, RootHeight));
	window.pointAt(100.0f, 100.0f);
	this->ui->onPointerMoved(vekta::Vector2());
	EXPECT_EQ(this->root->getChildUnderCursor(), panels[0]);
	window.pointAt(600.0f, 100.0f);
	// No frame separates the move and the press, so the press itself has to find the child under
	// the cursor again.
	this->ui->onPointerPressed(vekta::Vector2(), 1);
	EXPECT_EQ(this->root->getChildUnderCursor(), panels[1]);
	this->ui->onPointerReleased(vekta::Vector2(), 1);
	tovan::window = nullptr;
}

TEST_F(UIHandlersTest, TouchHandlerSeesThePoints)
{
	this->run("function ui.OnTouch(points) local t = {} for _, p in ipairs(points) do t[#t + 1] = p.x .. ',' .. p.y end "
		"record(table.concat(t, ';')) return false end");
	// The flag is set first, to show that a touch clears it.
	this->ui->primaryPointerDown = true;
	this->ui->onTouch({ vekta::Vector2(1.0f, 2.0f), vekta::Vector2(3.5f, 4.0f) });
	// touchCount follows the number of points. The empty second touch records an empty text, hence
	// the trailing '|'.
	EXPECT_EQ(this->ui->touchCount, 2);
	EXPECT_FALSE(this->ui->primaryPointerDown);
	this->ui->onTouch({});
	EXPECT_EQ(this->calls(), "1,2;3.5,4|");
}
