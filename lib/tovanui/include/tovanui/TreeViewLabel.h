#pragma once
// The text of a tree node.

#include "tovanui/Label.h"

namespace tovanui
{
	class TreeView;
	class TreeViewNode;

	class TreeViewLabel : public Label
	{
	public:
		TreeViewLabel(const qstr& name);
		// No tree or node.
		TreeViewLabel(const TreeViewLabel& other);
		~TreeViewLabel() override;

		static Object* createInstance(const qstr& name);

		TreeViewLabel* clone() override;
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
