// The player's items over the variable "items": additions and removals with their
// notifications, selection, the use, combine and count hooks, refused names, and the
// scripts' inventory table.

#include <string>
#include <vector>

#include "Inventory.h"
#include "LogCapture.h"
#include "VariableDictionary.h"
#include "ui_support.h"

namespace
{
	// What each change of "items" showed its listeners: the new text, the stored text and
	// the selection at that moment.
	std::vector<std::string>& changes()
	{
		// A function-local static, so the record outlives each listener call and each test; SetUp
		// empties it after attaching the listener, so only a test's own steps are recorded.
		static std::vector<std::string> seen;
		return seen;
	}

	// Matches the listener signature that "items" calls with the incoming text and the text still
	// stored; it always returns true.
	bool recordChange(Variable*, const qstr& newValue, const qstr& currentValue)
	{
		// Entries read "stored -> incoming [selection]". For example, the first add of "key" to an
		// empty list records " -> key []", with a leading space because the stored text is empty.
		changes().push_back(std::string(currentValue) + " -> " + std::string(newValue) + " [" + std::string(Inventory::getSelectedItem()) + "]");
		return true;
	}
}

class InventoryTest : public uitest::UITest
{
protected:
	void SetUp() override
	{
		UITest::SetUp();
		// Resetting the system dictionary keeps a variable or listener from an earlier test out of
		// this one; TearDown does the same on the way out.
		VariableDictionary::system() = VariableDictionary();
		VariableDictionary::create("items", "", true);
		VariableDictionary::system().get("items").listeners.push_back(&recordChange);
		changes().clear();
		// Every name gets an image under "items/", including the three odd names. Later refusals
		// of those names therefore come from the name itself and never from a missing image.
		for (const char* name : { "key", "rope", "lamp", "a,b", "Ann's", "x y" })
		{
			this->dataset->registerImage(new uitest::FillImage(qstr("items/") + name, tovan::Color(0, 0, 0)));
		}
		// An image of that name elsewhere in the chapter is not an item image.
		this->dataset->registerImage(new uitest::FillImage("ghost", tovan::Color(0, 0, 0)));
		// The ui hooks append to the Lua global journal, which journal() reads and empties. A test
		// can therefore compare exactly which notifications a step produced.
		this->run("journal = {} "
			"function ui.OnItemAdded(n) table.insert(journal, 'added:' .. n) end "
			"function ui.OnItemRemoved(n) table.insert(journal, 'removed:' .. n) end "
			"function ui.OnUseItemFail(n) table.insert(journal, 'fail:' .. n) end");
	}

	void TearDown() override
	{
		VariableDictionary::system() = VariableDictionary();
		UITest::TearDown();
	}

	// Reads the raw stored text, with commas and duplicates as they are.
	std::string items() { return VariableDictionary::system().get("items").getValue(); }
	// Writes the text straight into the variable, past Inventory. The OddNames test shows that no
	// added hook runs for it.
	void setItems(const qstr& text) { VariableDictionary::system().get("items").set(text, true); }

	// The journal since the last call, entries joined by " ".
	std::string journal()
	{
		// table.concat of an empty journal gives "", which is what a step with no notification
		// expects.
		std::string text = this->global("table.concat(journal, ' ')");
		// Emptying the journal here makes each call report only what happened since the previous
		// call.
		this->run("journal = {}");
		return text;
	}
};

TEST_F(InventoryTest, AddsAndRemovesOverTheItemsText)
{
	// Each row is an action, a name, the expected "items" text after it, and the expected journal.
	// The rows run in order, so each starts from the state the previous one left.
	const struct { const char* step; const char* name; const char* text; const char* journal; } steps[] =
	{
		{ "add", "key", "key", "added:key" },
		{ "add", "key", "key,key", "added:key" },
		{ "add", "rope", "key,key,rope", "added:rope" },
		{ "add", "key", "key,key,rope,key", "added:key" },
		// The last appearance goes.
		{ "remove", "key", "key,key,rope", "removed:key" },
		{ "remove", "rope", "key,key", "removed:rope" },
		// Not held, or no item at all: nothing changes and no one hears of it.
		{ "remove", "lamp", "key,key", "" },
		{ "remove", "ghost", "key,key", "" },
		{ "remove", "key", "key", "removed:key" },
		{ "remove", "key", "", "removed:key" },
		{ "add", "lamp", "lamp", "added:lamp" },
		{ "add", "rope", "lamp,rope", "added:rope" },
		// No removal notification for a clear.
		{ "clear", "", "", "" },
	};
	for (const auto& s : steps)
	{
		// A label for failure messages, such as "remove key".
		std::string step = std::string(s.step) + " " + s.name;
		if (std::string(s.step) == "add")
		{
			Inventory::addItem(s.name);
		}
		else if (std::string(s.step) == "remove")
		{
			Inventory::removeItem(s.name);
		}
		else
		{
			// Any step word other than add or remove clears the list, and the name is ignored.
			Inventory::clear();
		}
		EXPECT_EQ(this->items(), s.text) << step;
		// journal() drains the entries, so this compares only the current step's notifications.
		EXPECT_EQ(this->journal(), s.journal) << step;
	}
}

TEST_F(InventoryTest, ReadsTheListAndCounts)
{
	this->setItems("key,rope,key");
	// The text is split on commas with order and duplicates kept.
	EXPECT_EQ(Inventory::getItems(), (qarray<qstr>{ "key", "rope", "key" }));
	EXPECT_EQ(Inventory::getItemCount("key"), 2);
	EXPECT_EQ(Inventory::getItemCount("lamp"), 0);
	EXPECT_TRUE(Inventory::hasItem("rope"));
	EXPECT_FALSE(Inventory::hasItem("lamp"));
	EXPECT_TRUE(Inventory::isItemValid("lamp")) << "valid without being held";
	// A name without its item image: false from the tests, an error from the count.
	EXPECT_FALSE(Inventory::isItemValid("ghost"));
	EXPECT_FALSE(Inventory::hasItem("ghost"));
	// hasItem answers false for a name without an item image, while the count and add throw
	// instead.
	EXPECT_THROW(Inventory::getItemCount("ghost"), _ItemImageError);
	EXPECT_THROW(Inventory::addItem("ghost"), _ItemImageError);
	// The refused add left the stored text untouched.
	EXPECT_EQ(this->items(), "key,rope,key");
	this->setItems("");
	// Empty text gives an empty list, not a list holding one empty name.
	EXPECT_TRUE(Inventory::getItems().empty());
}

TEST_F(InventoryTest, ListenersSeeEachChangeBeforeItIsStoredAndAfterTheDeselection)
{
	Inventory::addItem("key");
	Inventory::addItem("key");
	// Selecting an item does not touch "items", so it adds no entry to changes().
	Inventory::selectItem("key");
	// Held twice: it stays selected.
	Inventory::removeItem("key");
	EXPECT_EQ(Inventory::getSelectedItem(), "key");
	// Held once: deselected before the list changes.
	Inventory::removeItem("key");
	EXPECT_EQ(Inventory::getSelectedItem(), "");
	Inventory::addItem("rope");
	Inventory::selectItem("rope");
	Inventory::clear();
	EXPECT_EQ(Inventory::getSelectedItem(), "");
	// The third entry shows the held-twice removal keeps "[key]". The fourth, "key ->  []", shows
	// the selection was already empty when the listener saw the last removal, and the clear entry
	// shows the same.
	EXPECT_EQ(changes(), (std::vector<std::string>{ " -> key []", "key -> key,key []", "key,key -> key [key]", "key ->  []", " -> rope []",
		"rope ->  []" }));
}

TEST_F(InventoryTest, LogsEachChange)
{
	// Log lines are captured only while this object lives.
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	this->setItems("key,rope,key");
	Inventory::removeItem("key");
	Inventory::removeItem("lamp");
	Inventory::addItem("lamp");
	// By the expected order, a removal is logged after its stored change, an add and a clear
	// before theirs, and removing the unheld "lamp" logs nothing.
	Inventory::clear();
	// The variable logs each change it stores.
	EXPECT_EQ(log.lines(), (std::vector<std::string>{ "$items: 'key,rope' (was 'key,rope,key')", "Inventory: removed item key",
		"Inventory: adding item lamp", "$items: 'key,rope,lamp' (was 'key,rope')", "Inventory: cleared all items", "$items: '' (was 'key,rope,lamp')" }));
}

TEST_F(InventoryTest, SelectsValidItemsHeldOrNot)
{
	// Selection needs a valid name, not a held item.
	Inventory::selectItem("lamp");
	EXPECT_EQ(Inventory::getSelectedItem(), "lamp");
	EXPECT_THROW(Inventory::selectItem("ghost"), _ItemImageError);
	EXPECT_EQ(Inventory::getSelectedItem(), "lamp") << "a refused name leaves the selection";
	// An empty name clears the selection.
	Inventory::selectItem("");
	EXPECT_EQ(Inventory::getSelectedItem(), "");
}

TEST_F(InventoryTest, RefusesNamesThatWouldSplitTheListOrBreakAHookName)
{
	// Each has its item image, so only the name itself is refused.
	for (const char* name : { "a,b", "Ann's", "x y" })
	{
		// Each name has a comma, an apostrophe or a space.
		EXPECT_THROW(Inventory::addItem(name), _ItemNameError) << name;
		EXPECT_THROW(Inventory::selectItem(name), _ItemNameError) << name;
	}
	EXPECT_EQ(this->items(), "");
	EXPECT_EQ(this->journal(), "");
	EXPECT_EQ(Inventory::getSelectedItem(), "");
	// scriptError returns the message from running the code. The script wrappers pass the same
	// refusal text through.
	EXPECT_NE(this->scriptError("inventory.addItem('a,b')").find("Item name 'a,b' refused"), std::string::npos);
	EXPECT_NE(this->scriptError("ui.selectItem(\"Ann's\")").find("Item name 'Ann's' refused"), std::string::npos);
}

TEST_F(InventoryTest, OddNamesFromSavedTextReachHandlersWhole)
{
	// A saved list may hold names the inventory would not add now; they travel as data.
	this->setItems("Ann's,key");
	// The selection goes through the ui object, which takes the saved odd name;
	// Inventory::selectItem refuses it in the test above.
	this->ui->selectItem("Ann's");
	Inventory::removeItem("Ann's");
	EXPECT_EQ(this->items(), "key");
	EXPECT_EQ(this->journal(), "removed:Ann's");
	// Removing the only copy of the selected item also cleared the selection.
	EXPECT_EQ(Inventory::getSelectedItem(), "");
	// No hook can be named after it: nothing runs, nothing fails.
	this->run("inv_use_item_Ann = function() table.insert(journal, 'wrong hook') end");
	Inventory::useItem("Ann's");
	Inventory::combineItems("Ann's", "key");
	// The journal holds only one failure entry and never 'wrong hook'.
	EXPECT_EQ(this->journal(), "fail:Ann's");
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	// Without a possible count hook, the count falls back to 1.
	EXPECT_EQ(Inventory::getCountFromHook("Ann's"), 1);
}

TEST_F(InventoryTest, CombineHooksServeThePairInEitherOrder)
{
	// Each case is hook source, clicked item, other item and expected journal. The third case
	// shows that when both orders are defined, the one starting with the clicked item wins.
	const struct { const char* hooks; const char* first; const char* second; const char* journal; } cases[] =
	{
		{ "function inv_combine_key_and_rope() table.insert(journal, 'key+rope') end", "key", "rope", "key+rope" },
		{ "function inv_combine_key_and_rope() table.insert(journal, 'key+rope') end", "rope", "key", "key+rope" },
		// Both orders defined: the clicked item's first.
		{ "function inv_combine_key_and_rope() table.insert(journal, 'key+rope') end "
			"function inv_combine_rope_and_key() table.insert(journal, 'rope+key') end", "rope", "key", "rope+key" },
		// None: the failed use of the first.
		{ "", "lamp", "key", "fail:lamp" },
		// Not a function: no hook.
		{ "inv_combine_key_and_rope = 5", "key", "rope", "fail:key" },
	};
	for (const auto& c : cases)
	{
		// Both hooks are cleared before each case so an earlier case's definitions do not leak
		// into the next.
		this->run("inv_combine_key_and_rope = nil inv_combine_rope_and_key = nil");
		this->run(c.hooks);
		Inventory::combineItems(c.first, c.second);
		EXPECT_EQ(this->journal(), c.journal) << c.hooks << " / " << c.first << " with " << c.second;
	}
	// No case, the failed combinations included, raised the error screen.
	EXPECT_FALSE(this->ui->isErrorScreenShown());
}

TEST_F(InventoryTest, UseHooksRunWhenDefinedAndFailuresGoToTheErrorScreen)
{
	this->run("function inv_use_item_key() table.insert(journal, 'used key') end");
	// The check follows the inv_use_item_<name> global defined above.
	EXPECT_TRUE(Inventory::hasUseHandler("key"));
	EXPECT_FALSE(Inventory::hasUseHandler("rope"));
	Inventory::useItem("key");
	// With no hook for rope, this call adds nothing to the journal.
	Inventory::useItem("rope");
	EXPECT_EQ(this->journal(), "used key");
	EXPECT_FALSE(this->ui->isErrorScreenShown());

	this->run("function inv_use_item_rope() error('frayed') end");
	Inventory::useItem("rope");
	// An error raised inside a use hook is shown on the error screen rather than passed to the
	// caller.
	EXPECT_TRUE(this->ui->isErrorScreenShown());
}

TEST_F(InventoryTest, CombineHookFailuresGoToTheErrorScreen)
{
	this->run("function inv_combine_key_and_lamp() error('no') end");
	// "lamp" with "key" matches the hook named in the other order, inv_combine_key_and_lamp.
	Inventory::combineItems("lamp", "key");
	EXPECT_TRUE(this->ui->isErrorScreenShown());
	// A failing hook does not fall through to the failed-use notification.
	EXPECT_EQ(this->journal(), "");
}

TEST_F(InventoryTest, CountHooksGiveOneNumberOrOne)
{
	// Strings convert ('7' gives 7), 5.9 truncates to 5 and 'many' gives 0. Two results, no result
	// or a non-function global each give 1.
	const struct { const char* hook; int count; } cases[] =
	{
		{ "", 1 },
		{ "function item_key_count() return 5 end", 5 },
		{ "function item_key_count() return '7' end", 7 },
		{ "function item_key_count() return 5.9 end", 5 },
		{ "function item_key_count() return 'many' end", 0 },
		{ "function item_key_count() return 3, 4 end", 1 },
		{ "function item_key_count() end", 1 },
		{ "item_key_count = 9", 1 },
	};
	for (const auto& c : cases)
	{
		this->run("item_key_count = nil");
		this->run(c.hook);
		int top = lua_gettop(this->L);
		EXPECT_EQ(Inventory::getCountFromHook("key"), c.count) << c.hook;
		// In every case, getCountFromHook must leave the Lua stack at the height it found it.
		EXPECT_EQ(lua_gettop(this->L), top) << c.hook;
	}
}

TEST_F(InventoryTest, AFailingCountHookIsLoggedAndCountsOne)
{
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "ui", false, false });
	this->run("function item_key_count() error('broken count') end");
	EXPECT_EQ(Inventory::getCountFromHook("key"), 1);
	ASSERT_EQ(log.lines().size(), 1u);
	// rfind from position 0 tests that the line starts with this prefix.
	EXPECT_EQ(log.lines()[0].rfind("Error executing item_key_count(): ", 0), 0u) << log.lines()[0];
	EXPECT_NE(log.lines()[0].find("broken count"), std::string::npos);
	EXPECT_FALSE(this->ui->isErrorScreenShown());
}

TEST_F(InventoryTest, ScriptTableFunctionByFunction)
{
	this->run("inventory.addItem('key') inventory.addItem('key') inventory.addItem('rope')");
	EXPECT_EQ(this->items(), "key,key,rope");
	EXPECT_EQ(this->global("inventory.getItemCount('key')"), "2");
	EXPECT_EQ(this->global("inventory.hasItem('rope')"), "true");
	EXPECT_EQ(this->global("inventory.hasItem('lamp')"), "false");
	// Through the script table, an item without an image is simply not held. getItemCount with the
	// same name is an error.
	EXPECT_EQ(this->global("inventory.hasItem('ghost')"), "false");
	EXPECT_EQ(this->global("inventory.isItemValid('lamp')"), "true");
	EXPECT_EQ(this->global("inventory.isItemValid('ghost')"), "false");
	this->run("inventory.removeItem('key') inventory.removeItem('lamp') inventory.removeItem('ghost')");
	EXPECT_EQ(this->items(), "key,rope");
	// Removing the unheld lamp and the imageless ghost left no journal entry.
	EXPECT_EQ(this->journal(), "added:key added:key added:rope removed:key");
	this->run("inventory.clear()");
	EXPECT_EQ(this->items(), "");
	// A clear from script sends no removal notifications either.
	EXPECT_EQ(this->journal(), "");
}

TEST_F(InventoryTest, ScriptTableErrors)
{
	const struct { const char* code; const char* error; } cases[] =
	{
		{ "inventory.getItemCount('ghost')", "Item image 'ghost' not found!" },
		{ "inventory.addItem('ghost')", "Item image 'ghost' not found!" },
		{ "inventory.addItem(5)", "Error calling inventory.addItem(string), passed argument 1 as a number, expected string" },
		{ "inventory.hasItem()", "Error calling inventory.hasItem(string) with 0 arguments, function expects 1 arguments)" },
		{ "inventory.removeItem('a', 'b')", "Error calling inventory.removeItem(string) with 2 arguments, function expects 1 arguments)" },
		{ "inventory.isItemValid({})", "Error calling inventory.isItemValid(string), passed argument 1 as a table, expected string" },
		// A name is data, never a format.
		{ "inventory.getItemCount('%s%n')", "Item image '%s%n' not found!" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(this->scriptError(c.code), c.error) << c.code;
	}
	// None of the failing calls added anything.
	EXPECT_EQ(this->items(), "");
}
