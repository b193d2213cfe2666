// The debug tabs' shared base: the tab button, the shown state kept in the button's colour,
// and list boxes brought towards new rows one row at a time.
#include "debug_tab_support.h"

#include <tovanui/Container.h>
#include <tovanui/ScrollArea.h>

namespace
{
	// A bare tab: its content is one container.
	class PlainTab : public DebugTab
	{
	public:
		PlainTab() : DebugTab("Plain") { }
		tovanui::TextImageButton* createButton(float x, float y, float height, tovanui::Object* parent) override
		{
			// The base helper makes the button; keeping it is what getButton and the colour checks
			// use.
			this->button = DebugTab::createButton(x, y, height, "Plain", parent);
			return this->button;
		}
		tovanui::Object* createContent(tovanui::Object* windowRoot) override
		{
			tovanui::Container* root = new tovanui::Container("debugui_plain_root");
			// The container is registered in the window root's dataset, so the content is found by
			// name and goes with the dataset.
			windowRoot->getDataset()->registerObjects(root);
			windowRoot->addChild(root);
			++this->built;
			return root;
		}
		void update(float) override { }
		int built = 0;
	};
}

class DebugTabBaseTest : public DebugTabTest
{
protected:
	panelkit::ListBox* makeList(const qstr& name, float height)
	{
		panelkit::ListBox* list = new panelkit::ListBox(name);
		// 300 wide at the given height, in the debug font whose row height the scroll test
		// measures.
		list->setRect(0.0f, 0.0f, 300.0f, height);
		list->setFontName("debug");
		this->uiChapter->registerObjects(list);
		this->windowRoot->addChild(list);
		return list;
	}

	static qarray<qstr> numbered(int count, const qstr& prefix = "row ")
	{
		qarray<qstr> rows;
		for (int i = 0; i < count; ++i)
		{
			rows.push_back(prefix + qsprintf("%d", i));
		}
		return rows;
	}
};

TEST_F(DebugTabBaseTest, TheTabButtonHasTheDebugLookAndThreeTimesItsHeight)
{
	PlainTab* tab = this->make<PlainTab>();
	tovanui::TextImageButton* button = this->object<tovanui::TextImageButton>("debugui_btn_Plain");
	EXPECT_EQ(tab->getButton(), button);
	EXPECT_EQ(button->getParent(), this->windowRoot);
	// The first tab sits at x 5, and its width is three times its 35 height, 105.
	EXPECT_EQ(button->getRect(), vekta::Rectangle(5.0f, 5.0f, 105.0f, 35.0f));
	EXPECT_EQ(button->getText(), "Plain");
	EXPECT_EQ(button->getFont(), "debug");
	EXPECT_EQ(button->getProperty("image"), "ui.0x303030DF");
	EXPECT_EQ(button->getProperty("hover_image"), "ui.0xAFAFAF7F");
	EXPECT_EQ(button->getProperty("pushed_image"), "ui.0xFFFFFF7F");
	EXPECT_TRUE(button->triggerEvent(tovanui::Event::Click, (void*)nullptr)) << "the tab's own click handler is bound";
}

TEST_F(DebugTabBaseTest, TheShownStateLivesInTheButtonColour)
{
	PlainTab* tab = this->make<PlainTab>();
	struct Step { const char* action; bool active; bool content; int built; };
	// Each activate builds the content anew (built 1, then 2); after the button is destroyed and
	// forgotten the tab reads inactive while its content remains, and a deactivate then removes
	// the content.
	const Step steps[] =
	{
		{ "start", false, false, 0 },
		{ "activate", true, true, 1 },
		{ "deactivate", false, false, 1 },
		{ "activate", true, true, 2 },
		{ "forget", false, true, 2 },
		{ "deactivate", false, false, 2 },
	};
	for (const Step& s : steps)
	{
		qstr action = s.action;
		if (action == "activate")
		{
			tab->activate();
		}
		else if (action == "deactivate")
		{
			tab->deactivate();
		}
		else if (action == "forget")
		{
			// The window destroys its objects, the button among them.
			this->uiChapter->destroyObjects(tab->getButton());
			tab->forgetButton();
		}
		EXPECT_EQ(tab->isActive(), s.active) << action;
		EXPECT_EQ(tab->getContent() != nullptr, s.content) << action;
		EXPECT_EQ(this->has("debugui_plain_root"), s.content) << action << ": the content goes through the dataset";
		EXPECT_EQ(tab->built, s.built) << action;
		if (tab->getButton() != nullptr)
		{
			// Active buttons are orange (FFCC00), inactive ones white.
			EXPECT_EQ(tab->getButton()->getTextColor().hex(), s.active ? "FFCC00FF" : "FFFFFFFF") << action;
		}
	}
}

TEST_F(DebugTabBaseTest, AListWithTheSameCountChangesOneRowPerCall)
{
	panelkit::ListBox* list = this->makeList("list", 200.0f);
	qarray<qstr> rows = numbered(10);
	EXPECT_TRUE(DebugTab::updateListBox(list, rows));
	EXPECT_EQ(list->getItems(), rows);
	list->setSelectedIndex(4);
	EXPECT_FALSE(DebugTab::updateListBox(list, rows)) << "nothing differs";

	qarray<qstr> changed = rows;
	changed[2] = "two";
	changed[7] = "seven";
	struct Call { bool changed; const char* row2; const char* row7; };
	// With equal counts one differing row changes per call: row 2 first, then row 7, then no
	// change is reported.
	const Call calls[] = { { true, "two", "row 7" }, { true, "two", "seven" }, { false, "two", "seven" } };
	for (const Call& c : calls)
	{
		EXPECT_EQ(DebugTab::updateListBox(list, changed), c.changed);
		EXPECT_EQ(list->getItem(2), c.row2);
		EXPECT_EQ(list->getItem(7), c.row7);
		EXPECT_EQ(list->getSelectedIndex(), 4) << "row edits keep the selection";
	}

	EXPECT_TRUE(DebugTab::updateListBox(list, numbered(9)));
	EXPECT_EQ(list->getItems(), numbered(9));
	// A different count rebuilds the list and drops the selection.
	EXPECT_EQ(list->getSelectedIndex(), -1) << "a rebuild drops the selection";
}

TEST_F(DebugTabBaseTest, ARebuildKeepsTheScrollPositionWhereItStillFits)
{
	// The list shows 100 units; the counts that no longer fill the old offset come from the
	// debug font's row height.
	panelkit::ListBox* probe = this->makeList("probe_list", 100.0f);
	DebugTab::updateListBox(probe, numbered(1));
	float rowHeight = probe->getItemHeight();
	ASSERT_GT(rowHeight, 0.0f);
	// Rows that fit in 250 units: with a row height of 20, 12 rows are 240 high, so at most 140
	// can be scrolled and an offset of 200 cannot be kept.
	int shortList = (int)(250.0f / rowHeight);
	struct Case { int before; float scrolled; int after; const char* expect; };
	const Case cases[] =
	{
		{ 40, 200.0f, 41, "kept" },
		{ 40, 200.0f, shortList, "clamped to the end" },
		{ 40, 200.0f, 1, "top" },
		{ 40, -30.0f, 41, "top" },
	};
	for (const Case& c : cases)
	{
		panelkit::ListBox* list = this->makeList("scroll_list", 100.0f);
		DebugTab::updateListBox(list, numbered(c.before));
		tovanui::ScrollArea* area = list->getScrollArea();
		ASSERT_NE(area, nullptr);
		// The scroll area's y is the negated scroll offset.
		area->setY(-c.scrolled);
		EXPECT_TRUE(DebugTab::updateListBox(list, numbered(c.after, "new ")));
		float content = area->getHeight();
		float offset = -area->getY();
		qstr expect = c.expect;
		if (expect == "kept")
		{
			EXPECT_FLOAT_EQ(offset, c.scrolled) << c.before << " -> " << c.after;
		}
		else if (expect == "clamped to the end")
		{
			EXPECT_GT(content, 100.0f);
			EXPECT_FLOAT_EQ(offset, content - 100.0f) << "the last row sits at the bottom";
		}
		else
		{
			EXPECT_FLOAT_EQ(offset, 0.0f) << c.before << " -> " << c.after;
		}
		// Destroying the list frees the scroll_list name for the next case.
		this->uiChapter->destroyObjects(list);
	}
}
