/*
 * Makes the icon of a tree node, an image box that joins its node through the shared part handler.
 * On joining, place sizes it to the tree's image width and item height and pins it to the node's
 * top-left corner.
 */
#include "tovanui/TreeViewImage.h"

#include "treeViewParts.h"

namespace tovanui
{
	namespace
	{
		void place(TreeViewImage* part, TreeView* tree)
		{
			part->setSize(tree->getImageWidth(), tree->getItemHeight());
			part->setAnchorLeft(true);
			part->setAnchorRight(false);
			part->setAnchorTop(true);
			part->setAnchorBottom(false);
		}
	}

	TreeViewImage::TreeViewImage(const qstr& name) : TreeViewPart(name)
	{
	}


	TreeViewImage::~TreeViewImage()
	{
	}

	Object* TreeViewImage::createInstance(const qstr& name)
	{
		return new TreeViewImage(name);
	}

	TreeViewImage* TreeViewImage::clone()
	{
		return new TreeViewImage(*this);
	}

	qstr TreeViewImage::getClassName() const
	{
		return "TreeViewImage";
	}

	void TreeViewImage::notifyEvent(const qstr& type, EventArgs* args)
	{
		ImageBox::notifyEvent(type, args);
		handleTreePartNotification<TreeViewImage>(this, type, this->treeView, this->node, "TreeViewImage",
			&TreeViewNode::getImage, &TreeViewNode::_setImage, &place);
	}
}
