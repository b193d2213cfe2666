// The vars table: reads as numbers or strings, writes through the variable with its log
// line and listeners, creation before and after the lock, the functions of the table and
// the revert to the profile's last synchronisation.
#include "LogCapture.h"
#include "Profile.h"
#include "VariableDictionary.h"
#include "lua_support.h"

class LuaVarsTest : public LuaTest
{
protected:
	// The shared system dictionary is emptied and x is created before start(). Every test
	// therefore sees exactly x, and the interpreter starts with it in place.
	void SetUp() override
	{
		LuaTest::SetUp();
		VariableDictionary::system() = VariableDictionary();
		VariableDictionary::create("x", "", true);
		this->start();
	}

	// Deletes any profile a test installed and empties the dictionary after the interpreter shuts
	// down, so nothing carries over into the next test.
	void TearDown() override
	{
		delete Session::profile;
		Session::profile = nullptr;
		LuaTest::TearDown();
		VariableDictionary::system() = VariableDictionary();
	}

	// Reads and writes the stored text field directly, outside the script path.
	static std::string value(const char* name) { return VariableDictionary::system().get(name).value; }
	static void setValue(const char* name, const char* text) { VariableDictionary::system().get(name).value = text; }
};

TEST_F(LuaVarsTest, NumericTextsReadAsNumbersAndOthersAsStrings)
{
	struct Case
	{
		const char* stored;
		const char* read;
	};
	// Text made only of digits, an optional leading minus and at most one dot reads as a number. A
	// lone '-' or '.' reads as 0 and '007' as 7. Exponents, leading spaces, a second dot and the
	// empty text stay strings.
	const Case cases[] = {
		{ "12", "number 12" },
		{ "0.5", "number 0.5" },
		{ "-3", "number -3" },
		{ "007", "number 7" },
		{ "-", "number 0" },
		{ ".", "number 0" },
		{ "", "string " },
		{ "1e3", "string 1e3" },
		{ " 5", "string  5" },
		{ "1.2.3", "string 1.2.3" },
		{ "abc", "string abc" },
	};
	for (const Case& c : cases)
	{
		setValue("x", c.stored);
		EXPECT_EQ(this->global("type(vars.x) .. ' ' .. tostring(vars.x)"), c.read) << c.stored;
	}
	// vars[3] names the variable "3".
	VariableDictionary::create("3", "three", true);
	// The numeric key is turned into the name "3", not used as an array index.
	EXPECT_EQ(this->global("vars[3]"), "three");
}

TEST_F(LuaVarsTest, NumbersAreStoredAsLuaWritesThem)
{
	struct Case
	{
		const char* number;
		const char* text;
	};
	// Stored text follows Lua's %.14g formatting. 99999999999999 has 14 digits and stays whole,
	// while 1e14 has 15 and becomes 1e+14. 2^53 = 9007199254740992 is cut to 14 significant
	// digits, and the trailing zero is dropped.
	const Case cases[] = {
		{ "5", "5" },
		{ "-3", "-3" },
		{ "0", "0" },
		{ "-0.0", "-0" },
		{ "0.1", "0.1" },
		{ "2.5e3", "2500" },
		{ "99999999999999", "99999999999999" },
		{ "1e14", "1e+14" },
		{ "-123456789012345", "-1.2345678901234e+14" },
		{ "2^53", "9.007199254741e+15" },
		{ "1/0", "inf" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->errorOf(std::string("vars.x = ") + c.number), "") << c.number;
		EXPECT_EQ(value("x"), c.text) << c.number;
		// Writing 7 first makes the second set call change the value rather than repeat it, even
		// for 0.
		EXPECT_EQ(this->errorOf(std::string("vars.set('x', 7) vars.set('x', ") + c.number + ")"), "") << c.number;
		EXPECT_EQ(value("x"), c.text) << c.number;
	}
}

TEST_F(LuaVarsTest, WritesStoreLuaTextAndGoThroughTheVariable)
{
	kelmtest::LogCapture log;
	EXPECT_EQ(this->errorOf("vars.x = 5"), "");
	EXPECT_EQ(value("x"), "5");
	EXPECT_EQ(this->errorOf("vars.x = 0.1"), "");
	EXPECT_EQ(value("x"), "0.1");
	// The log line gives the name, the new value and the old one.
	EXPECT_TRUE(log.contains("$x: '0.1' (was '5')"));

	int lines = (int)log.lines().size();
	// The string '0.1' equals the stored text, so nothing changes and no line is logged.
	EXPECT_EQ(this->errorOf("vars.x = '0.1'"), "");
	EXPECT_EQ((int)log.lines().size(), lines) << "the same value changes and logs nothing";

	// Booleans and nil fail the interpreter's string check on the assigned value, which is
	// argument 3 of the assignment metamethod. Unknown names are refused by the dictionary on both
	// read and write.
	this->expectRawErrors({
		{ "vars.x = true", "bad argument #3 to '?' (string expected, got boolean)" },
		{ "vars.x = nil", "bad argument #3 to '?' (string expected, got nil)" },
		{ "vars.missing = 1", "Attempting to set state variable $missing: 1, variable not found." },
		{ "local a = vars.missing", "Attempting to evaluate state variable $missing, variable not found." },
		{ "vars.set('missing', 'v')", "Attempting to set state variable $missing: v, variable not found." },
	});
	EXPECT_EQ(value("x"), "0.1") << "failed writes change nothing";
	EXPECT_FALSE(VariableDictionary::system().variables.hasKey("missing"));
}

namespace
{
	// A listener that returns false vetoes the change. This one refuses only the text "7", so the
	// script's write of 7 leaves x empty and raises no error.
	bool refuseSeven(Variable*, const qstr& newValue, const qstr&)
	{
		return newValue != "7";
	}
}

TEST_F(LuaVarsTest, ListenersMayVetoAScriptWrite)
{
	VariableDictionary::system().get("x").listeners.push_back(&refuseSeven);
	EXPECT_EQ(this->errorOf("vars.x = 7"), "");
	EXPECT_EQ(value("x"), "");
	EXPECT_EQ(this->errorOf("vars.x = 8"), "");
	EXPECT_EQ(value("x"), "8");
}

TEST_F(LuaVarsTest, SetLogsUnlessExactlyThreeArgumentsSaySilent)
{
	struct Case
	{
		const char* code;
		bool logged;
	};
	// Only a third argument of exactly true silences the log. nil and false log just as the
	// two-argument form does.
	const Case cases[] = {
		{ "vars.set('x', '%d', true)", false },
		{ "vars.set('x', '%d', nil)", true },
		{ "vars.set('x', '%d', false)", true },
		{ "vars.set('x', '%d')", true },
	};
	int n = 0;
	for (const Case& c : cases)
	{
		// qsprintf puts the case number in place of %d, so each case writes a fresh value that the
		// log line can be matched against.
		std::string code = qsprintf(c.code, ++n);
		kelmtest::LogCapture log;
		EXPECT_EQ(this->errorOf(code), "") << code;
		EXPECT_EQ(value("x"), std::to_string(n)) << code;
		EXPECT_EQ(log.contains("$x: '" + std::to_string(n) + "'"), c.logged) << code;
	}
	this->expectRawErrors({
		{ "vars.set(1, 2, true, 4)", "Error calling set(string, ?, boolean) with 4 arguments, function expects 0 to 3 arguments." },
		{ "vars.set({}, 2)", "Error calling set(string, ?, boolean), passed argument 1 as a table, expected string" },
		{ "vars.set('x')", "bad argument #2 to 'set' (string expected, got no value)" },
	});
}

TEST_F(LuaVarsTest, CreateWorksUntilTheDictionaryLocks)
{
	kelmtest::LogCapture log;
	EXPECT_EQ(this->errorOf("vars.create('gold', 10)"), "");
	// create stores the given value as the default, and the variable reads as a number straight
	// away: 10 + 1 is 11.
	EXPECT_EQ(VariableDictionary::system().get("gold").defaultValue, "10");
	EXPECT_EQ(this->global("vars.gold + 1"), "11");
	EXPECT_FALSE(log.contains("Created user variable")) << "created silently";

	setValue("gold", "12");
	this->expectRawErrors({
		{ "vars.create('gold', '1')", "Unable to create new var 'gold', var already exists." },
		{ "vars.create('y', {})", "bad argument #2 to 'create' (string expected, got table)" },
		{ "vars.create('y')", "Error calling create(string, ?) with 1 arguments, function expects 2 arguments." },
	});
	// The existing variable keeps the 12 written after its creation.
	EXPECT_EQ(value("gold"), "12") << "a refused creation leaves the variable";

	// Once the dictionary is locked, create raises and adds nothing.
	VariableDictionary::system().locked = true;
	std::string error = this->rawErrorOf("vars.create('late', '1')");
	EXPECT_NE(error.find("Unable to create new variable, dictionary locked. You can only create variables on system init."), std::string::npos) << error;
	EXPECT_FALSE(VariableDictionary::system().variables.hasKey("late"));
}

TEST_F(LuaVarsTest, TableExistsAndTheGlueThatShadowsVariables)
{
	// A variable named set collides with the table's function. Plain indexing finds the function
	// first, while ___index and table() reach the variable.
	VariableDictionary::create("set", "shadowed", true);
	setValue("x", "42");
	EXPECT_EQ(this->global("type(vars.table().x) .. vars.table().x"), "string42");
	EXPECT_EQ(this->global("vars.exists('x')"), "true");
	EXPECT_EQ(this->global("vars.exists('nope')"), "false");
	EXPECT_EQ(this->global("type(vars.set)"), "function") << "the table's own fields come first";
	EXPECT_EQ(this->global("vars.___index(vars, 'set')"), "shadowed");
	EXPECT_EQ(this->global("vars.table().set"), "shadowed");
	// The metatable's __serialize is the very function vars.table.
	EXPECT_EQ(this->global("getmetatable(vars).__serialize == vars.table"), "true");

	// table() reads the dictionary at call time, so after the reset it returns an empty table.
	VariableDictionary::system() = VariableDictionary();
	EXPECT_EQ(this->global("next(vars.table())"), "nil");
}

TEST_F(LuaVarsTest, RevertGoesBackToTheLastSynchronisation)
{
	// Without a profile the revert raises, and the message carries the chunk name and line.
	EXPECT_EQ(this->rawErrorOf("vars.revertToProfile()"),
		"[string \"vars.revertToProfile()\"]:1: Unable to execute profile.revertToProfile(), profile is NULL");
	setValue("x", "synced");
	Session::profile = new DummyProfile();
	// syncVariables records the current values, including "synced", as the point that
	// revertToProfile returns to.
	Session::profile->syncVariables();
	EXPECT_EQ(this->errorOf("vars.x = 'changed'"), "");
	EXPECT_EQ(this->errorOf("vars.revertToProfile()"), "");
	EXPECT_EQ(value("x"), "synced");
}
