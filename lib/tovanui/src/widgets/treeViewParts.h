#pragma once
// How the expander, icon and label of a tree node join it and leave it.

#include <quarn/qlog.h>

#include "tovanui/Event.h"
#include "tovanui/TreeView.h"
#include "tovanui/TreeViewNode.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// On attach under a node that has no part of this kind (and belongs to a tree), the part
	// and the node record each other and place sizes the part; on detach the node lets go.
	template <class Part>
	void handleTreePartNotification(Part* part, const qstr& type, TreeView*& treeView, TreeViewNode*& node,
		const char* kind, Part* (TreeViewNode::*getter)() const, void (TreeViewNode::*setter)(Part*),
		void (*place)(Part* part, TreeView* tree))
	{
		if (type == Event::AttachedToObject)
		{
			TreeViewNode* parentNode = dynamic_cast<TreeViewNode*>(part->getParent());
			if (parentNode == nullptr)
			{
				treeView = nullptr;
				node = nullptr;
				qlog::errorf(logTag, "%s '%s' not attached to object of class TreeViewNode!", kind, part->getName().c_str());
				return;
			}
			if (node != nullptr || (parentNode->*getter)() != nullptr)
			{
				treeView = nullptr;
				node = nullptr;
				qlog::errorf(logTag, "%s '%s' cannot be assigned to TreeViewNode '%s', it already exist!", kind,
					part->getName().c_str(), parentNode->getName().c_str());
				return;
			}
			// A node outside a tree has no sizes to give: the part stays as it is.
			if (parentNode->getTreeView() == nullptr)
			{
				return;
			}
			node = parentNode;
			treeView = parentNode->getTreeView();
			(parentNode->*setter)(part);
			place(part, treeView);
			treeView->_updateItems();
		}
		else if (type == Event::DetachedFromObject)
		{
			if (node != nullptr && part->getParent() == node && (node->*getter)() == part)
			{
				(node->*setter)(nullptr);
			}
			node = nullptr;
			treeView = nullptr;
		}
	}
}
