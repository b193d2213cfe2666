/*
 * Implements one row of a tree view, a clickable container holding an expander, image and label
 * part plus child nodes. On attach it finds its tree, directly or through the node above, and
 * registers with it; on a real detach it drops out. layout positions the node and its shown
 * children row by row and caches the row count that the in-view tests use to skip drawing and
 * point searches. draw fills the row by push, hover and selection state, then draws connector
 * lines to expanded children.
 */
#include "tovanui/TreeViewNode.h"

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "tovanui/ScrollArea.h"
#include "tovanui/TreeView.h"
#include "tovanui/TreeViewExpander.h"
#include "tovanui/TreeViewImage.h"
#include "tovanui/TreeViewLabel.h"

#include "widgetDrawing.h"

namespace tovanui
{
	TreeViewNode::TreeViewNode(const qstr& name) :
		ButtonWidget<Container>(name), expander(nullptr), image(nullptr), label(nullptr), treeView(nullptr),
		parentNode(nullptr), shownRows(1)
	{
	}

	// A copy starts unlinked: tree, parent node, parts and row count are reset rather than copied,
	// so it joins a tree only when attached.
	TreeViewNode::TreeViewNode(const TreeViewNode& other) :
		ButtonWidget<Container>(other), expander(nullptr), image(nullptr), label(nullptr), treeView(nullptr),
		parentNode(nullptr), shownRows(1)
	{
	}

	TreeViewNode::~TreeViewNode()
	{
	}

	Object* TreeViewNode::createInstance(const qstr& name)
	{
		return new TreeViewNode(name);
	}

	TreeViewNode* TreeViewNode::clone()
	{
		return new TreeViewNode(*this);
	}

	qstr TreeViewNode::getClassName() const
	{
		return "TreeViewNode";
	}

	void TreeViewNode::_forget()
	{
		this->treeView = nullptr;
		this->parentNode = nullptr;
		this->childNodes.clear();
	}

	bool TreeViewNode::_reachesTree() const
	{
		// Parent pointers are cleared as their objects go, so the walk meets only live objects;
		// the tree itself is compared, never followed.
		for (const Object* object = this->parent; object != nullptr; object = object->getParent())
		{
			if (object->getParent() == this->treeView && dynamic_cast<const ScrollArea*>(object) != nullptr)
			{
				return true;
			}
		}
		return false;
	}

	void TreeViewNode::notifyEvent(const qstr& type, EventArgs* args)
	{
		Container::notifyEvent(type, args);
		if (type == Event::AttachedToObject)
		{
			// Attaching to a scroll area is the tree moving a root into it; returning here keeps
			// that move from counting as a second join.
			if (dynamic_cast<ScrollArea*>(this->parent) != nullptr)
			{
				return;
			}
			TreeView* tree = dynamic_cast<TreeView*>(this->parent);
			TreeViewNode* above = dynamic_cast<TreeViewNode*>(this->parent);
			if (tree == nullptr && above == nullptr)
			{
				this->_forget();
				qlog::errorf(logTag, "TreeViewNode '%s' not attached to object of class TreeView or TreeViewNode!", this->name.c_str());
				return;
			}
			this->parentNode = above;
			this->treeView = (tree != nullptr ? tree : above->getTreeView());
			if (this->treeView == nullptr)
			{
				// Under a node outside any tree: nothing to join.
				this->parentNode = nullptr;
				return;
			}
			if (this->treeView->getScrollArea() == nullptr)
			{
				qlog::errorf(logTag, "TreeViewNode '%s' cannot be reattached to ScrollArea of TreeView '%s', ScrollArea does not exist!",
					this->name.c_str(), this->treeView->getName().c_str());
				this->_forget();
				return;
			}
			this->treeView->_addNode(this);
		}
		else if (type == Event::DetachedFromObject)
		{
			if (this->treeView == nullptr)
			{
				return;
			}
			// A root moving from the tree into its scroll area is not leaving.
			bool leaving = (this->parentNode != nullptr ? this->parent == this->parentNode : this->parent != this->treeView);
			// The node is dropped only while its ancestor chain still reaches the tree's scroll
			// area; otherwise it keeps its links.
			if (leaving && this->_reachesTree())
			{
				TreeView* tree = this->treeView;
				tree->_dropNode(this);
				this->treeView = nullptr;
				this->parentNode = nullptr;
			}
		}
	}

	// Each node's y is relative to its parent node, since layout sets it to pitch times row within
	// that parent, so the chain is summed. Example: root y 40, child y 20 gives a row top of 60.
	float TreeViewNode::_getRowTop() const
	{
		// Live, so that a node moved since the last layout is tested where it is drawn.
		float top = this->rect.y;
		for (const TreeViewNode* above = this->parentNode; above != nullptr; above = above->parentNode)
		{
			top += above->rect.y;
		}
		return top;
	}

	bool TreeViewNode::_isInView() const
	{
		return (this->treeView == nullptr || this->treeView->_isRowInView(this->_getRowTop(), this->rect.height));
	}

	bool TreeViewNode::_isSubtreeInView() const
	{
		if (this->treeView == nullptr)
		{
			return true;
		}
		// The height covers the node's own row plus every row its subtree showed at the last
		// layout. Example: spacing 2, item 18, shownRows 4 gives 18 + 20 * 3 = 78.
		float pitch = this->treeView->getSpacingHeight() + this->treeView->getItemHeight();
		return this->treeView->_isRowInView(this->_getRowTop(), this->rect.height + pitch * (float)(this->shownRows - 1));
	}

	bool TreeViewNode::_isPassedOverByPointSearch() const
	{
		return !this->_isSubtreeInView();
	}

	// The node counts as open only if it has children and a visible, non-transparent, toggled
	// expander whose parent is shown.
	bool TreeViewNode::isExpanded() const
	{
		const TreeViewExpander* button = this->expander;
		return (this->childNodes.size() > 0 && button != nullptr && button->isVisible() && button->getAlpha() > 0 &&
			(button->getParent() == nullptr || button->getParent()->isDerivedVisible()) && button->isToggled());
	}

	bool TreeViewNode::isSelected() const
	{
		if (this->treeView == nullptr)
		{
			return false;
		}
		int index = this->treeView->getSelectedIndex();
		const qarray<TreeViewNode*>& nodes = this->treeView->getNodes();
		return (index >= 0 && index < (int)nodes.size() && nodes[index] == this);
	}

	void TreeViewNode::select()
	{
		if (this->treeView != nullptr)
		{
			this->treeView->setSelectedIndex(this->treeView->getNodes().indexOf(this));
		}
	}

	void TreeViewNode::_clicked()
	{
		this->select();
	}

	// Returns the rows that the node and its shown children take, or one outside a tree. Each
	// child is laid out at the rows counted so far, so an open child pushes later siblings down.
	// Example: children A (2 rows) and B: A at row 1, B at row 3, result 4.
	int TreeViewNode::layout(int row)
	{
		if (this->treeView == nullptr)
		{
			return 1;
		}
		TreeView* tree = this->treeView;
		float pitch = tree->getSpacingHeight() + tree->getItemHeight();
		this->rect.x = tree->getSpacingWidth() + tree->getExpanderWidth();
		this->rect.y = pitch * row;
		int rows = 1;
		if (this->isExpanded())
		{
			for (TreeViewNode* child : this->childNodes)
			{
				child->setVisible(true);
				rows += child->layout(rows);
			}
		}
		else
		{
			for (TreeViewNode* child : this->childNodes)
			{
				child->setVisible(false);
			}
		}
		if (this->expander != nullptr)
		{
			this->expander->setX(-(tree->getExpanderWidth() + tree->getSpacingWidth()));
			this->expander->setVisible(this->childNodes.size() > 0);
		}
		if (this->image != nullptr)
		{
			this->image->setX(0.0f);
			this->image->setHitTest(DISABLED);
		}
		if (this->label != nullptr)
		{
			this->label->setX(tree->getSpacingWidth() + tree->getImageWidth());
			this->label->setHitTest(DISABLED);
		}
		this->shownRows = rows;
		return rows;
	}

	void TreeViewNode::draw()
	{
		// A long tree would otherwise draw every row in every frame.
		if (this->treeView == nullptr || !this->_isSubtreeInView())
		{
			return;
		}
		TreeView* tree = this->treeView;
		tovan::Color drawColor = inheritedColor(*this);
		bool selected = this->isSelected();
		tovan::Color fill(0, 0, 0, 0);
		if (this->pushed)
		{
			fill = (selected ? tree->getSelectedPushedColor() : tree->getPushedColor());
		}
		else if (this->hovered)
		{
			fill = (selected ? tree->getSelectedHoverColor() : tree->getHoverColor());
		}
		else if (selected)
		{
			fill = tree->getSelectedColor();
		}
		fill *= drawColor;
		if (fill.a > 0 && this->_isInView())
		{
			tovan::renderSystem->drawFilledRect(this->getDrawRect(), fill);
		}
		tovan::Color connector = tree->getConnectorColor();
		connector *= drawColor;
		if (connector.a == 0 || !this->isExpanded())
		{
			return;
		}
		// In the node's own space, whose top-left corner is at minus the centre.
		float ew = tree->getExpanderWidth();
		float sw = tree->getSpacingWidth();
		float ih = tree->getItemHeight();
		float pitch = tree->getSpacingHeight() + ih;
		float left = -this->center.x;
		float top = -this->center.y;
		// Each child gets a horizontal stub at the middle of its first row; rowsBefore adds the
		// rows each earlier child showed, so stubs skip open grandchildren.
		int rowsBefore = 0;
		for (const TreeViewNode* child : this->childNodes)
		{
			tovan::renderSystem->drawFilledRect(vekta::Rectangle(left - ew / 2.0f + 1.0f - sw,
				top + pitch + ih / 2.0f - 1.0f + pitch * rowsBefore, ew / 2.0f - 1.0f, 2.0f), connector);
			rowsBefore += child->_getShownRows();
		}
		// The vertical line runs from below the node's row to the last child's stub, and
		// isExpanded above ensures a last child exists. Example: children showing 3 and 2 rows
		// give rowsButLast 3.
		int rowsButLast = rowsBefore - this->childNodes.back()->_getShownRows();
		tovan::renderSystem->drawFilledRect(vekta::Rectangle(left - ew / 2.0f - 1.0f - sw, top + pitch, 2.0f,
			ih / 2.0f + 1.0f + pitch * rowsButLast), connector);
	}
}
