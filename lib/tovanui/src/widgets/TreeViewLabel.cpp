/*
 * Makes the text of a tree node, a label that joins its node through the shared part handler and
 * takes the width left after the other columns.
 */
#include "tovanui/TreeViewLabel.h"

#include "treeViewParts.h"

namespace tovanui
{
	namespace
	{
		void place(TreeViewLabel* part, TreeView* tree)
		{
			// Example: tree width 200, image 16, expander 12 and spacing 4 give 200 - (16 + 12 +
			// 8) = 164; being anchored both left and right, it stretches with its node.
			part->setSize(tree->getWidth() - (tree->getImageWidth() + tree->getExpanderWidth() + 2.0f * tree->getSpacingWidth()),
				tree->getItemHeight());
			part->setAnchorLeft(true);
			part->setAnchorRight(true);
			part->setAnchorTop(true);
			part->setAnchorBottom(false);
		}
	}

	TreeViewLabel::TreeViewLabel(const qstr& name) : TreeViewPart(name)
	{
	}


	TreeViewLabel::~TreeViewLabel()
	{
	}

	Object* TreeViewLabel::createInstance(const qstr& name)
	{
		return new TreeViewLabel(name);
	}

	TreeViewLabel* TreeViewLabel::clone()
	{
		return new TreeViewLabel(*this);
	}

	qstr TreeViewLabel::getClassName() const
	{
		return "TreeViewLabel";
	}

	void TreeViewLabel::notifyEvent(const qstr& type, EventArgs* args)
	{
		Label::notifyEvent(type, args);
		handleTreePartNotification<TreeViewLabel>(this, type, this->treeView, this->node, "TreeViewLabel",
			&TreeViewNode::getLabel, &TreeViewNode::_setLabel, &place);
	}
}
