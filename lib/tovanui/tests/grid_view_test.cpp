// The grid view: rows and cells placed as a dataset attaches them, the row template, spacing
// changes, cell input, and rows and cells leaving.

#include "widget_test_support.h"

#include "tovanui/GridView.h"
#include "tovanui/GridViewCell.h"
#include "tovanui/GridViewRow.h"
#include "tovanui/GridViewRowTemplate.h"
#include "tovanui/ScrollArea.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// Builds the XML for a GridViewRow with the given number of cells, each 50 wide and named
	// name_0, name_1 and so on. Zero cells gives an empty row.
	std::string row(const std::string& name, int cells)
	{
		std::string result = "<Object type='GridViewRow' name='" + name + "'>";
		for (int i = 0; i < cells; ++i)
		{
			result += "<Object type='GridViewCell' name='" + name + "_" + std::to_string(i) + "' w='50'/>";
		}
		return result + "</Object>";
	}
}

class GridViewTest : public WidgetTest
{
protected:
	GridView* grid = nullptr;

	// Loads the rows into a 200 by 100 grid at (10, 10) inside a 400 by 300 root container, and
	// keeps a pointer to the grid.
	void loadGrid(const std::string& rows)
	{
		this->load("<Object type='Container' name='root' rect='0,0,400,300'>"
			"<Object type='GridView' name='grid' rect='10,10,200,100'>" + rows + "</Object></Object>");
		this->grid = this->object<GridView>("grid");
	}
};

TEST_F(GridViewTest, RowsAndCellsPlaceThemselves)
{
	this->loadGrid(row("r0", 3) + row("r1", 1) + "<Object type='GridViewRowTemplate' name='tpl'>"
		"<Object type='GridViewCell' name='tc' w='50'/></Object>" + row("r2", 0));
	ScrollArea* area = this->grid->getScrollArea();
	// The template is not a row: three of the four children count, including r2 even though it has
	// no cells.
	ASSERT_EQ(this->grid->getRows().size(), 3u);
	for (int i = 0; i < 3; ++i)
	{
		GridViewRow* r = this->grid->getRows()[i];
		EXPECT_EQ(r->getParent(), area);
		// Rows are 32 high with 4 between them, so row i sits at 36 * i. The area's height of 104
		// is 3 * 32 + 2 * 4.
		EXPECT_EQ(r->getRect(), vekta::Rectangle(0, 36.0f * i, 200, 32)) << i;
	}
	EXPECT_EQ(area->getHeight(), 104.0f);
	EXPECT_EQ(this->grid->getItemCount(), 3);
	// Cells are placed left to right, 50 wide with 4 between: 0, 54, 108.
	const float xs[] = { 0, 54, 108 };
	for (int i = 0; i < 3; ++i)
	{
		GridViewCell* cell = this->object<GridViewCell>("r0_" + std::to_string(i));
		EXPECT_EQ(cell->getRect(), vekta::Rectangle(xs[i], 0, 50, 32)) << i;
		EXPECT_EQ(cell->getGridView(), this->grid);
	}
	GridViewRowTemplate* tpl = this->object<GridViewRowTemplate>("tpl");
	EXPECT_EQ(this->grid->getRowTemplate(), tpl);
	EXPECT_EQ(tpl->getParent(), this->grid);
	EXPECT_FALSE(tpl->isVisible());
	EXPECT_FALSE(tpl->isEnabled());
	// A cell inside the template still takes the row height, 32.
	EXPECT_EQ(this->object<GridViewCell>("tc")->getHeight(), 32.0f);
	GridViewRowTemplate* copy = tpl->clone();
	EXPECT_FALSE(copy->isVisible());
	EXPECT_FALSE(copy->isEnabled());
	delete copy;
	// Spacing changes lay the rows out again; an equal value does nothing.
	EXPECT_TRUE(this->grid->setProperty("spacing_height", "10"));
	// Row 2 now sits at 2 * (32 + 10) = 84, and the area grows to 3 * 32 + 2 * 10 = 116.
	EXPECT_EQ(this->grid->getRows()[2]->getY(), 84.0f);
	EXPECT_EQ(area->getHeight(), 116.0f);
	EXPECT_EQ(this->grid->getProperty("spacing_height"), "10.000000");
	EXPECT_EQ(this->grid->getProperty("even_color"), "00000080");
	// A value that is not a number sets the spacing to 0.
	this->grid->setProperty("spacing_width", "x");
	EXPECT_EQ(this->grid->getSpacingWidth(), 0.0f);
	EXPECT_EQ(this->object<GridViewCell>("r0_1")->getProperty("selectable"), "1");
	EXPECT_TRUE(this->object<GridViewCell>("r0_1")->setProperty("selectable", "0"));
	EXPECT_FALSE(this->object<GridViewCell>("r0_1")->isSelectable());
}

TEST_F(GridViewTest, EmptyGridAndRefusals)
{
	LogListener log;
	this->loadGrid("");
	// With no rows, the scroll area is hidden.
	EXPECT_FALSE(this->grid->getScrollArea()->isVisible());
	// A grid built directly has no scroll area, so a child row cannot be moved into one; only a
	// log line is written.
	GridView loose("loose");
	GridViewRow* stray = new GridViewRow("stray");
	loose.addChild(stray);
	EXPECT_TRUE(log.contains("GridViewRow 'stray' cannot be reattached to ScrollArea of GridView 'loose', ScrollArea does not exist!"));
	loose.removeChild(stray);
	GridViewCell* cell = new GridViewCell("cell");
	Container plain("plain");
	plain.addChild(cell);
	EXPECT_TRUE(log.contains("GridViewCell 'cell' not attached to object of class GridViewRow!"));
	plain.removeChild(cell);
	plain.addChild(stray);
	EXPECT_TRUE(log.contains("GridViewRow 'stray' not attached to object of class GridView!"));
	plain.removeChild(stray);
	// A row outside a grid keeps its cell where it is.
	cell->setPosition(7.0f, 8.0f);
	stray->addChild(cell);
	EXPECT_EQ(cell->getPosition(), vekta::Vector2(7.0f, 8.0f));
	stray->removeChild(cell);
	delete cell;
	delete stray;
}

TEST_F(GridViewTest, CellClicksLeaveTheSelection)
{
	this->loadGrid(row("r0", 2) + row("r1", 2));
	GridViewCell* cell = this->object<GridViewCell>("r1_1");
	this->listen(cell);
	this->grid->setProperty("selected_index", "0");
	Object* root = this->object<Object>("root");
	// r1 sits at 36 in the area, the grid at (10, 10): its second cell spans x 64..114.
	this->frameAt(80.0f, 60.0f);
	// The press goes from the root to the cell under the cursor.
	root->dispatchMouseDown(1);
	this->rendering()->rects.clear();
	cell->draw();
	ASSERT_EQ(this->rendering()->rects.size(), 1u);
	// While pushed, the cell draws in this grey. After release it draws white at the same alpha.
	EXPECT_EQ(this->rendering()->rects[0].color, Color(191, 191, 191, 192));
	root->dispatchMouseUp(1);
	EXPECT_EQ(this->events(), std::vector<std::string>({ "r1_1:HoverStarted", "r1_1:MouseDown key 1", "r1_1:MouseUp key 1",
		"r1_1:Click key 1" }));
	// Clicking a cell fires Click but leaves the selected row unchanged.
	EXPECT_EQ(this->grid->getSelectedIndex(), 0);
	this->rendering()->rects.clear();
	cell->draw();
	ASSERT_EQ(this->rendering()->rects.size(), 1u);
	EXPECT_EQ(this->rendering()->rects[0].color, Color(255, 255, 255, 192));
}

TEST_F(GridViewTest, RowsAndCellsLeaving)
{
	this->loadGrid(row("r0", 2) + row("r1", 2) + row("r2", 2));
	// Index 2 points at r2; removing r0 before it must shift the selection to 1.
	this->grid->setSelectedIndex(2);
	this->ui->destroyObjects(this->ui->getObject("r0"));
	// The dataset update runs between the destruction and the checks below.
	this->ui->update(0.0f);
	ASSERT_EQ(this->grid->getRows().size(), 2u);
	EXPECT_EQ(this->grid->getRows()[0]->getName(), "r1");
	EXPECT_EQ(this->grid->getRows()[0]->getY(), 0.0f);
	EXPECT_EQ(this->grid->getSelectedIndex(), 1);
	// Two rows: 2 * 32 + 4 = 68.
	EXPECT_EQ(this->grid->getScrollArea()->getHeight(), 68.0f);
	GridViewRow* r1 = this->object<GridViewRow>("r1");
	this->ui->destroyObjects(this->ui->getObject("r1_0"));
	ASSERT_EQ(r1->getCells().size(), 1u);
	EXPECT_EQ(r1->getCells()[0]->getName(), "r1_1");
	this->grid->setProperty("item_height", "20");
	// With rows 20 high, r2, now second, sits at 20 + 4 = 24.
	EXPECT_EQ(this->object<GridViewRow>("r2")->getY(), 24.0f);
	// Destroying the scroll area empties the row list, and the later spacing change has no rows to
	// lay out.
	this->ui->destroyObjects(this->grid->getScrollArea());
	EXPECT_TRUE(this->grid->getRows().empty());
	this->grid->setProperty("spacing_height", "1");
	// The dataset is deleted by hand and the pointer cleared, so the next load starts fresh; that
	// dataset is unloaded before the test ends.
	delete this->ui;
	this->ui = nullptr;
	this->loadGrid(row("r0", 2) + row("r1", 2));
	this->ui->unload();
}
