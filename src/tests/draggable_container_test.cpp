// Draggable containers over scripted pointer sequences: which presses start a drag, how the
// container follows, the events scripts see, and what ends a drag. Item receivers are the
// marker the interface's release handling looks for.

#include <memory>
#include <string>

#include <tovanui/ImageBox.h>
#include <tovanui/tovanuiMain.h>

#include "Session.h"
#include "lua/LuaCallbackEvent.h"
#include "objects/DraggableContainer.h"
#include "objects/ItemReceiver.h"
#include "ui_support.h"

// A container with one piece under a Lua-scripted interface. step drives one frame of pointer
// input and returns the script events it fired.
class DraggableContainerTest : public uitest::UITest
{
protected:
	DraggableContainer* container = nullptr;
	tovanui::ImageBox* piece = nullptr;

	void SetUp() override
	{
		UITest::SetUp();
		Session::sceneLocked = false;
		// The container at (100, 100), 200 x 200, holding one 50 x 50 piece at its corner.
		this->container = new DraggableContainer("drag");
		this->container->setRect(100.0f, 100.0f, 200.0f, 200.0f);
		this->piece = new tovanui::ImageBox("drag/piece");
		this->piece->setRect(0.0f, 0.0f, 50.0f, 50.0f);
		this->container->addChild(this->piece);
		this->root->registerChild(this->container);
		// Each handler appends its event name to the Lua table events. UpdatePosition is added
		// only in the test that needs it, because its presence changes how moves are made.
		for (const char* event : { "BeginDrag", "EndDrag" })
		{
			this->handle(event);
		}
		this->run("events = {}");
	}

	void TearDown() override
	{
		Session::sceneLocked = false;
		UITest::TearDown();
	}

	void handle(const char* event)
	{
		this->container->registerEvent(event, new LuaInterface::LuaCallbackEvent(std::string("table.insert(events, '") + event + "')", nullptr));
	}

	// One frame with the pointer at the point, held or not; the events it fired, joined by " ".
	std::string step(float x, float y, bool down)
	{
		// Order matters: place the pointer, update the tree by 0.02 s, then process the queued
		// script events, and only then read and clear events.
		tovanui::setCursorPosition(vekta::Vector2(x, y));
		this->ui->primaryPointerDown = down;
		this->root->update(0.02f);
		this->dataset->processEvents();
		std::string fired = this->global("table.concat(events, ' ')");
		this->run("events = {}");
		return fired;
	}

	vekta::Vector2 position() const { return this->container->getPosition(); }
};

// Pressing at (110, 120) grips 10 and 20 from the corner, so the pointer at (140, 100) puts the
// corner at (130, 80) and (160, 130) puts it at (150, 110).
TEST_F(DraggableContainerTest, AFreshPressOnAPieceDragsUntilTheRelease)
{
	EXPECT_EQ(this->step(110.0f, 120.0f, false), "");
	EXPECT_EQ(this->step(110.0f, 120.0f, true), "BeginDrag");
	EXPECT_TRUE(this->container->isDragging());
	EXPECT_EQ(this->position(), vekta::Vector2(100.0f, 100.0f));
	EXPECT_EQ(this->step(140.0f, 100.0f, true), "");
	EXPECT_EQ(this->position(), vekta::Vector2(130.0f, 80.0f)) << "the grip point stays under the pointer";
	EXPECT_EQ(this->step(160.0f, 130.0f, true), "");
	EXPECT_EQ(this->position(), vekta::Vector2(150.0f, 110.0f));
	EXPECT_EQ(this->step(160.0f, 130.0f, false), "EndDrag");
	EXPECT_FALSE(this->container->isDragging());
	EXPECT_EQ(this->step(300.0f, 300.0f, false), "");
	EXPECT_EQ(this->position(), vekta::Vector2(150.0f, 110.0f));
}

TEST_F(DraggableContainerTest, OnlyAFreshPressOverAHitTestablePieceStartsADrag)
{
	// Something above the container, over the piece's right half.
	auto* cover = new tovanui::ImageBox("cover");
	// The cover spans 125 to 175 by 100 to 150, so it lies over the piece's right half, including
	// (140, 120).
	cover->setRect(125.0f, 100.0f, 50.0f, 50.0f);
	this->root->registerChild(cover);

	const struct { const char* what; float x; float y; bool heldBefore; } cases[] =
	{
		{ "the container's empty area", 200.0f, 200.0f, false },
		{ "outside the container", 50.0f, 50.0f, false },
		{ "an object above the container", 140.0f, 120.0f, false },
		{ "held while moving onto the piece", 110.0f, 120.0f, true },
	};
	for (const auto& c : cases)
	{
		// In the held case, the previous frame already presses at (20, 20), away from everything,
		// so the press at the piece is not fresh.
		this->step(c.heldBefore ? 20.0f : c.x, c.heldBefore ? 20.0f : c.y, c.heldBefore);
		EXPECT_EQ(this->step(c.x, c.y, true), "") << c.what;
		EXPECT_EQ(this->step(c.x + 30.0f, c.y + 30.0f, true), "") << c.what;
		EXPECT_EQ(this->position(), vekta::Vector2(100.0f, 100.0f)) << c.what;
		// Release each time so the next case starts with the pointer up.
		this->step(c.x, c.y, false);
	}

	// A piece that is hidden, transparent or not hit-testable is not there for the press.
	cover->setVisible(false);
	const struct { const char* what; void (*change)(tovanui::Object*); } pieces[] =
	{
		{ "hidden", [](tovanui::Object* o) { o->setVisible(false); } },
		{ "transparent", [](tovanui::Object* o) { o->setAlpha(0); } },
		{ "hit test off", [](tovanui::Object* o) { o->setHitTest(tovanui::Object::DISABLED); } },
	};
	for (const auto& p : pieces)
	{
		p.change(this->piece);
		EXPECT_FALSE(this->container->isPointInside(vekta::Vector2(110.0f, 120.0f))) << p.what;
		this->step(110.0f, 120.0f, false);
		EXPECT_EQ(this->step(110.0f, 120.0f, true), "") << p.what;
		this->step(110.0f, 120.0f, false);
		// All three changes are undone so each case alters only one thing.
		this->piece->setVisible(true);
		this->piece->setAlpha(255);
		this->piece->setHitTest(tovanui::Object::ENABLED);
	}
	EXPECT_TRUE(this->container->isPointInside(vekta::Vector2(110.0f, 120.0f)));
	// (200, 200) lies inside the container's rectangle but outside the piece.
	EXPECT_FALSE(this->container->isPointInside(vekta::Vector2(200.0f, 200.0f))) << "its own rectangle does not count";
}

TEST_F(DraggableContainerTest, AnUpdatePositionHandlerLeavesTheMoveToTheScript)
{
	this->handle("UpdatePosition");
	this->step(110.0f, 120.0f, false);
	EXPECT_EQ(this->step(110.0f, 120.0f, true), "BeginDrag");
	// new_x and new_y are the pointer minus the grip offset of (10, 20). So (130, 120) gives 120
	// and 100, and (150, 150) gives 140 and 130. At (110, 120) this gives the container's current
	// (100, 100), so nothing fires and the last values stay.
	const struct { float x; float y; const char* fired; const char* newX; const char* newY; } moves[] =
	{
		{ 130.0f, 120.0f, "UpdatePosition", "120.000000", "100.000000" },
		{ 150.0f, 150.0f, "UpdatePosition", "140.000000", "130.000000" },
		// Still away from where the drag would put it: asked again.
		{ 150.0f, 150.0f, "UpdatePosition", "140.000000", "130.000000" },
		// Back over the container's own position: nothing to ask.
		{ 110.0f, 120.0f, "", "140.000000", "130.000000" },
	};
	for (const auto& m : moves)
	{
		EXPECT_EQ(this->step(m.x, m.y, true), m.fired) << m.x << "," << m.y;
		EXPECT_EQ(this->container->getProperty("new_x"), m.newX);
		EXPECT_EQ(this->container->getProperty("new_y"), m.newY);
		// With the handler present, the container does not move itself.
		EXPECT_EQ(this->position(), vekta::Vector2(100.0f, 100.0f)) << "the script moves it";
	}
}

TEST_F(DraggableContainerTest, LockPauseAndDraggableOffEndTheDrag)
{
	const struct { const char* what; void (*stop)(DraggableContainer*); void (*undo)(); } cases[] =
	{
		{ "scene lock", [](DraggableContainer*) { Session::sceneLocked = true; }, [] { Session::sceneLocked = false; } },
		{ "pause", [](DraggableContainer*) { Session::paused = true; }, [] { Session::paused = false; } },
		{ "draggable off", [](DraggableContainer* c) { c->setProperty("draggable", "false"); },
			[] { } },
	};
	for (const auto& c : cases)
	{
		// Each case starts draggable and back at its origin, since the last case leaves draggable
		// off.
		this->container->setProperty("draggable", "1");
		this->container->setPosition(100.0f, 100.0f);
		this->step(110.0f, 120.0f, false);
		ASSERT_EQ(this->step(110.0f, 120.0f, true), "BeginDrag") << c.what;
		c.stop(this->container);
		// The stop takes effect on the next frame: EndDrag fires and the pointer move is not
		// applied.
		EXPECT_EQ(this->step(150.0f, 150.0f, true), "EndDrag") << c.what;
		EXPECT_EQ(this->position(), vekta::Vector2(100.0f, 100.0f)) << c.what;
		EXPECT_EQ(this->step(160.0f, 160.0f, true), "") << c.what;
		this->step(160.0f, 160.0f, false);
		c.undo();
	}
	EXPECT_EQ(this->container->getProperty("draggable"), "0");
	EXPECT_EQ(this->step(110.0f, 120.0f, true), "") << "not draggable";
}

TEST_F(DraggableContainerTest, PropertiesAndClone)
{
	EXPECT_EQ(this->container->getProperty("draggable"), "1");
	EXPECT_EQ(this->container->getProperty("new_x"), "0.000000");
	// "yes" and "1" read as true. "0", "FALSE" and the empty text read as false.
	const struct { const char* text; const char* read; } truths[] = { { "0", "0" }, { "yes", "1" }, { "FALSE", "0" }, { "1", "1" }, { "", "0" } };
	for (const auto& t : truths)
	{
		EXPECT_TRUE(this->container->setProperty("draggable", t.text));
		EXPECT_EQ(this->container->getProperty("draggable"), t.read) << t.text;
	}
	// new_x is read-only, so setting it reports failure.
	EXPECT_FALSE(this->container->setProperty("new_x", "5")) << "read only";
	bool described = false;
	for (const tovanui::PropertyDescription& d : this->container->getPropertyDescriptions())
	{
		described = described || (d.getName() == "new_y" && d.getType() == tovanui::PropertyDescription::FLOAT);
	}
	EXPECT_TRUE(described);

	this->container->setDraggable(false);
	std::unique_ptr<DraggableContainer> copy(this->container->clone());
	EXPECT_EQ(copy->getClassName(), "kelm.DraggableContainer");
	EXPECT_FALSE(copy->isDraggable());
	this->container->setDraggable(true);
	this->step(110.0f, 120.0f, false);
	this->step(110.0f, 120.0f, true);
	ASSERT_TRUE(this->container->isDragging());
	std::unique_ptr<DraggableContainer> dragged(this->container->clone());
	EXPECT_FALSE(dragged->isDragging());

	// The receiver clones to its own class and is a container.
	std::unique_ptr<ItemReceiver> receiver(static_cast<ItemReceiver*>(ItemReceiver::createInstance("receiver")));
	std::unique_ptr<ItemReceiver> receiverCopy(receiver->clone());
	EXPECT_EQ(receiverCopy->getClassName(), "kelm.ItemReceiver");
	EXPECT_NE(dynamic_cast<tovanui::Container*>(receiverCopy.get()), nullptr);
}
