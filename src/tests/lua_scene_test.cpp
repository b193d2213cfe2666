// The scene table on the test game over fixed steps: switches through the session's queue,
// refusals, the queue's first-entry de-duplication, resets, the lock, the zoom camera, the
// background, action maps and their colours, and delayed calls.
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>

#include "LogCapture.h"
#include "action_map_support.h"
#include "game_support.h"
#include "lua/LuaScene.h"
#include "objects/ObjectActionMap.h"
#include "ui/SceneZoomController.h"

typedef std::vector<std::string> Lines;

// Fixture for the scene table over the test game. It adds a hall action map and helpers for the
// call queue, frames, script notes and the background.
class SceneTableTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		// pressedColor is static and shared by every test, so it is zeroed both here and in
		// TearDown. Otherwise a press set by the colour test could change lookups in later tests.
		ActionMapObject::pressedColor = 0;
		// Writes the hall map from the amptest regions into the intro chapter's action map folder,
		// so scene.ActionMap('hall') finds a valid file.
		this->writeFile("data/chapters/intro/action_maps/hall.amp", amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions()));
	}

	void TearDown() override
	{
		ActionMapObject::pressedColor = 0;
		GameTest::TearDown();
	}

	// Runs each code and expects its error to hold the text beside it.
	template <size_t N>
	void expectRefused(const std::pair<const char*, const char*> (&cases)[N])
	{
		// The first member of each pair is code to run; the second is text its error must contain.
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.first);
			std::string error = this->run(c.first);
			EXPECT_NE(error.find(c.second), std::string::npos) << error;
		}
	}

	void enter(const std::string& name = "intro.hall")
	{
		// The journal is cleared after the switch, so notes() sees only what happens after
		// entering.
		this->switchTo(name);
		ASSERT_EQ(this->active(), name);
		gametest::journal().clear();
	}

	static Lines queue()
	{
		Lines calls;
		// Copies the queued calls as plain strings so they compare directly with Lines.
		for (const qstr& call : Session::queuedCalls)
		{
			calls.push_back(call);
		}
		return calls;
	}

	// Frames of a tenth of a second until the switch the queue asked for has ended.
	void settle()
	{
		// The first frame runs the queued call. Up to 100 more frames follow while a transition or
		// the loading screen lasts; the cap stops a stuck transition from hanging the test.
		this->frame();
		for (int i = 0; i < 100 && (Session::activeTransition != nullptr || UI::instance->loading); ++i)
		{
			this->frame();
		}
	}

	// Frames, each followed by the GUI events it queued (delayed calls fire through them).
	void steps(int count, float seconds)
	{
		for (int i = 0; i < count; ++i)
		{
			this->frame(seconds);
			// Events are processed after each frame because delayed calls fire through GUI events.
			tovanui::processEvents();
		}
	}

	// The script notes and the resets the interface was told of.
	std::vector<std::string> notes() const
	{
		std::vector<std::string> lines;
		for (const std::string& line : gametest::journal())
		{
			// rfind from position 0 is a prefix test. Entries starting with "lua:" come back with
			// the prefix stripped, and a scene reset shows as "reset".
			if (line.rfind("lua:", 0) == 0)
			{
				lines.push_back(line.substr(4));
			}
			else if (line == "ui:onSceneReset")
			{
				lines.push_back("reset");
			}
		}
		return lines;
	}

	// A text result exactly, even one that reads as a number.
	std::string text(const std::string& expression) const
	{
		// Wrapping the expression in a concatenation makes the result a Lua string. For example, a
		// colour "000000" comes back as "<000000>" and not as a number.
		return this->global("'<' .. " + expression + " .. '>'");
	}

	tovanui::ImageBox* root() const { return Session::activeScene->getRootObject(); }

	std::string backgroundName() const
	{
		tovanui::Image* image = this->root()->getImage();
		// A root with no image yields "", so a missing background compares as empty.
		return image != nullptr ? std::string(image->getName()) : "";
	}
};

TEST_F(SceneTableTest, EverySwitchFormQueuesACallThatSwitchesAtTheNextUpdate)
{
	struct Case
	{
		const char* code;
		const char* queued;
		const char* target;
	};
	// A plain name gets the default 0.5-second fade, and extra arguments after it are ignored
	// (case two). The table form keeps its own time and effect, and a time given as text is
	// trimmed and parsed, so ' 0.25 ' becomes 0.25 and '0x10' becomes 16. A name without a dot is
	// taken from the active chapter, so 'cellar' means intro.cellar.
	const Case cases[] = {
		{ "scene.switch('cellar')", "scene._queued_switchScene(\"cellar\", 0.500000, \"fade\")", "intro.cellar" },
		{ "scene.switch('cellar', 9, 'none')", "scene._queued_switchScene(\"cellar\", 0.500000, \"fade\")", "intro.cellar" },
		{ "scene.switch('forest.glade')", "scene._queued_switchScene(\"forest.glade\", 0.500000, \"fade\")", "forest.glade" },
		{ "scene.switch({ scene = 'forest.glade', time = 2, effect = 'none' })", "scene._queued_switchScene(\"forest.glade\", 2, \"none\")", "forest.glade" },
		{ "scene.switch({ scene = 'cellar', time = ' 0.25 ', effect = '' })", "scene._queued_switchScene(\"cellar\", 0.25, \"\")", "intro.cellar" },
		{ "scene.switch({ scene = 'cellar', time = '0x10', effect = 'none' })", "scene._queued_switchScene(\"cellar\", 16, \"none\")", "intro.cellar" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		// Each case starts from the hall again. The previous case's settle has already emptied the
		// queue.
		this->enter();
		EXPECT_EQ(this->run(c.code), "");
		EXPECT_EQ(this->queue(), Lines{ c.queued });
		// The call only queues. The switch happens in settle, at the next update.
		EXPECT_EQ(this->active(), "intro.hall") << "nothing switches inside the call";
		EXPECT_EQ(this->global("scene.isTransitionActive()"), "false");
		this->settle();
		EXPECT_EQ(this->active(), c.target);
		EXPECT_TRUE(Session::queuedCalls.empty());
	}
}

TEST_F(SceneTableTest, TextsReachTheQueuedCallAsLiteralsNeverAsCode)
{
	this->enter();
	// The scene and effect texts hold a quote followed by code. The queued call must carry them as
	// quoted literals, so neither note() runs.
	EXPECT_EQ(this->run("scene.switch({ scene = \"intro.x') note('name ran') --\", time = 0, effect = \"none') note('effect ran') --\" })"), "");
	ASSERT_EQ(this->queue().size(), 1u);
	this->frame();
	EXPECT_EQ(this->notes(), Lines{}) << "no text of the call ran as code";
	EXPECT_EQ(this->active(), "intro.hall");
	// The queued call runs outside run(), so its failure shows in the UI chapter's error label and
	// not as a returned error.
	std::string error = this->uiChapter->getObject<tovanui::Label>("kelm_ui_error_bg/label")->getText();
	EXPECT_NE(error.find("Error while switching scene: "), std::string::npos) << error;
}

TEST_F(SceneTableTest, RefusedSwitchesRaiseAndQueueNothing)
{
	struct Case
	{
		const char* code;
		const char* error;
	};
	// The UI chapter is refused, and unknown names are checked before anything is queued. The
	// table form needs all three keys, and a table as time counts as a missing key. Times that do
	// not parse, as well as NaN and infinity, are refused.
	const Case cases[] = {
		{ "scene.switch('ui.root')", "Unable to switch scene to UI chapter (ui.root), not permitted." },
		{ "scene.switch('nowhere')", "Can't switch to 'nowhere', scene not found in chapter 'intro'" },
		{ "scene.switch({ scene = 'cellar', time = 1 })", "No key in Lua table: effect" },
		{ "scene.switch({ time = 1, effect = 'fade' })", "No key in Lua table: scene" },
		{ "scene.switch({ scene = 'cellar', time = {}, effect = 'fade' })", "No key in Lua table: time" },
		{ "scene.switch({ scene = 'cellar', time = 'soon', effect = 'fade' })", "scene.switch(): the time must be a number of seconds, got \"soon\"" },
		{ "scene.switch({ scene = 'cellar', time = '1, note(1)', effect = 'fade' })", "the time must be a number of seconds, got \"1, note(1)\"" },
		{ "scene.switch({ scene = 'cellar', time = 0/0, effect = 'fade' })", "the time must be a number of seconds" },
		{ "scene.switch({ scene = 'cellar', time = 1/0, effect = 'fade' })", "the time must be a number of seconds" },
		{ "scene.switch()", "Unable to convert no value to string" },
		{ "scene.switch(print)", "Unable to convert function to string" },
	};
	this->enter();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		std::string error = this->run(c.code);
		EXPECT_NE(error.find(c.error), std::string::npos) << error;
		// A refused switch must leave the queue empty.
		EXPECT_TRUE(Session::queuedCalls.empty());
	}
}

TEST_F(SceneTableTest, WithoutAnActiveSceneCallsNeedingOneRaiseAndTheRestAnswerEmpty)
{
	struct Case
	{
		const char* code;
		const char* error;
	};
	// There is no active scene yet. Calls that need one raise, and a switch without a dot is
	// refused because no chapter can be taken from a scene.
	const Case refused[] = {
		{ "scene.reset()", "Unable to reset scene, active_scene does not exist yet" },
		{ "scene.addDelayedCall(print, 1)", "Unable to set scene delayed call, active_scene does not exist yet" },
		{ "scene.delayedCall(print, 1)", "Unable to set scene delayed call, active_scene does not exist yet" },
		{ "scene.switch('cellar')", "Can't switch to 'cellar', active_scene is null therefore scene name must have a chapter prefix" },
		{ "scene.setBackground('hall')", "Unable to set the scene background, active_scene does not exist yet" },
		{ "scene.ActionMap('hall')", "Unable to create ActionMapObject, active_scene does not exist yet" },
	};
	for (const Case& c : refused)
	{
		SCOPED_TRACE(c.code);
		std::string error = this->run(c.code);
		EXPECT_NE(error.find(c.error), std::string::npos) << error;
	}
	EXPECT_TRUE(Session::queuedCalls.empty());
	// The getters answer placeholders, the colour lookup answers black, and zoomOut does nothing
	// instead of raising.
	EXPECT_EQ(this->global("scene.getFullName()"), "(Unknown Scene)");
	EXPECT_EQ(this->global("scene.getName()"), "");
	EXPECT_EQ(this->global("scene.getChapterName()"), "");
	EXPECT_EQ(this->text("scene.getActionMapColorAt(1, 1)"), "<000000>");
	EXPECT_EQ(this->run("scene.zoomOut()"), "");
	// A dotted name needs no scene.
	EXPECT_EQ(this->run("scene.switch('intro.cellar')"), "");
	this->settle();
	EXPECT_EQ(this->active(), "intro.cellar");
	// After settling, the three getters split "intro.cellar" into the full name, the scene and the
	// chapter.
	EXPECT_EQ(this->global("scene.getFullName() .. ' ' .. scene.getName() .. ' ' .. scene.getChapterName()"), "intro.cellar cellar intro");
}

TEST_F(SceneTableTest, ASwitchWhileATransitionRunsIsRefusedWithAWarning)
{
	this->enter();
	// The transition is started directly with a one-second fade, and one frame sets it running.
	Session::switchScene("intro.cellar", "fade", 1.0f, "");
	this->frame();
	ASSERT_NE(Session::activeTransition, nullptr);
	EXPECT_EQ(this->global("scene.isTransitionActive()"), "true");
	const char* warning = "Unable to switch scene to 'forest.glade', Switching scene while transition is active is not allowed.";
	{
		// Outside debug mode a switch during a transition is not an error: run returns "" and
		// exactly one warning line is logged.
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "scripting warning", false, false });
		EXPECT_EQ(this->run("scene.switch('forest.glade')"), "");
		EXPECT_EQ(kelmtest::LogCapture::lines(), Lines{ warning });
	}
	Session::cfg["debug_mode"] = "1";
	// In debug mode the same warning comes back as an error with a WARNING prefix. Either way
	// nothing is queued.
	EXPECT_NE(this->run("scene.switch('forest.glade')").find(std::string("WARNING: ") + warning), std::string::npos);
	EXPECT_TRUE(Session::queuedCalls.empty());
	// The loading screen counts as a transition too.
	Session::cfg["debug_mode"] = "0";
	this->settle();
	// The loading flag on its own makes isTransitionActive true and refuses a switch in the same
	// quiet way.
	this->ui->loading = true;
	EXPECT_EQ(this->global("scene.isTransitionActive()"), "true");
	EXPECT_EQ(this->run("scene.switch('hall')"), "");
	EXPECT_TRUE(Session::queuedCalls.empty());
	this->ui->loading = false;
}

TEST_F(SceneTableTest, TheQueueSkipsOnlyACallEqualToItsFirstEntry)
{
	struct Case
	{
		const char* code;
		Lines queued;
	};
	const std::string toCellar = "scene._queued_switchScene(\"cellar\", 0.500000, \"fade\")";
	const std::string toGlade = "scene._queued_switchScene(\"forest.glade\", 0.500000, \"fade\")";
	const std::string reset = "scene._queued_reset(\"hall\")";
	// A new call is dropped only when it equals the queue's first entry. A repeat of the first
	// entry is skipped even after another call (case two), but a repeat of a later entry is kept
	// (cases three and five). A reset is queued with the scene's name.
	const Case cases[] = {
		{ "scene.switch('cellar') scene.switch('cellar')", { toCellar } },
		{ "scene.switch('cellar') scene.switch('forest.glade') scene.switch('cellar')", { toCellar, toGlade } },
		{ "scene.switch('forest.glade') scene.switch('cellar') scene.switch('cellar')", { toGlade, toCellar, toCellar } },
		{ "scene.reset() scene.reset()", { reset } },
		{ "scene.switch('cellar') scene.reset() scene.reset()", { toCellar, reset, reset } },
	};
	this->enter();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		// Nothing runs the queue in this test, so it is cleared before each case and again at the
		// end.
		Session::queuedCalls.clear();
		EXPECT_EQ(this->run(c.code), "");
		EXPECT_EQ(this->queue(), c.queued);
	}
	Session::queuedCalls.clear();
}

TEST_F(SceneTableTest, ResetRunsOnceAtTheNextUpdateAndKeepsRetainedObjects)
{
	this->enter();
	// lamp__retain and rug are both children of the root. After the reset the lamp must still
	// exist and the rug must be gone.
	LuaInterface::execute(LuaInterface::luaState,
		"function takeLamp() object.create('ImageBox', 'lamp__retain', nil, { w = 5, h = 5 }) end\n"
		"object.create('ImageBox', 'lamp__retain', nil, { w = 5, h = 5 })\n"
		"object.create('ImageBox', 'rug', nil, { w = 5, h = 5 })");
	ASSERT_EQ(this->root()->getChildObjects().size(), 2u);
	// The two resets queue a single call under the first-entry rule, so the scene resets once.
	EXPECT_EQ(this->run("scene.reset() scene.reset()"), "");
	EXPECT_EQ(this->notes(), Lines{}) << "nothing resets inside the call";
	this->frame();
	// A reset deactivates the scene, runs its script again, activates it, and then notifies the
	// interface.
	EXPECT_EQ(this->notes(), (Lines{ "OnDeactivate intro.hall", "script intro.hall", "OnActivate intro.hall", "reset" }));
	EXPECT_EQ(this->global("object.exists('lamp__retain')"), "true");
	EXPECT_EQ(this->global("object.exists('rug')"), "false");

	// A queued reset of a scene the chapter does not have only logs.
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	// A queued reset naming a scene the chapter lacks logs a failure and runs no scene hooks.
	Session::queuedCalls.push_back("scene._queued_reset('nowhere')");
	gametest::journal().clear();
	this->frame();
	EXPECT_TRUE(log.contains("queued_reset: failed to reset scene 'nowhere', scene not found in chapter 'intro'"));
	EXPECT_EQ(this->notes(), Lines{});
}

TEST_F(SceneTableTest, LockAndUnlockSetTheSessionsFlag)
{
	this->enter();
	// Locks are not counted: a second lock changes nothing, and one unlock clears the flag.
	const std::pair<const char*, bool> steps[] = { { "scene.lock()", true }, { "scene.lock()", true }, { "scene.unlock()", false }, { "scene.unlock()", false } };
	for (const auto& step : steps)
	{
		SCOPED_TRACE(step.first);
		EXPECT_EQ(this->run(step.first), "");
		EXPECT_EQ(Session::isSceneLocked(), step.second);
		EXPECT_EQ(this->global("scene.isLocked()"), step.second ? "true" : "false");
	}
}

TEST_F(SceneTableTest, FocusPointZoomsWithinTheLimitAndZoomOutReturns)
{
	this->enter();
	// The root is 1600 x 1200, twice the 800 x 600 viewport, and __maxZoomScale caps the zoom at
	// 2.
	this->root()->setSize(1600.0f, 1200.0f);
	LuaInterface::execute(LuaInterface::luaState, "intro.hall.__maxZoomScale = 2");
	struct Case
	{
		const char* code;
		float scale;
		float x;
		float y;
	};
	// The viewport is 800 x 600; the point comes to its middle, within the scene's bounds.
	const Case cases[] = {
		{ "scene.focusPoint(400, 300, 100, 1.5, false)", 1.5f, -200.0f, -150.0f },
		{ "scene.focusPoint(400, 300, 100, 5, false)", 2.0f, -400.0f, -300.0f },
		{ "scene.focusPoint(0, 0, 100, -1, false)", 2.0f, 0.0f, 0.0f },
		{ "scene.focusPoint(1600, 1200, 1000)", 2.0f, -2400.0f, -1800.0f },
		{ "scene.zoomOut(100)", 1.0f, 0.0f, 0.0f },
		{ "scene.zoomOut(100)", 1.0f, 0.0f, 0.0f },
		{ "scene.focusPoint(400, 300)", 1.0f, 0.0f, 0.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		EXPECT_EQ(this->run(c.code), "");
		// Twenty half-second steps give each animation ten seconds to finish before the scale and
		// position are read.
		this->steps(20, 0.5f);
		EXPECT_FLOAT_EQ(this->root()->getScale().x, c.scale);
		EXPECT_FLOAT_EQ(this->root()->getPosition().x, c.x);
		EXPECT_FLOAT_EQ(this->root()->getPosition().y, c.y);
	}
	// An unzoomed scene gets no animator from zoomOut.
	EXPECT_EQ(this->run("scene.zoomOut(1)"), "");
	// zoomOut on a scene already at scale 1 adds no animator to the root.
	EXPECT_TRUE(this->root()->getChildAnimators().empty());

	// Wrong counts or wrong types of arguments raise the call's own error for both functions.
	const std::pair<const char*, const char*> refused[] = {
		{ "scene.focusPoint(1)", "Error calling scene.focusPoint" },
		{ "scene.focusPoint(1, 2, 3, 4, true, 6)", "Error calling scene.focusPoint" },
		{ "scene.focusPoint({}, 2)", "Error calling scene.focusPoint" },
		{ "scene.zoomOut(1, 2)", "Error calling scene.zoomOut" },
		{ "scene.zoomOut('fast')", "Error calling scene.zoomOut" },
	};
	this->expectRefused(refused);
}

TEST_F(SceneTableTest, ZoomOutEndsAPinchInProgress)
{
	this->enter();
	this->root()->setScale(vekta::Vector2(2.0f, 2.0f));
	SceneZoomController* controller = this->ui->zoomController;
	// Puts the controller in the middle of a pinch, with two stored touch points.
	controller->mode = SceneZoomController::ZOOMING;
	controller->previousPoints = { vekta::Vector2(1.0f, 1.0f), vekta::Vector2(50.0f, 50.0f) };
	EXPECT_EQ(this->run("scene.zoomOut()"), "");
	// zoomOut sets the controller back to idle and clears the stored points, then animates the
	// scale back to 1.
	EXPECT_EQ(controller->mode, (int)SceneZoomController::IDLE);
	EXPECT_TRUE(controller->previousPoints.empty());
	this->steps(10, 1.0f);
	EXPECT_FLOAT_EQ(this->root()->getScale().x, 1.0f);
}

TEST_F(SceneTableTest, SetBackgroundFallsBackToBlackAndOutlivesTheActivation)
{
	this->writeFile("data/chapters/intro/scenes/attic.scene", "function OnActivate() scene.setBackground('cellar') end");
	this->writeFile("data/chapters/forest/scenes/den.scene", "scene.setBackground('glade')");
	this->enter();
	ASSERT_EQ(this->backgroundName(), "hall");
	EXPECT_EQ(this->run("scene.setBackground('cellar')"), "");
	EXPECT_EQ(this->backgroundName(), "cellar");
	{
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "scripting warning", false, false });
		EXPECT_EQ(this->run("scene.setBackground('missing')"), "");
		// An unknown image name falls back to an image named "0x000000" and logs one warning.
		EXPECT_EQ(this->backgroundName(), "0x000000");
		EXPECT_EQ(kelmtest::LogCapture::lines().size(), 1u);
	}
	Session::cfg["debug_mode"] = "1";
	// The hall image is restored first, so the second fallback is a visible change.
	this->root()->setImageByName("hall");
	std::string error = this->run("scene.setBackground('missing')");
	EXPECT_NE(error.find("WARNING: "), std::string::npos) << error;
	EXPECT_EQ(this->backgroundName(), "0x000000");
	Session::cfg["debug_mode"] = "0";

	// Chosen while the scene starts, the background is not replaced by the scene's own picture.
	const std::pair<const char*, const char*> cases[] = { { "intro.attic", "cellar" }, { "forest.den", "glade" }, { "intro.hall", "hall" } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.first);
		this->enter(c.first);
		EXPECT_EQ(this->backgroundName(), c.second);
	}
}

TEST_F(SceneTableTest, ActionMapsAreCreatedWithTheirDefaultsAndParameters)
{
	this->enter();
	// The shelf box serves as the parent in the later cases.
	LuaInterface::execute(LuaInterface::luaState, "object.create('ImageBox', 'shelf', nil, { x = 5, w = 100, h = 100 })");
	struct Case
	{
		const char* call;
		float x, y, w, h;
		int zorder;
		const char* parent;
		const char* environment;
	};
	// The defaults are the map's own size, 21 x 13, at (0, 0), z-order 50, the scene root as
	// parent, and an empty environment. A number in place of the table is ignored (case two). Text
	// sizes are parsed, so '20.5px' gives 20.5 and '1e6' gives 1e6, and 'left' as x gives 0. A
	// z-order of 7.9 truncates to 7. A parent can be given as an object or as a chapter-prefixed
	// name.
	const Case cases[] = {
		{ "scene.ActionMap('hall')", 0, 0, 21, 13, 50, "hall_sceneRootObject", "" },
		{ "scene.ActionMap('intro.hall', 5)", 0, 0, 21, 13, 50, "hall_sceneRootObject", "" },
		{ "scene.ActionMap('hall', { x = 10, y = '20.5px', w = 42, h = 26, zorder = 7.9, environment = 'intro.hall' })", 10, 20.5f, 42, 26, 7, "hall_sceneRootObject", "intro.hall" },
		{ "scene.ActionMap('hall', { parent = object.getObject('shelf'), x = 'left', zorder = -3 })", 0, 0, 21, 13, -3, "shelf", "" },
		{ "scene.ActionMap('hall', { parent = 'intro.shelf', w = '1e6' })", 0, 0, 1e6f, 13, 50, "shelf", "" },
	};
	std::string previous;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.call);
		ASSERT_EQ(this->run(std::string("made = ") + c.call), "");
		std::string fullName = this->global("made.__name");
		// The Lua name starts with "intro.amp". substr(6) drops "intro." to get the object's name
		// inside the chapter.
		ASSERT_EQ(fullName.rfind("intro.amp", 0), 0u) << fullName;
		EXPECT_NE(fullName, previous) << "each object gets the next name";
		previous = fullName;
		ActionMapObject* object = dynamic_cast<ActionMapObject*>(this->chapter("intro")->tryGetObject(fullName.substr(6)));
		ASSERT_NE(object, nullptr);
		EXPECT_FLOAT_EQ(object->getPosition().x, c.x);
		EXPECT_FLOAT_EQ(object->getPosition().y, c.y);
		EXPECT_FLOAT_EQ(object->getWidth(), c.w);
		EXPECT_FLOAT_EQ(object->getHeight(), c.h);
		EXPECT_EQ(object->getZOrder(), c.zorder);
		EXPECT_EQ(object->getParent()->getName(), c.parent);
		EXPECT_EQ(object->environment, c.environment);
		EXPECT_NE(object->getMap(), nullptr);
	}
}

TEST_F(SceneTableTest, ActionMapRefusalsAndUnknownParameters)
{
	this->enter();
	// slider is a MoverX, which the ActionMap call rejects as a parent with a class mismatch.
	ASSERT_EQ(this->run("object.create('ImageBox', 'holder', nil, { w = 5, h = 5 }) object.create('MoverX', 'slider', 'holder', { periods = -1 })"), "");
	size_t before = this->root()->getChildObjects().size();
	struct Case
	{
		const char* code;
		const char* error;
	};
	// Refused are a wrong argument count, a scene with no map file ('cellar'), an unknown chapter,
	// a parent that is not an image box, a missing parent (named in the error), and an environment
	// that is not text.
	const Case cases[] = {
		{ "scene.ActionMap()", "ActionMap() expecting action map name, and optionally a table with x,y,w,h,parent params. got 0 params instead" },
		{ "scene.ActionMap('hall', {}, 3)", "ActionMap() expecting action map name, and optionally a table with x,y,w,h,parent params. got 3 params instead" },
		{ "scene.ActionMap('cellar')", "Unable to create ActionMapObject, " },
		{ "scene.ActionMap('nowhere.hall')", "Unable to create ActionMapObject, " },
		{ "scene.ActionMap('hall', { parent = 'slider' })", "Class mismatch" },
		{ "scene.ActionMap('hall', { parent = 'intro.gone' })", "intro.gone" },
		{ "scene.ActionMap('hall', { environment = {} })", "Unable to convert table to string" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		std::string error = this->run(c.code);
		EXPECT_NE(error.find(c.error), std::string::npos) << error;
		// The child count must not change, so a refused call leaves no partial object behind.
		EXPECT_EQ(this->root()->getChildObjects().size(), before) << "nothing is created";
	}

	// A broken map file is refused with its reason.
	this->writeFile("data/chapters/intro/action_maps/hall.amp", "ZentakAMPv3 and nothing else");
	// Unloading drops the cached map so the broken file is read again. The valid file is written
	// back afterwards.
	this->chapter("intro")->getActionMap("hall")->unload();
	std::string error = this->run("scene.ActionMap('hall')");
	EXPECT_NE(error.find("Unable to create ActionMapObject, "), std::string::npos) << error;
	this->writeFile("data/chapters/intro/action_maps/hall.amp", amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions()));

	{
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "scripting warning", false, false });
		// Unknown keys, including the numeric key 7, only produce warnings. Table iteration order
		// is not fixed, so the lines are sorted before comparing.
		EXPECT_EQ(this->run("scene.ActionMap('hall', { bogus = 1, [7] = 2, x = 3 })"), "");
		std::vector<std::string> lines = kelmtest::LogCapture::lines();
		std::sort(lines.begin(), lines.end());
		EXPECT_EQ(lines, (Lines{ "ActionMap(): unknown param 7", "ActionMap(): unknown param bogus" }));
	}
	Session::cfg["debug_mode"] = "1";
	error = this->run("scene.ActionMap('hall', { bogus = 1 })");
	EXPECT_NE(error.find("WARNING: ActionMap(): unknown param bogus"), std::string::npos) << error;
	Session::cfg["debug_mode"] = "0";
}

TEST_F(SceneTableTest, ColoursUnderAPointComeFromTheActionMapThere)
{
	this->enter();
	// Twice the map's size at (100, 50); a cover box over its right part; a box elsewhere as
	// the parent of the second search.
	ASSERT_EQ(this->run("amp = scene.ActionMap('hall', { x = 100, y = 50, w = 42, h = 26 })\n"
		"object.create('ImageBox', 'cover', nil, { x = 100 + 2 * 15, y = 50, w = 100, h = 2 * 4, zorder = 60 })\n"
		"object.create('ImageBox', 'frame', nil, { x = 0, y = 0, w = 800, h = 600 })\n"
		"amp2 = scene.ActionMap('hall', { parent = 'frame', x = 300, y = 300, w = 21, h = 13 })"), "");
	struct Case
	{
		const char* code;
		const char* color;
	};
	// The map is drawn at twice its size at (100, 50), so map cell (cx, cy) starts at 100 + 2cx,
	// 50 + 2cy, and the +1 lands inside that cell. Cells (3, 2) and (10, 6) read red and (14, 10)
	// reads green. Cell (16, 2) lies under the cover box (z-order 60, from x 130), so it reads
	// black. Points outside any map, and NaN, also read black. The second map is unscaled under
	// frame, so (3.5, 2.5) falls in cell (3, 2).
	const Case cases[] = {
		{ "scene.getActionMapColorAt(100 + 2 * 3 + 1, 50 + 2 * 2 + 1)", "FF0000" },
		{ "scene.getActionMapColorAt(100 + 2 * 10 + 1, 50 + 2 * 6 + 1)", "FF0000" },
		{ "scene.getActionMapColorAt(100 + 2 * 14 + 1, 50 + 2 * 10 + 1)", "00FF00" },
		{ "scene.getActionMapColorAt(100 + 2 * 16 + 1, 50 + 2 * 2 + 1)", "000000" },
		{ "scene.getActionMapColorAt(100 + 2 * 5 + 1, 50 + 2 * 3 + 1)", "000000" },
		{ "scene.getActionMapColorAt(5, 5)", "000000" },
		{ "scene.getActionMapColorAt(0/0, 5)", "000000" },
		{ "scene.getActionMapColorAt(300 + 3.5, 300 + 2.5, 'frame')", "FF0000" },
		{ "scene.getActionMapColorAt(300 + 14.5, 300 + 10.5, object.getObject('frame'), false)", "00FF00" },
		{ "scene.getActionMapColorAt(300 + 3.5, 300 + 2.5, nil)", "FF0000" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.code);
		EXPECT_EQ(this->text(c.code), "<" + std::string(c.color) + ">");
	}

	// While a press on another region is held, only the raw colour shows.
	ActionMapObject::pressedColor = 0x00FF00FF;
	EXPECT_EQ(this->text("scene.getActionMapColorAt(100 + 2 * 3 + 1, 50 + 2 * 2 + 1)"), "<000000>");
	EXPECT_EQ(this->text("scene.getActionMapColorAt(100 + 2 * 3 + 1, 50 + 2 * 2 + 1, nil, true)"), "<FF0000>");
	EXPECT_EQ(this->text("scene.getActionMapColorAt(100 + 2 * 14 + 1, 50 + 2 * 10 + 1)"), "<00FF00>");

	const std::pair<const char*, const char*> refused[] = {
		{ "scene.getActionMapColorAt(1)", "Error calling scene.getActionMapColorAt" },
		{ "scene.getActionMapColorAt('a', 1)", "Error calling scene.getActionMapColorAt" },
		{ "scene.getActionMapColorAt(1, 1, 'intro.gone')", "intro.gone" },
	};
	// A missing or non-number coordinate raises, and an unknown parent name appears in the error.
	this->expectRefused(refused);
}

TEST_F(SceneTableTest, DelayedCallsRunOnceAfterTheirDelayUnlessTheSceneGoesFirst)
{
	this->enter();
	// mark lives in the hall's namespace. The string call below reads it, which shows that string
	// code runs in the scene's namespace.
	LuaInterface::execute(LuaInterface::luaState, "intro.hall.mark = 'hall namespace'");
	ASSERT_EQ(this->run("scene.delayedCall(function(a, b) note('function ' .. a .. ' ' .. tostring(b)) end, 1.5, \"it's\", nil)\n"
		"scene.delayedCall(\"note('code in ' .. mark)\", '2')\n"
		"scene.delayedCall(12, 0.1)"), "");
	struct Step
	{
		float seconds;
		Lines notes;
	};
	// The steps add up: nothing at 1.0 seconds, the function (due at 1.5) by 1.6, nothing at 1.9,
	// the string (due at '2', parsed as text) by 2.1, and nothing fires a second time.
	const Step steps[] = {
		{ 1.0f, {} },
		{ 0.6f, { "function it's nil" } },
		{ 0.3f, {} },
		{ 0.2f, { "code in hall namespace" } },
		{ 5.0f, {} },
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.seconds);
		gametest::journal().clear();
		this->steps(1, step.seconds);
		EXPECT_EQ(this->notes(), step.notes);
	}
	// Each is a child of the scene's root until it has fired; then all are gone.
	this->steps(1, 0.1f);
	// A fired call removes itself from the root, so once all have fired the root has no children.
	EXPECT_TRUE(this->root()->getChildObjects().empty());

	// A reset destroys a call that has not fired.
	ASSERT_EQ(this->run("scene.delayedCall(function() note('late') end, 1)"), "");
	EXPECT_EQ(std::string(this->root()->getChildObjects()[0]->getName()).rfind("DelayedCall", 0), 0u);
	// The reset destroys the call that has not fired, so three seconds later the notes hold only
	// the reset sequence and no 'late'.
	EXPECT_EQ(this->run("scene.reset()"), "");
	gametest::journal().clear();
	this->steps(3, 1.0f);
	EXPECT_EQ(this->notes(), (Lines{ "OnDeactivate intro.hall", "script intro.hall", "OnActivate intro.hall", "reset" }));

	// Each of these is refused: a missing delay, a table, a delay text that is not a number, nil
	// in place of the callable, and a boolean.
	const char* refused[] = { "scene.delayedCall(print)", "scene.delayedCall({}, 1)", "scene.delayedCall(print, 'soon')", "scene.delayedCall(nil, 1)",
		"scene.addDelayedCall(true, 1)" };
	for (const char* code : refused)
	{
		SCOPED_TRACE(code);
		std::string error = this->run(code);
		EXPECT_NE(error.find("error calling delayedCall(), must be called with either a string or a function argument, folowed by a float delay"),
			std::string::npos) << error;
		EXPECT_TRUE(this->root()->getChildObjects().empty());
	}
}

// The count lasts for the run, not for a scene: the test starts it afresh, since other tests
// of the same process may have called it already.
TEST_F(SceneTableTest, AddDelayedCallWarnsOnlyOnItsFirst99Calls)
{
	const char* warning = "scene.addDelayedCall is deprecated as of KELM 3.4.0 and will be removed soon, use scene.delayedCall or kelm.delayedCall!";
	// The count is process-wide, so it is reset here for this test to see the first calls.
	lua_scene::resetAddDelayedCallCount();
	this->enter();
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	// A hundred calls log ninety-nine warnings, yet all hundred delayed calls still fire after 1.5
	// seconds.
	ASSERT_EQ(this->run("for i = 1, 100 do scene.addDelayedCall('note(' .. i .. ')', 1) end"), "");
	EXPECT_EQ(log.count(warning), 99);
	this->steps(1, 1.5f);
	EXPECT_EQ(this->notes().size(), 100u);

	// Another scene does not start the count again.
	this->enter("intro.cellar");
	// After a switch to another scene, one more call adds no warning, because the count is already
	// past its limit.
	ASSERT_EQ(this->run("scene.addDelayedCall('note(0)', 1)"), "");
	EXPECT_EQ(log.count(warning), 99);
}

// A scene whose own code switches to another chapter at once is deleted inside that code.
TEST_F(SceneTableTest, ASceneLeftForAnotherChapterByItsOwnCodeIsNotTouchedAfterwards)
{
	// exit switches from OnUpdate, door from OnActivate through the queued call, and gate through
	// the public switch. Each run must end in forest.glade after the intro scene has been deleted
	// by its own code.
	this->writeFile("data/chapters/intro/scenes/exit.scene", "function OnUpdate() scene._queued_switchScene('forest.glade', 0, 'none') end");
	this->writeFile("data/chapters/intro/scenes/door.scene", "function OnActivate() scene._queued_switchScene('forest.glade', 0, 'none') end");
	this->writeFile("data/chapters/intro/scenes/gate.scene", "function OnActivate() scene.switch({ scene = 'forest.glade', time = 0, effect = 'none' }) end");
	for (const char* start : { "intro.exit", "intro.door", "intro.gate" })
	{
		SCOPED_TRACE(start);
		this->switchTo(start);
		this->steps(5, 0.1f);
		EXPECT_EQ(this->active(), "forest.glade");
		// Switching back to the hall makes each start leave from the intro chapter.
		this->switchTo("intro.hall");
	}
}
