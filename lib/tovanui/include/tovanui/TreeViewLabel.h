#pragma once
// The text of a tree node.

#include "tovanui/Label.h"
#include "tovanui/TreeViewPart.h"

namespace tovanui
{
	class TreeViewLabel : public TreeViewPart<Label>
	{
	public:
		TreeViewLabel(const qstr& name);
		// No tree or node.
		TreeViewLabel(const TreeViewLabel& other) = default;
		~TreeViewLabel() override;

		static Object* createInstance(const qstr& name);

		TreeViewLabel* clone() override;
		qstr getClassName() const override;
		// Joins the node it is attached under (one of each kind per node) and leaves it again.
		void notifyEvent(const qstr& type, EventArgs* args) override;
	};
}
