/*
 * Checks Vector2 and Vector3 with exact equality wherever the float results are exact. It covers
 * the component-wise operators and compound assignments, scalar division, normalizing (including
 * the zero vector) and rotation by degrees in both its copying and in-place forms.
 */
#include <gtest/gtest.h>

#include "vekta/Vector2.h"
#include "vekta/Vector3.h"

using vekta::Vector2;
using vekta::Vector3;

TEST(Vector2, ArithmeticIsComponentWise)
{
	Vector2 a(6.0f, -8.0f);
	Vector2 b(2.0f, 4.0f);
	EXPECT_EQ(Vector2(8.0f, -4.0f), a + b);
	EXPECT_EQ(Vector2(4.0f, -12.0f), a - b);
	EXPECT_EQ(Vector2(12.0f, -32.0f), a * b);
	EXPECT_EQ(Vector2(3.0f, -2.0f), a / b);
	EXPECT_EQ(Vector2(3.0f, -4.0f), a * 0.5f);
	EXPECT_EQ(Vector2(-6.0f, 8.0f), -a);
	Vector2 c = a;
	c += b;
	c -= Vector2(1.0f, 1.0f);
	c *= Vector2(2.0f, 0.5f);
	// From a = (6, -8): adding (2, 4) gives (8, -4), subtracting (1, 1) gives (7, -5), and scaling
	// by (2, 0.5) gives (14, -2.5).
	EXPECT_EQ(Vector2(14.0f, -2.5f), c);
	c *= 2.0f;
	c /= Vector2(7.0f, -5.0f);
	// Doubling gives (28, -5), and dividing by (7, -5) gives (4, 1).
	EXPECT_EQ(Vector2(4.0f, 1.0f), c);
	EXPECT_TRUE(c != a);
	c.set(6.0f, -8.0f);
	EXPECT_TRUE(c == a);
}

TEST(Vector2, DivisionByFloatMultipliesByTheReciprocal)
{
	// 1/3 rounded once, then multiplied: differs from a true division in the last bit.
	Vector2 v(1.0f, 5.0f);
	float r = 1.0f / 3.0f;
	Vector2 expected(1.0f * r, 5.0f * r);
	EXPECT_EQ(expected, v / 3.0f);
	v /= 3.0f;
	EXPECT_EQ(expected, v);
}

TEST(Vector2, Normalized)
{
	// A zero vector must come back as zero, not as the result of dividing by its zero length.
	EXPECT_EQ(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f).normalized());
	Vector2 n = Vector2(3.0f, 4.0f).normalized();
	EXPECT_FLOAT_EQ(0.6f, n.x);
	EXPECT_FLOAT_EQ(0.8f, n.y);
	// Even a very short vector is scaled up to unit length.
	n = Vector2(-0.001f, 0.0f).normalized();
	EXPECT_FLOAT_EQ(-1.0f, n.x);
	EXPECT_EQ(0.0f, n.y);
}

TEST(Vector2, Rotation)
{
	struct Case { Vector2 v; float degrees; Vector2 expected; };
	// Positive degrees turn +x toward +y, so 90 takes (1, 0) to (0, 1), and 360 returns the start
	// within the tolerance.
	const Case cases[] = {
		{ Vector2(1.0f, 0.0f), 90.0f, Vector2(0.0f, 1.0f) },
		{ Vector2(1.0f, 0.0f), -90.0f, Vector2(0.0f, -1.0f) },
		{ Vector2(0.0f, 1.0f), 90.0f, Vector2(-1.0f, 0.0f) },
		{ Vector2(2.0f, 3.0f), 180.0f, Vector2(-2.0f, -3.0f) },
		{ Vector2(2.0f, 0.0f), 45.0f, Vector2(1.41421356f, 1.41421356f) },
		{ Vector2(5.0f, -7.0f), 360.0f, Vector2(5.0f, -7.0f) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.degrees);
		Vector2 r = c.v.rotated(c.degrees);
		EXPECT_NEAR(c.expected.x, r.x, 1e-6f);
		EXPECT_NEAR(c.expected.y, r.y, 1e-6f);
		Vector2 inPlace = c.v;
		inPlace.rotate(c.degrees);
		EXPECT_EQ(r, inPlace);
	}
}

TEST(Vector3, ArithmeticAndNormalized)
{
	Vector3 a(1.0f, 2.0f, 3.0f);
	Vector3 b(4.0f, -5.0f, 6.0f);
	EXPECT_EQ(Vector3(5.0f, -3.0f, 9.0f), a + b);
	EXPECT_EQ(Vector3(-3.0f, 7.0f, -3.0f), a - b);
	EXPECT_EQ(Vector3(2.0f, 4.0f, 6.0f), a * 2.0f);
	a += b;
	EXPECT_EQ(Vector3(5.0f, -3.0f, 9.0f), a);
	EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), Vector3().normalized());
	// (2, 3, 6) has length 7, so each component is divided by 7.
	Vector3 n = Vector3(2.0f, 3.0f, 6.0f).normalized();
	EXPECT_FLOAT_EQ(2.0f / 7.0f, n.x);
	EXPECT_FLOAT_EQ(3.0f / 7.0f, n.y);
	EXPECT_FLOAT_EQ(6.0f / 7.0f, n.z);
}
