/*
 * Checks the script vector type zvec2 through scripts whose results LuaValueTest::numbers reads
 * back, compared exactly with the single-precision values C++ computes for the same operations.
 * Each Case pairs a script with its expected list. f widens a float so expectations round as the
 * script's do, and rotatedBy rotates in double and rounds each coordinate to float. The other
 * tests pin the argument error texts and give every metamethod values of other types. Among those
 * values is a light userdata whose two floats must stay unchanged.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lua_value_support.h"

namespace
{
	struct Case
	{
		const char* code;
		std::vector<double> expected;
	};

	// Single-precision results as the script sees them.
	double f(float value)
	{
		return (double)value;
	}

	std::vector<double> rotatedBy(float x, float y, float degrees)
	{
		// Converts degrees to radians, then applies x' = x cos - y sin and y' = y cos + x sin. For
		// (1, 0) turned by 90, x comes out as a tiny float rather than exactly 0, and the script
		// must match that.
		double a = (double)degrees * 0.017453292519943295;
		return { f((float)(x * cos(a) - y * sin(a))), f((float)(y * cos(a) + x * sin(a))) };
	}

	using ZVec2Test = LuaValueTest;
}

TEST_F(ZVec2Test, FunctionsAndOperatorsGiveSinglePrecisionResults)
{
	// Division by a number multiplies by this float reciprocal, so 1 / 3 is expected as 1 * third,
	// not as a quotient.
	const float third = 1.0f / 3.0f;
	// '7.5' rounds to 8 and -0.51 to -1, while a nil y gives 0. In the angle cases, y is negated:
	// (0, 1) gives -90 and (3, -4) gives atan2(4, 3) in degrees. An extra fourth argument to dot
	// is ignored. A table with the same fields is not equal to a vector.
	const std::vector<Case> cases = {
		// Construction rounds to whole numbers, halves to the even one.
		{ "local v = zvec2.new(2.5, 3.5) return v.x, v.y", { 2, 4 } },
		{ "local v = zvec2.new(1.5, 0.4) return v.x, v.y", { 2, 0 } },
		{ "local v = zvec2(-2.5, -3.5) return v.x, v.y", { -2, -4 } },
		{ "local v = zvec2('7.5', nil) return v.x, v.y", { 8, 0 } },
		{ "local v = zvec2(-0.51, 2.4999) return v.x, v.y", { -1, 2 } },
		{ "local a, b = zvec2.new(), zvec2() return a.x, a.y, b.x, b.y", { 0, 0, 0, 0 } },
		// set and field assignment do not round.
		{ "local v = zvec2() v:set(1.25, '-0.1') return v.x, v.y", { 1.25, f(-0.1f) } },
		{ "local v = zvec2() v.x = 1.1 v.y = '2.5' return v.x, v.y", { f(1.1f), 2.5 } },
		{ "local v = zvec2(3, 4) v.x = 'abc' v.y = {} return v.x, v.y", { 0, 0 } },
		// Every reference sees a change made in place.
		{ "local a = zvec2(1, 2) local b = a b.x = 5 b:rotate(0) return a.x", { 5 } },
		{ "local v = zvec2() v:set(1.1, 2.2) return v:length(), zvec2.length(v)",
			{ f(sqrtf(1.1f * 1.1f + 2.2f * 2.2f)), f(sqrtf(1.1f * 1.1f + 2.2f * 2.2f)) } },
		// squaredLength answers the length.
		{ "return zvec2(3, 4):squaredLength()", { 5 } },
		{ "local v = zvec2(3, 4) + zvec2(1, -6) return v.x, v.y", { 4, -2 } },
		{ "local v = zvec2(3, 4) - zvec2(1, -6) return v.x, v.y", { 2, 10 } },
		{ "local v = zvec2(3, 4) * 2 return v.x, v.y", { 6, 8 } },
		{ "local v = zvec2(3, 4) * '0.1' return v.x, v.y", { f(3.0f * 0.1f), f(4.0f * 0.1f) } },
		{ "local v = zvec2(3, 4) * zvec2(-2, 5) return v.x, v.y", { -6, 20 } },
		// Division by a number multiplies by its reciprocal.
		{ "local v = zvec2(1, 2) / 3 return v.x, v.y", { f(1.0f * third), f(2.0f * third) } },
		{ "local v = zvec2(1, 2) / zvec2(3, -4) return v.x, v.y", { f(1.0f / 3.0f), -0.5 } },
		{ "return zvec2(1, 2) == zvec2(1, 2), zvec2(1, 2) == zvec2(1, 3), zvec2(1, 2) == { x = 1, y = 2 }", { 1, 0, 0 } },
		// The negated zero of (-1, 0) puts it at -180.
		{ "return zvec2(1, 0):angle(), zvec2(0, 1):angle(), zvec2(0, -1):angle(), zvec2(-1, 0):angle()", { 0, -90, 90, -180 } },
		{ "return zvec2(3, -4):angle()", { atan2(4.0, 3.0) * 57.29577951308232 } },
		{ "local v = zvec2(1, 0) v:rotate(90) return v.x, v.y", rotatedBy(1, 0, 90) },
		{ "local v = zvec2(3, -7) local w = v:rotated(33.3) return w.x, w.y, v.x, v.y",
			{ rotatedBy(3, -7, 33.3f)[0], rotatedBy(3, -7, 33.3f)[1], 3, -7 } },
		{ "local v = zvec2(3, 4) v:normalize() return v.x, v.y", { f(3.0f * (1.0f / 5.0f)), f(4.0f * (1.0f / 5.0f)) } },
		{ "local v = zvec2() v:normalize() local w = v:normalized() return v.x, v.y, w.x, w.y", { 0, 0, 0, 0 } },
		{ "local v = zvec2(1, 7) local w = v:normalized() return w.x, w.y, v.x",
			{ f(1.0f * (1.0f / sqrtf(50.0f))), f(7.0f * (1.0f / sqrtf(50.0f))), 1 } },
		{ "local v = zvec2() v:set(0.1, 0.2) return v:dot(zvec2(3, 4)), v:dot(3, 4), zvec2.dot(v, 3, 4, 'ignored')",
			{ f(0.1f * 3.0f + 0.2f * 4.0f), f(0.1f * 3.0f + 0.2f * 4.0f), f(0.1f * 3.0f + 0.2f * 4.0f) } },
		// The boundary of the circle is inside.
		{ "local v = zvec2(3, 4) return v:isInCircle(0, 0, 5), v:isInCircle(0, 0, 4.99), v:isInCircle(3, 5, 1), v:isInCircle(3, 5.5, 0.4)",
			{ 1, 0, 1, 0 } },
		{ "return getmetatable(zvec2()) == zvec2, zvec2(1, 2).nothing == nil, zvec2(1, 2).length == zvec2.length", { 1, 1, 1 } },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->numbers(c.code), c.expected) << c.code;
	}
	// tostring prints two decimals: -3 times the float reciprocal of 7 prints as -0.43.
	EXPECT_EQ(this->global("tostring(zvec2(1, 2))"), "zvec2(1.00, 2.00)");
	EXPECT_EQ(this->global("tostring(zvec2(-3, 0) / 7)"), "zvec2(-0.43, 0.00)");
}

TEST_F(ZVec2Test, BadArgumentsRaiseTheInterpreterArgumentErrors)
{
	// The arithmetic metamethods have no name for the interpreter, hence '?'. A number on the left
	// of * is refused because the vector must come first. Keys are converted to strings, so v[1]
	// is reported as '1', while a table key cannot be converted at all.
	this->expectRawErrors({
		{ "zvec2.new(true)", "bad argument #1 to 'new' (number expected, got boolean)" },
		{ "zvec2(1, {})", "bad argument #3 to 'zvec2' (number expected, got table)" },
		{ "zvec2.length(5)", "bad argument #1 to 'length' (userdata expected, got number)" },
		{ "zvec2.length(io.stdout)", "bad argument #1 to 'length' (zvec2 expected, got userdata)" },
		{ "local v = zvec2() v.z = 1", "invalid zvec2 property: 'z', only 'x' and 'y' are allowed." },
		{ "local v = zvec2() v[1] = 1", "invalid zvec2 property: '1', only 'x' and 'y' are allowed." },
		{ "local v = zvec2() return v[{}]", "C++ interface: Unable to convert table to string at stack index 2" },
		{ "local v = 2 * zvec2()", "bad argument #1 to '?' (userdata expected, got number)" },
		{ "local v = zvec2() + 1", "bad argument #2 to '?' (userdata expected, got number)" },
		{ "local v = zvec2() / {}", "bad argument #2 to '?' (userdata expected, got table)" },
		{ "zvec2.dot(zvec2())", "bad argument #2 to 'dot' (number expected, got no value)" },
		{ "zvec2.dot(zvec2(), 1)", "bad argument #2 to 'dot' (userdata expected, got number)" },
		{ "zvec2(1, 2):rotate('left')", "bad argument #1 to 'rotate' (number expected, got string)" },
		{ "zvec2.set(zvec2(), 1)", "bad argument #3 to 'set' (number expected, got no value)" },
		{ "t = { f = zvec2.length } t:f()", "calling 'f' on bad self (userdata expected, got table)" },
		{ "zvec2.isInCircle(zvec2(), 1, 2)", "bad argument #4 to 'isInCircle' (number expected, got no value)" },
	});
}

// The debug library reaches every metamethod with any value: none may read or write
// anything but a vector of its own.
TEST_F(ZVec2Test, MetamethodsRefuseValuesOfOtherTypes)
{
	// proxy is a userdata of another size wearing the vector's metatable, and s is a spline. With
	// light and the plain values, each must be refused.
	ASSERT_EQ(this->errorOf("mt = debug.getmetatable(zvec2()) s = zspline({ zvec2(0, 0), zvec2(1, 0) }) "
		"proxy = newproxy() debug.setmetatable(proxy, mt)"), "");
	const char* const foreign[] = { "light", "s", "proxy", "io.stdout", "5", "nil", "{}" };
	const char* const metamethods[] = { "__index", "__newindex", "__add", "__sub", "__mul", "__div", "__eq", "__tostring" };
	for (const char* value : foreign)
	{
		for (const char* metamethod : metamethods)
		{
			// Each metamethod is first tried with the foreign value as the vector; binary ones are
			// also tried with it as the second operand.
			std::string first = std::string("mt.") + metamethod + "(" + value + ", 'x', 1)";
			EXPECT_NE(this->errorOf(first).find("expected, got"), std::string::npos) << first;
			// __index, __newindex and __tostring take no second vector, so only the first form
			// applies to them.
			if (std::string(metamethod) != "__index" && std::string(metamethod) != "__newindex" && std::string(metamethod) != "__tostring")
			{
				std::string second = std::string("mt.") + metamethod + "(zvec2(), " + value + ")";
				bool scales = (std::string(metamethod) == "__mul" || std::string(metamethod) == "__div");
				// A number is a valid scale factor for * and /, so that pairing is skipped. It is
				// still refused for + and -.
				if (scales && std::string(value) == "5")
				{
					continue;
				}
				EXPECT_NE(this->errorOf(second).find("expected, got"), std::string::npos) << second;
			}
		}
	}
	// A light userdata given the type's metatable is still no vector.
	EXPECT_NE(this->errorOf("debug.setmetatable(light, mt) local x = light.x").find("userdata expected, got userdata"), std::string::npos);
	// normalize also refuses a light userdata that no longer carries the metatable.
	EXPECT_NE(this->errorOf("zvec2.normalize(light)").find("userdata expected, got userdata"), std::string::npos);
	// Vectors are plain data: no finaliser runs for them.
	EXPECT_EQ(this->numbers("debug.setmetatable(light, nil) return mt.__gc == nil, s:length()"), (std::vector<double>{ 1, 1 }));
	// Both floats behind light keep their values after every refused call.
	EXPECT_EQ(this->secret[0], 1.0f);
	EXPECT_EQ(this->secret[1], 2.0f);
}
