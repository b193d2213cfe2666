// Coordinate spaces, hit testing, input dispatch and focus of the object tree.

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support.h"

using namespace tovanui;

namespace
{
	// Writes every handler call as "<name>:<handler>" and takes the handlers it is told to.
	class Probe : public Object
	{
	public:
		// The journal is only pointed to, so it must outlive the probe; several probes may share
		// one journal, which gives the order in which they were called.
		Probe(const qstr& name, std::vector<std::string>* journal) : Object(name), journal(journal) { }

		// Handler names this probe takes; every other handler is logged and refused. Empty by
		// default, so a fresh probe refuses everything.
		std::set<std::string> takes;

		bool onMouseDown(tovan::Key) override { return this->log("down"); }
		bool onMouseUp(tovan::Key) override { return this->log("up"); }
		// A cancel cannot be taken because its handler returns nothing, so it is only logged.
		void onMouseCancel(tovan::Key) override { this->log("cancel"); }
		bool onMouseMove() override { return this->log("move"); }
		bool onMouseScroll(float, float) override { return this->log("scroll"); }
		bool onKeyDown(tovan::Key) override { return this->log("keydown"); }
		bool onKeyUp(tovan::Key) override { return this->log("keyup"); }
		bool onChar(unsigned int) override { return this->log("char"); }
		bool onTouch(const qarray<vekta::Vector2>&) override { return this->log("touch"); }
		bool onButtonDown(int) override { return this->log("buttondown"); }
		bool onButtonUp(int) override { return this->log("buttonup"); }

	private:
		std::vector<std::string>* journal;

		// Every handler goes through here: one journal entry, then true only when the handler's
		// name was put in takes.
		bool log(const std::string& handler)
		{
			this->journal->push_back(this->name + ":" + handler);
			return (this->takes.count(handler) > 0);
		}
	};

	// Takes no pointer input of its own, so the point search looks past it.
	class Bystander : public Object
	{
	public:
		explicit Bystander(const qstr& name) : Object(name) { }
		// Only the point search is affected: the tests still find its child, and points outside
		// that child fall through to the objects beneath.
		bool _isPointTarget() const override { return false; }
	};

	::testing::AssertionResult near(const vekta::Vector2& actual, float x, float y)
	{
		// Both axes must be within 0.001, strictly.
		if (std::fabs(actual.x - x) < 0.001f && std::fabs(actual.y - y) < 0.001f)
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << "), expected (" << x << ", " << y << ")";
	}

	// Objects made by the tests, detached from each other and deleted at the end.
	class Tree
	{
	public:
		// Walks newest first and detaches each object from its parent, so every object is free of
		// the tree before the unique pointers delete it.
		~Tree()
		{
			for (auto it = this->objects.rbegin(); it != this->objects.rend(); ++it)
			{
				if ((*it)->getParent() != nullptr)
				{
					(*it)->getParent()->removeChild(it->get());
				}
			}
		}

		// T must be constructible from a name alone, as Object and Bystander are.
		template <typename T = Object>
		T* add(Object* parent, const qstr& name, float x, float y, float w, float h)
		{
			T* object = new T(name);
			object->setRect(x, y, w, h);
			this->objects.emplace_back(object);
			// With no parent the object stays a free root.
			if (parent != nullptr)
			{
				parent->addChild(object);
			}
			return object;
		}

		// Every probe is 100 x 100 at its parent's origin, so all of them overlap and any dispatch
		// reaches each one.
		Probe* probe(Object* parent, const qstr& name, std::vector<std::string>* journal)
		{
			Probe* object = new Probe(name, journal);
			object->setRect(0.0f, 0.0f, 100.0f, 100.0f);
			this->objects.emplace_back(object);
			if (parent != nullptr)
			{
				parent->addChild(object);
			}
			return object;
		}

	private:
		std::vector<std::unique_ptr<Object>> objects;
	};
}

// Centre (50, 25) on a rectangle at (10, 10) puts the pivot at (60, 35); a quarter turn about it
// swaps width and height, giving bounds of 50 x 100 from (35, -15) to (85, 85).
TEST_F(GuiTest, RotatedObjectMapsPointsBothWays)
{
	Object root("root");
	root.setRect(10.0f, 10.0f, 100.0f, 50.0f);
	root.setCenter(vekta::Vector2(50.0f, 25.0f));
	root.setAngle(90.0f);
	EXPECT_TRUE(near(root.getDerivedPoint(vekta::Vector2(0.0f, 0.0f)), 35.0f, 85.0f));
	EXPECT_TRUE(near(root.transformToLocalSpace(vekta::Vector2(60.0f, 0.0f)), 85.0f, 25.0f));
	EXPECT_TRUE(near(root.transformToLocalSpace(vekta::Vector2(0.0f, 35.0f)), 50.0f, -35.0f));
	EXPECT_TRUE(root.isPointInside(vekta::Vector2(60.0f, 0.0f)));
	EXPECT_FALSE(root.isPointInside(0.0f, 35.0f));
	vekta::Rectangle bounds = root.getBoundingRect();
	EXPECT_NEAR(bounds.x, 35.0f, 0.001f);
	EXPECT_NEAR(bounds.y, -15.0f, 0.001f);
	EXPECT_NEAR(bounds.width, 50.0f, 0.001f);
	EXPECT_NEAR(bounds.height, 100.0f, 0.001f);
}

TEST_F(GuiTest, NestedTransformsStopAtTheOverrideRoot)
{
	Tree tree;
	Object* root = tree.add(nullptr, "root", 100.0f, 50.0f, 400.0f, 300.0f);
	root->setScale(vekta::Vector2(2.0f, 2.0f));
	root->setCenter(vekta::Vector2(0.0f, 0.0f));
	Object* panel = tree.add(root, "panel", 10.0f, 20.0f, 100.0f, 100.0f);
	panel->setAngle(30.0f);
	panel->setCenter(vekta::Vector2(0.0f, 0.0f));
	Object* leaf = tree.add(panel, "leaf", 5.0f, 5.0f, 10.0f, 10.0f);
	leaf->setScale(vekta::Vector2(0.5f, 3.0f));
	leaf->setAngle(15.0f);

	// Root without centre: scaled about its corner, so the panel's corner lands at 100 + 2 * 10.
	EXPECT_TRUE(near(panel->getDerivedPosition(), 120.0f, 90.0f));
	// Passing the object itself as the override root gives its position in its parent, here its
	// own rectangle corner.
	EXPECT_TRUE(near(panel->getDerivedPosition(panel), 10.0f, 20.0f));
	// Up to the panel is the leaf's own step, then the panel's.
	vekta::Vector2 inPanel = leaf->getDerivedPosition(leaf);
	EXPECT_TRUE(near(leaf->getDerivedPosition(panel), panel->getDerivedPoint(inPanel, panel).x,
		panel->getDerivedPoint(inPanel, panel).y));
	EXPECT_TRUE(near(leaf->getDerivedPosition(), panel->getDerivedPoint(inPanel).x, panel->getDerivedPoint(inPanel).y));
	// Scales multiply along the chain: root (2, 2) times leaf (0.5, 3) gives (1, 6); the panel
	// adds none.
	EXPECT_EQ(leaf->getDerivedScale(), vekta::Vector2(1.0f, 6.0f));
	EXPECT_EQ(leaf->getDerivedScale(panel), vekta::Vector2(0.5f, 3.0f));
	// Angles add: panel 30 plus leaf 15; the root has no angle, so stopping there changes nothing,
	// while stopping at the leaf leaves only its own 15.
	EXPECT_FLOAT_EQ(leaf->getDerivedAngle(), 45.0f);
	EXPECT_FLOAT_EQ(leaf->getDerivedAngle(root), 45.0f);
	EXPECT_FLOAT_EQ(leaf->getDerivedAngle(leaf), 15.0f);

	// Every local point comes back from the root space where it went.
	const vekta::Vector2 points[] = { { 0.0f, 0.0f }, { 3.0f, 7.0f }, { -4.0f, 12.5f } };
	// Round trips in both the full space and the panel's space must return each local point
	// unchanged.
	for (const vekta::Vector2& point : points)
	{
		EXPECT_TRUE(near(leaf->transformToLocalSpace(leaf->getDerivedPoint(point)), point.x, point.y));
		EXPECT_TRUE(near(leaf->transformToLocalSpace(leaf->getDerivedPoint(point, panel), panel), point.x, point.y));
	}
	qarray<vekta::Vector2> corners = leaf->getDerivedCorners();
	// Corner 3 is the local corner (width, height), here (10, 10).
	ASSERT_EQ(corners.size(), 4u);
	EXPECT_TRUE(near(corners[3], leaf->getDerivedPoint(vekta::Vector2(10.0f, 10.0f)).x,
		leaf->getDerivedPoint(vekta::Vector2(10.0f, 10.0f)).y));
}

TEST_F(GuiTest, ObjectUnderPointFollowsOrderModesAndClipping)
{
	Tree tree;
	Object* root = tree.add(nullptr, "root", 0.0f, 0.0f, 400.0f, 300.0f);
	// The root never hits itself, so a point over no child yields an empty name.
	root->setHitTest(Object::DISABLED);
	tree.add(root, "low", 10.0f, 10.0f, 100.0f, 100.0f);
	tree.add(root, "high", 50.0f, 50.0f, 100.0f, 100.0f);
	Object* disabled = tree.add(root, "disabled", 200.0f, 0.0f, 100.0f, 100.0f);
	disabled->setHitTest(Object::DISABLED);
	tree.add(disabled, "disabledChild", 10.0f, 10.0f, 20.0f, 20.0f);
	Object* recursive = tree.add(root, "recursive", 200.0f, 150.0f, 100.0f, 100.0f);
	recursive->setHitTest(Object::DISABLED_RECURSIVE);
	tree.add(recursive, "recursiveChild", 0.0f, 0.0f, 100.0f, 100.0f);
	tree.add(root, "flat", 0.0f, 200.0f, 100.0f, 50.0f)->setScale(vekta::Vector2(0.0f, 1.0f));
	Object* frame = tree.add(root, "frame", 300.0f, 0.0f, 50.0f, 50.0f);
	tree.add(frame, "clipped", 40.0f, 0.0f, 50.0f, 50.0f)->setClip(true);
	tree.add(frame, "overhang", 40.0f, 40.0f, 50.0f, 50.0f);
	tree.add(root, "hidden", 100.0f, 200.0f, 50.0f, 50.0f)->setVisible(false);
	tree.add(root, "clear", 150.0f, 200.0f, 50.0f, 50.0f)->setAlpha(0);
	Object* custom = tree.add(root, "custom", 300.0f, 200.0f, 100.0f, 100.0f);
	// The callback replaces the rectangle test.
	custom->setPointInsideCallback([](Object*, float x, float y) { return (x >= 300.0f && x < 320.0f && y >= 200.0f); });
	// Equal z-orders: the one attached later lies on top.
	tree.add(root, "first", 0.0f, 260.0f, 40.0f, 40.0f);
	tree.add(root, "second", 0.0f, 260.0f, 40.0f, 40.0f);
	Object* raised = tree.add(root, "raised", 50.0f, 260.0f, 40.0f, 40.0f);
	raised->setZOrder(5);
	tree.add(root, "lowered", 50.0f, 260.0f, 40.0f, 40.0f);
	Object* bystander = tree.add<Bystander>(root, "bystander", 120.0f, 60.0f, 60.0f, 60.0f);
	tree.add(bystander, "bystanderChild", 40.0f, 40.0f, 10.0f, 10.0f);

	// Worked cases: (215, 15) lies in disabledChild at 210..230 although its disabled parent is
	// skipped; the recursive mode hides its child too; frame spans 300..350, so the clipped child
	// (340..390) is hit at 345 but not at 360, while the unclipped overhang is hit at (360, 60);
	// raised wins with z-order 5 over lowered added after it; past the bystander, (130, 70) falls
	// to high and (165, 105) finds bystanderChild at 160..170.
	const struct { float x, y; const char* expected; } cases[] =
	{
		{ 20.0f, 20.0f, "low" },
		{ 60.0f, 60.0f, "high" },
		{ 205.0f, 5.0f, "" },
		{ 215.0f, 15.0f, "disabledChild" },
		{ 250.0f, 200.0f, "" },
		{ 10.0f, 210.0f, "" },
		{ 345.0f, 10.0f, "clipped" },
		{ 360.0f, 10.0f, "" },
		{ 360.0f, 60.0f, "overhang" },
		{ 120.0f, 210.0f, "" },
		{ 160.0f, 210.0f, "" },
		{ 310.0f, 210.0f, "custom" },
		{ 330.0f, 210.0f, "" },
		{ 10.0f, 270.0f, "second" },
		{ 60.0f, 270.0f, "raised" },
		{ 500.0f, 10.0f, "" },
		{ 130.0f, 70.0f, "high" },
		{ 170.0f, 70.0f, "" },
		{ 165.0f, 105.0f, "bystanderChild" },
	};
	for (const auto& c : cases)
	{
		Object* found = root->getChildUnderPoint(c.x, c.y);
		EXPECT_EQ(found != nullptr ? std::string(found->getName()) : std::string(), c.expected) << "at " << c.x << ", " << c.y;
	}
	// A fresh root at the origin finds nothing at (-1, 5), so the pointer is null.
	EXPECT_FALSE(tree.add(root, "zero", 0.0f, 0.0f, 100.0f, 100.0f)->getChildUnderPoint(vekta::Vector2(-1.0f, 5.0f)));
}

// The result is cached: moving the cursor changes nothing until update or clearChildUnderCursor
// drops the cache.
TEST_F(GuiTest, ObjectUnderCursorIsSearchedOncePerFrame)
{
	Tree tree;
	Object* root = tree.add(nullptr, "root", 0.0f, 0.0f, 100.0f, 100.0f);
	Object* child = tree.add(root, "child", 0.0f, 0.0f, 50.0f, 50.0f);
	setCursorPosition(vekta::Vector2(10.0f, 10.0f));
	EXPECT_EQ(root->getChildUnderCursor(), child);
	setCursorPosition(vekta::Vector2(80.0f, 80.0f));
	EXPECT_EQ(root->getChildUnderCursor(), child);
	root->update(0.0f);
	// After the update (80, 80) is outside the 50 x 50 child, so the enabled root itself is found.
	EXPECT_EQ(root->getChildUnderCursor(), root);
	child->setRect(0.0f, 0.0f, 100.0f, 100.0f);
	root->clearChildUnderCursor();
	EXPECT_EQ(root->getChildUnderCursor(), child);
}

TEST_F(GuiTest, DispatchWalksTopmostFirstAndHonoursRefusals)
{
	enum Kind { DOWN, UP, MOVE, SCROLL, KEYDOWN, KEYUP, CHAR, TOUCH, BUTTONDOWN, BUTTONUP };
	// Fixed arguments for each kind; only the path through the tree matters here.
	auto dispatch = [](Object* object, Kind kind)
	{
		switch (kind)
		{
		case DOWN: return object->dispatchMouseDown(1);
		case UP: return object->dispatchMouseUp(1);
		case MOVE: return object->dispatchMouseMove();
		case SCROLL: return object->dispatchMouseScroll(0.0f, 1.0f);
		case KEYDOWN: return object->dispatchKeyDown(13);
		case KEYUP: return object->dispatchKeyUp(13);
		case CHAR: return object->dispatchChar('a');
		case TOUCH: return object->dispatchTouch(qarray<vekta::Vector2>());
		case BUTTONDOWN: return object->dispatchButtonDown(11);
		case BUTTONUP: return object->dispatchButtonUp(11);
		}
		return false;
	};
	// The parent's mode, whether the parent is enabled, and what reaches whom.
	const struct { Kind kind; Object::HitTest mode; bool enabled; const char* handler; bool reachesChildren; } cases[] =
	{
		{ DOWN, Object::ENABLED, true, "down", true },
		{ DOWN, Object::DISABLED, true, "down", true },
		{ DOWN, Object::DISABLED_RECURSIVE, true, "", false },
		{ UP, Object::DISABLED_RECURSIVE, true, "", false },
		{ MOVE, Object::DISABLED_RECURSIVE, true, "move", true },
		{ SCROLL, Object::DISABLED_RECURSIVE, true, "scroll", true },
		{ KEYDOWN, Object::DISABLED_RECURSIVE, true, "keydown", true },
		{ KEYUP, Object::ENABLED, true, "keyup", true },
		{ CHAR, Object::DISABLED_RECURSIVE, true, "char", true },
		{ TOUCH, Object::ENABLED, true, "touch", true },
		{ BUTTONDOWN, Object::ENABLED, true, "buttondown", true },
		{ BUTTONUP, Object::ENABLED, true, "buttonup", true },
		{ KEYDOWN, Object::ENABLED, false, "", false },
		{ DOWN, Object::ENABLED, false, "", false },
	};
	for (const auto& c : cases)
	{
		std::vector<std::string> journal;
		Tree tree;
		Probe* parent = tree.probe(nullptr, "parent", &journal);
		parent->setHitTest(c.mode);
		parent->setEnabled(c.enabled);
		tree.probe(parent, "bottom", &journal);
		tree.probe(parent, "top", &journal);
		// No probe takes anything here, so every dispatch returns false.
		EXPECT_FALSE(dispatch(parent, c.kind));
		std::vector<std::string> expected;
		if (c.reachesChildren)
		{
			// Children are visited topmost first, the last attached, and the parent comes after
			// all of them.
			expected = { "top:" + std::string(c.handler), "bottom:" + std::string(c.handler), "parent:" + std::string(c.handler) };
		}
		EXPECT_EQ(journal, expected) << "case " << (int)c.kind << " mode " << c.mode;
	}

	// The first taker ends the walk; an invisible, transparent or disabled-parent child is skipped.
	std::vector<std::string> journal;
	Tree tree;
	Probe* parent = tree.probe(nullptr, "parent", &journal);
	Probe* bottom = tree.probe(parent, "bottom", &journal);
	Probe* middle = tree.probe(parent, "middle", &journal);
	Probe* top = tree.probe(parent, "top", &journal);
	bottom->takes.insert("keydown");
	middle->takes.insert("keydown");
	// The transparent top is skipped, middle lies above bottom and takes the key first, so bottom
	// is never called.
	top->setAlpha(0);
	EXPECT_TRUE(parent->dispatchKeyDown(13));
	EXPECT_EQ(journal, std::vector<std::string>({ "middle:keydown" }));
	journal.clear();
	Probe* grandchild = tree.probe(middle, "grandchild", &journal);
	grandchild->takes.insert("char");
	// Disabling middle hides it and its grandchild, which would have taken the char; top is now
	// hidden instead, leaving bottom and parent.
	middle->setEnabled(false);
	top->setAlpha(255);
	top->setVisible(false);
	EXPECT_FALSE(parent->dispatchChar('x'));
	EXPECT_EQ(journal, std::vector<std::string>({ "bottom:char", "parent:char" }));
}

TEST_F(GuiTest, ReleaseTakenByAChildCancelsTheOnesAbove)
{
	std::vector<std::string> journal;
	Tree tree;
	Probe* parent = tree.probe(nullptr, "parent", &journal);
	Probe* lowest = tree.probe(parent, "lowest", &journal);
	Probe* middle = tree.probe(parent, "middle", &journal);
	tree.probe(parent, "topmost", &journal);
	tree.probe(lowest, "lowestChild", &journal);
	middle->takes.insert("up");
	// Only the objects called before the taker, parent and topmost, get a cancel; lowest and its
	// child are never reached.
	EXPECT_TRUE(parent->dispatchMouseUp(1));
	EXPECT_EQ(journal, std::vector<std::string>({ "topmost:up", "middle:up", "parent:cancel", "topmost:cancel" }));

	// A cancel reaches every descendant, even under an invisible root, and is never taken.
	journal.clear();
	parent->setVisible(false);
	EXPECT_FALSE(parent->dispatchMouseUp(1));
	EXPECT_FALSE(parent->dispatchMouseDown(1));
	EXPECT_FALSE(parent->dispatchMouseMove());
	EXPECT_TRUE(journal.empty());
	EXPECT_FALSE(parent->dispatchMouseCancel(1));
	EXPECT_EQ(journal, std::vector<std::string>({ "parent:cancel", "topmost:cancel", "middle:cancel", "lowest:cancel",
		"lowestChild:cancel" }));
}

TEST_F(GuiTest, FocusMovesWithPressesAndCalls)
{
	eventJournal().clear();
	std::vector<std::string> journal;
	// Focus is tested on objects registered in a dataset; its focus events reach the journal only
	// when processEvents runs.
	Dataset* ui = new Dataset("", "ui");
	Probe* root = new Probe("root", &journal);
	root->setRect(0.0f, 0.0f, 100.0f, 100.0f);
	ui->registerObjects(root);
	Probe* field = new Probe("field", &journal);
	Probe* other = new Probe("other", &journal);
	root->registerChild(field);
	root->registerChild(other);
	for (Object* object : { (Object*)field, (Object*)other })
	{
		object->registerEvent("FocusGained", new CallbackEvent([](EventArgs* args)
			{ eventJournal().push_back(args->object->getName() + ":FocusGained"); }));
		object->registerEvent("FocusLost", new CallbackEvent([](EventArgs* args)
			{ eventJournal().push_back(args->object->getName() + ":FocusLost"); }));
	}
	Object outside("outside");
	// An object in no dataset cannot take the focus.
	outside.setFocused(true);
	EXPECT_FALSE(outside.isFocused());

	field->setFocused(true);
	EXPECT_TRUE(field->isFocused());
	// Focusing twice and unfocusing an object without focus must leave the field focused.
	field->setFocused(true);
	other->setFocused(false);
	EXPECT_TRUE(field->isFocused());
	ui->processEvents();
	EXPECT_EQ(eventJournal(), std::vector<std::string>({ "field:FocusGained", "field:FocusLost", "field:FocusGained" }));

	// A press that nothing takes clears the focus as it passes through an enabled object.
	eventJournal().clear();
	// The test window counts keyboard hides, so each focus loss caused by a press can be counted.
	int hides = this->window.keyboardHides;
	root->setHitTest(Object::DISABLED);
	other->setHitTest(Object::DISABLED);
	field->setHitTest(Object::DISABLED);
	// With every object disabled for hit testing, the untaken press passes through no enabled
	// object and the focus stays.
	EXPECT_FALSE(root->dispatchMouseDown(1));
	EXPECT_TRUE(field->isFocused());
	other->setHitTest(Object::ENABLED);
	// Now the press passes through the enabled other, which clears the field's focus and hides the
	// keyboard once.
	EXPECT_FALSE(root->dispatchMouseDown(1));
	EXPECT_FALSE(field->isFocused());
	EXPECT_EQ(this->window.keyboardHides, hides + 1);

	// A widget that takes the press and focuses itself keeps the focus.
	field->setFocused(true);
	other->takes.insert("down");
	// other takes the press without focusing itself, so the field still loses its focus.
	EXPECT_TRUE(root->dispatchMouseDown(1));
	EXPECT_FALSE(field->isFocused());
	other->setFocused(true);
	// The test expects an index of -1 here even though other has just been focused.
	EXPECT_EQ(other->getFocusIndex(), -1);
	other->setFocused(false);
	EXPECT_FALSE(other->isFocused());
	ui->processEvents();
	EXPECT_EQ(eventJournal(), std::vector<std::string>({ "field:FocusLost", "field:FocusGained", "field:FocusLost",
		"other:FocusGained", "other:FocusLost" }));
	delete ui;
}
