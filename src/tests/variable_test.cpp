/*
 * Tests for state variables and their dictionary. They check that a Variable's set asks its
 * listeners in order and keeps the old value on a veto, and that removeListener drops a single
 * entry. They also cover how the system VariableDictionary creates, finds, locks, copies and
 * resets variables. The listener functions below record each call in the shared calls vector,
 * which a test clears before acting. The VariablesTest fixture puts an empty system dictionary in
 * place before and after each test, so names made in one test never meet those of another.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "UnknownVariableException.h"
#include "variables_support.h"

namespace
{
	// What the listeners saw, as "<listener>:<new>/<current>".
	std::vector<std::string> calls;

	// Records the call, then checks that the variable still holds the current value while it is
	// asked; it always agrees.
	bool accept(Variable* variable, const qstr& newValue, const qstr& currentValue)
	{
		calls.push_back("accept:" + newValue + "/" + currentValue);
		EXPECT_EQ(variable->getValue(), currentValue) << "the value changes only after every listener agreed";
		return true;
	}

	// Refuses every change after recording it.
	bool veto(Variable*, const qstr& newValue, const qstr& currentValue)
	{
		calls.push_back("veto:" + newValue + "/" + currentValue);
		return false;
	}

	// Refuses only the new value "secret"; it ignores the current value, so its record has no
	// "/current" part.
	bool vetoSecret(Variable*, const qstr& newValue, const qstr&)
	{
		calls.push_back("vetoSecret:" + newValue);
		return newValue != "secret";
	}
}

using VariableTest = VariablesTest;

// Each case starts from a fresh variable "v" holding "a". Both the log line and the listener
// records are compared, so the order of logging, asking and storing is pinned down.
TEST_F(VariableTest, SetLogsAsksListenersInOrderAndStoresUnlessVetoed)
{
	struct Case
	{
		const char* what;
		qarray<Variable::Listener> listeners;
		std::string newValue;
		bool silent;
		const char* expectedValue;
		std::vector<std::string> expectedCalls;
		std::vector<std::string> expectedLog;
	};
	// In the veto case the log line is expected even though the value stays "a", so set logs
	// before any listener is asked. The "a\0z" case is expected to leave "a", call no listener and
	// log nothing, the same as setting the value it already has.
	const Case cases[] = {
		{ "plain change", {}, "b", false, "b", {}, { "$v: 'b' (was 'a')" } },
		{ "silent change", {}, "b", true, "b", {}, {} },
		{ "same value: nothing at all", { &veto }, "a", false, "a", {}, {} },
		{ "text after a zero byte does not count", { &veto }, std::string("a\0z", 3), false, "a", {}, {} },
		{ "listeners in order", { &accept, &vetoSecret, &accept }, "b", true, "b",
			{ "accept:b/a", "vetoSecret:b", "accept:b/a" }, {} },
		{ "first veto ends the change, log already written", { &accept, &veto, &accept }, "b", false, "a",
			{ "accept:b/a", "veto:b/a" }, { "$v: 'b' (was 'a')" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// calls is shared by all cases, so it is emptied to hold only this case's records.
		calls.clear();
		Variable variable("v", "a");
		variable.listeners = c.listeners;
		// A new capture in each case: the silent cases expect no lines even after earlier cases
		// logged.
		kelmtest::LogCapture log;
		variable.set(c.newValue, c.silent);
		EXPECT_EQ(variable.getValue(), c.expectedValue);
		EXPECT_EQ(calls, c.expectedCalls);
		EXPECT_EQ(kelmtest::LogCapture::lines(), c.expectedLog);
	}
}

// Of two &accept entries only the first goes; removing a listener that is not in the list leaves
// both remaining entries.
TEST_F(VariableTest, RemoveListenerTakesTheFirstOccurrenceOnly)
{
	Variable variable("v");
	variable.listeners = { &accept, &veto, &accept };
	variable.removeListener(&accept);
	EXPECT_EQ(variable.listeners, (qarray<Variable::Listener>{ &veto, &accept }));
	variable.removeListener(&vetoSecret);
	EXPECT_EQ(variable.listeners.size(), 2u);
	EXPECT_EQ(Variable().name, "unnamed");
}

// Only the create without a third argument of true is logged. A second create of the same name and
// a get of an unknown name both throw.
TEST_F(VariableTest, CreateGetAndLocking)
{
	kelmtest::LogCapture log;
	VariableDictionary::create("items", "", true);
	VariableDictionary::create("door", "closed");
	EXPECT_EQ(kelmtest::LogCapture::lines(), std::vector<std::string>{ "Created user variable 'door'" });

	VariableDictionary& system = VariableDictionary::system();
	EXPECT_EQ(system.get("door").getValue(), "closed");
	EXPECT_TRUE(system.get("door").isDefault());
	try
	{
		VariableDictionary::create("door", "open");
		FAIL() << "a second create of a name must throw";
	}
	catch (const quarn::exception& e)
	{
		// endsWith is used because the message begins with a bracketed prefix that ends in "]".
		EXPECT_TRUE(e.getMessage().endsWith("] VariableDictionary: Unable to create var 'door', var already exists.")) << e.getMessage();
	}
	try
	{
		system.get("window");
		FAIL() << "an unknown name must throw";
	}
	catch (const _UnknownVariableException& e)
	{
		EXPECT_TRUE(e.getMessage().endsWith("] State variable 'window' does not exist")) << e.getMessage();
	}

	system.get("door").set("open", true);
	// freezeDefaults takes the current value as the default, so "open" set above becomes door's
	// defaultValue.
	VariableDictionary::freezeDefaults();
	system.locked = true;
	EXPECT_EQ(system.get("door").defaultValue, "open");
	try
	{
		VariableDictionary::create("late", "x");
		FAIL() << "create must throw once the dictionary is locked";
	}
	catch (const quarn::exception& e)
	{
		EXPECT_TRUE(e.getMessage().endsWith("] Unable to create new variable, dictionary locked. You can only create variables on system init."))
			<< e.getMessage();
	}
	// The refused create must not leave the name behind either.
	EXPECT_FALSE(system.variables.hasKey("late"));
}

// copyFromGlobal takes the system's value and default for "a" into the copy. The copy keeps its
// own listener on "a" and does not gain the system's veto, and "own", which the system lacks,
// survives.
TEST_F(VariableTest, CopyFromGlobalKeepsOwnVariablesAndNoListeners)
{
	VariableDictionary::create("a", "1", true);
	VariableDictionary::system().get("a").set("2", true);
	VariableDictionary::system().get("a").listeners.push_back(&veto);

	VariableDictionary copy;
	copy["own"].set("mine", true);
	copy["a"].listeners.push_back(&accept);
	copy.copyFromGlobal();
	EXPECT_EQ(copy.get("a").getValue(), "2");
	EXPECT_EQ(copy.get("a").defaultValue, "1");
	EXPECT_EQ(copy.get("a").listeners, qarray<Variable::Listener>{ &accept }) << "listeners are neither copied nor dropped";
	EXPECT_EQ(copy.get("own").getValue(), "mine");
}

// reset(false) returns "a" to "1" without asking anyone. "b" asks its veto listener with new value
// "1" and current value "secret", and stays "secret". Only the header line is logged.
TEST_F(VariableTest, ResetReturnsToDefaultsAndListenersMayVeto)
{
	VariableDictionary dictionary;
	dictionary["a"] = Variable("a", "1");
	dictionary["b"] = Variable("b", "1");
	dictionary["a"].set("2", true);
	dictionary["b"].set("secret", true);
	dictionary["b"].listeners.push_back(&veto);
	calls.clear();
	kelmtest::LogCapture log;
	dictionary.reset(false);
	EXPECT_EQ(dictionary.get("a").getValue(), "1");
	EXPECT_EQ(dictionary.get("b").getValue(), "secret");
	EXPECT_EQ(calls, std::vector<std::string>{ "veto:1/secret" });
	EXPECT_EQ(kelmtest::LogCapture::lines(), std::vector<std::string>{ "resetting vars" }) << "the variables themselves are reset silently";
	dictionary.reset(true);
	// reset(true) adds no log line, so the count stays at one.
	EXPECT_EQ(kelmtest::LogCapture::lines().size(), 1u);
}
