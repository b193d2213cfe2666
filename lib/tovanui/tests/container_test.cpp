// Containers, coloured quads and callback objects.

#include <vector>

#include "widget_test_support.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// A function-local static journal shared by the free callbacks and the probe. Each test clears
	// it before the calls it checks.
	std::vector<std::string>& calls()
	{
		static std::vector<std::string> lines;
		return lines;
	}

	void drawCalled(CallbackObject* object) { calls().push_back("draw " + object->getName()); }
	void updateCalled(float timeDelta) { calls().push_back("update " + std::to_string(timeDelta)); }

	// Journals its update.
	class UpdateProbe : public Object
	{
	public:
		UpdateProbe(const qstr& name) : Object(name) { }
		// Journals first, then forwards, so the base update still runs for the probe.
		void update(float timeDelta) override
		{
			calls().push_back("child update");
			Object::update(timeDelta);
		}
	};
}

class ContainerTest : public WidgetTest
{
};

TEST_F(ContainerTest, ColouredQuadAlpha)
{
	this->load("<Object type='Container' name='root' x='0' y='0' w='400' h='300' alpha='128'>"
		"<Object type='ColoredQuad' name='quad' x='10' y='20' w='30' h='40' color='FF000080'/></Object>");
	ColoredQuad* quad = this->object<ColoredQuad>("quad");
	// The quad's colour alpha is 0x80, which is 128, and the root's alpha is 128. Inheriting gives
	// 64, and being disabled does not lower it further.
	const struct { const char* title; bool inherit; bool enabled; int alpha; } cases[] = {
		{ "inherits the parent's alpha", true, true, 64 },
		{ "own alpha", false, true, 128 },
		{ "disabled: never halved", true, false, 64 },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.title);
		quad->setInheritAlpha(test.inherit);
		quad->setEnabled(test.enabled);
		this->rendering()->rects.clear();
		quad->draw();
		ASSERT_EQ(this->rendering()->rects.size(), 1u);
		const RectDraw& fill = this->rendering()->rects[0];
		EXPECT_EQ(fill.operation, tovan::TRIANGLE_STRIP);
		EXPECT_EQ(fill.color, Color(255, 0, 0, test.alpha));
		ASSERT_EQ(fill.vertices.size(), 4u);
		// A 30 by 40 quad is drawn centred on the origin, from (-15, -20) to (15, 20).
		EXPECT_EQ(fill.vertices[0].x, -15.0f);
		EXPECT_EQ(fill.vertices[0].y, -20.0f);
		EXPECT_EQ(fill.vertices[3].x, 15.0f);
		EXPECT_EQ(fill.vertices[3].y, 20.0f);
	}
	// ColoredQuad describes no properties beyond Object's.
	EXPECT_EQ(quad->getPropertyDescriptions().size(), Object("o").getPropertyDescriptions().size());
}

TEST_F(ContainerTest, ContainerDrawsOnlyItsChildrenAndDebugFill)
{
	this->load("<Object type='Container' name='root' x='0' y='0' w='400' h='300'>"
		"<Object type='ColoredQuad' name='quad' x='10' y='20' w='30' h='40' color='00FF00'/></Object>");
	Container* root = this->object<Container>("root");
	EXPECT_EQ(root->getDebugColor(), Color(255, 127, 0, 32));
	root->drawTree();
	ASSERT_EQ(this->rendering()->rects.size(), 1u);
	EXPECT_EQ(this->rendering()->rects[0].color, Color(0, 255, 0, 255));
	this->rendering()->rects.clear();
	setDebugMode(true);
	// In debug mode the container draws its debug fill first, ahead of the quad.
	root->drawTree();
	setDebugMode(false);
	ASSERT_GE(this->rendering()->rects.size(), 2u);
	EXPECT_EQ(this->rendering()->rects[0].color, Color(255, 127, 0, 32));
	// A clone keeps the debug colour and knows no scroll parts.
	root->setScrollArea((ScrollArea*)createObject("ScrollArea", "area"));
	Container* copy = root->clone();
	EXPECT_EQ(copy->getDebugColor(), Color(255, 127, 0, 32));
	EXPECT_EQ(copy->getScrollArea(), nullptr);
	EXPECT_EQ(copy->getClassName(), "Container");
	// The clone knows no scroll area, so the test deletes the one it created and clears the
	// pointer itself.
	delete (Object*)root->getScrollArea();
	root->setScrollArea(nullptr);
	delete copy;
}

TEST_F(ContainerTest, CallbackObjectHandsOnDrawAndUpdate)
{
	CallbackObject object("hook");
	UpdateProbe* child = new UpdateProbe("child");
	object.addChild(child);
	calls().clear();
	// Without callbacks, update still reaches the child, and draw adds nothing to the journal.
	object.update(0.5f);
	object.draw();
	EXPECT_EQ(calls(), std::vector<std::string>({ "child update" }));
	object.drawCallback = &drawCalled;
	object.updateCallback = &updateCalled;
	calls().clear();
	object.update(0.25f);
	object.draw();
	// The update callback gets the time delta before the children update, and the draw callback
	// gets the object itself.
	EXPECT_EQ(calls(), std::vector<std::string>({ "update 0.250000", "child update", "draw hook" }));
	CallbackObject* copy = object.clone();
	EXPECT_EQ(copy->drawCallback, &drawCalled);
	EXPECT_EQ(copy->updateCallback, &updateCalled);
	delete copy;
	// The child was created with new, so it is detached first and then deleted.
	object.removeChild(child);
	delete child;
}
