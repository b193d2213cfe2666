// The Scene tab: the variables and items the running scene uses against all of them, the
// selection kept by name across refreshes, the statistics and the selection panel, and the
// four buttons that change a variable or an item and reset the scene.
#include "debug_tab_support.h"

#include <tovanui/Image.h>

#include "Inventory.h"
#include "LogCapture.h"
#include "debug/DebugTab_Scene.h"

// The scene tab fixture adds four numeric variables and four item images to the hall scene; its
// final assertion checks that the tab's static instance is the tab just made.
class SceneTabTest : public DebugTabTest
{
protected:
	void SetUp() override
	{
		DebugTabTest::SetUp();
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
		VariableDictionary::create("items", "", true);
		for (const char* name : { "alpha", "beta", "gamma", "zeta" })
		{
			VariableDictionary::create(name, "0", true);
		}
		for (const char* name : { "key", "rope", "lamp", "gem" })
		{
			this->ui->dataset->registerImage(new tovanui::Image(nullptr, qstr("items/") + name, vekta::Rectangle(0, 0, 1, 1)));
		}
		this->tab = this->make<DebugTab_Scene>();
		ASSERT_EQ(DebugTab_Scene::instance, this->tab);
	}

	// Runs the code as the active scene's own, so the names it uses are recorded.
	void inScene(const std::string& code) { ASSERT_TRUE(Session::activeScene->execute(code, true)) << code; }

	// Refreshes until the lists stop changing (one row per refresh when counts match).
	void settle()
	{
		for (int i = 0; i < 20; ++i)
		{
			this->tab->refresh();
		}
	}

	qarray<qstr> variableRows() { return this->tab->variablesListBox->getItems(); }
	qarray<qstr> itemRows() { return this->tab->itemsListBox->getItems(); }
	// Each scene reset writes one "ui:onSceneResetting" journal line; tests compare counts from
	// before and after a click.
	int resets() const
	{
		int count = 0;
		for (const std::string& line : gametest::journal())
		{
			count += (line == "ui:onSceneResetting" ? 1 : 0);
		}
		return count;
	}
	void click(const qstr& name)
	{
		this->object<tovanui::Object>(name)->triggerEvent(tovanui::Event::Click, (tovan::Key)1);
		this->uiChapter->processEvents();
	}
	void setItems(const qstr& text) { VariableDictionary::system().get("items").set(text, true); }

	DebugTab_Scene* tab = nullptr;
};

TEST_F(SceneTabTest, SceneVariablesAgainstAllKeepTheSelectionByName)
{
	// The pcall keeps the read of an unknown name from aborting the code, and the scene rows
	// follow the order of first use: zeta, then beta.
	this->inScene("local a = vars.zeta local b = vars.beta pcall(function() return vars.nothing_here end)");
	this->tab->activate();
	EXPECT_EQ(this->variableRows(), qarray<qstr>({ "zeta: [c:FFFF00]0[/c]", "beta: [c:FFFF00]0[/c]" })) << "unknown names have no row";
	EXPECT_FALSE(this->object<tovanui::Object>("debugui_scene_info_container")->isVisible()) << "nothing selected, no panel";

	// The caption is a button that switches between the scene's variables and all variables, and
	// it turns yellow in the all mode.
	this->click("debugui_scene_vars_label");
	EXPECT_EQ(this->object<tovanui::TextImageButton>("debugui_scene_vars_label")->getText(), "[c:FFFF00]All Variables:[/c]");
	qarray<qstr> rows = this->variableRows();
	ASSERT_GE(rows.size(), 4u);
	// The scene's own variables come first, then the rest in name order with teal names;
	// active_scene sorts before alpha ("ac" < "al"), so it is row 2.
	EXPECT_EQ(rows[2], "[c:00AF7C]active_scene: [/c][c:FFFF00]intro.hall[/c]") << "the others follow in name order";
	int gamma = rows.indexOf("[c:00AF7C]gamma: [/c][c:FFFF00]0[/c]");
	ASSERT_GE(gamma, 0);
	this->tab->variablesListBox->setSelectedIndex(gamma);
	EXPECT_EQ(this->tab->getSelectedVariable(), "gamma");

	// A new variable sorts in before gamma: the rows are rebuilt and gamma is found again.
	VariableDictionary::create("aardvark", "1", true);
	this->tab->refresh();
	EXPECT_EQ(this->tab->getSelectedVariable(), "gamma");
	EXPECT_EQ(this->tab->variablesListBox->getSelectedIndex(), gamma + 1);

	this->click("debugui_scene_vars_label");
	EXPECT_EQ(this->object<tovanui::TextImageButton>("debugui_scene_vars_label")->getText(), "Scene Variables:");
	EXPECT_EQ(this->variableRows().size(), 2u);
	// Back in the scene mode only zeta and beta are listed, so the selection is dropped.
	EXPECT_EQ(this->tab->getSelectedVariable(), "") << "gamma is no longer listed";
}

TEST_F(SceneTabTest, ItemRowsShowWhatThePlayerHolds)
{
	// Holding "key,key,gem" gives key a count of 2; rope is used but not held, so it is white
	// without a count; ghost has no image, so it has no row.
	this->setItems("key,key,gem");
	this->inScene("inventory.hasItem('key') inventory.hasItem('rope') inventory.hasItem('ghost')");
	this->tab->activate();
	EXPECT_EQ(this->itemRows(), qarray<qstr>({ "[c:00FF00]key[/c]: [c:FFFF00]2[/c]", "[c:FFFFFF]rope[/c]" })) << "a name without an item image has no row";
	this->click("debugui_scene_items_label");
	// In the all mode, gem (held, not used) follows in green and lamp (neither) in teal; itemNames
	// lists the names in row order.
	EXPECT_EQ(this->itemRows(), qarray<qstr>({ "[c:00FF00]key[/c]: [c:FFFF00]2[/c]", "[c:FFFFFF]rope[/c]", "[c:00FF00]gem[/c]", "[c:00AF7C]lamp[/c]" }));
	EXPECT_EQ(this->tab->itemNames, qarray<qstr>({ "key", "rope", "gem", "lamp" }));
}

TEST_F(SceneTabTest, SelectingOneListClearsTheOtherAndFillsThePanel)
{
	kelmtest::LogCapture::Options options;
	options.withTag = true;
	kelmtest::LogCapture log(options);
	VariableDictionary::system().get("beta").set("7", true);
	this->setItems("key");
	this->inScene("local b = vars.beta inventory.hasItem('key')");
	this->tab->activate();

	this->tab->itemsListBox->setSelectedIndex(0);
	// Selecting by index alone is not relied on to fire Select, so the event is raised and
	// processed by hand.
	this->tab->itemsListBox->triggerEvent("Select", (void*)nullptr);
	this->uiChapter->processEvents();
	EXPECT_EQ(this->object<tovanui::Label>("debugui_scene_text")->getText(), "Item: [c:00FF00]key[/c]\nName: [c:FFFF00]UNKNOWN[/c]\nCount: [c:FFFF00]1[/c]");
	EXPECT_TRUE(this->object<tovanui::Object>("debugui_scene_info_img")->isVisible());

	this->tab->variablesListBox->setSelectedIndex(0);
	this->tab->variablesListBox->triggerEvent("Select", (void*)nullptr);
	this->uiChapter->processEvents();
	EXPECT_EQ(this->tab->itemsListBox->getSelectedIndex(), -1);
	EXPECT_TRUE(this->object<tovanui::Object>("debugui_scene_info_container")->isVisible());
	// beta is 7 against its initial 0, which gives the star; selecting a variable clears the item
	// selection and hides the item image.
	EXPECT_EQ(this->object<tovanui::Label>("debugui_scene_text")->getText(), "Var: [c:00FF00]beta[/c] *\n[c:FFFF00]7[/c]") << "* marks a changed value";
	EXPECT_FALSE(this->object<tovanui::Object>("debugui_scene_info_img")->isVisible());
	EXPECT_TRUE(log.contains("VAR: beta: 7"));
}

TEST_F(SceneTabTest, TheButtonsChangeTheSelectedVariableAndResetTheScene)
{
	this->inScene("local b = vars.beta");
	this->tab->activate();
	this->tab->variablesListBox->setSelectedIndex(0);
	struct Case { const char* value; const char* button; const char* result; bool reset; };
	// Numbers are taken by their integer part before the change (2.5 becomes 3 on inc and 1 on
	// dec); non-numbers stay and cause no reset; toggle maps 0 to 1 and anything else to 0; reset
	// sets 0.
	const Case cases[] =
	{
		{ "9", "debugui_scene_inc", "10", true },
		{ "-3", "debugui_scene_inc", "-2", true },
		{ "2.5", "debugui_scene_inc", "3", true },
		{ "abc", "debugui_scene_inc", "abc", false },
		{ "10", "debugui_scene_dec", "9", true },
		{ "2.5", "debugui_scene_dec", "1", true },
		{ "0", "debugui_scene_toggle", "1", true },
		{ "5", "debugui_scene_toggle", "0", true },
		{ "abc", "debugui_scene_toggle", "abc", false },
		{ "42", "debugui_scene_reset", "0", true },
	};
	for (const Case& c : cases)
	{
		VariableDictionary::system().get("beta").set(c.value, true);
		int before = this->resets();
		this->click(c.button);
		EXPECT_EQ(VariableDictionary::system().get("beta").getValue(), c.result) << c.value << " " << c.button;
		EXPECT_EQ(this->resets() - before, c.reset ? 1 : 0) << c.value << " " << c.button;
		EXPECT_EQ(this->tab->getSelectedVariable(), "beta") << "the reset scene keeps the selection";
	}
}

TEST_F(SceneTabTest, TheButtonsChangeTheSelectedItem)
{
	this->inScene("inventory.hasItem('key')");
	this->tab->activate();
	this->tab->itemsListBox->setSelectedIndex(0);
	struct Case { const char* held; const char* button; const char* result; };
	// Dec removes the last key, or nothing when none is held; inc appends one key; toggle removes
	// every key or adds one; reset leaves the items as they are.
	const Case cases[] =
	{
		{ "key,rope,key,key", "debugui_scene_dec", "key,rope,key" },
		{ "rope", "debugui_scene_dec", "rope" },
		{ "rope", "debugui_scene_inc", "rope,key" },
		{ "key,key,rope,key", "debugui_scene_toggle", "rope" },
		{ "rope", "debugui_scene_toggle", "rope,key" },
		{ "key,key", "debugui_scene_reset", "key,key" },
	};
	for (const Case& c : cases)
	{
		this->setItems(c.held);
		this->click(c.button);
		EXPECT_EQ(VariableDictionary::system().get("items").getValue(), c.result) << c.held << " " << c.button;
		EXPECT_EQ(this->tab->getSelectedItem(), "key");
	}
}

TEST_F(SceneTabTest, StatisticsDescribeTheSceneTree)
{
	this->tab->activate();
	qstr text = this->tab->statsLabel->getText();
	int objects = 0;
	// The first line must read "Objects: N" with a positive N.
	ASSERT_EQ(sscanf(text.c_str(), "Objects: [c:FFFF00]%d[/c]", &objects), 1) << text;
	EXPECT_GT(objects, 0);
	EXPECT_NE(text.find("\nVideo clips: [c:FFFF00]0[/c]\nActive video clips: [c:FFFF00]0[/c]\nTextures: [c:FFFF00]"), qstr::npos) << text;
	EXPECT_TRUE(text.endsWith(" MB[/c]")) << text;
	tovanui::Label* caption = this->object<tovanui::Label>("debugui_scene_stats_label");
	EXPECT_EQ(caption->getParent(), this->tab->statsLabel);
	// In a 600-high window the statistics lie between 400 and 520.
	EXPECT_LT(this->tab->statsLabel->getY(), 550.0f - 30.0f) << "the statistics sit at the bottom of the column";
	EXPECT_GT(this->tab->statsLabel->getY(), 400.0f);
}

TEST_F(SceneTabTest, RefreshesOnceASecondWhileShown)
{
	this->inScene("local b = vars.beta");
	// The first update refreshes at once; nothing is shown yet, so nothing happens.
	this->tab->update(0.1f);
	this->tab->activate();
	VariableDictionary::system().get("beta").set("5", true);
	struct Step { float dt; const char* row; };
	// After activate, 0.5 s is too soon to refresh; another 0.6 s passes the one-second mark, and
	// the row shows 5.
	const Step steps[] = { { 0.5f, "beta: [c:FFFF00]0[/c]" }, { 0.6f, "beta: [c:FFFF00]5[/c]" } };
	for (const Step& s : steps)
	{
		this->tab->update(s.dt);
		EXPECT_EQ(this->variableRows()[0], s.row) << "after " << s.dt << " s";
	}
}

TEST_F(SceneTabTest, NarrowScreensScrollAndOnlyOneTabHoldsTheSharedNames)
{
	struct Case { float width; bool scrolls; float listWidth; };
	// Below 800 the layout keeps its 800 width (list 261.67) and scrolls; at 1200 the list is 1200
	// / 3 − 5 = 395.
	const Case cases[] = { { 640.0f, true, 800.0f / 3.0f - 5.0f }, { 800.0f, false, 800.0f / 3.0f - 5.0f }, { 1200.0f, false, 395.0f } };
	for (const Case& c : cases)
	{
		this->windowRoot->setSize(c.width, 600.0f);
		this->tab->activate();
		EXPECT_EQ(this->has("debugui_texture_scrollarea"), c.scrolls) << c.width;
		EXPECT_EQ(this->has("debugui_texture_scrollbar"), c.scrolls) << c.width;
		EXPECT_FLOAT_EQ(this->tab->variablesListBox->getWidth(), c.listWidth) << c.width;
		if (c.scrolls)
		{
			// The scrollbar spans the 640 width less 2 on each side, 5 high near the bottom.
			EXPECT_EQ(this->object<tovanui::Object>("debugui_texture_scrollbar")->getRect(), vekta::Rectangle(2.0f, 543.0f, 636.0f, 5.0f));
		}
		this->tab->deactivate();
		EXPECT_FALSE(this->has("debugui_texture_scrollarea"));
		EXPECT_FALSE(this->has("debugui_slot_01"));
	}
}

TEST_F(SceneTabTest, ASceneResetOrChangeRefreshesTheShownTab)
{
	this->inScene("local b = vars.beta");
	this->tab->activate();
	struct Case { const char* what; void (*call)(UI*); };
	// The calls are qualified, so UI's own handlers run, and beta changes first so each row proves
	// a refresh.
	const Case cases[] = { { "reset", [](UI* ui) { ui->UI::onSceneReset(); } }, { "change", [](UI* ui) { ui->UI::onSceneChanged(); } } };
	int value = 0;
	for (const Case& c : cases)
	{
		VariableDictionary::system().get("beta").set(qsprintf("%d", ++value), true);
		c.call(this->ui);
		EXPECT_EQ(this->variableRows()[0], qsprintf("beta: [c:FFFF00]%d[/c]", value)) << c.what;
	}
}
