/*
 * Gathers the factories of the widget classes, each being that class's static createInstance,
 * which builds a new object of the class from a name and returns it as an Object pointer. Besides
 * the plain widgets, the list covers the grid, list and scroll bar families and the tree view with
 * its node, expander, image and label parts.
 */
#include "tovanui/WidgetFactories.h"

#include "tovanui/CallbackObject.h"
#include "tovanui/ColoredQuad.h"
#include "tovanui/Container.h"
#include "tovanui/EditBox.h"
#include "tovanui/GridView.h"
#include "tovanui/GridViewCell.h"
#include "tovanui/GridViewRow.h"
#include "tovanui/GridViewRowTemplate.h"
#include "tovanui/ImageBox.h"
#include "tovanui/ImageButton.h"
#include "tovanui/Label.h"
#include "tovanui/ListBox.h"
#include "tovanui/ListBoxItem.h"
#include "tovanui/OptionButton.h"
#include "tovanui/ProgressBar.h"
#include "tovanui/ProgressCircle.h"
#include "tovanui/ScrollArea.h"
#include "tovanui/ScrollBarButtonBackground.h"
#include "tovanui/ScrollBarButtonBackward.h"
#include "tovanui/ScrollBarButtonForward.h"
#include "tovanui/ScrollBarButtonSlider.h"
#include "tovanui/ScrollBarH.h"
#include "tovanui/ScrollBarV.h"
#include "tovanui/TextImageButton.h"
#include "tovanui/ToggleButton.h"
#include "tovanui/TreeView.h"
#include "tovanui/TreeViewExpander.h"
#include "tovanui/TreeViewImage.h"
#include "tovanui/TreeViewLabel.h"
#include "tovanui/TreeViewNode.h"

namespace tovanui
{
	qarray<ObjectFactory> getWidgetFactories()
	{
		// There are thirty entries, one per class; a new widget class has to have its header
		// included above and its factory added here to appear in this list.
		return qarray<ObjectFactory>
		{
			&CallbackObject::createInstance,
			&ColoredQuad::createInstance,
			&Container::createInstance,
			&EditBox::createInstance,
			&GridView::createInstance,
			&GridViewCell::createInstance,
			&GridViewRow::createInstance,
			&GridViewRowTemplate::createInstance,
			&ImageBox::createInstance,
			&ImageButton::createInstance,
			&Label::createInstance,
			&ListBox::createInstance,
			&ListBoxItem::createInstance,
			&OptionButton::createInstance,
			&ProgressBar::createInstance,
			&ProgressCircle::createInstance,
			&ScrollArea::createInstance,
			&ScrollBarButtonBackground::createInstance,
			&ScrollBarButtonBackward::createInstance,
			&ScrollBarButtonForward::createInstance,
			&ScrollBarButtonSlider::createInstance,
			&ScrollBarH::createInstance,
			&ScrollBarV::createInstance,
			&TreeView::createInstance,
			&TreeViewExpander::createInstance,
			&TreeViewImage::createInstance,
			&TreeViewLabel::createInstance,
			&TreeViewNode::createInstance,
			&TextImageButton::createInstance,
			&ToggleButton::createInstance
		};
	}
}
