#pragma once
// The icon of a tree node.

#include "tovanui/ImageBox.h"
#include "tovanui/TreeViewPart.h"

namespace tovanui
{
	class TreeViewImage : public TreeViewPart<ImageBox>
	{
	public:
		TreeViewImage(const qstr& name);
		// No tree or node.
		TreeViewImage(const TreeViewImage& other) = default;
		~TreeViewImage() override;

		static Object* createInstance(const qstr& name);

		TreeViewImage* clone() override;
		qstr getClassName() const override;
		// Joins the node it is attached under (one of each kind per node) and leaves it again.
		void notifyEvent(const qstr& type, EventArgs* args) override;
	};
}
