// The util table, the debug name registrations and the string additions, through scripts.
#include <quarn/qrandom.h>

#include "LogCapture.h"
#include "game_support.h"
#include "lua_support.h"

class LuaUtilTest : public LuaTest
{
protected:
	void SetUp() override
	{
		LuaTest::SetUp();
		this->start();
	}

	// Evaluates the expression by prefixing "return" and reads the top of the stack with
	// lua_tonumber, which gives 0 for a value that does not convert. It then empties the stack so
	// results do not pile up between calls. A script failure is a non-fatal expectation, so the
	// loop goes on to the next case.
	double number(const std::string& expression) const
	{
		EXPECT_EQ(luaL_dostring(this->L, ("return " + expression).c_str()), 0) << expression;
		double result = lua_tonumber(this->L, -1);
		lua_settop(this->L, 0);
		return result;
	}
};

TEST_F(LuaUtilTest, RandomNumbersFollowTheGeneratorAndTheirBounds)
{
	// Each case is the draw the project's generator gives after the same seed.
	struct Case
	{
		const char* call;
		// Maps the generator's first raw draw r to the value the script call must return.
		double (*expected)(int r);
	};
	// Worked example: a draw r of 16384 gives util.irand(10) = 16384 * 10 / 32768 = 5.
	// util.irand(2.9) scales by 2, so the bound is cut to a whole number before scaling.
	// util.irand(-3, 7) scales the span of 10 and adds -3.
	const Case cases[] = {
		{ "util.rand()", [](int r) { return r / 32768.0; } },
		{ "util.rand(10)", [](int r) { return r * 10.0 / 32768.0; } },
		{ "util.rand(2, 4)", [](int r) { return r * 2.0 / 32768.0 + 2.0; } },
		{ "util.irand()", [](int r) { return (double)((long long)r * 2147483646 / 32768 + 1); } },
		{ "util.irand(10)", [](int r) { return (double)(r * 10 / 32768); } },
		{ "util.irand(2.9)", [](int r) { return (double)(r * 2 / 32768); } },
		{ "util.irand(-3, 7)", [](int r) { return (double)(-3 + 10LL * r / 32768); } },
		// Bounds at the clamp: the draw times the range needs more than 64 bits.
		{ "util.irand(1e300)", [](int r) { return (double)(int64_t)((__int128)r * 9000000000000000000LL / 32768); } },
		{ "util.irand(-1e300, 1e300)", [](int r) { return (double)(int64_t)(-9000000000000000000LL + (__int128)18000000000000000000ULL * r / 32768); } },
	};
	for (const Case& c : cases)
	{
		// Three seeds give three different draws, so an expectation that only matched one r would
		// fail.
		for (unsigned seed : { 1u, 7u, 12345u })
		{
			// The draw is taken once to learn r, then the seed is set again so the script's call
			// consumes that same first draw.
			quarn::qsrand(seed);
			int r = quarn::qrand();
			quarn::qsrand(seed);
			EXPECT_EQ(this->number(c.call), c.expected(r)) << c.call << " seed " << seed;
		}
	}
	// Empty and reversed ranges give their fixed answers without a draw.
	for (const char* c : { "util.rand(0)", "util.rand(-5)", "util.irand(0)", "util.irand(-5)" })
	{
		// global returns text, so the exact text "0" is checked, not just a value equal to zero.
		EXPECT_EQ(this->global(c), "0") << c;
	}
	// With equal or reversed bounds, the first argument comes back unchanged: util.rand(5, 1) is
	// 5.
	EXPECT_EQ(this->global("util.rand(3, 3)"), "3");
	EXPECT_EQ(this->global("util.rand(5, 1)"), "5");
	EXPECT_EQ(this->global("util.irand(1, 1)"), "1");
	EXPECT_EQ(this->global("util.irand(9, 2)"), "9");
	// The whole range of the generator stays inside the bounds.
	EXPECT_EQ(this->global("(function() for i = 1, 2000 do local a, b, c = util.irand(), util.irand(10), util.rand(1, 2)"
		" if a < 1 or b < 0 or b > 9 or b ~= math.floor(b) or c < 1 or c >= 2 then return 'out' end end return 'in' end)()"), "in");
}

TEST_F(LuaUtilTest, ClampAndFloatEquals)
{
	// util.clamp(5, 10, 0) gives 10, so with reversed bounds the lower argument wins. The default
	// tolerance of floatEquals lies between 0.00005 and 0.0002. A difference of exactly 0.5 with
	// tolerance 0.5 is not equal, so the comparison is strict.
	const std::pair<const char*, const char*> cases[] = {
		{ "util.clamp(5, 0, 10)", "5" },
		{ "util.clamp(-1, 0, 10)", "0" },
		{ "util.clamp(11, 0, 10)", "10" },
		{ "util.clamp(5, 10, 0)", "10" },
		{ "util.floatEquals(1, 1.00005)", "true" },
		{ "util.floatEquals(1, 1.0002)", "false" },
		{ "util.floatEquals(1, 1.0002, 0.001)", "true" },
		{ "util.floatEquals(1, 1.5, 0.5)", "false" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(this->global(std::string("tostring(") + c.first + ")"), c.second) << c.first;
	}
}

TEST_F(LuaUtilTest, ArgumentErrors)
{
	// Each pair is a script and the exact error text it must raise. Some texts come from the
	// bindings' own checks and some from the interpreter's standard bad-argument format.
	this->expectRawErrors({
		{ "util.rand(1, 2, 3)", "util.rand() can only be called with 0, 1 or 2 arguments." },
		{ "util.irand(1, 2, 3)", "util.irand() can only be called with 0, 1 or 2 arguments." },
		{ "util.rand('x')", "bad argument #1 to 'rand' (number expected, got string)" },
		{ "util.irand(1, {})", "bad argument #2 to 'irand' (number expected, got table)" },
		{ "util.floatEquals(1)", "bad argument #2 to 'floatEquals' (number expected, got no value)" },
		{ "util.include()", "bad argument #1 to 'include' (string expected, got no value)" },
		{ "util.clamp(1, 2)", "Error calling util.clamp(number, number, number) with 2 arguments, function expects 3 arguments." },
		{ "util.transformPoint(1, 2, 'a')", "Error calling util.transformPoint(number, number, object, object) with 3 arguments, function expects 4 arguments." },
	});
}

TEST_F(LuaUtilTest, StringAdditionsAlsoServeAsMethods)
{
	// 'aaa' with 'aa' replaced by 'b' gives 'ba': matching resumes after each replacement.
	// split_string keeps empty fields, so 'a,,b' has three parts. utf8_substr counts characters
	// from 0, so the two-byte é is one character and index 4 of 'abcd' is past the end. A negative
	// or nil start is taken as 0, which is why (-2, 2) gives 'ab'.
	const std::pair<const char*, const char*> cases[] = {
		{ "string.starts_with('hello', 'he')", "true" },
		{ "string.starts_with('hello', '')", "true" },
		{ "string.starts_with('he', 'hello')", "false" },
		{ "('hello'):ends_with('llo')", "true" },
		{ "('hello'):ends_with('he')", "false" },
		{ "string.contains('hello', 'ell')", "true" },
		{ "string.contains('hello', '')", "true" },
		{ "string.contains('hello', 'x')", "false" },
		{ "('aaa'):replace('aa', 'b')", "ba" },
		{ "string.replace('abc', '', 'x')", "abc" },
		{ "string.trim('xxaxx', 'x')", "a" },
		{ "string.trim('  a b  ')", "a b" },
		{ "string.ltrim('xxaxx', 'x')", "axx" },
		{ "string.rtrim('xxaxx', 'x')", "xxa" },
		{ "table.concat(string.split_string('a,,b', ','), '|') .. #string.split_string('a,,b', ',')", "a||b3" },
		{ "string.utf8_size('h\\195\\169llo')", "5" },
		{ "string.utf8_substr('abcd', 5)", "" },
		{ "string.utf8_substr('abcd', 4)", "" },
		{ "string.utf8_substr('a\\195\\169cde', 1, 3)", "\xC3\xA9" "cd" },
		{ "string.utf8_substr('abcde', 2)", "cde" },
		{ "string.utf8_substr('abcde', -2, 2)", "ab" },
		{ "string.utf8_substr('abcde', -1e300)", "abcde" },
		{ "string.utf8_substr('abcde', nil, 1)", "a" },
	};
	for (const auto& c : cases)
	{
		std::string expression = std::string("tostring(") + c.first + ")";
		// A call that raises fails here, and the assertion stops the test before an error text is
		// compared with an expected value.
		ASSERT_EQ(this->rawErrorOf("return " + expression), "") << c.first;
		EXPECT_EQ(this->global(expression), c.second) << c.first;
	}
}

TEST_F(LuaUtilTest, StringAdditionErrorsKeepTheirNames)
{
	// The expected texts name the functions as the bindings report them, such as string.split for
	// split_string and string.utf8size for utf8_size. They are matched character for character.
	this->expectRawErrors({
		{ "string.starts_with(nil, 'a')", "string function expects 2 string arguments, got nil and string" },
		{ "string.contains('a')", "Error calling string.contains(string, string) with 1 arguments, function expects 2 arguments)" },
		{ "string.split_string('a', {})", "Error calling string.split(string, string), passed argument 2 as a table, expected string" },
		{ "string.utf8_size()", "Error calling string.utf8size(string) with 0 arguments, function expects 1 arguments)" },
		{ "string.trim('a', 'xy')", "optional argument to string.trim must be a single character string" },
		{ "string.rtrim('a', '')", "optional argument to string.rtrim must be a single character string" },
		{ "string.replace('a', 'b')", "Error calling string.replace(string, string, string) with 2 arguments, function expects 3 arguments)" },
		{ "string.utf8_substr('a')", "Error calling string.utf8_substr(string, number, [number]) with 1 arguments, function expects 2 to 3 arguments)" },
	});
}
