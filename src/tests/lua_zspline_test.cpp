/*
 * Checks the script zspline type against a separate C++ rebuild of the curve it must produce.
 * Reference forms the control points from the points, the optional tangents and the closed flag,
 * and measures each segment with 16 chords. It maps cumulative length fractions to segments, so
 * position and tangent can evaluate the curve by parameter. ZSplineTest runs a script that returns
 * the length, the point count and the position at every value in parameters. Each test compares
 * that list exactly with expectedValues of a Reference. Other tests cover the empty spline, the
 * tangent kept near an open curve's end, argument errors and the metamethods given foreign values.
 */
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lua_value_support.h"

namespace
{
	struct P
	{
		float x;
		float y;
	};

	// The curve worked out from the points as scripts are promised it: end control points
	// from the tangents, a cardinal spline of tension 0.5 (weights in double rounded to
	// float, sums in float), 16 chords per segment summed in double, and the parameter as a
	// length fraction between segments.
	class Reference
	{
	public:
		// A start or end of (0, 0) means no tangent, and only start decides whether tangents are
		// used. An open curve either repeats its end points or mirrors the neighbour across the
		// tangent. With start (30, -40), the first control point is (100 - 60, 50 + 80) = (40,
		// 130). A closed curve puts the last point in front and the first two behind, so three
		// points give six control points. The tangent and closed forms index points[1], so they
		// need at least two points.
		Reference(const std::vector<P>& points, bool closed, P start = { 0, 0 }, P end = { 0, 0 })
		{
			size_t n = points.size();
			bool started = (start.x != 0.0f || start.y != 0.0f);
			if (closed)
			{
				this->q.push_back(points[n - 1]);
			}
			else if (started)
			{
				this->q.push_back({ points[1].x - start.x * 2.0f, points[1].y - start.y * 2.0f });
			}
			else
			{
				this->q.push_back(points[0]);
			}
			this->q.insert(this->q.end(), points.begin(), points.end());
			if (closed)
			{
				this->q.push_back(points[0]);
				this->q.push_back(points[1]);
			}
			else if (started)
			{
				// With a start tangent and a zero end, this is points[n - 2] itself, which the
				// resting case checks.
				this->q.push_back({ points[n - 2].x + end.x * 2.0f, points[n - 2].y + end.y * 2.0f });
			}
			else
			{
				this->q.push_back(points[n - 1]);
			}
			this->closed = closed;
			// Each segment uses four consecutive control points, so there are three fewer segments
			// than control points: one for a two-point line, three for a closed triangle.
			int segments = (int)this->q.size() - 3;
			for (int k = 0; k < segments; ++k)
			{
				double length = 0.0;
				P previous = this->segment(k, 0.0);
				for (int i = 1; i <= 16; ++i)
				{
					P current = this->segment(k, i / 16.0);
					float dx = current.x - previous.x;
					float dy = current.y - previous.y;
					// Chord lengths are float, as the script computes them, and are summed in
					// double.
					length += sqrtf(dx * dx + dy * dy);
					previous = current;
				}
				this->lengths.push_back(length);
				this->total += length;
			}
			double fraction = 0.0;
			// The total > 0 test leaves the map empty for a curve with no length. Every position
			// of such a curve then falls to the curve's start.
			for (int k = 0; k < segments && this->total > 0.0; ++k)
			{
				fraction += this->lengths[k] / this->total;
				// The key is the cumulative fraction at which segment k ends. For a two-point
				// line, the single segment ends at key 1.0.
				this->map[fraction] = k;
			}
		}

		// Uses cardinal spline weights with s = 0.5, computed in double and rounded to float
		// before the float sums. At u = 0 the weights are (0, 1, 0, 0), giving q[k + 1]; at u = 1
		// they are (0, 0, 1, 0), giving q[k + 2]. The segment therefore runs between the middle
		// two of its four control points.
		P segment(int k, double u) const
		{
			const double s = 0.5;
			int m = (int)this->q.size();
			const P& a = this->q[k];
			const P& b = this->q[k + 1];
			const P& c = this->q[k + 2];
			const P& d = this->q[std::min(k + 3, m - 1)];
			double u2 = u * u;
			double u3 = u2 * u;
			float wa = (float)(2.0 * s * u2 - s * u - s * u3);
			float wb = (float)((s - 3.0) * u2 + 1.0 + (2.0 - s) * u3);
			float wc = (float)((3.0 - 2.0 * s) * u2 + s * u + (s - 2.0) * u3);
			float wd = (float)(s * u3 - s * u2);
			return { a.x * wa + b.x * wb + c.x * wc + d.x * wd, a.y * wa + b.y * wb + c.y * wc + d.y * wd };
		}

		P position(double t) const
		{
			// Values above 1 keep only their fraction: 1.25 becomes 0.25 and 2.5 becomes 0.5.
			// Exactly 1 is not wrapped.
			if (t > 1.0)
			{
				t -= trunc(t);
			}
			double previous = 0.0;
			for (const auto& entry : this->map)
			{
				// Intervals are half-open, [previous, key), and t is rescaled to u within the
				// matching segment. A t in no interval, whether negative or at or past the last
				// key, falls to the start of segment 0.
				if (previous <= t && t < entry.first)
				{
					return this->segment(entry.second, (t - previous) / (entry.first - previous));
				}
				previous = entry.first;
			}
			return this->segment(0, 0.0);
		}

		// Takes a forward difference over 0.01 of the parameter and normalises it with a float
		// reciprocal. A zero difference is returned unchanged as (0, 0). Near t = 1 the second
		// sample wraps back to the start of the curve.
		P tangent(double t) const
		{
			P a = this->position(t);
			P b = this->position(t + 0.01);
			P d = { b.x - a.x, b.y - a.y };
			float length = sqrtf(d.x * d.x + d.y * d.y);
			return (length == 0.0f ? d : P{ d.x * (1.0f / length), d.y * (1.0f / length) });
		}

		std::vector<P> q;
		std::vector<double> lengths;
		double total = 0.0;
		// Keys are cumulative length fractions in ascending order, and each maps to its segment
		// index.
		std::map<double, int> map;
		bool closed = false;
	};

	// The script's parameter passes through single precision.
	double asParameter(double t)
	{
		// The reference must be evaluated at the same float-rounded value, since values such as
		// 0.1 or 0.33 are not exact floats.
		return (double)(float)t;
	}

	// -0.5 and the values of 1 and above exercise the fallback and the wrap.
	const std::vector<double> parameters = { -0.5, 0.0, 0.1, 0.25, 0.33, 0.5, 0.77, 0.9, 0.99, 0.999, 1.0, 1.25, 2.5 };

	std::string parameterList()
	{
		std::string list;
		for (double t : parameters)
		{
			char text[40];
			// %.17g writes each double exactly, so the script parses the same values the reference
			// uses.
			snprintf(text, sizeof(text), "%s%.17g", list.empty() ? "" : ", ", t);
			list += text;
		}
		return list;
	}

	// Length, control point count and the position at every parameter, as the script reads them.
	std::vector<double> expectedValues(const Reference& reference)
	{
		// The script's length is a float, so the total is rounded the same way. The count is of
		// control points, not of input points.
		std::vector<double> values = { (double)(float)reference.total, (double)reference.q.size() };
		for (double t : parameters)
		{
			P p = reference.position(asParameter(t));
			values.push_back(p.x);
			values.push_back(p.y);
		}
		return values;
	}

	class ZSplineTest : public LuaValueTest
	{
	protected:
		std::vector<double> scriptValues(const std::string& construction) const
		{
			// Builds the flat list in the order of expectedValues: length, numPoints, then x and y
			// for each parameter.
			return this->numbers("local s = " + construction + " local r = { s:length(), s:numPoints() } "
				"for _, t in ipairs({ " + parameterList() + " }) do local p = s:calcPosition(t) r[#r + 1] = p.x r[#r + 1] = p.y end "
				"return unpack(r)");
		}
	};
}

TEST_F(ZSplineTest, PositionsAndLengthsFollowTheCurve)
{
	const std::vector<P> four = { { 0, 0 }, { 100, 50 }, { 200, -30 }, { 260.5f, 80.25f } };
	const std::vector<P> three = { { 10, 10 }, { 90, 20 }, { 40, 70 } };
	const P start = { 30, -40 };
	const P end = { -5.5f, 12 };
	struct Curve
	{
		const char* construction;
		Reference reference;
	};
	// Plain numbers pair into points, and a string such as '0' converts. In zspline:new the
	// trailing 7 has no partner and is dropped. The summed vectors come to (260.5, 80.25) and
	// (-5.5, 12), the values of four and end. A closed flag of 1 or '1' closes the curve, while 2
	// leaves it open.
	const std::vector<Curve> curves = {
		{ "zspline({ zvec2(0, 0), zvec2(100, 0) })", Reference({ { 0, 0 }, { 100, 0 } }, false) },
		{ "zspline({ 0, 0, 100, 0 })", Reference({ { 0, 0 }, { 100, 0 } }, false) },
		{ "zspline:new({ zvec2(0, 0), 100, '0', 7 })", Reference({ { 0, 0 }, { 100, 0 } }, false) },
		{ "zspline({ zvec2(0, 0), zvec2(100, 50), 200, -30, zvec2(260, 80) + zvec2() / 2 + zvec2(2, 1) * 0.25 + zvec2(0, 0) })",
			Reference(four, false) },
		{ "zspline({ zvec2(10, 10), zvec2(90, 20), zvec2(40, 70) }, nil, nil, 1)", Reference(three, true) },
		{ "zspline({ 10, 10, 90, 20, 40, 70 }, zvec2(), zvec2(), '1')", Reference(three, true) },
		{ "zspline({ 10, 10, 90, 20, 40, 70 }, zvec2(), zvec2(), 2)", Reference(three, false) },
		{ "zspline({ 10, 10, 90, 20 }, nil, nil, 1)", Reference({ { 10, 10 }, { 90, 20 } }, true) },
		{ "zspline({ 0, 0, 100, 50, 200, -30, 260.5, 80.25 }, zvec2(30, -40), zvec2(-6, 12) + zvec2(1, 0) * 0.5)",
			Reference(four, false, start, end) },
		// A start tangent alone brings the curve to rest at its end; an end tangent alone counts for nothing.
		{ "zspline({ 0, 0, 100, 50, 200, -30, 260.5, 80.25 }, zvec2(30, -40))", Reference(four, false, start, { 0, 0 }) },
		{ "zspline({ 0, 0, 100, 50, 200, -30, 260.5, 80.25 }, nil, zvec2(-6, 12))", Reference(four, false) },
		// Tangents turn a closed curve in no way.
		{ "zspline({ 10, 10, 90, 20, 40, 70 }, zvec2(30, -40), zvec2(1, 1), 1)", Reference(three, true) },
	};
	for (const Curve& curve : curves)
	{
		EXPECT_EQ(this->scriptValues(curve.construction), expectedValues(curve.reference)) << curve.construction;
	}

	// What the reference itself must show.
	const Reference& line = curves[0].reference;
	// Two points give four control points and one segment of length 100, and the middle of the
	// line is exactly x = 50.
	EXPECT_EQ(line.q.size(), 4u);
	EXPECT_NEAR(line.total, 100.0, 1e-4);
	EXPECT_EQ(line.position(0.5).x, 50.0f);
	EXPECT_EQ(this->global("tostring(zspline({ zvec2(0, 0), zvec2(100, 0) }))"), "zspline(len: 100.00)");
	const Reference& loop = curves[4].reference;
	// The closed triangle has three segments and six control points.
	EXPECT_EQ(loop.map.size(), 3u);
	EXPECT_EQ(loop.q.size(), 6u);
	// At a parameter of 1 the closed curve is back at its start, and 1.25 lands where 0.25 does.
	EXPECT_NEAR(loop.position(asParameter(1.0)).x, loop.position(0.0).x, 1e-3);
	EXPECT_EQ(loop.position(asParameter(1.25)).x, loop.position(asParameter(0.25)).x);
	const Reference& resting = curves[9].reference;
	// With only a start tangent, the last control point is the second-to-last input point, so the
	// curve comes to rest at its end.
	EXPECT_EQ(resting.q.back().x, four[2].x);
	// Curves from one point stay on it.
	EXPECT_EQ(this->numbers("local s = zspline({ 0, 0, 100 }) local p = s:calcPosition(0.5) "
		"local c = zspline({ zvec2(3, 4) }, zvec2(1, 0), nil, 1) local q = c:calcPosition(0.7) "
		"return s:numPoints(), s:length(), p.x, p.y, c:numPoints(), q.x, q.y"), (std::vector<double>{ 3, 0, 0, 0, 3, 3, 4 }));
}

TEST_F(ZSplineTest, ThePointsTableFirstMakesAnEmptySpline)
{
	// Called with a dot, new gets the points table where the colon form passes the class. The
	// result is a spline with no points, whose every value reads 0.
	EXPECT_EQ(this->numbers("local s = zspline.new({ zvec2(0, 0), zvec2(100, 0) }) local p = s:calcPosition(0.5) "
		"local t = s:calcTangent(0.5) local n = s:calcNormal(0.5) "
		"return s:length(), s:numPoints(), p.x, p.y, t.x, t.y, n.x, n.y"), (std::vector<double>{ 0, 0, 0, 0, 0, 0, 0, 0 }));
	EXPECT_EQ(this->global("tostring(zspline())"), "zspline(len: 0.00)");
	// zspline is its instances' metatable, and calling it runs new.
	EXPECT_EQ(this->global("getmetatable(zspline()) == zspline and getmetatable(zspline).__call == zspline.new"), "true");
}

TEST_F(ZSplineTest, NearTheEndOfAnOpenCurveTheLastTangentStands)
{
	const Reference open({ { 0, 0 }, { 100, 50 }, { 200, -30 } }, false);
	const Reference closed({ { 0, 0 }, { 100, 50 }, { 200, -30 } }, true);
	const std::string points = "{ 0, 0, 100, 50, 200, -30 }";
	// The reference tangents at 0.5 and 0.95 are what the script must hand back once it has
	// computed them.
	P middle = open.tangent(0.5);
	P late = open.tangent(asParameter(0.95));
	// A closed curve continues smoothly past its end, so its tangent at 0.995 is computed
	// normally.
	P loopEnd = closed.tangent(asParameter(0.995));
	P along = Reference({ { 0, 0 }, { 100, 0 } }, false).tangent(0.5);
	EXPECT_NEAR(along.x, 1.0f, 1e-6f);
	EXPECT_EQ(along.y, 0.0f);
	// middle and late must differ, or the third case could not show which stored tangent came
	// back.
	ASSERT_NE(middle.x, late.x);
	struct Case
	{
		std::string code;
		std::vector<double> expected;
	};
	// Near the end of an open curve, the script returns the last tangent it computed, or zero if
	// it computed none yet. calcNormal shares that stored tangent, so after calcNormal(0.95),
	// calcTangent(0.99) gives the 0.95 tangent. The normal is the tangent turned to (-y, x).
	const std::vector<Case> cases = {
		// A new curve knows no direction yet.
		{ "local s = zspline(" + points + ") local t = s:calcTangent(0.995) local n = s:calcNormal(0.999) return t.x, t.y, n.x, n.y",
			{ 0, 0, 0, 0 } },
		{ "local s = zspline(" + points + ") s:calcTangent(0.5) local t = s:calcTangent(0.995) local n = s:calcNormal(1) "
			"return t.x, t.y, n.x, n.y", { middle.x, middle.y, -middle.y, middle.x } },
		{ "local s = zspline(" + points + ") s:calcTangent(0.5) s:calcNormal(0.95) local t = s:calcTangent(0.99) return t.x, t.y",
			{ late.x, late.y } },
		{ "local s = zspline(" + points + ", nil, nil, 1) local t = s:calcTangent(0.995) return t.x, t.y", { loopEnd.x, loopEnd.y } },
		{ "local s = zspline({ zvec2(0, 0), zvec2(100, 0) }) local t = s:calcTangent(0.5) return t.x, t.y", { along.x, along.y } },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->numbers(c.code), c.expected) << c.code;
	}
}

TEST_F(ZSplineTest, BadArgumentsRaiseErrors)
{
	// Through __call the zspline table arrives as argument 1, so the points are reported as #2,
	// the tangents as #3 and #4 and the closed flag as #5. { 1, 2, 3 } pairs into one point, with
	// 3 dropped, so a start tangent finds too few points.
	this->expectRawErrors({
		// Too few points would leave the end control points without ground.
		{ "zspline({})", "bad argument #2 to 'zspline' (zspline needs at least one point)" },
		{ "zspline:new({ 1, 2, 3 }, zvec2(1, 0))", "bad argument #1 to 'new' (zspline with a start tangent needs at least two points)" },
		{ "zspline({ zvec2() }, zvec2(1, 0))", "bad argument #2 to 'zspline' (zspline with a start tangent needs at least two points)" },
		{ "zspline({ 1, 2, true })", "bad argument #2 to 'zspline' (userdata expected, got boolean)" },
		{ "zspline({ zvec2(), io.stdout })", "bad argument #2 to 'zspline' (zvec2 expected, got userdata)" },
		{ "zspline({ 1, 2, 3, 4 }, 5)", "bad argument #3 to 'zspline' (userdata expected, got number)" },
		{ "zspline({ 1, 2, 3, 4 }, nil, zspline())", "bad argument #4 to 'zspline' (zvec2 expected, got userdata)" },
		{ "zspline({ 1, 2, 3, 4 }, nil, nil, true)", "bad argument #5 to 'zspline' (number expected, got boolean)" },
		{ "zspline.length(3)", "bad argument #1 to 'length' (userdata expected, got number)" },
		{ "zspline.numPoints(zvec2())", "bad argument #1 to 'numPoints' (zspline expected, got userdata)" },
		{ "zspline():calcPosition('a')", "bad argument #1 to 'calcPosition' (number expected, got string)" },
		{ "zspline.calcTangent(zspline())", "bad argument #2 to 'calcTangent' (number expected, got no value)" },
	});
}

// The debug library reaches the metamethods with any value; the collector's may run twice.
TEST_F(ZSplineTest, MetamethodsRefuseValuesOfOtherTypesAndCollectOnce)
{
	// Calling __gc twice on one spline, and on values of other types, must raise nothing.
	ASSERT_EQ(this->errorOf("mt = debug.getmetatable(zspline()) s = zspline({ 0, 0, 100, 0 }) "
		"mt.__gc(s) mt.__gc(s) mt.__gc(zvec2()) mt.__gc(io.stdout) mt.__gc(light) mt.__gc(5) mt.__gc()"), "");
	// After collection, the spline reports itself as released instead of reaching its points.
	EXPECT_NE(this->errorOf("s:length()").find("calling 'length' on bad self (zspline already released)"), std::string::npos);
	EXPECT_NE(this->errorOf("tostring(s)").find("zspline already released"), std::string::npos);
	EXPECT_NE(this->errorOf("mt.__tostring(light)").find("userdata expected, got userdata"), std::string::npos);
	EXPECT_NE(this->errorOf("mt.__tostring(zvec2())").find("zspline expected, got userdata"), std::string::npos);
	// A vector wearing the spline's metatable is still a vector of eight bytes.
	EXPECT_NE(this->errorOf("v = zvec2(3, 4) debug.setmetatable(v, mt) zspline.length(v)").find("zspline expected, got userdata"),
		std::string::npos);
	// A light userdata has no block behind it, so even with the spline's metatable it fails the
	// userdata check.
	EXPECT_NE(this->errorOf("debug.setmetatable(light, mt) zspline.calcPosition(light, 0.5)").find("userdata expected, got userdata"),
		std::string::npos);
	// Other blocks handed to the collector's function, and the released spline itself.
	EXPECT_EQ(this->errorOf("debug.setmetatable(light, nil) local p = newproxy(true) getmetatable(p).__gc = mt.__gc "
		"p = nil v = nil s = nil collectgarbage() collectgarbage() io.stdout:write('')"), "");
	// The float behind light keeps its value, so no call above wrote through it.
	EXPECT_EQ(this->secret[0], 1.0f);
}
