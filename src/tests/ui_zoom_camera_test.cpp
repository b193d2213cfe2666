// The scene zoom camera over a user-interface root, a viewport and a scene root of their own:
// the largest scale, wheel zoom around the pointer, mouse drags within the bounds, edge
// panning, focusing on a point and the touch drag and pinch.

#include <cmath>

#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "PlainWindow.h"
#include "objects/EngineObjects.h"
#include "ui/SceneZoomController.h"
#include "game_support.h"
#include "ui_support.h"

using vekta::Vector2;

namespace
{
	// Half the user-interface root's size: the test points in the root's space.
	class CursorWindow : public kelmtest::PlainWindow
	{
	public:
		CursorWindow()
		{
			this->width = 400;
			this->height = 300;
		}
		void pointAt(float x, float y) { kelmtest::PlainWindow::pointAt(x / 2.0f, y / 2.0f); }
	};

	tovanui::Object*& sceneRoot()
	{
		static tovanui::Object* root = nullptr;
		return root;
	}

	tovanui::Object* testSceneRoot()
	{
		return sceneRoot();
	}
}

class ZoomCameraTest : public uitest::UITest
{
protected:
	KelmViewportObject* viewport = nullptr;
	tovanui::Container* scene = nullptr;
	SceneZoomController* camera = nullptr;
	CursorWindow window;

	void SetUp() override
	{
		UITest::SetUp();
		this->viewport = new KelmViewportObject("kelm");
		this->viewport->setRect(0, 0, RootWidth, RootHeight);
		this->viewport->setCenter(Vector2(0, 0));
		this->root->registerChild(this->viewport);
		Session::viewport = this->viewport;
		this->scene = new tovanui::Container("scene_root");
		this->scene->setRect(0, 0, RootWidth, RootHeight);
		this->scene->setCenter(Vector2(0, 0));
		this->viewport->registerChild(this->scene);
		sceneRoot() = this->scene;
		this->savedSceneRoot = SceneZoomController::getActiveSceneRoot;
		SceneZoomController::getActiveSceneRoot = &testSceneRoot;
		tovan::window = &this->window;
		this->camera = this->ui->zoomController;
		this->run("chapter = { scene = { __maxZoomScale = 2 } }");
	}

	void TearDown() override
	{
		tovan::window = nullptr;
		SceneZoomController::getActiveSceneRoot = this->savedSceneRoot;
		sceneRoot() = nullptr;
		Session::viewport = nullptr;
		UITest::TearDown();
	}

	void zoomed(float scale, float x, float y)
	{
		this->scene->setScale(Vector2(scale, scale));
		this->scene->setPosition(x, y);
	}

	Vector2 position() { return this->scene->getPosition(); }
	float scale() { return this->scene->getScale().x; }

private:
	tovanui::Object* (*savedSceneRoot)() = nullptr;
};

#define EXPECT_VEC(actual, ex, ey) \
	do { Vector2 v_ = (actual); EXPECT_NEAR(v_.x, ex, 0.01f); EXPECT_NEAR(v_.y, ey, 0.01f); } while (0)

TEST_F(ZoomCameraTest, LargestScaleComesFromTheScene)
{
	const struct { const char* value; float scale; } cases[] =
	{
		{ "2", 2.0f }, { "'3.5'", 3.5f }, { "nil", 1.0f }, { "'lots'", 1.0f }, { "0.5", 1.0f }, { "0", 1.0f }, { "'nan'", 1.0f },
		{ "-4", 1.0f },
	};
	for (const auto& c : cases)
	{
		this->run(std::string("chapter.scene.__maxZoomScale = ") + c.value);
		EXPECT_FLOAT_EQ(this->camera->getMaxZoomScale(), c.scale) << c.value;
	}
	this->run("chapter.scene.__maxZoomScale = {}");
	EXPECT_THROW(this->camera->getMaxZoomScale(), quarn::exception);
}

TEST_F(ZoomCameraTest, WithoutALargestScaleNothingMoves)
{
	for (const char* value : { "nil", "'lots'", "0.5" })
	{
		this->run(std::string("chapter.scene.__maxZoomScale = ") + value);
		this->window.pointAt(400, 300);
		this->camera->onPointerScroll(0, -1);
		this->camera->onPointerPressed();
		this->window.pointAt(500, 350);
		this->camera->onPointerMoved();
		this->camera->onTouch({ Vector2(100, 100), Vector2(300, 300) });
		this->camera->onTouch({ Vector2(50, 50), Vector2(350, 350) });
		EXPECT_EQ(this->scale(), 1.0f) << value;
		EXPECT_VEC(this->position(), 0, 0);
		EXPECT_EQ(this->camera->mode, 0) << value;
		EXPECT_FALSE(this->camera->dragFlag) << value;
	}
	// A touch outside the scene still refreshes the previous points.
	this->camera->onTouch({ Vector2(900, 700) });
	ASSERT_EQ(this->camera->previousPoints.size(), 1u);
	EXPECT_VEC(this->camera->previousPoints[0], 900, 700);
}

TEST_F(ZoomCameraTest, WheelZoomsAroundThePointer)
{
	const struct { const char* what; float scale, x, y; float wheelX, wheelY; float newScale; Vector2 position; } cases[] =
	{
		// In: the point under the pointer (400, 300) stays where it is.
		{ "in", 1.0f, 0, 0, 0, -1, 1.1f, Vector2(-40, -30) },
		{ "in up to the largest", 1.9f, -400, -300, 0, -1, 2.0f, Vector2(-442.1f, -331.6f) },
		// Out at scale 1 or no amount: the scale stays, the position is clamped again.
		{ "out at 1", 1.0f, 30, 20, 0, 1, 1.0f, Vector2(0, 0) },
		{ "no amount", 1.5f, -500, -10, 0, 0, 1.5f, Vector2(-400, -10) },
		// Out to exactly 1: the origin, without the clamp.
		{ "out to 1", 1.05f, -20, -10, 1, 0, 1.0f, Vector2(0, 0) },
		// Out: the shrinking is shared by what lies beyond each side (1:3 here).
		{ "out", 2.0f, -200, -150, 0, 1, 1.8181818f, Vector2(-163.64f, -122.73f) },
	};
	for (const auto& c : cases)
	{
		this->zoomed(c.scale, c.x, c.y);
		this->camera->mode = 0;
		this->window.pointAt(400, 300);
		this->camera->onPointerScroll(c.wheelX, c.wheelY);
		EXPECT_NEAR(this->scale(), c.newScale, 1e-4f) << c.what;
		EXPECT_NEAR(this->scene->getScale().y, c.newScale, 1e-4f) << c.what;
		EXPECT_NEAR(this->position().x, c.position.x, 0.05f) << c.what;
		EXPECT_NEAR(this->position().y, c.position.y, 0.05f) << c.what;
		EXPECT_EQ(this->camera->mode, 3) << c.what;
	}
}

TEST_F(ZoomCameraTest, ZoomingOutOfAnExactFitStaysFinite)
{
	// Scaled exactly as large as the viewport, nothing lies beyond either side.
	this->scene->setSize(400, 300);
	this->zoomed(2.0f, 0, 0);
	this->window.pointAt(400, 300);
	this->camera->onPointerScroll(0, 1);
	EXPECT_TRUE(std::isfinite(this->position().x) && std::isfinite(this->position().y));
	EXPECT_NEAR(this->scale(), 1.8181818f, 1e-4f);
}

TEST_F(ZoomCameraTest, MouseDragsWithinTheBounds)
{
	// At scale 1 a press arms the drag flag but sets no anchor; moves do not drag.
	this->window.pointAt(400, 300);
	this->camera->onPointerPressed();
	EXPECT_TRUE(this->camera->dragFlag);
	EXPECT_EQ(this->camera->mode, 0);
	this->window.pointAt(300, 200);
	this->camera->onPointerMoved();
	EXPECT_VEC(this->position(), 0, 0);

	this->zoomed(2.0f, -400, -300);
	this->ui->primaryPointerDown = true;
	this->window.pointAt(400, 300);
	this->camera->onPointerPressed();
	EXPECT_EQ(this->camera->mode, 1);
	// Less than 1 % of the viewport's diagonal (10 units) is still a click.
	this->window.pointAt(406, 306);
	this->camera->onPointerMoved();
	EXPECT_EQ(this->camera->mode, 1);
	EXPECT_VEC(this->position(), -400, -300);
	EXPECT_TRUE(this->ui->primaryPointerDown);
	this->window.pointAt(450, 280);
	this->camera->onPointerMoved();
	EXPECT_EQ(this->camera->mode, 2);
	EXPECT_FALSE(this->ui->primaryPointerDown);
	EXPECT_VEC(this->position(), -350, -320);
	// Past the left bound x stops at 0 and its anchor stays; y goes on.
	this->window.pointAt(850, 300);
	this->camera->onPointerMoved();
	EXPECT_VEC(this->position(), 0, -300);
	EXPECT_VEC(this->camera->anchor, 450, 300);
	// Coming back, x only moves again once the pointer passes where the edge was reached.
	this->window.pointAt(500, 300);
	this->camera->onPointerMoved();
	EXPECT_VEC(this->position(), 0, -300);
	this->window.pointAt(400, 300);
	this->camera->onPointerMoved();
	EXPECT_VEC(this->position(), -50, -300);
	// A wheel step leaves mode 3, in which moves do not drag.
	this->camera->onPointerScroll(0, 0);
	this->window.pointAt(300, 300);
	this->camera->onPointerMoved();
	EXPECT_VEC(this->position(), -50, -300);
}

TEST_F(ZoomCameraTest, TheViewportRectangleBoundsThePan)
{
	this->viewport->viewportX = 0.25f;
	this->viewport->viewportW = 0.5f;
	this->zoomed(2.0f, 0, 0);
	this->camera->setPanClamped(2.0f, 100, 100);
	// x at most -800 * 0.25 * (2 - 1); then at least 600 - 1600 * 0.75.
	EXPECT_VEC(this->position(), -200, 0);
	this->camera->setPanClamped(2.0f, -2000, -2000);
	EXPECT_VEC(this->position(), -600, -600);
}

TEST_F(ZoomCameraTest, TheWindowBorderPans)
{
	const struct { const char* what; const char* target; float x, y; Vector2 position; } cases[] =
	{
		{ "middle", "pc", 400, 300, Vector2(-400, -300) },
		{ "left border: one viewport width a second", "pc", 0, 300, Vector2(-320, -300) },
		{ "halfway into the right strip", "pc", 792, 300, Vector2(-440, -300) },
		{ "bottom right corner", "pc", 800, 600, Vector2(-480, -360) },
		{ "touch idiom", "tablet", 0, 300, Vector2(-400, -300) },
	};
	for (const auto& c : cases)
	{
		Session::cfg["target"] = c.target;
		// The idiom is decided once per frame.
		++this->ui->frameCount;
		this->zoomed(2.0f, -400, -300);
		this->window.pointAt(c.x, c.y);
		this->camera->updateEdgePan(0.1f);
		EXPECT_VEC(this->position(), c.position.x, c.position.y);
	}
	// Not zoomed: no pan.
	Session::cfg["target"] = "pc";
	++this->ui->frameCount;
	this->zoomed(1.0f, 0, 0);
	this->window.pointAt(0, 0);
	this->camera->updateEdgePan(0.1f);
	EXPECT_VEC(this->position(), 0, 0);
}

TEST_F(ZoomCameraTest, FocusAnimatesToAPoint)
{
	// Zoom -1 at scale 1: nothing to do.
	this->camera->focusPoint(true, Vector2(100, 100), -1, -1);
	EXPECT_FALSE(this->scene->isAnimated());

	this->camera->focusPoint(true, Vector2(600, 450), -1, 5);
	EXPECT_TRUE(this->scene->isAnimated());
	for (int i = 0; i < 20; ++i)
	{
		this->scene->update(0.1f);
	}
	// Zoom clamped to 2; the target keeps the scaled scene over the viewport.
	EXPECT_NEAR(this->scale(), 2.0f, 1e-3f);
	EXPECT_VEC(this->position(), -800, -600);
}

TEST_F(ZoomCameraTest, TouchDragsAndPinches)
{
	this->zoomed(2.0f, -400, -300);
	this->ui->primaryPointerDown = true;
	struct Report { const char* what; std::vector<Vector2> points; int mode; float scale; Vector2 position; };
	const Report reports[] =
	{
		{ "one finger", { Vector2(400, 300) }, 1, 2.0f, Vector2(-400, -300) },
		{ "drags", { Vector2(420, 300) }, 2, 2.0f, Vector2(-380, -300) },
		{ "drags on", { Vector2(440, 310) }, 2, 2.0f, Vector2(-360, -290) },
		// A second finger switches to pinching; spreading them zooms in around their middle.
		{ "second finger", { Vector2(440, 310), Vector2(540, 310) }, 3, 2.0f, Vector2(-360, -290) },
		{ "pinch in", { Vector2(440, 310), Vector2(490, 310) }, 3, 1.0f, Vector2(0, 0) },
		// The picture point between the fingers follows their middle from 465 to 490.
		{ "pinch out", { Vector2(440, 310), Vector2(540, 310) }, 3, 2.0f, Vector2(-440, -310) },
		// Lifting one finger goes on as a drag from the other.
		{ "lift one", { Vector2(440, 310) }, 2, 2.0f, Vector2(-440, -310) },
		{ "drag after", { Vector2(430, 300) }, 2, 2.0f, Vector2(-450, -320) },
		{ "all lifted", {}, 0, 2.0f, Vector2(-450, -320) },
	};
	for (const Report& r : reports)
	{
		this->camera->onTouch(qarray<Vector2>(r.points));
		EXPECT_EQ(this->camera->mode, r.mode) << r.what;
		EXPECT_NEAR(this->scale(), r.scale, 1e-4f) << r.what;
		EXPECT_NEAR(this->position().x, r.position.x, 0.05f) << r.what;
		EXPECT_NEAR(this->position().y, r.position.y, 0.05f) << r.what;
	}
	EXPECT_FALSE(this->ui->primaryPointerDown);
}

TEST_F(ZoomCameraTest, APinchFromOnePointIsSkipped)
{
	this->zoomed(1.5f, -100, -100);
	this->camera->onTouch({ Vector2(300, 300), Vector2(300, 300) });
	EXPECT_EQ(this->camera->mode, 3);
	this->camera->onTouch({ Vector2(200, 300), Vector2(400, 300) });
	EXPECT_NEAR(this->scale(), 1.5f, 1e-6f);
	EXPECT_VEC(this->position(), -100, -100);
	// The next report pinches from the spread points.
	this->camera->onTouch({ Vector2(100, 300), Vector2(500, 300) });
	EXPECT_NEAR(this->scale(), 2.0f, 1e-4f);
}

// A failure comes mid-drag: the release or the lifted finger goes to the error screen alone,
// so the camera lets go when the screen comes up; after Continue the pointer or a new finger
// moves nothing until a new press or touch.
TEST_F(ZoomCameraTest, AFailureEndsADragInProgress)
{
	const struct { const char* what; bool finger; } cases[] = { { "mouse", false }, { "finger", true } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		this->zoomed(2.0f, -400, -300);
		if (c.finger)
		{
			this->ui->onTouch({ Vector2(400, 300) });
			this->ui->onTouch({ Vector2(450, 300) });
		}
		else
		{
			this->window.pointAt(400, 300);
			this->camera->onPointerPressed();
			this->window.pointAt(450, 300);
			this->ui->onPointerMoved(Vector2());
		}
		ASSERT_EQ(this->camera->mode, 2);
		EXPECT_VEC(this->position(), -350, -300);

		this->ui->showScriptingError("boom");
		if (c.finger)
		{
			this->ui->onTouch({});
		}
		else
		{
			this->ui->onPointerReleased(Vector2(), 1);
		}
		this->ui->hideScriptingError(nullptr);
		EXPECT_EQ(this->camera->mode, 0);
		if (c.finger)
		{
			this->ui->onTouch({ Vector2(200, 200) });
		}
		else
		{
			this->window.pointAt(300, 200);
			this->ui->onPointerMoved(Vector2());
		}
		EXPECT_VEC(this->position(), -350, -300);
		this->ui->onTouch({});
	}
}

// The camera on the session's active scene, through the scene's own namespace.
class ZoomOnSceneTest : public GameTest
{
};

TEST_F(ZoomOnSceneTest, APinchZoomsTheActiveScene)
{
	Session::switchScene("intro.hall", "", 0.0f, "");
	this->frame();
	ASSERT_NE(Session::activeScene, nullptr);
	tovanui::Object* root = Session::activeScene->getRootObject();
	SceneZoomController* camera = this->ui->zoomController;
	const qarray<Vector2> close = { Vector2(300, 300), Vector2(400, 300) };
	const qarray<Vector2> apart = { Vector2(250, 300), Vector2(450, 300) };
	// The scene has not asked for the camera.
	camera->onTouch(close);
	camera->onTouch(apart);
	EXPECT_EQ(root->getScale().x, 1.0f);

	ASSERT_NO_THROW(LuaInterface::execute(LuaInterface::luaState, "__maxZoomScale = 3", "intro.hall"));
	EXPECT_FLOAT_EQ(camera->getMaxZoomScale(), 3.0f);
	camera->onTouch({});
	camera->onTouch(close);
	camera->onTouch(apart);
	EXPECT_FLOAT_EQ(root->getScale().x, 2.0f);
	EXPECT_FLOAT_EQ(root->getScale().y, 2.0f);
	EXPECT_EQ(camera->mode, 3);
	// Away from the scene the next one starts unzoomed and without the camera.
	Session::switchScene("intro.cellar", "", 0.0f, "");
	this->frame();
	EXPECT_FLOAT_EQ(camera->getMaxZoomScale(), 1.0f);
}

// An object of the zoomed-in scene fails on its own press: the press ends there, so the camera
// never takes it, and after Continue the pointer drags nothing until a new press.
TEST_F(ZoomOnSceneTest, APressAnObjectFailsOnDragsNothing)
{
	// The mouse drags with the pc idiom, from the next frame on.
	Session::cfg["target"] = "pc";
	++this->ui->frameCount;
	this->switchTo("intro.hall");
	ASSERT_NE(Session::activeScene, nullptr);
	ASSERT_NO_THROW(LuaInterface::execute(LuaInterface::luaState, "__maxZoomScale = 3", "intro.hall"));
	tovanui::Object* root = Session::activeScene->getRootObject();
	root->setScale(Vector2(2.0f, 2.0f));
	root->setPosition(-400.0f, -300.0f);
	Vector2 placed = root->getPosition();
	uitest::ScriptedButton* lamp = new uitest::ScriptedButton("lamp", "lampPressed");
	lamp->setRect(0.0f, 0.0f, 800.0f, 600.0f);
	this->chapter("intro")->registerObjects(lamp);
	root->addChild(lamp);
	ASSERT_EQ(this->run("function lampPressed() error('lamp broke') end"), "");
	SceneZoomController* camera = this->ui->zoomController;
	auto dragTo = [this](float x, float y) {
		this->window.pointAt(x, y);
		this->ui->onPointerMoved(Vector2());
	};

	dragTo(400.0f, 300.0f);
	this->ui->onPointerPressed(Vector2(), 1);
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	this->ui->onPointerReleased(Vector2(), 1);
	ASSERT_EQ(this->run("lampPressed = nil"), "");
	this->ui->hideScriptingError(nullptr);
	EXPECT_FALSE(camera->dragFlag);
	EXPECT_EQ(camera->mode, SceneZoomController::IDLE);
	dragTo(450.0f, 300.0f);
	EXPECT_VEC(root->getPosition(), placed.x, placed.y);

	// A new press drags again.
	this->ui->onPointerPressed(Vector2(), 1);
	dragTo(400.0f, 300.0f);
	EXPECT_EQ(camera->mode, SceneZoomController::DRAGGING);
	EXPECT_VEC(root->getPosition(), placed.x - 50.0f, placed.y);
	this->ui->onPointerReleased(Vector2(), 1);
}
