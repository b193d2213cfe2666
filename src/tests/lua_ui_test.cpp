// The functions the engine adds to the scripts' "ui" table: idiom, selected item, the
// message-box queue, the cursor and the pointer state, and their refusal before the
// user-interface object exists.

#include <string>
#include <vector>

#include <tovanui/tovanuiMain.h>

#include "Inventory.h"
#include "lua_support.h"
#include "ui/MessageBoxRecord.h"
#include "ui_support.h"

namespace
{
	// An interface whose idiom, pause and item check the test sets.
	class ScriptedUI : public UI
	{
	public:
		// A value of 1 reads as "pc" in the idiom test.
		int idiomValue = 1;
		// Holds whatever setGamePaused last wrote, so tests can read the pause state the manager
		// leaves behind.
		bool paused = false;
		// While this is off, selectItem skips the image check and takes any name.
		bool checksItems = false;

		int getUIIdiom() override { return this->idiomValue; }
		bool isGamePaused() override { return this->paused; }
		void setGamePaused(bool value) override { this->paused = value; }
		bool isTransitionOrLoadingActive() override { return false; }
		void selectItem(const qstr& name) override
		{
			// The check runs only for a non-empty name, so '' still deselects. The throw comes
			// before UI::selectItem, which keeps the earlier selection in place.
			if (this->checksItems && !name.empty() && !this->dataset->hasImage("items/" + name))
			{
				throw _ItemImageError(name, __FILE__, __LINE__);
			}
			UI::selectItem(name);
		}
	};

	// Twelve ui functions that LuaUIWithoutInterfaceTest calls one by one while no interface
	// exists.
	const char* const uiFunctions[] = { "getUIIdiom", "selectItem", "getSelectedItem", "messageBox", "isMessageBoxActive",
		"getActiveMessageBoxType", "getNumQueuedMessageBoxTypes", "cancelActiveMessageBox", "clearQueuedMessageBoxes", "getCursorPos",
		"setCursorPos", "isPointerPressed" };
}

class LuaUITest : public uitest::UITest
{
protected:
	// The cast holds because this->ui is built by createUI below.
	ScriptedUI* scripted() { return static_cast<ScriptedUI*>(this->ui); }

	UI* createUI() override { return new ScriptedUI(); }

	// How many registry slots hold the global's value.
	int referencesTo(const char* global)
	{
		int count = 0;
		// The global's value stays below the walk. While lua_next runs, the stack holds the value,
		// the key and the slot's value, so -3 is the global and -1 is the slot's value.
		lua_getglobal(this->L, global);
		lua_pushnil(this->L);
		// lua_next pops the key and pushes the next key and value. When it returns 0 it has popped
		// the last key, so only the global is left for the final pop.
		while (lua_next(this->L, LUA_REGISTRYINDEX) != 0)
		{
			// lua_rawequal compares without metamethods, so only the very same function counts.
			count += (lua_rawequal(this->L, -1, -3) ? 1 : 0);
			lua_pop(this->L, 1);
		}
		lua_pop(this->L, 1);
		return count;
	}
};

TEST_F(LuaUITest, IdiomWords)
{
	// Values 1 to 4 have words; any other value, including 0, 5 and -1, reads "unknown".
	const struct { int idiom; const char* word; } cases[] = { { 1, "pc" }, { 2, "mobile" }, { 3, "tablet" }, { 4, "gamepad" }, { 0, "unknown" },
		{ 5, "unknown" }, { -1, "unknown" } };
	for (const auto& c : cases)
	{
		this->scripted()->idiomValue = c.idiom;
		EXPECT_EQ(this->global("ui.getUIIdiom()"), c.word) << c.idiom;
	}
}

TEST_F(LuaUITest, SelectsAndDeselectsItems)
{
	// The "items/key" image lets the checked selection of 'key' pass later, while 'lamp' has no
	// image.
	this->dataset->registerImage(new uitest::FillImage("items/key", tovan::Color(0, 0, 0)));
	this->run("ui.selectItem('key')");
	EXPECT_EQ(this->ui->getSelectedItem(), "key");
	EXPECT_EQ(this->global("ui.getSelectedItem()"), "key");
	this->run("ui.selectItem('')");
	EXPECT_EQ(this->global("ui.getSelectedItem()"), "");

	this->scripted()->checksItems = true;
	const struct { const char* code; const char* error; } cases[] =
	{
		{ "ui.selectItem('lamp')", "Item image 'lamp' not found!" },
		{ "ui.selectItem()", "Error calling selectItem(string) with 0 arguments, function expects 1 arguments)" },
		{ "ui.selectItem({})", "Error calling selectItem(string), passed argument 1 as a table, expected string" },
		{ "ui.selectItem('key', 1)", "Error calling selectItem(string) with 2 arguments, function expects 1 arguments)" },
	};
	// 'key' is selected with checking on. Every failing call below must leave it selected: 'lamp'
	// fails the image check, and the others fail the count or type checks.
	this->run("ui.selectItem('key')");
	for (const auto& c : cases)
	{
		EXPECT_EQ(this->scriptError(c.code), c.error) << c.code;
		EXPECT_EQ(this->ui->getSelectedItem(), "key") << c.code;
	}
}

TEST_F(LuaUITest, MessageBoxQueuesTypeAndParametersWithScriptValuesByReference)
{
	this->run("function onOk() end");
	// The call answers "true" when the box is queued. type goes to the record instead of the
	// parameters. priority is kept both as a number and as the text "2". The integer key 3 becomes
	// the text "3". The function is stored as the text of a registry reference.
	EXPECT_EQ(this->global("ui.messageBox({ type = 'quest', text = 'Go?', ok_button = onOk, priority = 2, [3] = 'three' })"), "true");
	ASSERT_EQ(this->ui->queue.size(), 1u);
	MessageBoxRecord* record = this->ui->queue[0];
	EXPECT_EQ(record->type, "quest");
	EXPECT_EQ(record->priority, 2);
	EXPECT_EQ(record->params["text"], "Go?");
	EXPECT_EQ(record->params["priority"], "2");
	EXPECT_EQ(record->params["3"], "three");
	EXPECT_FALSE(record->params.hasKey("type"));
	int ref = 0;
	ASSERT_TRUE(MessageBoxRecord::parseReference(record->params["ok_button"], ref)) << record->params["ok_button"];
	// The registry slot that the reference names must hold the very function the global onOk
	// holds.
	lua_rawgeti(this->L, LUA_REGISTRYINDEX, ref);
	lua_getglobal(this->L, "onOk");
	EXPECT_TRUE(lua_rawequal(this->L, -1, -2));
	lua_pop(this->L, 2);

	// No type: the empty one.
	this->run("ui.messageBox({ text = 'plain' })");
	ASSERT_EQ(this->ui->queue.size(), 2u);
	EXPECT_EQ(this->ui->queue[1]->type, "");

	// A box shown: the answer is false.
	this->ui->UIMessageBoxManager::update();
	ASSERT_NE(this->ui->active, nullptr);
	EXPECT_EQ(this->global("ui.messageBox({ type = 'later' })"), "false");
}

TEST_F(LuaUITest, MessageBoxRefusesAnythingButATable)
{
	const struct { const char* code; const char* error; } cases[] =
	{
		{ "ui.messageBox(nil)", "ui.messageBox: expected a table of message box parameters, got nil" },
		{ "ui.messageBox('text')", "Error calling ui.messageBox(table), passed argument 1 as a string, expected table" },
		{ "ui.messageBox()", "Error calling ui.messageBox(table) with 0 arguments, function expects 1 arguments)" },
		{ "ui.messageBox({}, {})", "Error calling ui.messageBox(table) with 2 arguments, function expects 1 arguments)" },
		// A key that has no text: the references taken before it are let go.
		{ "ui.messageBox({ a_button = onOk, [{}] = 1, b_button = onOk })", "C++ interface: Unable to convert table to string at stack index -1" },
	};
	this->run("function onOk() end");
	// The stack depth is recorded so the check after the loop can show that every refusal left the
	// stack balanced.
	int before = lua_gettop(this->L);
	for (const auto& c : cases)
	{
		EXPECT_EQ(this->scriptError(c.code), c.error) << c.code;
	}
	EXPECT_EQ(lua_gettop(this->L), before);
	EXPECT_TRUE(this->ui->queue.empty());
	// The a_button reference taken before the table key failed has been released, so no registry
	// slot still holds onOk.
	EXPECT_EQ(this->referencesTo("onOk"), 0);
	// A repeated key or type keeps one reference, the record's.
	this->run("ui.messageBox({ type = onOk, a_button = onOk, [1] = onOk, ['1'] = onOk })");
	EXPECT_EQ(this->referencesTo("onOk"), 2);
	this->ui->clearQueuedMessageBoxes();
	// Clearing the queue releases every reference the record held.
	EXPECT_EQ(this->referencesTo("onOk"), 0);
}

TEST_F(LuaUITest, MessageBoxQueueQueries)
{
	EXPECT_EQ(this->global("ui.isMessageBoxActive()"), "false");
	EXPECT_EQ(this->global("ui.getActiveMessageBoxType()"), "nil");
	// The earlier "nil" could be a string; type() shows it is a real nil.
	EXPECT_EQ(this->global("type(ui.getActiveMessageBoxType())"), "nil");
	this->run("ui.messageBox({ type = 'quest', text = 'a' }) ui.messageBox({ type = 'hint', text = 'b' }) "
		"ui.messageBox({ type = 'quest', text = 'c' })");
	this->ui->UIMessageBoxManager::update();
	EXPECT_EQ(this->global("ui.isMessageBoxActive()"), "true");
	EXPECT_EQ(this->global("ui.getActiveMessageBoxType()"), "quest");
	// With '' every type counts. The active box is among them, because cancelling it drops the
	// total from 3 to 2.
	EXPECT_EQ(this->global("ui.getNumQueuedMessageBoxTypes('')"), "3");
	EXPECT_EQ(this->global("ui.getNumQueuedMessageBoxTypes('quest')"), "2");
	EXPECT_EQ(this->global("ui.getNumQueuedMessageBoxTypes('none')"), "0");
	EXPECT_EQ(this->scriptError("ui.getNumQueuedMessageBoxTypes()"),
		"Error calling ui.getNumQueuedMessageBoxTypes(string) with 0 arguments, function expects 1 arguments)");
	EXPECT_EQ(this->scriptError("ui.getNumQueuedMessageBoxTypes(true)"),
		"Error calling ui.getNumQueuedMessageBoxTypes(string), passed argument 1 as a boolean, expected string");
	this->run("ui.cancelActiveMessageBox()");
	EXPECT_EQ(this->global("ui.isMessageBoxActive()"), "false");
	EXPECT_EQ(this->global("ui.getNumQueuedMessageBoxTypes('')"), "2");
	this->ui->UIMessageBoxManager::update();
	this->run("ui.clearQueuedMessageBoxes()");
	EXPECT_EQ(this->global("ui.isMessageBoxActive()"), "false");
	EXPECT_EQ(this->global("ui.getNumQueuedMessageBoxTypes('')"), "0");
	// The manager lifted the pause it had set through setGamePaused once the last box was gone.
	EXPECT_FALSE(this->scripted()->paused) << "the run of boxes ended";
}

TEST_F(LuaUITest, CursorFormulasAreInverseOnlyForAPlainRoot)
{
	this->run("ui.setCursorPos(120, 45)");
	EXPECT_EQ(tovanui::getCursorPosition(), vekta::Vector2(120.0f, 45.0f));
	EXPECT_EQ(this->global("ui.getCursorPos()"), "120");
	EXPECT_EQ(this->global("select(2, ui.getCursorPos())"), "45");
	this->run("ui.setCursorPos('x')");
	// 'x' is not a number and reads as 0; the missing y reads as 0 as well.
	EXPECT_EQ(tovanui::getCursorPosition(), vekta::Vector2(0.0f, 0.0f)) << "what is not a number is 0";

	// A root moved and scaled: bounds (100, 50, 400, 300) for a size of 800 x 600.
	this->root->setPosition(100.0f, 50.0f);
	this->root->setScale(vekta::Vector2(0.5f, 0.5f));
	// Setting adds the root position, then scales: (200 + 100) * 0.5 = 150 and (100 + 50) * 0.5 =
	// 75. Reading reverses this in the other order, so the round trip gives 100 and 50, not 200
	// and 100.
	this->run("ui.setCursorPos(200, 100)");
	EXPECT_EQ(tovanui::getCursorPosition(), vekta::Vector2((200.0f + 100.0f) * 0.5f, (100.0f + 50.0f) * 0.5f));
	// Back: (150 - 100) * 2, (75 - 50) * 2.
	EXPECT_EQ(this->global("ui.getCursorPos()"), "100");
	EXPECT_EQ(this->global("select(2, ui.getCursorPos())"), "50");
}

TEST_F(LuaUITest, PointerState)
{
	EXPECT_EQ(this->global("ui.isPointerPressed()"), "false");
	// isPointerPressed reads this field of the interface directly.
	this->ui->primaryPointerDown = true;
	EXPECT_EQ(this->global("ui.isPointerPressed()"), "true");
}

// The interpreter alone, as the data/lib scripts see it at start-up.
class LuaUIWithoutInterfaceTest : public LuaTest
{
};

TEST_F(LuaUIWithoutInterfaceTest, EveryFunctionNeedsTheInterface)
{
	this->start();
	ASSERT_EQ(UI::instance, nullptr);
	for (const char* function : uiFunctions)
	{
		// selectItem and getNumQueuedMessageBoxTypes get a string, messageBox gets a table and the
		// rest get nothing. This lets every call pass the count and type checks, so only the
		// missing interface fails it.
		std::string call = std::string("ui.") + function + (std::string(function) == "selectItem" || std::string(function) == "getNumQueuedMessageBoxTypes"
			? "('a')" : (std::string(function) == "messageBox" ? "({})" : "()"));
		EXPECT_EQ(this->rawErrorOf(call), "[string \"" + call + "\"]:1: Lua function needs to access the UI instance, but UI hasn't been initialised yet.")
			<< call;
	}
	// The count check comes first.
	EXPECT_EQ(this->rawErrorOf("ui.selectItem()"),
		"[string \"ui.selectItem()\"]:1: Error calling selectItem(string) with 0 arguments, function expects 1 arguments)");
	// The type check also runs before the interface check.
	EXPECT_EQ(this->rawErrorOf("ui.messageBox('x')"),
		"[string \"ui.messageBox('x')\"]:1: Error calling ui.messageBox(table), passed argument 1 as a string, expected table");
}
