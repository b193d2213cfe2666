/*
 * Lists the same thirty widget factories, in the same order, as the list under the widgets
 * directory: each is the class's static createInstance, which builds an object from a name and
 * returns it as an Object pointer.
 */
#include "tovanui/WidgetFactories.h"

#include "tovanui/ImageBox.h"

#include "StandinWidgets.h"

namespace tovanui
{
	qarray<ObjectFactory> getWidgetFactories()
	{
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
