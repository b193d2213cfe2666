// Drawing the object tree over a render system that keeps no device: transforms, order,
// skipped subtrees, clipping, the restored render state, debug frames and derived alpha.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <tovan/RenderSystem.h>

#include "NullRenderSystem.h"
#include "support.h"

using namespace tovanui;

namespace
{
	// Keeps the outline and filled rectangles drawn (debug frames) as their colours.
	class MatrixRenderSystem : public NullRenderSystem
	{
	public:
		// Colours of each plain-vertex draw, in call order; the debug-frame test compares the
		// whole list against the frames it expects.
		std::vector<tovan::Color> plainDraws;
		// Counts each call that hands the modelview matrix to the device.
		int modelviewApplied = 0;

		MatrixRenderSystem() : NullRenderSystem("Matrix") { }

		using NullRenderSystem::render;
		// Only the colour is kept; the operation, vertices and count are ignored. The using
		// declaration above stops this override from hiding the base class's other render
		// overloads.
		void render(tovan::RenderOperation, tovan::PlainVertex*, int, tovan::Color color) override { this->plainDraws.push_back(color); }
		void _setDeviceModelviewMatrix(const vekta::Matrix4&) override { ++this->modelviewApplied; }
	};

	// One entry per draw call: the object's name and the render state it met. The tests read the
	// list both for draw order and for the matrix, projection and viewport each object saw.
	struct Painted
	{
		std::string name;
		vekta::Matrix4 modelview;
		vekta::Rectangle projection;
		vekta::Rectangle viewport;
		tovan::Color color;
	};

	// Writes down the render state its draw finds; may throw from draw.
	class Painter : public Object
	{
	public:
		// The list is not owned; it is the fixture's vector, which outlives every painter the
		// fixture makes.
		Painter(const qstr& name, std::vector<Painted>* painted) : Object(name), painted(painted) { }

		// When set, draw still records its entry before throwing, so the list shows the failing
		// object was reached.
		bool fails = false;

		void draw() override
		{
			tovan::RenderSystem* system = tovan::renderSystem;
			this->painted->push_back({ this->name, system->modelviewMatrix, system->getOrthoProjection(), system->getViewport(),
				this->getDrawColor() });
			if (this->fails)
			{
				throw std::runtime_error("draw failed");
			}
		}

	private:
		std::vector<Painted>* painted;
	};

	// Reads m as a column-major 4 x 4 matrix with the translation in elements 12 and 13, and maps
	// a 2D point taken at z = 0, w = 1. For example, the identity with m[12] = 10 and m[13] = 20
	// maps (1, 2) to (11, 22).
	vekta::Vector2 apply(const vekta::Matrix4& m, const vekta::Vector2& p)
	{
		return vekta::Vector2(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
	}

	class DrawTest : public GuiTest
	{
	protected:
		MatrixRenderSystem* system = nullptr;
		std::vector<Painted> painted;
		// The fixture owns every painter; objects only link to them as parent and children.
		std::vector<std::unique_ptr<Painter>> owned;

		void SetUp() override
		{
			GuiTest::SetUp();
			this->system = new MatrixRenderSystem();
			tovan::renderSystem = this->system;
			// The viewport is 800 x 600 pixels and the projection 400 x 300 units, so one unit
			// covers two pixels; the clipping cases are worked out on that scale.
			this->system->create(tovan::RenderSystem::Options());
			this->system->setViewport(vekta::Rectangle(0.0f, 0.0f, 800.0f, 600.0f));
			this->system->setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, 400.0f, 300.0f));
		}

		void TearDown() override
		{
			// Every painter is detached from its parent before any is deleted, so no object is
			// left holding a freed child. Going backwards detaches children, which are created
			// after their parents, while those parents still exist.
			for (auto it = this->owned.rbegin(); it != this->owned.rend(); ++it)
			{
				if ((*it)->getParent() != nullptr)
				{
					(*it)->getParent()->removeChild(it->get());
				}
			}
			this->owned.clear();
			// The global pointer is cleared before the system it points to is deleted.
			tovan::renderSystem = nullptr;
			delete this->system;
			GuiTest::TearDown();
		}

		// A null parent makes a root; any other parent takes the painter as a child.
		Painter* add(Object* parent, const qstr& name, float x, float y, float w, float h)
		{
			Painter* painter = new Painter(name, &this->painted);
			painter->setRect(x, y, w, h);
			this->owned.emplace_back(painter);
			if (parent != nullptr)
			{
				parent->addChild(painter);
			}
			return painter;
		}

		// The painted names in draw order.
		std::vector<std::string> names() const
		{
			std::vector<std::string> result;
			for (const Painted& p : this->painted)
			{
				result.push_back(p.name);
			}
			return result;
		}
	};
}

TEST_F(DrawTest, EachObjectDrawsInTheSpaceItsPointsMapFrom)
{
	Painter* root = this->add(nullptr, "root", 10.0f, 20.0f, 200.0f, 100.0f);
	root->setAngle(30.0f);
	root->setScale(vekta::Vector2(2.0f, 0.5f));
	Painter* child = this->add(root, "child", 15.0f, 5.0f, 40.0f, 20.0f);
	child->setCenter(vekta::Vector2(4.0f, 3.0f));
	child->setAngle(-75.0f);
	Painter* leaf = this->add(child, "leaf", 2.0f, 3.0f, 10.0f, 10.0f);
	leaf->setCenter(vekta::Vector2(0.0f, 0.0f));
	vekta::Matrix4 before = this->system->modelviewMatrix;
	root->drawTree();
	ASSERT_EQ(this->names(), std::vector<std::string>({ "root", "child", "leaf" }));
	// A local point p is drawn at p - center; it must land where hit testing puts it.
	Object* objects[] = { root, child, leaf };
	const vekta::Vector2 points[] = { { 0.0f, 0.0f }, { 7.0f, 2.0f }, { 10.0f, 10.0f } };
	for (int i = 0; i < 3; ++i)
	{
		for (const vekta::Vector2& p : points)
		{
			// The drawn point and the hit-test point must agree for every object at every depth,
			// including the scaled and rotated root and the child with its own centre.
			vekta::Vector2 drawn = apply(this->painted[i].modelview, p - objects[i]->getCenter());
			vekta::Vector2 derived = objects[i]->getDerivedPoint(p);
			EXPECT_NEAR(drawn.x, derived.x, 0.001f) << this->painted[i].name;
			EXPECT_NEAR(drawn.y, derived.y, 0.001f) << this->painted[i].name;
		}
	}
	// drawTree puts the modelview matrix back as it found it.
	EXPECT_EQ(this->system->modelviewMatrix, before);
	// The root's draw rectangle starts at minus its centre; the expected (-100, -50) shows that
	// the default centre is half of the 200 x 100 size.
	EXPECT_EQ(root->getDrawRect(), vekta::Rectangle(-100.0f, -50.0f, 200.0f, 100.0f));
}

TEST_F(DrawTest, OrderAndSkippedSubtrees)
{
	Painter* root = this->add(nullptr, "root", 0.0f, 0.0f, 100.0f, 100.0f);
	// "three" is added first but drawn last: children are drawn by z order, not by the order they
	// were added.
	this->add(root, "three", 0.0f, 0.0f, 10.0f, 10.0f)->setZOrder(3);
	Painter* one = this->add(root, "one", 0.0f, 0.0f, 10.0f, 10.0f);
	one->setZOrder(1);
	this->add(root, "two", 0.0f, 0.0f, 10.0f, 10.0f)->setZOrder(2);
	Painter* hidden = this->add(root, "hidden", 0.0f, 0.0f, 10.0f, 10.0f);
	this->add(hidden, "underHidden", 0.0f, 0.0f, 10.0f, 10.0f);
	Painter* clear = this->add(root, "clear", 0.0f, 0.0f, 10.0f, 10.0f);
	// The child of the fully transparent box does not inherit alpha, yet the expected order shows
	// it is skipped with its parent.
	this->add(clear, "underClear", 0.0f, 0.0f, 10.0f, 10.0f)->setInheritAlpha(false);
	Painter* flat = this->add(root, "flat", 0.0f, 0.0f, 10.0f, 10.0f);
	this->add(flat, "underFlat", 0.0f, 0.0f, 10.0f, 10.0f);
	hidden->setVisible(false);
	clear->setAlpha(0);
	// A y scale this close to zero is enough for the expected order to leave out "flat" and its
	// child.
	flat->setScale(vekta::Vector2(1.0f, 0.00009f));
	root->drawTree();
	EXPECT_EQ(this->names(), std::vector<std::string>({ "root", "one", "two", "three" }));
	EXPECT_FALSE(hidden->isDerivedVisible());
	EXPECT_FALSE(clear->getChildObjects()[0]->isDerivedVisible());
	EXPECT_TRUE(one->isDerivedVisible());
}

TEST_F(DrawTest, DerivedAlphaAndDrawColour)
{
	// A child that inherits alpha gets own * parent / 255, rounded down: 128 * 200 / 255 = 100.4
	// gives 100, and 51 * 51 / 255 = 10.2 gives 10. Without inheritance the child's own alpha
	// stands.
	const struct { unsigned char parent; unsigned char own; bool inherit; unsigned char expected; } cases[] =
	{
		{ 128, 200, true, 100 },
		{ 128, 255, false, 255 },
		{ 255, 77, true, 77 },
		{ 0, 255, true, 0 },
		{ 51, 51, true, 10 },
	};
	for (const auto& c : cases)
	{
		Object parent("parent");
		Object child("child");
		parent.addChild(&child);
		parent.setAlpha(c.parent);
		child.setAlpha(c.own);
		child.setInheritAlpha(c.inherit);
		child.setColor(tovan::Color(1, 2, 3, c.own));
		// The draw colour keeps the child's RGB and takes the derived alpha.
		EXPECT_EQ(child.getDerivedAlpha(), c.expected) << (int)c.parent << " " << (int)c.own;
		EXPECT_EQ(child.getDrawColor(), tovan::Color(1, 2, 3, c.expected));
		// Passing the parent, or the child itself, stops the product there, so only the child's
		// own alpha counts.
		EXPECT_EQ(child.getDerivedAlpha(&parent), c.own);
		EXPECT_EQ(child.getDerivedAlpha(&child), c.own);
		parent.removeChild(&child);
	}
	// Three levels: 128 -> 128 * 128 / 255 = 64 -> 200 * 64 / 255 = 50.
	Object top("top");
	Object middle("middle");
	Object bottom("bottom");
	top.addChild(&middle);
	middle.addChild(&bottom);
	top.setAlpha(128);
	middle.setAlpha(128);
	bottom.setAlpha(200);
	EXPECT_EQ(bottom.getDerivedAlpha(), 50);
	// Stopping at the top leaves it out: 200 * 128 / 255 = 100, which is the middle's alpha times
	// the bottom's.
	EXPECT_EQ(bottom.getDerivedAlpha(&top), 100);
	middle.removeChild(&bottom);
	top.removeChild(&middle);
}

TEST_F(DrawTest, ClippingNarrowsProjectionAndViewportThenRestoresThem)
{
	// The projection is 400 x 300 GUI units on 800 x 600 pixels: two pixels a unit.
	const struct { vekta::Rectangle parent; bool drawn; vekta::Rectangle viewport; vekta::Rectangle projection; } cases[] =
	{
		{ { 100.0f, 50.0f, 200.0f, 100.0f }, true, { 200.0f, 100.0f, 400.0f, 200.0f }, { -100.0f, -50.0f, 200.0f, 100.0f } },
		{ { 300.0f, 250.0f, 200.0f, 100.0f }, true, { 600.0f, 500.0f, 200.0f, 100.0f }, { -300.0f, -250.0f, 100.0f, 50.0f } },
		{ { -50.0f, -20.0f, 100.0f, 100.0f }, true, { 0.0f, 0.0f, 100.0f, 160.0f }, { 0.0f, 0.0f, 50.0f, 80.0f } },
		{ { 500.0f, 0.0f, 50.0f, 50.0f }, false, {}, {} },
	};
	for (const auto& c : cases)
	{
		this->painted.clear();
		Painter* root = this->add(nullptr, "root", 0.0f, 0.0f, 400.0f, 300.0f);
		Painter* parent = this->add(root, "parent", c.parent.x, c.parent.y, c.parent.width, c.parent.height);
		parent->setCenter(vekta::Vector2(0.0f, 0.0f));
		Painter* clipped = this->add(parent, "clipped", -10.0f, -10.0f, 500.0f, 500.0f);
		clipped->setClip(true);
		this->add(clipped, "inner", 0.0f, 0.0f, 5.0f, 5.0f);
		root->drawTree();
		EXPECT_EQ(this->painted.size(), c.drawn ? 4u : 2u);
		// The size guard keeps the loop from reading past the list when the count check above has
		// failed.
		if (c.drawn && this->painted.size() == 4u)
		{
			for (int i = 2; i < 4; ++i)
			{
				EXPECT_EQ(this->painted[i].viewport, c.viewport) << this->painted[i].name;
				EXPECT_EQ(this->painted[i].projection, c.projection) << this->painted[i].name;
			}
		}
		// After each draw the viewport, projection and modelview are back to what SetUp left.
		EXPECT_EQ(this->system->getViewport(), vekta::Rectangle(0.0f, 0.0f, 800.0f, 600.0f));
		EXPECT_EQ(this->system->getOrthoProjection(), vekta::Rectangle(0.0f, 0.0f, 400.0f, 300.0f));
		EXPECT_EQ(this->system->modelviewMatrix, vekta::Matrix4());
	}
}

TEST_F(DrawTest, AFailingDrawLeavesTheRenderStateAsItWas)
{
	Painter* root = this->add(nullptr, "root", 20.0f, 30.0f, 100.0f, 100.0f);
	Painter* frame = this->add(root, "frame", 10.0f, 10.0f, 50.0f, 50.0f);
	frame->setAngle(45.0f);
	Painter* clipped = this->add(frame, "clipped", 0.0f, 0.0f, 80.0f, 80.0f);
	clipped->setClip(true);
	clipped->setScale(vekta::Vector2(2.0f, 2.0f));
	Painter* broken = this->add(clipped, "broken", 0.0f, 0.0f, 10.0f, 10.0f);
	broken->fails = true;
	// The exception passes out of drawTree from below a rotated parent and a scaled, clipping box,
	// and the state checks below show each change was still undone.
	EXPECT_THROW(root->drawTree(), std::runtime_error);
	EXPECT_EQ(this->names(), std::vector<std::string>({ "root", "frame", "clipped", "broken" }));
	EXPECT_EQ(this->system->modelviewMatrix, vekta::Matrix4());
	EXPECT_EQ(this->system->getViewport(), vekta::Rectangle(0.0f, 0.0f, 800.0f, 600.0f));
	EXPECT_EQ(this->system->getOrthoProjection(), vekta::Rectangle(0.0f, 0.0f, 400.0f, 300.0f));
}

TEST_F(DrawTest, DebugFramesShowTheHitTestMode)
{
	setDebugMode(true);
	Painter* root = this->add(nullptr, "root", 0.0f, 0.0f, 100.0f, 100.0f);
	root->setDebugColor(tovan::Color(0, 0, 0, 0));
	root->setHitTest(Object::DISABLED_RECURSIVE);
	Painter* inner = this->add(root, "inner", 0.0f, 0.0f, 10.0f, 10.0f);
	inner->setDebugColor(tovan::Color(9, 9, 9, 32));
	Painter* passive = this->add(nullptr, "passive", 0.0f, 0.0f, 10.0f, 10.0f);
	passive->setDebugColor(tovan::Color(0, 0, 0, 0));
	passive->setHitTest(Object::DISABLED);
	Painter* plain = this->add(nullptr, "plain", 0.0f, 0.0f, 10.0f, 10.0f);
	plain->setDebugColor(tovan::Color(0, 0, 0, 0));
	root->drawTree();
	passive->drawTree();
	plain->drawTree();
	// Debug mode is global, so it is switched off again before the checks run.
	setDebugMode(false);
	const tovan::Color white(255, 255, 255, 255);
	const tovan::Color green(0, 255, 0, 255);
	// Each tree draws, per object, its debug colour when that colour's alpha is not zero, then a
	// colour for the hit-test mode at alpha 224, then white and green frames. The modes are red
	// for DISABLED_RECURSIVE, cyan for a child under it, yellow for DISABLED and green for the
	// default.
	EXPECT_EQ(this->system->plainDraws, std::vector<tovan::Color>({
		tovan::Color(255, 0, 0, 224), white, green,
		tovan::Color(9, 9, 9, 32), tovan::Color(0, 255, 255, 224), white, green,
		tovan::Color(255, 255, 0, 224), white, green,
		tovan::Color(0, 255, 0, 224), white, green }));
}
