#pragma once
// The icon of a tree node.

#include "tovanui/ImageBox.h"

namespace tovanui
{
	class TreeView;
	class TreeViewNode;

	class TreeViewImage : public ImageBox
	{
	public:
		TreeViewImage(const qstr& name);
		// No tree or node.
		TreeViewImage(const TreeViewImage& other);
		~TreeViewImage() override;

		static Object* createInstance(const qstr& name);

		TreeViewImage* clone() override;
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
