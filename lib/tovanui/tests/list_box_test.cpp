// The list box: rows created in code or placed by a dataset, layout and striping, selection
// kept across insertions, row input, and rows leaving the list.

#include "LinearGrowth.h"
#include "widget_test_support.h"

#include "tovanui/ListBox.h"
#include "tovanui/ListBoxItem.h"
#include "tovanui/ScrollArea.h"

using namespace tovanui;
using tovan::Color;

class ListBoxTest : public WidgetTest
{
protected:
	// Set by `loadList` and replaced by each reload.
	ListBox* list = nullptr;

	// `settings` is spliced into the ListBox tag and `items` placed inside it. `SelectedChanged`
	// is journaled, so selection changes appear in `events()` as "list:SelectedChanged text
	// <index>".
	void loadList(const std::string& items = "", const std::string& settings = "")
	{
		this->load("<Object type='Container' name='root' rect='0,0,400,300'>"
			"<Object type='ListBox' name='list' rect='10,10,200,100' " + settings + ">" + items + "</Object></Object>");
		this->list = this->object<ListBox>("list");
		this->list->registerEvent("SelectedChanged", new JournalEvent("SelectedChanged"));
	}

	// An empty list in a dataset of its own, the one before deleted.
	void reloadList()
	{
		// The old dataset is deleted before a new one replaces it; the old `list` pointer dies
		// with it.
		delete this->ui;
		this->loadList();
	}

	std::vector<std::string> names()
	{
		std::vector<std::string> result;
		for (ListBoxItem* item : this->list->getItems())
		{
			result.push_back(item->getName());
		}
		return result;
	}
};

TEST_F(ListBoxTest, DatasetItemsMoveIntoTheScrollArea)
{
	// Item "a" gives its own rect, but the list lays it out like the others.
	this->loadList("<Object type='ListBoxItem' name='a' rect='5,5,50,10'/><Object type='ListBoxItem' name='b'/>"
		"<Object type='ListBoxItem' name='c'/>");
	ScrollArea* area = this->list->getScrollArea();
	ASSERT_NE(area, nullptr);
	EXPECT_EQ(this->names(), std::vector<std::string>({ "a", "b", "c" }));
	// Even rows are black and odd rows grey, both at alpha 128.
	const Color stripes[] = { Color(0, 0, 0, 128), Color(63, 63, 63, 128), Color(0, 0, 0, 128) };
	for (int i = 0; i < 3; ++i)
	{
		ListBoxItem* item = this->list->getItems()[i];
		EXPECT_EQ(item->getParent(), area);
		EXPECT_EQ(item->getListBox(), this->list);
		// Rows default to 32 high, stack at 32 times the index, and span the list's full 200
		// width.
		EXPECT_EQ(item->getRect(), vekta::Rectangle(0, 32.0f * i, 200, 32)) << i;
		EXPECT_EQ(item->getBackgroundColor(), stripes[i]) << i;
		EXPECT_TRUE(item->isAnchorRight());
		EXPECT_FALSE(item->isAnchorBottom());
		EXPECT_FALSE(item->isBackgroundBorder());
	}
	// The scroll area grows to hold all rows: 3 times 32 is 96.
	EXPECT_EQ(area->getHeight(), 96.0f);
	EXPECT_TRUE(area->isVisible());
	EXPECT_EQ(this->list->getProperty("item_count"), "3");
	// The selected row takes the selected colour whatever its parity; colours restyle.
	this->list->setSelectedIndex(1);
	EXPECT_EQ(this->list->getItems()[1]->getBackgroundColor(), Color(0, 127, 255, 192));
	this->list->setProperty("odd_color", "FF000080");
	EXPECT_EQ(this->list->getProperty("odd_color"), "FF000080");
	EXPECT_EQ(this->list->getItems()[1]->getBackgroundColor(), Color(0, 127, 255, 192));
	this->list->setSelectedIndex(-1);
	// After deselection the row shows the odd colour set while it was selected.
	EXPECT_EQ(this->list->getItems()[1]->getBackgroundColor(), Color(255, 0, 0, 128));
	this->list->setProperty("item_height", "20");
	// With a height of 20, row 2 moves to y=40 and the area shrinks to 3 times 20, which is 60.
	EXPECT_EQ(this->list->getItems()[2]->getRect(), vekta::Rectangle(0, 40, 200, 20));
	EXPECT_EQ(area->getHeight(), 60.0f);
}

TEST_F(ListBoxTest, CreateItemKeepsTheSelectedRow)
{
	this->loadList();
	// With no rows the scroll area stays hidden.
	EXPECT_FALSE(this->list->getScrollArea()->isVisible());
	this->list->createItem(0, "first");
	// An index past the end appends, so "second" lands at index 1.
	this->list->createItem(5, "second");
	this->list->setSelectedIndex(1);
	// Drains the events from the setup so each case sees only its own.
	this->events();
	// An index of -3 inserts at the front, and an empty name gets a generated one starting
	// "tovanui::ListBoxItem", shown as "*". The selection follows "second" (1 to 2, stays 2, then
	// 3). Each insert raises a deselect followed by a reselect, even when the index does not
	// change.
	const struct { int index; const char* name; std::vector<std::string> order; int selected; } cases[] =
	{
		{ -3, "", { "*", "first", "second" }, 2 },
		{ 99, "last", { "*", "first", "second", "last" }, 2 },
		{ 1, "middle", { "*", "middle", "first", "second", "last" }, 3 },
	};
	for (const auto& c : cases)
	{
		ListBoxItem* item = this->list->createItem(c.index, c.name);
		ASSERT_NE(item, nullptr);
		std::vector<std::string> order = this->names();
		for (std::string& name : order)
		{
			// `rfind` from position 0 tests whether the name starts with the generated prefix.
			name = (name.rfind("tovanui::ListBoxItem", 0) == 0 ? "*" : name);
		}
		EXPECT_EQ(order, c.order);
		EXPECT_EQ(this->list->getSelectedIndex(), c.selected);
		EXPECT_EQ(this->events(), std::vector<std::string>({ "list:SelectedChanged text -1",
			"list:SelectedChanged text " + std::to_string(c.selected) }));
	}
	for (int i = 0; i < (int)this->list->getItems().size(); ++i)
	{
		EXPECT_EQ(this->list->getItems()[i]->getY(), 32.0f * i);
	}
	// A taken name adds nothing and keeps the selection.
	LogListener log;
	// A taken name returns null and logs through the listener above; the list keeps 5 rows.
	EXPECT_EQ(this->list->createItem(0, "first"), nullptr);
	EXPECT_EQ(this->list->getItems().size(), 5u);
	EXPECT_EQ(this->list->getSelectedIndex(), 3);
}

TEST_F(ListBoxTest, RowsAddedByCodeCostTheSameAtAnyLength)
{
	// Each pass appends 3000 rows at an index far past the end. The checks below expect the list
	// to end holding twice that many.
	const int rows = 3000;
	kelmtest::expectLinearGrowth([this]() { this->reloadList(); }, [&]() {
		for (int i = 0; i < rows; ++i)
		{
			this->list->createItem(1 << 30, "")->setText("Row");
		}
	});
	// The last row sits at 32 times 5999.
	EXPECT_EQ(this->list->getItems()[2 * rows - 1]->getY(), 32.0f * (2 * rows - 1));
	EXPECT_EQ(this->list->getScrollArea()->getHeight(), 32.0f * 2 * rows);
}

TEST_F(ListBoxTest, LongListsGoInTimeInProportionToTheirRows)
{
	// The window that holds the list closes, or the dataset unloads with the list in it.
	for (bool unload : { false, true })
	{
		SCOPED_TRACE(unload ? "unload" : "close");
		// Builds a list of `rows` rows and returns the teardown to be measured: either unloading
		// the whole dataset or destroying only the list.
		kelmtest::expectLinearTeardown(4000, [this, unload](int rows) {
			this->reloadList();
			for (int i = 0; i < rows; ++i)
			{
				this->list->createItem(1 << 30, "")->setText("Row");
			}
			return std::function<void()>([this, unload]() {
				if (unload)
				{
					this->ui->unload();
				}
				else
				{
					this->ui->destroyObjects(this->list);
				}
			});
		});
	}
}

TEST_F(ListBoxTest, RowsInsertedAfterARemovalStandWhereAFullRefitPutsThem)
{
	// Four rows a to d, with d selected at index 3.
	this->loadList("<Object type='ListBoxItem' name='a'/><Object type='ListBoxItem' name='b'/>"
		"<Object type='ListBoxItem' name='c'/><Object type='ListBoxItem' name='d'/>");
	this->list->setSelectedIndex(3);
	// In one frame: a row leaves (its refit is put off to the next update), then rows come
	// in at the end, the front and the middle.
	this->ui->destroyObjects(this->ui->getObject("b"));
	this->list->createItem(99, "e");
	this->list->createItem(0, "f");
	this->list->createItem(2, "g");
	EXPECT_EQ(this->names(), std::vector<std::string>({ "f", "a", "g", "c", "d", "e" }));
	EXPECT_EQ(this->list->getSelectedIndex(), 4);
	const Color even(0, 0, 0, 128), odd(63, 63, 63, 128), selected(0, 127, 255, 192);
	// The stripes follow the new positions, and only the selected index 4 breaks the even and odd
	// pattern.
	const Color colors[] = { even, odd, even, odd, selected, odd };
	for (int i = 0; i < 6; ++i)
	{
		ListBoxItem* item = this->list->getItems()[i];
		EXPECT_EQ(item->getRect(), vekta::Rectangle(0, 32.0f * i, 200, 32)) << item->getName();
		EXPECT_EQ(item->getBackgroundColor(), colors[i]) << item->getName();
	}
	// 6 times 32 is 192.
	EXPECT_EQ(this->list->getScrollArea()->getHeight(), 192.0f);
}

TEST_F(ListBoxTest, RefusalsAreLogged)
{
	LogListener log;
	// A bare ListBox has no scroll area, so it cannot create items.
	ListBox loose("loose");
	EXPECT_EQ(loose.createItem(0, "x"), nullptr);
	EXPECT_TRUE(log.contains("Cannot create item at index '0' in ListBox 'loose', no internal ScrollArea is present!"));
	this->load("<Object type='Container' name='root' rect='0,0,400,300'>"
		"<Object type='ListBoxItem' name='stray'/></Object>");
	EXPECT_TRUE(log.contains("ListBoxItem 'stray' not attached to object of class ListBox!"));
	ListBoxItem* item = new ListBoxItem("orphan");
	// The item stays a direct child of loose, because there is no scroll area to move it into.
	loose.addChild(item);
	EXPECT_TRUE(log.contains("ListBoxItem 'orphan' cannot be reattached to ScrollArea of ListBox 'loose', ScrollArea does not exist!"));
	EXPECT_EQ(item->getParent(), &loose);
	// The item is taken out before it is deleted, so loose holds no child pointing at freed memory
	// when it leaves scope.
	loose.removeChild(item);
	delete item;
}

TEST_F(ListBoxTest, ClickSelectsTheRow)
{
	this->loadList("<Object type='ListBoxItem' name='a'/><Object type='ListBoxItem' name='b'/>");
	ListBoxItem* b = this->list->getItems()[1];
	this->listen(b);
	Object* root = this->object<Object>("root");
	// The list starts at y=10 and row b spans 32 to 64 inside it, so y=55 lands on b.
	this->frameAt(50.0f, 55.0f);
	EXPECT_TRUE(b->isHovered());
	root->dispatchMouseDown(1);
	EXPECT_TRUE(b->isPushed());
	root->dispatchMouseUp(1);
	EXPECT_EQ(this->list->getSelectedIndex(), 1);
	EXPECT_TRUE(b->isSelected());
	// The list's `SelectedChanged` comes before the row's `Click`.
	EXPECT_EQ(this->events(), std::vector<std::string>({ "b:HoverStarted", "b:MouseDown key 1", "b:MouseUp key 1",
		"list:SelectedChanged text 1", "b:Click key 1" }));
	// The controller press selects too.
	this->list->setSelectedIndex(0);
	this->events();
	// Controller button 11 is pressed and released on the row.
	EXPECT_TRUE(b->onButtonDown(11));
	EXPECT_TRUE(b->onButtonUp(11));
	EXPECT_EQ(this->list->getSelectedIndex(), 1);
	EXPECT_EQ(this->events(), std::vector<std::string>({ "b:ButtonDown text 11",
		"b:ButtonUp text 11", "list:SelectedChanged text 1", "b:ButtonTrigger text 11" }));
}

TEST_F(ListBoxTest, DrawsHighlightBehindTheText)
{
	// The texts are empty, so the highlight is expected as the first rect drawn.
	this->loadList("<Object type='ListBoxItem' name='a' text=''/><Object type='ListBoxItem' name='b' text=''/>");
	ListBoxItem* a = this->list->getItems()[0];
	const struct { const char* title; bool selected; bool hovered; bool pushed; Color expected; } cases[] =
	{
		{ "stripe", false, false, false, Color(0, 0, 0, 128) },
		{ "selected", true, false, false, Color(0, 127, 255, 192) },
		{ "hovered", false, true, false, Color(255, 255, 255, 192) },
		{ "selected and hovered", true, true, false, Color(127, 191, 255, 192) },
		{ "pushed", false, true, true, Color(191, 191, 191, 192) },
		{ "selected and pushed", true, true, true, Color(0, 63, 127, 192) },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		this->list->setSelectedIndex(c.selected ? 0 : -1);
		// x=50 and y=20 fall on row a, while x=300 lies outside the 200-wide list.
		this->frameAt(c.hovered ? 50.0f : 300.0f, 20.0f);
		if (c.pushed)
		{
			a->onMouseDown(1);
		}
		this->rendering()->rects.clear();
		a->draw();
		ASSERT_GE(this->rendering()->rects.size(), 1u);
		EXPECT_EQ(this->rendering()->rects[0].color, c.expected);
		// Releases any push so the next case starts unpushed.
		a->onMouseCancel(1);
	}
}

TEST_F(ListBoxTest, RowsLeavingTheListAreDropped)
{
	this->loadList("<Object type='ListBoxItem' name='a'/><Object type='ListBoxItem' name='b'/>"
		"<Object type='ListBoxItem' name='c'/><Object type='ListBoxItem' name='d'/>");
	ScrollArea* area = this->list->getScrollArea();
	Object* root = this->object<Object>("root");
	this->list->setSelectedIndex(2);
	this->events();
	// A row above the selection goes: the same row stays selected; the rest close up.
	this->ui->destroyObjects(this->ui->getObject("a"));
	EXPECT_EQ(this->names(), std::vector<std::string>({ "b", "c", "d" }));
	EXPECT_EQ(this->list->getSelectedIndex(), 1);
	// The rest close up in the next frame.
	EXPECT_EQ(this->list->getItems()[2]->getY(), 96.0f);
	this->ui->update(0.0f);
	EXPECT_EQ(this->list->getItems()[1]->getName(), "c");
	EXPECT_EQ(this->list->getItems()[2]->getY(), 64.0f);
	EXPECT_EQ(area->getHeight(), 96.0f);
	// The selected, hovered row is taken out and kept elsewhere: no selection, and the list
	// no longer knows it.
	ListBoxItem* c = this->object<ListBoxItem>("c");
	// After the refit c is row 1, which covers y=42 to 74 on screen.
	this->frameAt(50.0f, 55.0f);
	EXPECT_TRUE(c->isHovered());
	area->removeChild(c);
	EXPECT_EQ(c->getListBox(), nullptr);
	EXPECT_EQ(this->list->getSelectedIndex(), -1);
	EXPECT_EQ(this->events(), std::vector<std::string>({ "list:SelectedChanged text -1" }));
	EXPECT_EQ(this->names(), std::vector<std::string>({ "b", "d" }));
	// c is moved under root and destroyed there. The list then restyles and runs a frame with c
	// gone.
	root->addChild(c);
	this->ui->destroyObjects(c);
	this->list->setProperty("even_color", "00FF00");
	this->frameAt(50.0f, 20.0f);
	// Everything goes; the dataset unloads without touching a row twice.
	this->ui->destroyObjects(area);
	EXPECT_TRUE(this->list->getItems().empty());
	EXPECT_EQ(this->list->getScrollArea(), nullptr);
	this->list->setProperty("item_height", "10");
	delete this->ui;
	this->ui = nullptr;
	this->loadList("<Object type='ListBoxItem' name='a'/><Object type='ListBoxItem' name='b'/>");
	this->ui->unload();
}

TEST_F(ListBoxTest, RowsOutsideTheViewDrawNothing)
{
	std::string items;
	for (int i = 0; i < 10; ++i)
	{
		items += "<Object type='ListBoxItem' name='i" + std::to_string(i) + "' text=''/>";
	}
	this->loadList(items);
	// A 100-high view over rows of 32, scrolled by 64: rows 1 (touching) to 5 show.
	this->list->getScrollArea()->setScrollOffset(0.0f, 64.0f);
	std::vector<int> drawn;
	for (int i = 0; i < 10; ++i)
	{
		this->rendering()->rects.clear();
		this->list->getItems()[i]->draw();
		if (!this->rendering()->rects.empty())
		{
			drawn.push_back(i);
		}
	}
	EXPECT_EQ(drawn, std::vector<int>({ 1, 2, 3, 4, 5 }));
	// A frame hides the rows outside the view, so the search for the object under the cursor
	// skips them too; a row the author hid stays hidden when it comes into view.
	ListBoxItem* authorHidden = this->list->getItems()[2];
	authorHidden->setVisible(false);
	// The update hides the rows outside the view. Row 2 is hidden by its own setting, not by
	// culling.
	this->ui->update(0.0f);
	std::vector<int> shown;
	for (int i = 0; i < 10; ++i)
	{
		if (this->list->getItems()[i]->isVisible())
		{
			shown.push_back(i);
		}
	}
	EXPECT_EQ(shown, std::vector<int>({ 1, 3, 4, 5 }));
	EXPECT_TRUE(this->list->getItems()[0]->isCulled());
	EXPECT_FALSE(authorHidden->isCulled());
	this->list->getScrollArea()->setScrollOffset(0.0f, 0.0f);
	// Back at offset 0, drawing shows row 0. Row 9, at y=288, stays hidden, and row 2 stays hidden
	// by its own setting.
	this->list->drawTree();
	EXPECT_TRUE(this->list->getItems()[0]->isVisible());
	EXPECT_FALSE(this->list->getItems()[9]->isVisible());
	EXPECT_FALSE(authorHidden->isVisible());
	// A culled row that leaves the list leaves visible.
	ListBoxItem* last = this->list->getItems()[9];
	// Row 9 is culled when it is removed, and it comes out visible.
	this->list->getScrollArea()->removeChild(last);
	EXPECT_TRUE(last->isVisible());
	// Handed to root so that row 9 remains in the dataset.
	this->object<Object>("root")->addChild(last);
}
