/*
 * Makes the button that opens and closes a tree node. On attach and detach it joins or leaves its
 * node through the shared part handler, whose place step sizes it to the tree's expander column
 * and item height and hooks up the click callback. Each click raises NodeExpanded when the button
 * reads as toggled, otherwise NodeCollapsed, with the node's name, and then lays the tree out
 * again.
 */
#include "tovanui/TreeViewExpander.h"

#include "tovanui/CallbackEvent.h"
#include "tovanui/EventArgs.h"
#include "treeViewParts.h"

namespace tovanui
{
	namespace
	{
		// Tells whether the node opened or closed, then lays the tree out again.
		void toggled(EventArgs* args)
		{
			TreeViewExpander* expander = dynamic_cast<TreeViewExpander*>(args->object);
			// After a detach the handler has cleared both node and tree, so a click on an expander
			// no longer in a tree stops here.
			if (expander == nullptr || expander->getTreeView() == nullptr || expander->getNode() == nullptr)
			{
				return;
			}
			expander->triggerEvent(expander->isToggled() ? Event::NodeExpanded : Event::NodeCollapsed,
				expander->getNode()->getName(), nullptr);
			expander->getTreeView()->_updateItems();
		}
		void place(TreeViewExpander* part, TreeView* tree)
		{
			part->setSize(tree->getExpanderWidth(), tree->getItemHeight());
			part->setAnchorLeft(true);
			part->setAnchorRight(false);
			part->setAnchorTop(true);
			part->setAnchorBottom(false);
			part->registerEvent(Event::Click, new CallbackEvent(&toggled));
		}
	}

	TreeViewExpander::TreeViewExpander(const qstr& name) : TreeViewPart(name)
	{
	}


	TreeViewExpander::~TreeViewExpander()
	{
	}

	Object* TreeViewExpander::createInstance(const qstr& name)
	{
		return new TreeViewExpander(name);
	}

	TreeViewExpander* TreeViewExpander::clone()
	{
		return new TreeViewExpander(*this);
	}

	qstr TreeViewExpander::getClassName() const
	{
		return "TreeViewExpander";
	}

	void TreeViewExpander::notifyEvent(const qstr& type, EventArgs* args)
	{
		ToggleButton::notifyEvent(type, args);
		handleTreePartNotification<TreeViewExpander>(this, type, this->treeView, this->node, "TreeViewExpander",
			&TreeViewNode::getExpander, &TreeViewNode::_setExpander, &place);
	}
}
