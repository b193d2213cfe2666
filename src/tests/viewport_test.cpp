// The game viewport: its fractional rectangle, freezing, input kept from the scenes, the
// developer overlay, and its creation by the user interface's set-up.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quarn/Resource.h>
#include <tovanui/ImageBox.h>
#include <tovanui/tovanuiMain.h>

#include "Session.h"
#include "TestFiles.h"
#include "objects/EngineObjects.h"
#include "transitions/Immediate.h"
#include "ui/SceneZoomController.h"
#include "ui_support.h"

namespace
{
	// A scene object that takes every pointer event and every time step it is offered.
	class SceneProbe : public tovanui::Object
	{
	public:
		// Accepts every pointer event and records its kind, so the tests can see which events got
		// past the viewport.
		explicit SceneProbe(const qstr& name) : tovanui::Object(name) { }
		bool onMouseDown(tovan::Key) override { this->events.push_back("down"); return true; }
		bool onMouseUp(tovan::Key) override { this->events.push_back("up"); return true; }
		bool onMouseMove() override { this->events.push_back("move"); return true; }
		// The step is recorded, then the base update runs so children still update.
		void update(float timeDelta) override
		{
			this->steps.push_back(timeDelta);
			tovanui::Object::update(timeDelta);
		}
		std::vector<std::string> events;
		std::vector<float> steps;
	};
}

// A full-size viewport "kelm" under the root, made Session::viewport, holding a full-size probe
// scene added through registerChild.
class ViewportTest : public uitest::UITest
{
protected:
	KelmViewportObject* viewport = nullptr;
	SceneProbe* scene = nullptr;
	Transitions::Immediate transition;

	void SetUp() override
	{
		UITest::SetUp();
		this->viewport = new KelmViewportObject("kelm");
		this->viewport->setSize(RootWidth, RootHeight);
		this->dataset->registerObjects(this->viewport);
		this->root->addChild(this->viewport);
		Session::viewport = this->viewport;
		this->scene = new SceneProbe("scene");
		this->scene->setSize(RootWidth, RootHeight);
		this->viewport->registerChild(this->scene);
	}

	// The Session values and the debug mode are static and outlive the fixture, so the states the
	// tests enter are undone here.
	void TearDown() override
	{
		Session::sceneLocked = false;
		Session::activeTransition = nullptr;
		Session::viewport = nullptr;
		tovanui::setDebugMode(false);
		UITest::TearDown();
	}

	// The rectangle as "x,y,w,h" with six decimals each.
	std::string viewportText() { return this->viewport->getProperty("viewport"); }
};

// x and y are clamped to 0..1 first, then w to 0..1−x and h to 0..1−y. For example, "-1,2,3,4"
// gives x 0 and y 1, so w = min(3, 1) = 1 and h = min(4, 0) = 0. Text that is no number, or "nan",
// counts as 0. A "viewport" string with other than four parts changes nothing.
TEST_F(ViewportTest, ClampsItsRectangleInOrder)
{
	const struct { const char* what; float x, y, w, h; const char* name; const char* value; const char* expected; } cases[] =
	{
		{ "x first, then the width against it", 0, 0, 0.5f, 1, "viewport_x", "0.8", "0.800000,0.000000,0.200000,1.000000" },
		{ "a width too large for x", 0.8f, 0, 0.2f, 1, "viewport_w", "2", "0.800000,0.000000,0.200000,1.000000" },
		{ "a height too large for y", 0.1f, 0.2f, 0.3f, 0.4f, "viewport_h", "1.5", "0.100000,0.200000,0.300000,0.800000" },
		{ "a negative width", 0.1f, 0.2f, 0.3f, 0.4f, "viewport_w", "-0.5", "0.100000,0.200000,0.000000,0.400000" },
		{ "text that is no number is 0", 0.1f, 0.2f, 0.3f, 0.4f, "viewport_y", "abc", "0.100000,0.000000,0.300000,0.400000" },
		{ "not a number is 0, never NaN", 0.1f, 0.2f, 0.3f, 0.4f, "viewport_x", "nan", "0.000000,0.200000,0.300000,0.400000" },
		{ "all four", 0, 0, 1, 1, "viewport", "0.25,0.5,0.5,0.25", "0.250000,0.500000,0.500000,0.250000" },
		{ "all four out of range", 0, 0, 1, 1, "viewport", "-1,2,3,4", "0.000000,1.000000,1.000000,0.000000" },
		{ "x beyond 1 leaves no width", 0, 0, 1, 1, "viewport", "2,0,0.5,1", "1.000000,0.000000,0.000000,1.000000" },
		{ "three parts change nothing", 0.1f, 0.2f, 0.3f, 0.4f, "viewport", "0.5,0.5,0.5", "0.100000,0.200000,0.300000,0.400000" },
		{ "five parts change nothing", 0.1f, 0.2f, 0.3f, 0.4f, "viewport", "0.5,0.5,0.5,0.5,0.5", "0.100000,0.200000,0.300000,0.400000" },
	};
	for (const auto& c : cases)
	{
		this->viewport->setViewport(c.x, c.y, c.w, c.h);
		EXPECT_TRUE(this->viewport->setProperty(c.name, c.value)) << c.what;
		EXPECT_EQ(this->viewportText(), c.expected) << c.what;
	}
	// The last case left the width at 0.3.
	EXPECT_EQ(std::string(this->viewport->getProperty("viewport_w")), "0.300000");
	// debug is a bool property: "true" reads back as "1".
	EXPECT_EQ(std::string(this->viewport->getProperty("debug")), "0");
	EXPECT_TRUE(this->viewport->setProperty("debug", "true"));
	EXPECT_EQ(std::string(this->viewport->getProperty("debug")), "1");
	// The object's own properties stay.
	EXPECT_TRUE(this->viewport->setProperty("x", "5"));
	EXPECT_EQ(this->viewport->getX(), 5.0f);

	// The viewport's own six descriptions are expected last, after the inherited ones, hence the
	// index size − 6 + i.
	qarray<tovanui::PropertyDescription> descriptions = this->viewport->getPropertyDescriptions();
	ASSERT_GE(descriptions.size(), 6u);
	const struct { const char* name; tovanui::PropertyDescription::Type type; } own[] =
	{
		{ "viewport_x", tovanui::PropertyDescription::FLOAT }, { "viewport_y", tovanui::PropertyDescription::FLOAT },
		{ "viewport_w", tovanui::PropertyDescription::FLOAT }, { "viewport_h", tovanui::PropertyDescription::FLOAT },
		{ "viewport", tovanui::PropertyDescription::STRING }, { "debug", tovanui::PropertyDescription::BOOL },
	};
	for (int i = 0; i < 6; ++i)
	{
		const tovanui::PropertyDescription& d = descriptions[(int)descriptions.size() - 6 + i];
		EXPECT_EQ(std::string(d.getName()), own[i].name);
		EXPECT_EQ(d.getType(), own[i].type) << own[i].name;
	}
}

// A press and a release always answer true, so they are taken in every state. In the locked,
// transition and loading states a move answers false and the scene gets nothing. While
// zoom-dragging the release is kept from the scene. In the pressed zoom state and when paused, all
// three reach it.
TEST_F(ViewportTest, KeepsPointerInputFromTheScenesPerState)
{
	// Per state: what a press, a release and a move answer, and whether the scene got them.
	const struct { const char* state; std::function<void()> enter; bool down, up, move; const char* reached; } cases[] =
	{
		{ "playing", []() { }, true, true, true, "down|up|move" },
		{ "scene locked", []() { Session::sceneLocked = true; }, true, true, false, "" },
		{ "transition", [this]() { Session::activeTransition = &this->transition; }, true, true, false, "" },
		{ "loading", [this]() { this->ui->loading = true; }, true, true, false, "" },
		{ "zoom panning", [this]() { this->ui->zoomController->mode = SceneZoomController::DRAGGING; }, true, true, true, "down|move" },
		{ "zoom pressed", [this]() { this->ui->zoomController->mode = SceneZoomController::PRESSED; }, true, true, true, "down|up|move" },
		{ "paused", []() { Session::paused = true; }, true, true, true, "down|up|move" },
	};
	for (const auto& c : cases)
	{
		c.enter();
		this->scene->events.clear();
		EXPECT_EQ(this->root->dispatchMouseDown(tovan::Key(1)), c.down) << c.state;
		EXPECT_EQ(this->root->dispatchMouseUp(tovan::Key(1)), c.up) << c.state;
		EXPECT_EQ(this->root->dispatchMouseMove(), c.move) << c.state;
		std::string reached;
		for (const std::string& e : this->scene->events)
		{
			reached += (reached.empty() ? "" : "|") + e;
		}
		EXPECT_EQ(reached, c.reached) << c.state;
		// Every switch is turned off after each case, so the states never stack.
		Session::sceneLocked = false;
		Session::activeTransition = nullptr;
		Session::paused = false;
		this->ui->loading = false;
		this->ui->zoomController->mode = SceneZoomController::IDLE;
	}
}

// One root update of 0.1 reaches the scene exactly once. The scene gets 0 while paused or loading,
// but the full step while the scene is locked.
TEST_F(ViewportTest, FreezesTheGameWhilePausedOrLoading)
{
	const struct { const char* state; std::function<void()> enter; float step; } cases[] =
	{
		{ "playing", []() { }, 0.1f },
		{ "paused", []() { Session::paused = true; }, 0.0f },
		{ "loading", [this]() { this->ui->loading = true; }, 0.0f },
		{ "scene locked", []() { Session::sceneLocked = true; }, 0.1f },
	};
	for (const auto& c : cases)
	{
		c.enter();
		this->scene->steps.clear();
		this->root->update(0.1f);
		ASSERT_EQ(this->scene->steps.size(), 1u) << c.state;
		EXPECT_EQ(this->scene->steps[0], c.step) << c.state;
		Session::paused = false;
		Session::sceneLocked = false;
		this->ui->loading = false;
	}
}

// The overlay exists only while developer_mode is "1", the debug property is on and the library's
// debug mode is on. It is made or removed by the viewport's update and registered as "kelm/debug".
// The last case turns all three on again, so it must be made anew.
TEST_F(ViewportTest, TheOverlayChildLivesOnlyWhileAllThreeSwitchesAreOn)
{
	const struct { bool developer, debug, bounds; } cases[] =
	{
		{ true, true, true }, { false, true, true }, { true, false, true }, { true, true, false }, { true, true, true },
	};
	for (const auto& c : cases)
	{
		Session::cfg["developer_mode"] = (c.developer ? "1" : "0");
		this->viewport->setProperty("debug", c.debug ? "1" : "0");
		tovanui::setDebugMode(c.bounds);
		this->viewport->update(0.0f);
		bool wanted = c.developer && c.debug && c.bounds;
		ViewportDebugObject* overlay = this->viewport->getDebugChild();
		EXPECT_EQ(overlay != nullptr, wanted) << c.developer << c.debug << c.bounds;
		EXPECT_EQ(this->dataset->tryGetObject("kelm/debug") != nullptr, wanted) << c.developer << c.debug << c.bounds;
		if (overlay != nullptr)
		{
			EXPECT_EQ(std::string(overlay->getClassName()), "kelm.ViewportDebugObject");
			// It ignores pointer input throughout its tree, and its z order puts it above the
			// scene.
			EXPECT_EQ(overlay->getHitTest(), tovanui::Object::DISABLED_RECURSIVE);
			EXPECT_EQ(overlay->getZOrder(), 10000000);
			EXPECT_EQ(overlay->getSize(), this->viewport->getSize());
			// Anchored on all four sides: it follows the viewport's size.
			this->viewport->setSize(400.0f, 300.0f);
			EXPECT_EQ(overlay->getSize(), vekta::Vector2(400.0f, 300.0f));
			this->viewport->setSize(RootWidth, RootHeight);
		}
	}
	// Emptied by someone else, it is made again rather than reached through a stale pointer.
	this->viewport->destroyChildren();
	this->viewport->update(0.0f);
	EXPECT_NE(this->viewport->getDebugChild(), nullptr);
	// A name already taken in the dataset: logged once, no overlay, no failure.
	this->viewport->setProperty("debug", "0");
	this->viewport->update(0.0f);
	this->dataset->registerObjects(new tovanui::Object("kelm/debug"));
	this->viewport->setProperty("debug", "1");
	EXPECT_NO_THROW(this->viewport->update(0.0f));
	EXPECT_EQ(this->viewport->getDebugChild(), nullptr);
	// The blocking object is taken out of the dataset again.
	this->dataset->destroyObjects(this->dataset->getObject("kelm/debug"));
}

// buildOverlay returns whether it finished before reaching MaxVertices. In every case the vertex
// count stays within that budget and is a multiple of 6. Areas that are infinite, not a number, or
// equal to the viewport are expected to finish.
TEST(ViewportOverlayTest, AHugeAreaStopsAtTheBudget)
{
	const struct { const char* what; vekta::Rectangle area, viewport; bool complete; } cases[] =
	{
		{ "a million units tall", { 0, 0, 800, 1e6f }, { 200, 100, 400, 1e6f - 200 }, false },
		{ "far from the origin", { 1e9f, 1e9f, 800, 1e7f }, { 1e9f, 1e9f, 800, 1e7f }, true },
		{ "bands that add nothing, without end", { 0, 0, 800, 1e30f }, { 0, 1, 800, 1e30f }, false },
		{ "an infinite area", { 0, 0, 800, INFINITY }, { 0, 0, 800, 600 }, true },
		{ "not a number", { 0, 0, NAN, 600 }, { 0, 0, 800, 600 }, true },
	};
	for (const auto& c : cases)
	{
		std::vector<tovan::ColoredVertex> vertices;
		EXPECT_EQ(ViewportDebugObject::buildOverlay(c.area, c.viewport, 1, 2, vertices), c.complete) << c.what;
		EXPECT_LE(vertices.size(), ViewportDebugObject::MaxVertices) << c.what;
		EXPECT_EQ(vertices.size() % 6, 0u) << c.what;
	}
}

// Runs in a fresh working folder with an empty configuration, with the interface library, the
// scripting and the viewport factory started. Teardown stops them in reverse and restores the old
// folder.
class ViewportSetupTest : public ::testing::Test
{
protected:
	qstr oldCwd;

	void SetUp() override
	{
		this->oldCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(kelmtest::testFolder("viewport"));
		Session::cfg.clear();
		tovanui::init();
		LuaInterface::init();
		EngineObjectFactories::registerViewport();
	}

	void TearDown() override
	{
		Session::viewport = nullptr;
		LuaInterface::destroy();
		tovanui::destroy();
		quarn::Resource::setCwd(this->oldCwd);
	}
};

// UI::setup makes the viewport itself: "kelm" under the root, with full name "ui.kelm", class
// "kelm.Viewport" and a center of (0,0). Scripts see the same object as kelm.viewport.
TEST_F(ViewportSetupTest, TheInterfaceMakesTheViewportKelmForTheScripts)
{
	UI ui;
	ui.setup();
	KelmViewportObject* viewport = Session::viewport;
	ASSERT_NE(viewport, nullptr);
	EXPECT_EQ(std::string(viewport->getFullName()), "ui.kelm");
	EXPECT_EQ(std::string(viewport->getClassName()), "kelm.Viewport");
	EXPECT_EQ(viewport->getParent(), ui.getRootObject());
	EXPECT_EQ(viewport->getCenter(), vekta::Vector2(0.0f, 0.0f));
	qarray<qstr> results;
	LuaInterface::evaluate(LuaInterface::luaState, "return kelm.viewport.__name", "", results);
	ASSERT_EQ(results.size(), 1u);
	EXPECT_EQ(std::string(results[0]), "ui.kelm");
}

class ViewportPicture : public uitest::PictureUITest
{
};

TEST_F(ViewportPicture, TheDeveloperOverlayOnANarrowAndATallViewport)
{
	Session::cfg["developer_mode"] = "1";
	tovanui::setDebugMode(true);
	const struct { const char* png; vekta::Vector2 size; const char* viewport; size_t moreVerticesThan; } cases[] =
	{
		// A sliver in the middle: the narrowest bands, and columns above and below it.
		{ "viewport_overlay_narrow.png", { RootWidth, RootHeight }, "0.47,0.1,0.03,0.8", 0 },
		// Far taller than the window: more rectangles than a fixed buffer of 2048 vertices holds.
		{ "viewport_overlay_tall.png", { RootWidth, 20000.0f }, "0.25,0.005,0.5,0.99", 2048 },
	};
	for (const auto& c : cases)
	{
		// Each case has its own viewport "kelm" over a full-size scene image; the debug property
		// and developer mode bring up the overlay on the first update.
		KelmViewportObject* viewport = new KelmViewportObject("kelm");
		viewport->setSize(c.size);
		this->dataset->registerObjects(viewport);
		this->root->addChild(viewport);
		tovanui::ImageBox* scene = new tovanui::ImageBox("scene");
		scene->setSize(c.size);
		viewport->registerChild(scene);
		scene->setImageByName("0x808080");
		viewport->setProperty("viewport", c.viewport);
		viewport->setProperty("debug", "1");
		viewport->update(0.0f);
		ASSERT_NE(viewport->getDebugChild(), nullptr) << c.png;

		std::unique_ptr<tovan::Image> shot = this->drawFrame(c.png);
		ASSERT_NE(shot, nullptr);
		EXPECT_GT(viewport->getDebugChild()->getVertices().size(), c.moreVerticesThan) << c.png;
		// Pixels are 4 bytes in rows. For example, (40,5) on a 1024-wide shot starts at byte (5 ×
		// 1024 + 40) × 4 = 20640.
		auto pixel = [&shot](int x, int y) { return shot->data + ((size_t)y * shot->width + x) * 4; };
		// The top band left of the viewport is orange over the grey, the gap below it grey.
		const unsigned char* band = pixel(40, 5);
		const unsigned char* gap = pixel(40, 30);
		// The band must be clearly more red and green than blue, and the gap must have nearly
		// equal red and blue.
		EXPECT_GT(band[0], band[2] + 20) << c.png;
		EXPECT_GT(band[1], band[2] + 10) << c.png;
		EXPECT_NEAR(gap[0], gap[2], 4) << c.png;
		// Destroyed so that the next case can register "kelm" again.
		this->dataset->destroyObjects(viewport);
	}
}
