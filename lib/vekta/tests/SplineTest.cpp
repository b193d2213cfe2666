#include <gtest/gtest.h>

#include "vekta/Spline.h"

using vekta::Spline;
using vekta::Vector2;

namespace
{
	void expectNear(const Vector2& expected, const Vector2& actual, float tolerance = 1e-4f)
	{
		EXPECT_NEAR(expected.x, actual.x, tolerance);
		EXPECT_NEAR(expected.y, actual.y, tolerance);
	}

	qarray<Vector2> points(std::initializer_list<Vector2> list)
	{
		return qarray<Vector2>(list);
	}
}

TEST(Spline, EmptyOnConstruction)
{
	Spline spline;
	EXPECT_EQ(0.0, spline.getTotalLength());
	EXPECT_EQ(0u, spline.getControlPoints().size());
	EXPECT_EQ(Vector2(), spline.calcPosition(0.5));
	EXPECT_EQ(Vector2(), spline.calcTangent(0.5));
	EXPECT_EQ(Vector2(), spline.calcNormal(0.5));
}

TEST(Spline, OpenStraightLine)
{
	Spline spline;
	spline.setPoints(points({ Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f) }));
	ASSERT_EQ(4u, spline.getControlPoints().size());
	EXPECT_EQ(Vector2(0.0f, 0.0f), spline.getControlPoints()[0]);
	EXPECT_EQ(Vector2(100.0f, 0.0f), spline.getControlPoints()[3]);
	ASSERT_EQ(1u, spline.getSegmentLengths().size());
	EXPECT_NEAR(100.0, spline.getTotalLength(), 1e-3);
	expectNear(Vector2(50.0f, 0.0f), spline.calcPosition(0.5));
	expectNear(Vector2(1.0f, 0.0f), spline.calcTangent(0.3));
	expectNear(Vector2(0.0f, 1.0f), spline.calcNormal(0.3));
}

TEST(Spline, ParameterOutsideTheRange)
{
	Spline spline;
	spline.setPoints(points({ Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f), Vector2(100.0f, 100.0f) }));
	const Vector2 first(0.0f, 0.0f);
	// t = 1 and negative values fall outside every segment and give the first point.
	EXPECT_EQ(first, spline.calcPosition(1.0));
	EXPECT_EQ(first, spline.calcPosition(-0.25));
	// Above 1 only the fractional part counts.
	EXPECT_EQ(spline.calcPosition(0.25), spline.calcPosition(1.25));
	EXPECT_EQ(spline.calcPosition(0.75), spline.calcPosition(3.75));
	EXPECT_EQ(first, spline.calcPosition(2.0));
	// Just below 1 is the last point.
	expectNear(Vector2(100.0f, 100.0f), spline.calcPosition(0.999999), 1e-2f);
}

TEST(Spline, SegmentsShareTByLength)
{
	// Two straight segments, the second three times as long.
	Spline spline;
	spline.setPoints(points({ Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f), Vector2(400.0f, 0.0f) }));
	ASSERT_EQ(2u, spline.getSegmentLengths().size());
	double first = spline.getSegmentLengths()[0];
	double second = spline.getSegmentLengths()[1];
	EXPECT_NEAR(first + second, spline.getTotalLength(), 1e-9);
	// Each segment is sampled as a 17-point polyline; the overshoot of the curve
	// makes it a little longer than the chord, never shorter.
	EXPECT_GE(first, 99.99);
	EXPECT_GE(second, 299.99);
	// The given points sit exactly at the segment boundaries.
	EXPECT_EQ(Vector2(100.0f, 0.0f), spline.calcPosition(first / spline.getTotalLength()));
	EXPECT_EQ(Vector2(0.0f, 0.0f), spline.calcPosition(0.0));
}

TEST(Spline, Closed)
{
	const qarray<Vector2> square = points({ Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f), Vector2(100.0f, 100.0f), Vector2(0.0f, 100.0f) });
	Spline spline;
	spline.setPoints(square, true);
	const qarray<Vector2>& control = spline.getControlPoints();
	ASSERT_EQ(square.size() + 3, control.size());
	EXPECT_EQ(square[-1], control[0]);
	EXPECT_EQ(square[0], control[-2]);
	EXPECT_EQ(square[1], control[-1]);
	ASSERT_EQ(square.size(), spline.getSegmentLengths().size());
	// The four sides of a square are alike.
	for (int i = 1; i < 4; ++i)
	{
		EXPECT_NEAR(spline.getSegmentLengths()[0], spline.getSegmentLengths()[i], 1e-3);
	}
	// The closing segment ends near the first point.
	Vector2 nearEnd = spline.calcPosition(0.999);
	EXPECT_LT(nearEnd.x, 2.0f);
	EXPECT_GT(nearEnd.y, 0.0f);
	EXPECT_LT(nearEnd.y, 2.0f);
	expectNear(Vector2(100.0f, 100.0f), spline.calcPosition(0.5), 1e-3f);
	// A closed spline keeps computing its tangent past 0.989, wrapping around the
	// first point, where the curve runs parallel to the line from the last point
	// to the second.
	expectNear(Vector2(0.70710678f, -0.70710678f), spline.calcTangent(0.995), 0.02f);
}

TEST(Spline, TangentNearTheEndOfAnOpenSpline)
{
	Spline spline;
	spline.setPoints(points({ Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f), Vector2(100.0f, 100.0f) }));
	Vector2 atStart = spline.calcTangent(0.0);
	expectNear(Vector2(1.0f, 0.0f), atStart, 0.05f);
	// Right after setting the points, the end gives the tangent at the start.
	spline.setPoints(points({ Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f), Vector2(100.0f, 100.0f) }));
	EXPECT_EQ(atStart, spline.calcTangent(0.995));
	// After a call at 0.98 the end repeats that one.
	Vector2 at098 = spline.calcTangent(0.98);
	expectNear(Vector2(0.0f, 1.0f), at098, 0.06f);
	EXPECT_EQ(at098, spline.calcTangent(0.995));
	EXPECT_EQ(at098, spline.calcTangent(1.0));
	Vector2 normal = spline.calcNormal(0.995);
	EXPECT_EQ(Vector2(-at098.y, at098.x), normal);
}

TEST(Spline, EndTangents)
{
	const Vector2 start(0.0f, 60.0f);
	const Vector2 end(0.0f, -40.0f);
	Spline spline;
	spline.setPoints(points({ Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f) }), false, 0.5, start, end);
	const qarray<Vector2>& control = spline.getControlPoints();
	ASSERT_EQ(4u, control.size());
	EXPECT_EQ(Vector2(100.0f, -120.0f), control[0]);
	EXPECT_EQ(Vector2(0.0f, -80.0f), control[3]);
	// At tension 0.5 the curve leaves the first point with the given tangent as its
	// derivative: a small step of the local parameter moves by about tangent * step.
	Vector2 step = spline.calcPosition(0.001) - spline.calcPosition(0.0);
	Vector2 direction = step.normalized();
	EXPECT_GT(direction.y, 0.9f);
	// Both ends are still the given points.
	EXPECT_EQ(Vector2(0.0f, 0.0f), spline.calcPosition(0.0));
	expectNear(Vector2(100.0f, 0.0f), spline.calcPosition(0.9999999), 1e-2f);
	// The curve arrives heading down the screen's y axis backwards (the end tangent).
	Vector2 arriving = (spline.calcPosition(0.9999) - spline.calcPosition(0.999)).normalized();
	EXPECT_LT(arriving.y, -0.9f);
}

TEST(Spline, CoincidentPoints)
{
	const Vector2 p(7.0f, -3.0f);
	Spline spline;
	spline.setPoints(points({ p, p, p }));
	EXPECT_EQ(0.0, spline.getTotalLength());
	EXPECT_EQ(5u, spline.getControlPoints().size());
	for (double t : { 0.0, 0.3, 0.999, 1.0, 1.5, -1.0 })
	{
		EXPECT_EQ(p, spline.calcPosition(t)) << t;
	}
	EXPECT_EQ(Vector2(), spline.calcTangent(0.5));
}

TEST(Spline, TooFewPointsGiveADegenerateSpline)
{
	struct Case { const char* name; qarray<Vector2> points; bool closed; Vector2 tangent; Vector2 expected; };
	const Vector2 p(5.0f, 6.0f);
	const Case cases[] = {
		{ "no points", qarray<Vector2>(), false, Vector2(), Vector2() },
		{ "no points, closed, tangents", qarray<Vector2>(), true, Vector2(1.0f, 0.0f), Vector2() },
		{ "one point", points({ p }), false, Vector2(), p },
		{ "one point with tangents", points({ p }), false, Vector2(1.0f, 2.0f), p },
		{ "one point closed", points({ p }), true, Vector2(), p },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Spline spline;
		// Start from a real curve so that nothing of it survives.
		spline.setPoints(points({ Vector2(0.0f, 0.0f), Vector2(10.0f, 0.0f) }));
		spline.calcTangent(0.5);
		spline.setPoints(c.points, c.closed, 0.5, c.tangent, c.tangent);
		EXPECT_EQ(0.0, spline.getTotalLength());
		EXPECT_EQ(0u, spline.getSegmentLengths().size());
		for (double t : { 0.0, 0.5, 1.0, 2.5 })
		{
			EXPECT_EQ(c.expected, spline.calcPosition(t));
		}
		EXPECT_EQ(Vector2(), spline.calcTangent(0.995));
		EXPECT_EQ(Vector2(), spline.calcNormal(0.2));
	}
}
