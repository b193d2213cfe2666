#include <gtest/gtest.h>

#include "vekta/Rectangle.h"

using vekta::Rectangle;
using vekta::Vector2;

TEST(Rectangle, DerivedPoints)
{
	Rectangle r(10.0f, 20.0f, 30.0f, 40.0f);
	EXPECT_EQ(Vector2(10.0f, 20.0f), r.getPosition());
	EXPECT_EQ(Vector2(30.0f, 40.0f), r.getSize());
	EXPECT_EQ(Vector2(25.0f, 40.0f), r.getCenter());
	EXPECT_EQ(Vector2(40.0f, 60.0f), r.getBottomRight());
	// Negative sizes are kept as they are.
	Rectangle flipped(10.0f, 10.0f, -4.0f, -6.0f);
	EXPECT_EQ(Vector2(8.0f, 7.0f), flipped.getCenter());
	EXPECT_EQ(Vector2(6.0f, 4.0f), flipped.getBottomRight());
}

TEST(Rectangle, MovingAndScaling)
{
	Rectangle r(10.0f, 20.0f, 30.0f, 40.0f);
	EXPECT_EQ(Rectangle(11.0f, 18.0f, 30.0f, 40.0f), r + Vector2(1.0f, -2.0f));
	EXPECT_EQ(Rectangle(9.0f, 22.0f, 30.0f, 40.0f), r - Vector2(1.0f, -2.0f));
	EXPECT_EQ(Rectangle(10.0f, 20.0f, 60.0f, 10.0f), r * Vector2(2.0f, 0.25f));
	r += Vector2(5.0f, 5.0f);
	EXPECT_EQ(Rectangle(15.0f, 25.0f, 30.0f, 40.0f), r);
	r -= Vector2(15.0f, 25.0f);
	EXPECT_EQ(Rectangle(0.0f, 0.0f, 30.0f, 40.0f), r);
	EXPECT_FALSE(r == Rectangle(0.0f, 0.0f, 30.0f, 41.0f));
}

TEST(Rectangle, Clip)
{
	struct Case { Rectangle rect; Rectangle bounds; Rectangle expected; };
	const Rectangle bounds(0.0f, 0.0f, 100.0f, 20.0f);
	const Case cases[] = {
		// inside: unchanged
		{ Rectangle(10.0f, 5.0f, 20.0f, 10.0f), bounds, Rectangle(10.0f, 5.0f, 20.0f, 10.0f) },
		// over the left and bottom edges
		{ Rectangle(-10.0f, 0.0f, 50.0f, 50.0f), bounds, Rectangle(0.0f, 0.0f, 40.0f, 20.0f) },
		// larger than the bounds on every side
		{ Rectangle(-5.0f, -5.0f, 200.0f, 200.0f), bounds, Rectangle(0.0f, 0.0f, 100.0f, 20.0f) },
		// over the right and top edges of offset bounds
		{ Rectangle(40.0f, 5.0f, 30.0f, 30.0f), Rectangle(10.0f, 10.0f, 50.0f, 50.0f), Rectangle(40.0f, 10.0f, 20.0f, 25.0f) },
		// wholly to the right: the width shrinks by the excess and goes negative
		{ Rectangle(200.0f, 0.0f, 10.0f, 10.0f), bounds, Rectangle(200.0f, 0.0f, -100.0f, 10.0f) },
		// wholly to the left: the width goes negative, the position is pulled in
		{ Rectangle(-50.0f, 0.0f, 10.0f, 10.0f), bounds, Rectangle(0.0f, 0.0f, -40.0f, 10.0f) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << "," << c.rect.width << "," << c.rect.height);
		EXPECT_EQ(c.expected, c.rect.clipped(c.bounds));
		Rectangle inPlace = c.rect;
		inPlace.clip(c.bounds);
		EXPECT_EQ(c.expected, inPlace);
	}
}
