// Scene switches through the session: the order in which script handlers, user-interface
// handlers and GUI events see a switch, fades, redirects, chapter changes, and switches
// that are refused or fail, each leaving a running scene.
#include <mirl/AudioManager.h>
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>

#include "LogCapture.h"
#include "game_support.h"

// Lists of journal entries. Each entry is a prefix such as "ui:", "lua:" or "event:" followed by
// what was reported.
typedef std::vector<std::string> Lines;

// The journal lines from the index on.
static Lines journalFrom(size_t start)
{
	const Lines& all = gametest::journal();
	// The start is clamped to the journal's size, so a mark beyond the end gives an empty list
	// instead of an iterator past the end.
	return Lines(all.begin() + (long)std::min(start, all.size()), all.end());
}

// The first switch has no scene to leave, so no OnDeactivate appears. The chapter loads during the
// call, and the finishing half runs on the next frame.
TEST_F(GameTest, FirstSwitchLoadsTheChapterAndCompletesOnTheLoadingStep)
{
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	// An empty effect with zero duration asks for an immediate switch, so no transition object is
	// kept.
	Session::switchScene("intro.hall", "", 0.0f, "");
	EXPECT_EQ(gametest::journal(), (Lines{ "ui:onSceneChanging(intro.hall)", "event:SceneChanging", "ui:onBeginLoading(intro)",
		"ui:onChapterLoaded(intro)", "ui:onSceneActivating", "lua:script intro.hall" }));
	ASSERT_NE(Session::activeScene, nullptr);
	EXPECT_FALSE(Session::activeScene->getRootObject()->isVisible()) << "hidden until its resources are in";
	EXPECT_EQ(Session::activeTransition, nullptr) << "an immediate switch never stays active";

	// The journal size is recorded so that only the entries added by the next frame are compared.
	size_t mark = gametest::journal().size();
	this->frame();
	EXPECT_EQ(journalFrom(mark), (Lines{ "ui:onFinishLoading(intro)", "lua:OnActivate intro.hall", "ui:onSceneActivated", "ui:onSceneChanged",
		"event:SceneChanged" }));
	tovanui::ImageBox* root = Session::activeScene->getRootObject();
	EXPECT_TRUE(root->isVisible());
	EXPECT_EQ(root->getName(), "hall_sceneRootObject");
	EXPECT_EQ(root->getParent(), (tovanui::Object*)Session::viewport);
	// The root sits below its siblings in the viewport (z-order -1) and fills the 800 x 600 view.
	EXPECT_EQ(root->getZOrder(), -1);
	EXPECT_EQ(root->getSize(), vekta::Vector2(800.0f, 600.0f));
	EXPECT_EQ(root->getImageName(), "intro.hall") << "the chapter's picture named like the scene is the background";
	// The Lua root carries the full chapter-qualified name, while the C++ root object's name seen
	// above is only "hall_sceneRootObject".
	EXPECT_EQ(this->global("intro.hall.root_object.__name"), "intro.hall_sceneRootObject");
	EXPECT_EQ(this->global("intro.scene == intro.hall"), "true");
	EXPECT_EQ(this->global("chapter == intro"), "true");
	EXPECT_EQ(VariableDictionary::system().get("active_scene").value, "intro.hall");
	EXPECT_TRUE(log.contains("Loading chapter intro"));
	EXPECT_TRUE(log.contains("activating scene hall"));
	EXPECT_TRUE(log.contains("$active_scene: 'intro.hall' (was '')")) << "the change of active_scene is logged";
	EXPECT_EQ(Session::getActiveSceneName(), "hall");
	EXPECT_EQ(Session::getActiveChapterName(), "intro");
}

// A fade inside one chapter keeps the chapter loaded and drops only the scene that was left. The
// checks cover the overlay, the alpha on each frame and the order of the handlers.
TEST_F(GameTest, FadeWithinAChapterKeepsItLoadedAndRunsInTheListedOrder)
{
	this->switchTo("intro.hall");
	Chapter* intro = this->chapter("intro");
	size_t mark = gametest::journal().size();

	// A target without a chapter resolves inside the active chapter, which is why the journal
	// reports intro.cellar.
	Session::switchScene("cellar", "fade", 1.0f, "");
	ASSERT_NE(Session::activeTransition, nullptr);
	auto* fade = dynamic_cast<Transitions::Fade*>(Session::activeTransition);
	ASSERT_NE(fade, nullptr);
	ASSERT_NE(fade->getOverlay(), nullptr);
	EXPECT_EQ(fade->getOverlay()->getName(), "kelm_fade_transition_overlay");
	EXPECT_EQ(fade->getOverlay()->getZOrder(), 10000);
	EXPECT_EQ(fade->getOverlay()->getParent(), (tovanui::Object*)Session::viewport);

	// 1 s: half a second in (4 x 0.125 s), the switch on the next frame, half a second out.
	const int alphas[] = { 63, 127, 191, 255, 255, 191, 127, 63 };
	// With 0.125 s frames the alpha climbs by about 64 per frame and reaches 255 on the fourth
	// frame. The scene changes on the fifth frame while the overlay is still opaque, then the
	// alpha falls by the same steps.
	for (int i = 0; i < 8; ++i)
	{
		this->frame(0.125f);
		ASSERT_NE(fade->getOverlay(), nullptr) << "frame " << i;
		EXPECT_EQ((int)fade->getOverlay()->getAlpha(), alphas[i]) << "frame " << i;
		EXPECT_EQ(this->active(), i < 4 ? "intro.hall" : "intro.cellar") << "frame " << i;
	}
	// The ninth frame ends the fade. It removes the overlay from both the transition and the
	// interface chapter, and it clears the active transition.
	this->frame(0.125f);
	EXPECT_EQ(fade->getOverlay(), nullptr);
	EXPECT_EQ(Session::activeTransition, nullptr);
	EXPECT_EQ(this->uiChapter->tryGetObject("kelm_fade_transition_overlay"), nullptr);

	EXPECT_EQ(journalFrom(mark), (Lines{ "ui:onSceneTransitionBegan(intro.cellar,fade)", "ui:onSceneChanging(intro.cellar)", "event:SceneChanging",
		"lua:OnDeactivate intro.hall", "ui:onBeginInGameLoading(intro.hall,intro.cellar,fade)", "ui:onSceneActivating", "lua:script intro.cellar",
		"ui:onFinishInGameLoading", "lua:OnActivate intro.cellar", "ui:onSceneActivated", "ui:onSceneChanged", "event:SceneChanged",
		"ui:onSceneTransitionEnded" }));
	EXPECT_TRUE(intro->isLoaded()) << "a switch within the chapter never unloads it";
	EXPECT_EQ(VariableDictionary::system().get("prev_scene").value, "intro.hall");
	EXPECT_EQ(this->global("intro.hall"), "nil") << "the left scene's namespace is gone";
	EXPECT_EQ(intro->tryGetObject("hall_sceneRootObject"), nullptr) << "and so is its root";
}

// The old chapter must be unloaded before the new one loads. The second half checks that going
// back to an unloaded chapter loads all of it again, scripts included.
TEST_F(GameTest, ChapterChangeUnloadsTheOldChapterBeforeLoadingTheNew)
{
	this->switchTo("intro.cellar");
	Chapter* intro = this->chapter("intro");
	size_t mark = gametest::journal().size();
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });

	this->switchTo("forest.glade");
	EXPECT_EQ(journalFrom(mark), (Lines{ "ui:onSceneChanging(forest.glade)", "event:SceneChanging", "lua:OnDeactivate intro.cellar",
		"ui:onBeginLoading(forest)", "ui:onChapterLoaded(forest)", "ui:onSceneActivating", "lua:script forest.glade", "ui:onFinishLoading(forest)",
		"lua:OnActivate forest.glade", "ui:onSceneActivated", "ui:onSceneChanged", "event:SceneChanged" }));
	// Returns the index of the first log line that matches exactly. The test uses this to compare
	// the order of the unload and the load.
	auto at = [&](const char* line) { return std::find(log.lines().begin(), log.lines().end(), std::string(line)) - log.lines().begin(); };
	EXPECT_LT(at("Unloading chapter intro"), at("Loading chapter forest"));
	EXPECT_FALSE(intro->isLoaded());
	EXPECT_TRUE(intro->getImages().empty());
	EXPECT_TRUE(intro->getTextures().empty());
	// Unloading also removes the chapter's sounds from the audio manager.
	EXPECT_FALSE(mirl::manager->getSounds().hasKey("intro.click"));
	EXPECT_EQ(this->global("intro"), "nil");
	EXPECT_EQ(this->global("chapter == forest"), "true");
	EXPECT_EQ(VariableDictionary::system().get("prev_scene").value, "intro.cellar");
	EXPECT_EQ(this->active(), "forest.glade");

	// And back: the unloaded chapter loads again whole.
	this->switchTo("intro.hall");
	EXPECT_TRUE(intro->isLoaded());
	EXPECT_FALSE(this->chapter("forest")->isLoaded());
	EXPECT_EQ(this->global("intro.greet()"), "hello from intro");
}

TEST_F(GameTest, ScriptRedirectIsFollowedAcrossChapters)
{
	this->switchTo("intro.hall");
	// The redirect field on the interface double sends the next switch somewhere else. Here the
	// switch asks for intro.cellar but ends on forest.glade, so intro is unloaded.
	this->ui->redirect = "forest.glade";
	this->switchTo("intro.cellar");
	EXPECT_EQ(this->active(), "forest.glade");
	EXPECT_TRUE(this->chapter("forest")->isLoaded());
	EXPECT_FALSE(this->chapter("intro")->isLoaded());

	this->ui->redirect = "forest.nowhere";
	// Following a redirect to a missing scene throws, yet forest.glade stays active and visible.
	EXPECT_THROW(Session::switchScene("forest.cave", "", 0.0f, ""), _SceneNotFoundExeption);
	EXPECT_EQ(this->active(), "forest.glade") << "a redirect to a missing scene leaves the scene running";
	EXPECT_TRUE(Session::activeScene->getRootObject()->isVisible());
}

// Each case starts on intro.hall, tries one switch and lets frames run. It then checks the error
// text and the scene left active, and checks that no loading screen, transition or overlay is left
// behind. The last case is the only switch that succeeds.
TEST_F(GameTest, RefusedAndFailingSwitchesLeaveARunningScene)
{
	struct Case
	{
		const char* target;
		const char* transition;
		// A text of the error; "" for a switch that goes through.
		const char* error;
		const char* activeAfter;
	};
	const Case cases[] = {
		{ "atlantis.hall", "", "Chapter 'atlantis' not found!", "intro.hall" },
		{ "intro.hal", "", "Scene 'hal' not found in chapter 'intro'", "intro.hall" },
		{ "forest.glades", "fade", "Scene 'glades' not found in chapter 'forest'", "intro.hall" },
		{ "nowhere", "", "Can't switch to 'nowhere', scene not found in chapter 'intro'", "intro.hall" },
		{ "ui.root", "fade", "Unable to switch scene to UI chapter (ui.root), not permitted.", "intro.hall" },
		{ "cellar", "wipe", "Transition effect 'wipe' not found!", "intro.hall" },
		{ "broken.pit", "", "Unable to instantiate scene of type 'match3.scene'", "intro.hall" },
		{ "broken.pit", "fade", "Unable to instantiate scene of type 'match3.scene'", "intro.hall" },
		{ "forest.pit", "", "", "forest.pit" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.target) + " / " + c.transition);
		// Switching back first makes each case independent of the one before, including the
		// forest.pit case that leaves forest active.
		this->switchTo("intro.hall");
		size_t mark = gametest::journal().size();
		std::string error;
		try
		{
			// The duration is 0.5 s, so the "fade" cases run a real transition before or during
			// the failure.
			this->switchTo(c.target, c.transition, 0.5f);
		}
		catch (const quarn::exception& e)
		{
			error = e.getMessage();
		}
		// Twenty frames give any fade and any deferred loading time to finish, so the checks see
		// the settled state.
		for (int i = 0; i < 20; ++i)
		{
			this->frame();
		}
		if (*c.error == 0)
		{
			EXPECT_EQ(error, "");
		}
		else
		{
			EXPECT_NE(error.find(c.error), std::string::npos) << error;
		}
		EXPECT_EQ(this->active(), c.activeAfter);
		ASSERT_NE(Session::activeScene, nullptr);
		ASSERT_NE(Session::activeScene->getRootObject(), nullptr);
		EXPECT_TRUE(Session::activeScene->getRootObject()->isVisible());
		EXPECT_FALSE(this->ui->loading) << "no loading screen is left up";
		EXPECT_EQ(Session::activeTransition, nullptr);
		EXPECT_EQ(this->uiChapter->tryGetObject("kelm_fade_transition_overlay"), nullptr) << "no black overlay is left";
		Lines seen = journalFrom(mark);
		// forest.pit switches without error, but a script error in a handler along the way shows
		// the error screen. No other case shows it.
		EXPECT_EQ(this->ui->isErrorScreenShown(), std::string(c.target) == "forest.pit") << "only the handler's script error shows the error screen";
		// Hidden so that the next case starts without an error screen.
		this->ui->hideScriptingError(nullptr);
		// broken.pit fails only while the scene is being instantiated, after the old scene may
		// already have been deactivated. Every other failing case must be refused before any
		// OnDeactivate.
		bool refusedEarly = (std::string(c.target) != "broken.pit" && *c.error != 0);
		if (refusedEarly)
		{
			EXPECT_EQ(std::count(seen.begin(), seen.end(), "lua:OnDeactivate intro.hall"), 0) << "refused before anything was deactivated";
		}
	}
	EXPECT_FALSE(this->chapter("broken")->isLoaded()) << "a chapter that failed to load is not left half loaded";
}

// A Lua function that appends its first argument, as text, to the session's queue of calls and
// returns no values to Lua.
static int queueFunction(lua_State* L)
{
	Session::queuedCalls.push_back(LuaInterface::toString(L, 1));
	return 0;
}

// The session queue runs in the order of its entries. A call that queues another call has that
// call run later in the same frame. The active scene's own queue runs after the session queue,
// with root_object bound to that scene's root.
TEST_F(GameTest, QueuedCallsRunInOrderInTheSameFrame)
{
	LuaInterface::registerFunction(LuaInterface::luaState, &queueFunction, "queue");
	this->switchTo("intro.hall");
	size_t mark = gametest::journal().size();
	Session::queuedCalls.push_back("note('first'); queue(\"note('queued by first')\")");
	Session::queuedCalls.push_back("note('second')");
	Session::activeScene->queuedCalls.push_back("note('scene call in ' .. tostring(root_object.__name))");
	this->frame();
	EXPECT_EQ(journalFrom(mark), (Lines{ "lua:first", "lua:second", "lua:queued by first", "lua:scene call in intro.hall_sceneRootObject" }));
	EXPECT_TRUE(Session::queuedCalls.empty());

	// A queued switch, as the script function behind scene.switch leaves it.
	Session::queuedCalls.push_back("note('switching')");
	Session::switchScene("cellar", "", 0.0f, "");
	EXPECT_EQ(this->active(), "intro.cellar");
}

TEST_F(GameTest, PauseStopsTheSceneAndLockDropsTheHeldItem)
{
	this->switchTo("intro.hall");
	this->frame();
	std::string before = this->global("frames");
	size_t mark = gametest::journal().size();
	{
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		Session::setPaused(true);
		// A second pause is ignored. "Session paused" is logged only once.
		Session::setPaused(true);
		EXPECT_EQ(log.count("Session paused"), 1);
		EXPECT_FALSE(log.contains("Warning: Trying to pause an already paused Session.")) << "warned in debug mode only";
		// Turning on debug mode in the interface double makes the repeated pause log a warning.
		this->ui->debug = true;
		Session::setPaused(true);
		EXPECT_TRUE(log.contains("Warning: Trying to pause an already paused Session."));
		this->frame();
		this->frame();
		EXPECT_EQ(this->global("frames"), before) << "no OnUpdate while paused";
		Session::setPaused(false);
		EXPECT_TRUE(log.contains("Session unpaused"));
	}
	EXPECT_EQ(journalFrom(mark), (Lines{ "ui:onGamePaused", "ui:onGameUnpaused" }));
	this->frame();
	EXPECT_NE(this->global("frames"), before);

	// Locking the scene clears the inventory item that was selected. A repeated lock or unlock
	// logs its own variant of the message.
	UI::instance->selectItem("key");
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	Session::lockScene();
	EXPECT_TRUE(Session::isSceneLocked());
	EXPECT_EQ(Inventory::getSelectedItem(), "");
	Session::lockScene();
	Session::unlockScene();
	Session::unlockScene();
	EXPECT_EQ(log.lines(), (Lines{ "Scene Locked", "Scene Locked (was previously locked)", "Scene Unlocked", "Scene Unlocked (wasn't previously unlocked)" }));
	this->switchTo("intro.cellar");
	// Pause is a session state, not a scene state, so it survives a switch to another scene.
	Session::setPaused(true);
	this->switchTo("intro.hall");
	EXPECT_TRUE(Session::isPaused()) << "pause survives a switch";
}

// Counts the session's calls; the first save is refused.
class CountingProfile : public DummyProfile
{
public:
	// The first call fails and every later call succeeds. Each call records the frame number it
	// came in, so the test can see when saves were tried.
	bool saveToFile() override
	{
		this->saves.push_back(this->frame);
		return this->saves.size() > 1;
	}
	int frame = 0;
	std::vector<int> saves;
};

TEST_F(GameTest, AutosaveComesAfter120CountedSecondsAndRetriesAfterRefusal)
{
	this->switchTo("intro.hall");
	delete Session::profile;
	CountingProfile* profile = new CountingProfile();
	Session::profile = profile;
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	// 1.5 s frames count exactly one second each: at most one second is counted per frame.
	for (int frame = 1; frame < 360; ++frame)
	{
		profile->frame = frame;
		// From frame 300 the session is paused, which tests that counting continues while saving
		// waits.
		Session::setPaused(frame >= 300);
		Session::update(1.5f);
	}
	// The count passes 120 and frame 121 saves, which the profile refuses. After the counter
	// restarts, frame 232 saves successfully and is the only one logged.
	EXPECT_EQ(profile->saves, (std::vector<int>{ 121, 232 })) << "refused at 121, retried 111 counted seconds later";
	EXPECT_EQ(log.count("Game state autosaved"), 1);
	EXPECT_EQ(Session::autosaveCounter, 359 - 232) << "the count goes on while paused";
	Session::setPaused(false);
	profile->frame = 361;
	Session::update(1.5f);
	// The counter is past 120 by the end of the pause, so the first unpaused update saves.
	EXPECT_EQ(profile->saves.size(), 3u) << "the save waits for the end of the pause";
}

TEST_F(GameTest, LocalizationHandlerGetsThePreviousNameAsAValue)
{
	// The handler receives the previous localization name as an argument.
	LuaInterface::execute(LuaInterface::luaState, "function ui.OnLocalizationChanged(previous) note('was ' .. previous) end");
	// The old name contains quotes and code. If it were pasted into script text, the extra note
	// would run; the journal shows the whole string arrived as one value.
	tovanui::setLocalization("it's'); note('injected");
	size_t mark = gametest::journal().size();
	Session::setLocalization("en");
	EXPECT_EQ(journalFrom(mark), (Lines{ "lua:was it's'); note('injected" }));
	EXPECT_EQ(tovanui::getLocalization(), "en");
}

// With debug mode on, unloading a chapter fails if the interface still shows one of its images.
// The session puts the left scene back, and the switch succeeds once the image's user is gone.
TEST_F(GameTest, DebugModeRefusesToUnloadAChapterWhoseImageTheInterfaceStillShows)
{
	this->switchTo("intro.hall");
	tovanui::ImageBox* badge = new tovanui::ImageBox("badge");
	this->uiChapter->registerObjects(badge);
	this->ui->root->addChild(badge);
	// The badge belongs to the interface chapter but shows intro's "cellar" image, which links it
	// to intro.
	badge->setImage(dynamic_cast<tovanui::Image*>(this->chapter("intro")->getImage("cellar")));
	this->ui->debug = true;
	try
	{
		this->switchTo("forest.glade");
		FAIL() << "the switch must be refused";
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Dead resource link detected while unloading chapter 'intro': Object 'ui.badge' is using image 'cellar'."),
			std::string::npos) << e.getMessage();
	}
	EXPECT_EQ(this->active(), "intro.hall") << "the scene left comes back";
	EXPECT_TRUE(Session::activeScene->getRootObject()->isVisible());
	EXPECT_TRUE(this->chapter("intro")->isLoaded());
	EXPECT_FALSE(this->ui->loading);
	// Once the badge is destroyed, the same switch goes through.
	this->uiChapter->destroyObjects(badge);
	this->switchTo("forest.glade");
	EXPECT_EQ(this->active(), "forest.glade");
}

TEST_F(GameTest, CleanMemoryRunsWithAndWithoutChapters)
{
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	// Runs first with no chapter loaded and then with intro loaded. Both runs are counted by their
	// log line.
	cleanMemory();
	this->switchTo("intro.hall");
	cleanMemory();
	EXPECT_EQ(log.count("cleanMemory() called, destroying unused resources..."), 2);
	EXPECT_TRUE(log.contains("intro dataset: unloading unused resources"));
	EXPECT_TRUE(log.contains("ui dataset: unloading unused resources"));
	EXPECT_EQ(this->active(), "intro.hall");
}

TEST_F(GameTest, AVideoWithoutItsFileDoesNotStopTheSwitch)
{
	// A Lua function that attaches a video object named "screen" to the active scene. No video
	// file exists for it.
	LuaInterface::registerFunction(LuaInterface::luaState, [](lua_State*) -> int {
		Session::activeScene->attachObject(new KelmVideoObject("screen"));
		return 0;
	}, "addVideo");
	// The scene file is plain script text, so the new scene calls addVideo while it is being
	// built.
	this->writeFile("data/chapters/forest/scenes/theatre.scene", "addVideo()");
	this->switchTo("forest.theatre");
	EXPECT_EQ(this->active(), "forest.theatre");
	EXPECT_TRUE(Session::activeScene->getRootObject()->isVisible());
	EXPECT_NE(this->chapter("forest")->tryGetObject("screen"), nullptr);
	this->switchTo("forest.glade");
	// The video object was attached under the scene's root, so it is destroyed when the root goes.
	EXPECT_EQ(this->chapter("forest")->tryGetObject("screen"), nullptr) << "it went with the scene's root";
}

TEST_F(GameTest, AFadeWaitsWhileItsOverlayIsAnimated)
{
	this->switchTo("intro.hall");
	Session::switchScene("cellar", "fade", 1.0f, "");
	auto* fade = dynamic_cast<Transitions::Fade*>(Session::activeTransition);
	ASSERT_NE(fade, nullptr);
	// An animation started on the overlay the way a script would start one. While it runs, the
	// fade's own alpha stays still.
	fade->getOverlay()->fadeAlpha(200, 2.0f);
	this->frame(0.125f);
	ASSERT_TRUE(fade->getOverlay()->isAnimated());
	EXPECT_EQ(fade->getAlpha(), 0.0f) << "the fade does not move while a script animates its overlay";
	// Both loops have a frame limit, so a stalled animation or transition fails the following
	// check instead of hanging the test.
	for (int i = 0; i < 10 && fade->getOverlay()->isAnimated(); ++i)
	{
		this->frame(0.125f);
	}
	ASSERT_FALSE(fade->getOverlay()->isAnimated());
	for (int i = 0; i < 10 && Session::activeTransition != nullptr; ++i)
	{
		this->frame(0.125f);
	}
	EXPECT_EQ(this->active(), "intro.cellar");
	EXPECT_EQ(Session::activeTransition, nullptr);
}

TEST_F(GameTest, WindowPointsMapIntoTheActiveScene)
{
	// With no active scene, points pass through unchanged.
	EXPECT_EQ(Session::toSceneCoordinates(vekta::Vector2(10.0f, 20.0f)), vekta::Vector2(10.0f, 20.0f)) << "the viewport's space without a scene";
	this->switchTo("intro.hall");
	Session::activeScene->getRootObject()->setPosition(100.0f, 50.0f);
	// The root's position is subtracted: (110, 70) - (100, 50) = (10, 20).
	EXPECT_EQ(Session::toSceneCoordinates(vekta::Vector2(110.0f, 70.0f)), vekta::Vector2(10.0f, 20.0f));
}

TEST_F(GameTest, TheSceneTablesQueuedSwitchAndResetRunFromTheQueue)
{
	this->switchTo("intro.hall");
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });

	// A scene not on screen is left alone: activating it would make it the saved active scene.
	size_t mark = gametest::journal().size();
	// Only the active scene is reset. A missing scene is logged and skipped, and neither case
	// touches the journal or active_scene.
	Session::queuedCalls.push_back("scene._queued_reset('cellar')");
	Session::queuedCalls.push_back("scene._queued_reset('nowhere')");
	this->frame();
	EXPECT_TRUE(log.contains("queued_reset: scene 'cellar' is not the active scene, not reset"));
	EXPECT_TRUE(log.contains("queued_reset: failed to reset scene 'nowhere', scene not found in chapter 'intro'"));
	EXPECT_EQ(VariableDictionary::system().get("active_scene").value, "intro.hall");
	EXPECT_EQ(journalFrom(mark), Lines{});

	// Resetting the active scene deactivates and reactivates it in place.
	Session::queuedCalls.push_back("scene._queued_reset('hall')");
	this->frame();
	Lines reset = journalFrom(mark);
	EXPECT_NE(std::find(reset.begin(), reset.end(), "lua:OnDeactivate intro.hall"), reset.end());
	EXPECT_NE(std::find(reset.begin(), reset.end(), "lua:OnActivate intro.hall"), reset.end());
	EXPECT_EQ(this->active(), "intro.hall");

	// Without an effect the switch is immediate; a refused one raises the script error.
	Session::queuedCalls.push_back("scene._queued_switchScene('cellar', 0)");
	this->frame();
	EXPECT_EQ(this->active(), "intro.cellar");
	// pcall returns false and the error message, and select(2, ...) picks out the message, so the
	// refused switch's error is read as text.
	std::string refused = this->global("select(2, pcall(scene._queued_switchScene, 'nowhere.room', 0, ''))");
	EXPECT_NE(refused.find("Error while switching scene: "), std::string::npos) << refused;
	EXPECT_EQ(this->active(), "intro.cellar");
}
