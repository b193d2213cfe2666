#pragma once
// One node of a tree view: a container with button behaviour holding its expander, icon and
// label, and its child nodes. Root nodes move into the tree's scroll area; child nodes stay
// under their parent node, shown while it is expanded.

#include <quarn/qarray.h>

#include "tovanui/ButtonWidget.h"
#include "tovanui/Container.h"

namespace tovanui
{
	class TreeView;
	class TreeViewExpander;
	class TreeViewImage;
	class TreeViewLabel;

	class TreeViewNode : public ButtonWidget<Container>
	{
	public:
		TreeViewNode(const qstr& name);
		// The container's copy and the button flags; no tree, parts or child nodes.
		TreeViewNode(const TreeViewNode& other);
		~TreeViewNode() override;

		static Object* createInstance(const qstr& name);

		TreeViewNode* clone() override;
		qstr getClassName() const override;
		// Joins the tree (or its parent node) when attached, and leaves it when taken away.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// The highlight, then the connector lines to the shown children.
		void draw() override;

		// Places the node at the row and its shown subtree below it; the rows it takes. Also
		// records the rows of the shown subtree, so that the per-frame view tests need not
		// count them again.
		int layout(int row);
		// Has child nodes and a shown expander that is toggled on.
		bool isExpanded() const;
		// Whether the tree's selected index names this node.
		bool isSelected() const;
		// Selects this node in its tree.
		void select();

		TreeView* getTreeView() const { return this->treeView; }
		TreeViewNode* getParentNode() const { return this->parentNode; }
		const qarray<TreeViewNode*>& getChildNodes() const { return this->childNodes; }
		TreeViewExpander* getExpander() const { return this->expander; }
		TreeViewImage* getImage() const { return this->image; }
		TreeViewLabel* getLabel() const { return this->label; }

		// Used by the tree and the parts as they join and leave.
		qarray<TreeViewNode*>& _getChildNodes() { return this->childNodes; }
		void _setExpander(TreeViewExpander* value) { this->expander = value; }
		void _setImage(TreeViewImage* value) { this->image = value; }
		void _setLabel(TreeViewLabel* value) { this->label = value; }
		// Forgets the tree and the parent node, and the child list.
		void _forget();
		// Whether the node's row reaches where the tree shows its content (true outside a tree).
		bool _isInView() const;
		// Whether the row or any shown row of its subtree reaches the view (true outside a tree).
		bool _isSubtreeInView() const;
		// The whole shown subtree lies outside the view.
		bool _isPassedOverByPointSearch() const override;
		// The rows of the shown subtree at the last layout: 1, plus the children's while expanded.
		int _getShownRows() const { return this->shownRows; }

	protected:
		qarray<TreeViewNode*> childNodes;
		TreeViewExpander* expander;
		TreeViewImage* image;
		TreeViewLabel* label;
		TreeView* treeView;
		TreeViewNode* parentNode;
		// The rows of the shown subtree at the last layout.
		int shownRows;

		void _clicked() override;
		bool _isOutOfView() const override { return !this->_isInView(); }
		// The row's top in the scroll area's space, from the node's and its parent nodes' places.
		float _getRowTop() const;
		// Whether the tree this node knows is still the one above it in the object tree.
		bool _reachesTree() const;
	};
}
