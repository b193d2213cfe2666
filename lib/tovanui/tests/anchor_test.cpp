/*
 * Tests how resizing a parent moves and stretches its anchored children. A table resizes a 100 x
 * 100 parent and checks the child's rectangle and centre. Further tests check that each size
 * setter updates children and sends Resized, that a parent without width centres its pivot, and
 * that the public update calls move children without resizing the parent.
 */
#include <math.h>

#include <gtest/gtest.h>
#include <tovanui/tovanui.h>

#include "support.h"

using namespace tovanui;

namespace
{
	// One resize case: anchor letters, the child's starting rectangle and centre, the parent's new
	// size, and the child's expected rectangle and centre.
	struct AnchorCase
	{
		// "L", "R", "T", "B" for the anchors that are on; "A" for a retained aspect.
		const char* anchors;
		vekta::Rectangle child;
		vekta::Vector2 childCenter;
		// The parent's new size, from 100 x 100.
		float width;
		float height;
		vekta::Rectangle expected;
		vekta::Vector2 expectedCenter;
	};

	// Each letter present turns its setting on and each absent one off, so an empty string clears
	// all anchors and the aspect.
	void applyAnchors(Object& object, const std::string& anchors)
	{
		object.setAnchorLeft(anchors.find('L') != std::string::npos);
		object.setAnchorRight(anchors.find('R') != std::string::npos);
		object.setAnchorTop(anchors.find('T') != std::string::npos);
		object.setAnchorBottom(anchors.find('B') != std::string::npos);
		object.setRetainAnchorAspect(anchors.find('A') != std::string::npos);
	}
}

TEST(Anchors, ParentResizesMoveAndStretchChildren)
{
	const vekta::Rectangle box(10.0f, 10.0f, 20.0f, 10.0f);
	const vekta::Vector2 middle(10.0f, 5.0f);
	// Example: for 'RT' only the right edge is pinned, so 60 of growth moves x from 10 to 70; with
	// neither L nor R the child moves half, to 40; with both it stretches to 20 + 60 = 80 with its
	// centre at 40.
	const AnchorCase cases[] =
	{
		// Horizontal growth by 60.
		{ "LT", box, middle, 160, 100, { 10, 10, 20, 10 }, middle },
		{ "RT", box, middle, 160, 100, { 70, 10, 20, 10 }, middle },
		{ "T", box, middle, 160, 100, { 40, 10, 20, 10 }, middle },
		{ "LRT", box, middle, 160, 100, { 10, 10, 80, 10 }, { 40, 5 } },
		// Stretching with the aspect kept: the height follows by 10 * 60 / 20 = 30.
		{ "LRTA", box, middle, 160, 100, { 10, 10, 80, 40 }, { 40, 20 } },
		{ "LRBA", box, middle, 160, 100, { 10, -20, 80, 40 }, { 40, 20 } },
		{ "LRTBA", box, middle, 160, 100, { 10, -5, 80, 40 }, { 40, 20 } },
		{ "LRA", box, middle, 160, 100, { 10, -5, 80, 40 }, { 40, 20 } },
		// Vertical growth by 40.
		{ "LB", box, middle, 100, 140, { 10, 50, 20, 10 }, middle },
		{ "L", box, middle, 100, 140, { 10, 30, 20, 10 }, middle },
		{ "LTB", box, middle, 100, 140, { 10, 10, 20, 50 }, { 10, 25 } },
		// Width follows by 20 * 40 / 10 = 80.
		{ "LTBA", box, middle, 100, 140, { 10, 10, 100, 50 }, { 50, 25 } },
		{ "RTBA", box, middle, 100, 140, { -70, 10, 100, 50 }, { 50, 25 } },
		{ "TBA", box, middle, 100, 140, { -30, 10, 100, 50 }, { 50, 25 } },
		// Both axes, shrinking.
		{ "LRTB", box, middle, 50, 80, { 10, 10, -30, -10 }, { -15, -5 } },
		{ "RB", box, middle, 50, 80, { -40, -10, 20, 10 }, middle },
		{ "", box, middle, 50, 80, { -15, 0, 20, 10 }, middle },
		// A stretched child of zero size keeps its place and gets no aspect growth (no NaN).
		{ "LRTBA", { 5, 5, 0, 0 }, { 0, 0 }, 160, 140, { 5, 5, 60, 40 }, { 30, 20 } },
		// Changes below 0.0001 move nothing.
		{ "RB", box, middle, 100.00005f, 100.00005f, box, middle },
	};
	for (const AnchorCase& c : cases)
	{
		SCOPED_TRACE(std::string("anchors '") + c.anchors + "' to " + std::to_string(c.width) + " x " + std::to_string(c.height));
		Object parent("parent");
		parent.setRect(0.0f, 0.0f, 100.0f, 100.0f);
		Object child("child");
		child.setRect(c.child);
		child.setCenter(c.childCenter);
		applyAnchors(child, c.anchors);
		parent.addChild(&child);
		parent.setSize(c.width, c.height);
		vekta::Rectangle rect = child.getRect();
		EXPECT_FALSE(isnan(rect.x) || isnan(rect.y) || isnan(rect.width) || isnan(rect.height));
		EXPECT_FLOAT_EQ(rect.x, c.expected.x);
		EXPECT_FLOAT_EQ(rect.y, c.expected.y);
		EXPECT_FLOAT_EQ(rect.width, c.expected.width);
		EXPECT_FLOAT_EQ(rect.height, c.expected.height);
		EXPECT_FLOAT_EQ(child.getCenter().x, c.expectedCenter.x);
		EXPECT_FLOAT_EQ(child.getCenter().y, c.expectedCenter.y);
		parent.removeChild(&child);
	}
}

TEST(Anchors, EverySizeSetterUpdatesChildrenAndSendsResized)
{
	std::vector<std::string> journal;
	RecordingObject parent("parent", &journal);
	RecordingObject child("child", &journal);
	parent.setRect(0.0f, 0.0f, 100.0f, 100.0f);
	child.setRect(0.0f, 0.0f, 10.0f, 10.0f);
	child.setAnchorRight(true);
	child.setAnchorBottom(true);
	parent.addChild(&child);
	// The journal is cleared after setup, so only the resizes below are recorded.
	journal.clear();

	// In the expected journal, setWidth and setHeight each resize the child once, setSize and
	// setRect resize it twice, and the last unchanged setWidth tells only the parent.
	parent.setWidth(110.0f);
	parent.setHeight(120.0f);
	parent.setSize(130.0f, 140.0f);
	parent.setRect(vekta::Rectangle(5.0f, 5.0f, 150.0f, 160.0f));
	// Unchanged sizes still tell the object.
	parent.setWidth(150.0f);
	// The child is stretched, so the final 150 x 160 gives 10 + 50 = 60 and 10 + 60 = 70.
	EXPECT_FLOAT_EQ(child.getWidth(), 60.0f);
	EXPECT_FLOAT_EQ(child.getHeight(), 70.0f);
	// Each stretch resizes the child before the parent itself is told.
	EXPECT_EQ(journal, std::vector<std::string>({ "child:Resized", "parent:Resized", "child:Resized", "parent:Resized",
		"child:Resized", "child:Resized", "parent:Resized", "child:Resized", "child:Resized", "parent:Resized", "parent:Resized" }));
	parent.removeChild(&child);
}

TEST(Anchors, ObjectWithoutWidthCentresItsPivotOnTheNewSize)
{
	Object parent("parent");
	Object child("child");
	child.setRect(0.0f, 0.0f, 10.0f, 10.0f);
	child.setAnchorRight(true);
	child.setAnchorLeft(false);
	parent.addChild(&child);
	parent.setWidth(50.0f);
	// Width 50 puts the centre at 25, and the right-anchored child moves by the full 50.
	EXPECT_FLOAT_EQ(parent.getCenter().x, 25.0f);
	EXPECT_FLOAT_EQ(child.getX(), 50.0f);
	parent.setHeight(30.0f);
	EXPECT_FLOAT_EQ(parent.getCenter().y, 15.0f);
	parent.removeChild(&child);
}

TEST(Anchors, PublicUpdatesApplyTheRulesWithoutResizing)
{
	Object parent("parent");
	parent.setRect(0.0f, 0.0f, 100.0f, 100.0f);
	Object child("child");
	child.setRect(0.0f, 0.0f, 10.0f, 10.0f);
	child.setAnchorLeft(false);
	child.setAnchorTop(false);
	parent.addChild(&child);
	// The arguments are size changes: a child anchored neither way moves by half, +20 to 10 and
	// -40 to -20, while the parent keeps its width.
	parent.updateChildrenHorizontal(20.0f);
	parent.updateChildrenVertical(-40.0f);
	EXPECT_FLOAT_EQ(child.getX(), 10.0f);
	EXPECT_FLOAT_EQ(child.getY(), -20.0f);
	EXPECT_FLOAT_EQ(parent.getWidth(), 100.0f);
	parent.removeChild(&child);
}
