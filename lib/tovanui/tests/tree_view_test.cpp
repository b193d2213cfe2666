// The tree view: nodes made from index paths, their parts, the layout by rows and depth,
// expanding and collapsing with the selection falling back, node clicks, connector lines,
// and nodes leaving.

#include "widget_test_support.h"

#include "tovanui/ScrollArea.h"
#include "tovanui/TreeView.h"
#include "tovanui/TreeViewExpander.h"
#include "tovanui/TreeViewImage.h"
#include "tovanui/TreeViewLabel.h"
#include "tovanui/TreeViewNode.h"

using namespace tovanui;
using tovan::Color;

class TreeViewTest : public WidgetTest
{
protected:
	TreeView* tree = nullptr;

	void loadTree(const std::string& settings = "", const std::string& nodes = "")
	{
		this->load("<Object type='Container' name='root' rect='0,0,400,300'>"
			"<Object type='TreeView' name='tree' rect='10,10,300,200' " + settings + ">" + nodes + "</Object></Object>");
		this->tree = this->object<TreeView>("tree");
		this->tree->registerEvent("SelectedChanged", new JournalEvent("SelectedChanged"));
	}

	TreeViewNode* make(const qarray<int>& path, const qstr& name) { return this->tree->createNode(path, name); }

	// Clicks the node's expander through the queue, as a player would.
	void toggle(TreeViewNode* node)
	{
		TreeViewExpander* expander = node->getExpander();
		vekta::Vector2 point = expander->getDerivedPoint(vekta::Vector2(4.0f, 4.0f));
		this->frameAt(point.x, point.y);
		this->object<Object>("root")->dispatchMouseDown(1);
		this->object<Object>("root")->dispatchMouseUp(1);
		this->ui->processEvents();
	}
};

TEST_F(TreeViewTest, CreatedNodesAndTheirLayout)
{
	this->loadTree("spacing_width='0'");
	TreeViewNode* a = this->make({ 0 }, "a");
	ASSERT_NE(a, nullptr);
	EXPECT_NE(a->getExpander(), nullptr);
	EXPECT_NE(a->getImage(), nullptr);
	EXPECT_NE(a->getLabel(), nullptr);
	EXPECT_EQ(a->getParent(), this->tree->getScrollArea());
	EXPECT_FALSE(a->getExpander()->isVisible());
	this->make({ 1 }, "b");
	this->make({ 2 }, "c");
	TreeViewNode* child = this->make({ 0, 0 }, "a0");
	ASSERT_NE(child, nullptr);
	EXPECT_EQ(child->getParent(), a);
	EXPECT_EQ(child->getParentNode(), a);
	EXPECT_TRUE(a->getExpander()->isVisible());
	EXPECT_FALSE(child->isVisible());
	// Roots at x 32 (expander width), y 0, 36, 72; the label after the icon; parts not hit.
	const struct { const char* name; float x, y; } roots[] = { { "a", 32, 0 }, { "b", 32, 36 }, { "c", 32, 72 } };
	for (const auto& r : roots)
	{
		TreeViewNode* node = this->object<TreeViewNode>(r.name);
		EXPECT_EQ(node->getPosition(), vekta::Vector2(r.x, r.y)) << r.name;
		EXPECT_EQ(node->getSize(), vekta::Vector2(268, 32)) << r.name;
	}
	EXPECT_EQ(a->getExpander()->getRect(), vekta::Rectangle(-32, 0, 32, 32));
	EXPECT_EQ(a->getLabel()->getX(), 32.0f);
	EXPECT_EQ(a->getLabel()->getWidth(), 236.0f);
	EXPECT_EQ(a->getLabel()->getHitTest(), Object::DISABLED);
	EXPECT_EQ(this->tree->getScrollArea()->getHeight(), 104.0f);
	// Opening the first root shows its child 32 further right and one row lower, and pushes the others down.
	a->getExpander()->registerEvent("NodeExpanded", new JournalEvent("NodeExpanded"));
	a->getExpander()->registerEvent("NodeCollapsed", new JournalEvent("NodeCollapsed"));
	this->toggle(a);
	EXPECT_TRUE(a->isExpanded());
	EXPECT_TRUE(child->isVisible());
	EXPECT_EQ(child->getPosition(), vekta::Vector2(32, 36));
	EXPECT_EQ(child->getDerivedPosition(), a->getDerivedPosition() + vekta::Vector2(32, 36));
	EXPECT_EQ(this->object<TreeViewNode>("c")->getY(), 108.0f);
	EXPECT_EQ(this->tree->getScrollArea()->getHeight(), 140.0f);
	std::vector<std::string> events = this->events();
	EXPECT_NE(std::find(events.begin(), events.end(), a->getExpander()->getName() + ":NodeExpanded text a"), events.end());
	this->toggle(a);
	EXPECT_FALSE(child->isVisible());
	events = this->events();
	EXPECT_NE(std::find(events.begin(), events.end(), a->getExpander()->getName() + ":NodeCollapsed text a"), events.end());
	// Nodes count in the order they joined.
	EXPECT_EQ(this->tree->getNodes().indexOf(child), 3);
	EXPECT_EQ(this->tree->getItemCount(), 4);
}

TEST_F(TreeViewTest, PathsAndRefusals)
{
	LogListener log;
	TreeView loose("loose");
	EXPECT_EQ(loose.createNode({ 0 }, "x"), nullptr);
	EXPECT_TRUE(log.contains("Cannot create node with indices '0' in TreeView 'loose', no internal ScrollArea is present!"));
	this->loadTree("expander_width='0'");
	EXPECT_EQ(this->make({}, "x"), nullptr);
	EXPECT_TRUE(log.contains("Cannot create node in TreeView 'tree', no indices specified!"));
	TreeViewNode* a = this->make({ 0 }, "a");
	EXPECT_EQ(a->getExpander(), nullptr);
	EXPECT_EQ(this->make({ 5, 0 }, "x"), nullptr);
	EXPECT_TRUE(log.contains("Cannot create node with indices '5' in TreeView 'tree', one or more indices are out of bounds!"));
	EXPECT_EQ(this->make({ 0, -1, 0 }, "x"), nullptr);
	EXPECT_TRUE(log.contains("indices '0,-1' in TreeView 'tree', one or more indices are out of bounds!"));
	// Without an expander the child is never shown.
	TreeViewNode* child = this->make({ 0, 0 }, "a0");
	EXPECT_FALSE(child->isVisible());
	EXPECT_FALSE(a->isExpanded());
	// A position past the siblings appends, with nothing left half done.
	// (a hidden child cannot stay selected: the selection sits on its root.)
	this->tree->setSelectedIndex(1);
	EXPECT_EQ(this->tree->getSelectedIndex(), 1);
	TreeViewNode* late = this->make({ 0, 7 }, "a1");
	ASSERT_NE(late, nullptr);
	EXPECT_EQ(a->getChildNodes().size(), 2u);
	EXPECT_EQ(a->getChildNodes()[1], late);
	EXPECT_EQ(this->tree->getSelectedIndex(), 0);
	TreeViewNode* first = this->make({ -4 }, "first");
	EXPECT_EQ(this->tree->getRootNodes()[0], first);
	EXPECT_EQ(this->make({ 0 }, "a"), nullptr);
	EXPECT_EQ(this->tree->getItemCount(), 4);
	// Parts that cannot join.
	TreeViewLabel* second = new TreeViewLabel("second");
	a->registerChild(second);
	EXPECT_TRUE(log.contains("TreeViewLabel 'second' cannot be assigned to TreeViewNode 'a', it already exist!"));
	EXPECT_NE(a->getLabel(), second);
	TreeViewImage* stray = new TreeViewImage("stray");
	this->object<Object>("root")->registerChild(stray);
	EXPECT_TRUE(log.contains("TreeViewImage 'stray' not attached to object of class TreeViewNode!"));
	TreeViewNode* lost = new TreeViewNode("lost");
	this->object<Object>("root")->registerChild(lost);
	EXPECT_TRUE(log.contains("TreeViewNode 'lost' not attached to object of class TreeView or TreeViewNode!"));
}

TEST_F(TreeViewTest, SelectionFollowsClicksAndCollapses)
{
	this->loadTree();
	TreeViewNode* a = this->make({ 0 }, "a");
	TreeViewNode* a0 = this->make({ 0, 0 }, "a0");
	TreeViewNode* a00 = this->make({ 0, 0, 0 }, "a00");
	this->toggle(a);
	this->toggle(a0);
	ASSERT_TRUE(a00->isVisible());
	this->events();
	// A click on the deepest node selects it by its place in joining order.
	this->listen(a00);
	vekta::Vector2 point = a00->getDerivedPoint(vekta::Vector2(100.0f, 10.0f));
	this->frameAt(point.x, point.y);
	this->object<Object>("root")->dispatchMouseDown(1);
	this->object<Object>("root")->dispatchMouseUp(1);
	EXPECT_EQ(this->tree->getSelectedIndex(), 2);
	std::vector<std::string> events = this->events();
	EXPECT_NE(std::find(events.begin(), events.end(), "a00:Click key 1"), events.end());
	EXPECT_NE(std::find(events.begin(), events.end(), "tree:SelectedChanged text 2"), events.end());
	this->rendering()->rects.clear();
	this->frameAt(390.0f, 290.0f);
	a00->draw();
	ASSERT_GE(this->rendering()->rects.size(), 1u);
	EXPECT_EQ(this->rendering()->rects[0].color, Color(0, 127, 255, 192));
	// Collapsing the root hides both: the selection falls back to the root itself.
	this->toggle(a);
	EXPECT_EQ(this->tree->getSelectedIndex(), 0);
}

TEST_F(TreeViewTest, ConnectorsRunToTheShownChildren)
{
	this->loadTree("spacing_width='0' connector_color='FF0000'");
	TreeViewNode* a = this->make({ 0 }, "a");
	this->make({ 0, 0 }, "a0");
	this->make({ 0, 1 }, "a1");
	this->rendering()->rects.clear();
	a->draw();
	EXPECT_TRUE(this->rendering()->rects.empty());
	this->toggle(a);
	this->frameAt(390.0f, 290.0f);
	this->rendering()->rects.clear();
	a->draw();
	ASSERT_EQ(this->rendering()->rects.size(), 3u);
	// In the node's space (its centre is the middle of 268 x 32): horizontal stubs at the
	// middle of each child row, one vertical line down to the last.
	const float left = -134.0f;
	const float top = -16.0f;
	const struct { float x, y, w, h; } lines[] = { { -15, 51, 15, 2 }, { -15, 87, 15, 2 }, { -17, 36, 2, 53 } };
	for (int i = 0; i < 3; ++i)
	{
		const RectDraw& fill = this->rendering()->rects[i];
		EXPECT_EQ(fill.color, Color(255, 0, 0, 255));
		EXPECT_EQ(fill.vertices[0].x, left + lines[i].x) << i;
		EXPECT_EQ(fill.vertices[0].y, top + lines[i].y) << i;
		EXPECT_EQ(fill.vertices[3].x - fill.vertices[0].x, lines[i].w) << i;
		EXPECT_EQ(fill.vertices[3].y - fill.vertices[0].y, lines[i].h) << i;
	}
}

TEST_F(TreeViewTest, NodesLeavingTheTree)
{
	this->loadTree();
	TreeViewNode* a = this->make({ 0 }, "a");
	this->make({ 0, 0 }, "a0");
	this->make({ 0, 0, 0 }, "a00");
	this->make({ 1 }, "b");
	TreeViewNode* c = this->make({ 2 }, "c");
	this->tree->setSelectedIndex(4);
	this->events();
	// A subtree goes: its nodes leave the lists, the selected node keeps its selection.
	this->ui->destroyObjects(this->ui->getObject("a0"));
	EXPECT_EQ(this->tree->getItemCount(), 3);
	EXPECT_TRUE(a->getChildNodes().empty());
	EXPECT_EQ(this->tree->getSelectedIndex(), 2);
	EXPECT_TRUE(c->isSelected());
	// The selected, hovered root is taken out of the area.
	vekta::Vector2 point = c->getDerivedPoint(vekta::Vector2(100.0f, 10.0f));
	this->frameAt(point.x, point.y);
	EXPECT_TRUE(c->isHovered());
	this->tree->getScrollArea()->removeChild(c);
	this->ui->update(0.0f);
	EXPECT_EQ(this->tree->getSelectedIndex(), -1);
	EXPECT_EQ(this->tree->getRootNodes().size(), 2u);
	EXPECT_EQ(this->events(), std::vector<std::string>({ "tree:SelectedChanged text -1" }));
	EXPECT_EQ(this->object<TreeViewNode>("b")->getY(), 36.0f);
	this->object<Object>("root")->addChild(c);
	this->ui->destroyObjects(c);
	this->tree->setProperty("spacing_height", "0");
	this->ui->destroyObjects(this->tree->getScrollArea());
	EXPECT_EQ(this->tree->getItemCount(), 0);
	EXPECT_TRUE(this->tree->getRootNodes().empty());
	delete this->ui;
	this->ui = nullptr;
	this->loadTree();
	this->make({ 0 }, "a");
	this->make({ 0, 0 }, "a0");
	this->ui->unload();
}

TEST_F(TreeViewTest, RowsOutsideTheViewDrawNothing)
{
	// Rows of 32 every 36 in a 200-high view scrolled by 100: rows 2 to 8 show.
	this->loadTree("connector_color='FF0000'");
	for (int i = 0; i < 10; ++i)
	{
		this->make({ i }, "n" + qstr(i));
	}
	this->tree->getScrollArea()->setScrollOffset(0.0f, 100.0f);
	std::vector<int> drawn;
	for (int i = 0; i < 10; ++i)
	{
		TreeViewNode* node = this->tree->getRootNodes()[i];
		node->select();
		this->rendering()->rects.clear();
		node->draw();
		if (!this->rendering()->rects.empty())
		{
			drawn.push_back(i);
		}
	}
	EXPECT_EQ(drawn, std::vector<int>({ 2, 3, 4, 5, 6, 7, 8 }));
	// An open node above the view still draws the connector down to its shown children.
	TreeViewNode* first = this->tree->getRootNodes()[0];
	for (int i = 0; i < 5; ++i)
	{
		this->make({ 0, i }, "c" + qstr(i));
	}
	first->getExpander()->turnOn();
	this->tree->_updateItems();
	this->tree->setSelectedIndex(-1);
	this->rendering()->rects.clear();
	first->draw();
	EXPECT_FALSE(this->rendering()->rects.empty());
}

TEST_F(TreeViewTest, ThePointSearchPassesOverOnlyWhatLiesWhollyOutsideTheView)
{
	// Rows of 32 every 36 in a 200-high view scrolled by 100: rows 2 to 8 show.
	this->loadTree();
	for (int i = 0; i < 10; ++i)
	{
		this->make({ i }, "n" + qstr(i));
	}
	TreeViewNode* first = this->tree->getRootNodes()[0];
	for (int i = 0; i < 5; ++i)
	{
		this->make({ 0, i }, "c" + qstr(i));
	}
	first->getExpander()->turnOn();
	this->tree->_updateItems();
	this->tree->getScrollArea()->setScrollOffset(0.0f, 100.0f);
	Object* root = this->object<Object>("root");
	auto found = [&](Object* part) { return root->getChildUnderPoint(part->getDerivedPoint(vekta::Vector2(4.0f, 4.0f))); };

	auto within = [](Object* object, Object* node)
	{
		for (; object != nullptr; object = object->getParent())
		{
			if (object == node)
			{
				return true;
			}
		}
		return false;
	};

	// The open first node sits above the view, but the rows of its children reach into it.
	EXPECT_FALSE(first->_isPassedOverByPointSearch());
	TreeViewNode* shownChild = first->getChildNodes()[4];
	EXPECT_TRUE(within(found(shownChild), shownChild));
	const qarray<TreeViewNode*>& nodes = this->tree->getRootNodes();
	EXPECT_TRUE(nodes[9]->_isPassedOverByPointSearch()) << "below the view";
	EXPECT_FALSE(nodes[2]->_isPassedOverByPointSearch());
	EXPECT_TRUE(within(found(nodes[2]), nodes[2]));
	EXPECT_TRUE(nodes[8]->_isPassedOverByPointSearch()) << "pushed below the view by the open first node";
}

// The view answers come from the last layout and the view as it is now: they follow a
// scroll, a resize and a collapse at any depth without the tree being laid out by hand.
TEST_F(TreeViewTest, ViewAnswersFollowScrollingResizingAndCollapsing)
{
	// Rows of 32 every 36: r0, r1 { c0, c1 { g0, g1 }, c2 }, r2 to r4, everything open.
	this->loadTree();
	for (int i = 0; i < 5; ++i)
	{
		this->make({ i }, "r" + qstr(i));
	}
	for (int i = 0; i < 3; ++i)
	{
		this->make({ 1, i }, "c" + qstr(i));
	}
	this->make({ 1, 1, 0 }, "g0");
	this->make({ 1, 1, 1 }, "g1");
	this->toggle(this->object<TreeViewNode>("r1"));
	this->toggle(this->object<TreeViewNode>("c1"));
	Object* root = this->object<Object>("root");

	// Each shown node by row with the rows it shows; checked against the view [s, s + height].
	auto check = [&](const std::vector<std::pair<const char*, int>>& shown, float s, float height)
	{
		for (size_t row = 0; row < shown.size(); ++row)
		{
			TreeViewNode* node = this->object<TreeViewNode>(shown[row].first);
			SCOPED_TRACE(std::string(shown[row].first) + " at scroll " + std::to_string(s));
			float top = 36.0f * row;
			float bottom = top + 32.0f + 36.0f * (shown[row].second - 1);
			EXPECT_EQ(node->_getShownRows(), shown[row].second);
			EXPECT_EQ(node->_isInView(), top + 32.0f >= s && top <= s + height);
			EXPECT_EQ(node->_isPassedOverByPointSearch(), !(bottom >= s && top <= s + height));
			if (node->_isInView() && top + 4.0f >= s && top + 4.0f <= s + height)
			{
				Object* found = root->getChildUnderPoint(node->getDerivedPoint(vekta::Vector2(100.0f, 4.0f)));
				EXPECT_TRUE(found == node || (found != nullptr && found->getParent() == node));
			}
		}
	};
	const std::vector<std::pair<const char*, int>> open = { { "r0", 1 }, { "r1", 6 }, { "c0", 1 }, { "c1", 3 },
		{ "g0", 1 }, { "g1", 1 }, { "c2", 1 }, { "r2", 1 }, { "r3", 1 }, { "r4", 1 } };
	ScrollArea* area = this->tree->getScrollArea();
	for (float s : { 0.0f, 100.0f, 150.0f, 156.0f })
	{
		area->setScrollOffset(0.0f, s);
		check(open, s, 200.0f);
	}
	// Only the height changes: the rows the smaller view no longer reaches say so.
	this->tree->setHeight(60.0f);
	check(open, -area->getY(), 60.0f);
	this->tree->setHeight(200.0f);
	area->setScrollOffset(0.0f, 0.0f);
	this->toggle(this->object<TreeViewNode>("c1"));
	check({ { "r0", 1 }, { "r1", 4 }, { "c0", 1 }, { "c1", 1 }, { "c2", 1 }, { "r2", 1 }, { "r3", 1 }, { "r4", 1 } },
		-area->getY(), 200.0f);
	area->setScrollOffset(0.0f, 84.0f);
	check({ { "r0", 1 }, { "r1", 4 }, { "c0", 1 }, { "c1", 1 }, { "c2", 1 }, { "r2", 1 }, { "r3", 1 }, { "r4", 1 } },
		-area->getY(), 200.0f);
}

// A node moved between layouts (a script setting "y", a mover animating it) is culled, drawn
// and found by the point search where it now is, with its children, not where it was laid out.
TEST_F(TreeViewTest, ANodeMovedAfterLayoutIsTestedAtItsNewPlace)
{
	// Rows of 32 every 36 in a 200-high view: n0, n1 { c0 } open, n2.
	this->loadTree();
	TreeViewNode* n0 = this->make({ 0 }, "n0");
	TreeViewNode* n1 = this->make({ 1 }, "n1");
	TreeViewNode* c0 = this->make({ 1, 0 }, "c0");
	this->make({ 2 }, "n2");
	this->toggle(n1);
	ASSERT_TRUE(c0->isVisible());
	Object* root = this->object<Object>("root");
	vekta::Vector2 n0Was = n0->getDerivedPoint(vekta::Vector2(100.0f, 4.0f));
	vekta::Vector2 c0Was = c0->getDerivedPoint(vekta::Vector2(100.0f, 4.0f));
	auto within = [](Object* object, Object* node)
	{
		for (; object != nullptr; object = object->getParent())
		{
			if (object == node)
			{
				return true;
			}
		}
		return false;
	};
	auto drawsWhenSelected = [&](TreeViewNode* node)
	{
		node->select();
		this->rendering()->rects.clear();
		node->draw();
		return !this->rendering()->rects.empty();
	};

	// Below the view, taking its child along; into the free space under the last row.
	ASSERT_TRUE(n1->setProperty("y", "400"));
	ASSERT_TRUE(n0->setProperty("y", "150"));
	EXPECT_FALSE(n1->_isInView());
	EXPECT_TRUE(n1->_isPassedOverByPointSearch());
	EXPECT_FALSE(c0->_isInView());
	EXPECT_FALSE(drawsWhenSelected(c0));
	EXPECT_FALSE(within(root->getChildUnderPoint(c0Was), c0)) << "found at its old place";
	EXPECT_TRUE(n0->_isInView());
	EXPECT_TRUE(drawsWhenSelected(n0));
	EXPECT_TRUE(within(root->getChildUnderPoint(n0->getDerivedPoint(vekta::Vector2(100.0f, 4.0f))), n0));
	EXPECT_FALSE(within(root->getChildUnderPoint(n0Was), n0)) << "found at its old place";
	// Back into the view from below: found there again.
	ASSERT_TRUE(n1->setProperty("y", "40"));
	EXPECT_TRUE(c0->_isInView());
	EXPECT_TRUE(drawsWhenSelected(c0));
	EXPECT_TRUE(within(root->getChildUnderPoint(c0->getDerivedPoint(vekta::Vector2(100.0f, 4.0f))), c0));
}
