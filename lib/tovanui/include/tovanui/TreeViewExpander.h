#pragma once
// The toggle button of a tree node that opens and closes it, firing "NodeExpanded" or "NodeCollapsed".

#include "tovanui/ToggleButton.h"

namespace tovanui
{
	class TreeView;
	class TreeViewNode;

	class TreeViewExpander : public ToggleButton
	{
	public:
		TreeViewExpander(const qstr& name);
		// No tree or node.
		TreeViewExpander(const TreeViewExpander& other);
		~TreeViewExpander() override;

		static Object* createInstance(const qstr& name);

		TreeViewExpander* clone() override;
		qstr getClassName() const override;
		// Joins the node it is attached under (one of each kind per node) and leaves it again.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// Nothing while the node's row is out of the tree's view.
		void draw() override;

		TreeView* getTreeView() const { return this->treeView; }
		TreeViewNode* getNode() const { return this->node; }

	protected:
		TreeView* treeView;
		TreeViewNode* node;
	};
}
