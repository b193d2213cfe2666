/*
 * Draws a node's part only while that node's row is in view, or always with no node; instantiated
 * for the three part bases.
 */
#include "tovanui/TreeViewPart.h"

#include "tovanui/ImageBox.h"
#include "tovanui/Label.h"
#include "tovanui/ToggleButton.h"
#include "tovanui/TreeViewNode.h"

namespace tovanui
{
	template <class Base> void TreeViewPart<Base>::draw()
	{
		if (this->node == nullptr || this->node->_isInView())
		{
			Base::draw();
		}
	}

	template class TreeViewPart<ToggleButton>;
	template class TreeViewPart<ImageBox>;
	template class TreeViewPart<Label>;
}
