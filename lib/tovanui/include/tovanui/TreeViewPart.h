#pragma once
// What the expander, icon and label of a tree node have in common: the tree and node they
// belong to (set by the part's notifyEvent when it joins a node under a tree), and no
// drawing while the node's row is out of the tree's view. Made for the three bases the parts
// have (see TreeViewPart.cpp).

#include <quarn/qstr.h>

namespace tovanui
{
	class TreeView;
	class TreeViewNode;

	template <class Base> class TreeViewPart : public Base
	{
	public:
		TreeViewPart(const qstr& name) : Base(name) { }
		// No tree or node.
		TreeViewPart(const TreeViewPart& other) : Base(other) { }

		void draw() override;

		TreeView* getTreeView() const { return this->treeView; }
		TreeViewNode* getNode() const { return this->node; }

	protected:
		TreeView* treeView = nullptr;
		TreeViewNode* node = nullptr;
	};
}
