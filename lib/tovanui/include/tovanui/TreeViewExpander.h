#pragma once
// The toggle button of a tree node that opens and closes it, firing "NodeExpanded" or "NodeCollapsed".

#include "tovanui/ToggleButton.h"
#include "tovanui/TreeViewPart.h"

namespace tovanui
{
	class TreeViewExpander : public TreeViewPart<ToggleButton>
	{
	public:
		TreeViewExpander(const qstr& name);
		// No tree or node.
		TreeViewExpander(const TreeViewExpander& other) = default;
		~TreeViewExpander() override;

		static Object* createInstance(const qstr& name);

		TreeViewExpander* clone() override;
		qstr getClassName() const override;
		// Joins the node it is attached under (one of each kind per node) and leaves it again.
		void notifyEvent(const qstr& type, EventArgs* args) override;
	};
}
