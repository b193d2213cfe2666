/*
 * A SelectionContainer that shows a tree of nodes. All nodes sit in one flat list whose positions
 * are the selection indices. Root nodes have their own list and live in the scroll area, and each
 * node holds its child list. createNode finds a parent by a path of indices and builds a node with
 * its parts, _addNode and _dropNode keep the lists in step, and _updateItems lays out the rows and
 * sizes the scroll area.
 */
#include "tovanui/TreeView.h"

#include <algorithm>
#include <math.h>

#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Event.h"
#include "tovanui/ScrollArea.h"
#include "tovanui/TreeViewExpander.h"
#include "tovanui/TreeViewImage.h"
#include "tovanui/TreeViewLabel.h"
#include "tovanui/TreeViewNode.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	namespace
	{
		// Joins the first count indices with commas, so {2,0,5} gives "2,0,5". It is used for log
		// messages.
		qstr joined(const qarray<int>& indices, size_t count)
		{
			qstr result;
			for (size_t i = 0; i < count; ++i)
			{
				result += (i > 0 ? "," : "") + qstr(indices[i]);
			}
			return result;
		}
	}

	// The defaults are 32-pixel expander and image columns, no horizontal spacing and 4 pixels
	// between rows.
	TreeView::TreeView(const qstr& name) :
		SelectionContainer(name), expanderWidth(32.0f), imageWidth(32.0f), spacingWidth(0.0f), spacingHeight(4.0f),
		connectorColor(255, 255, 255, 192)
	{
	}

	TreeView::TreeView(const TreeView& other) :
		SelectionContainer(other), expanderWidth(other.expanderWidth), imageWidth(other.imageWidth),
		spacingWidth(other.spacingWidth), spacingHeight(other.spacingHeight), connectorColor(other.connectorColor)
	{
	}

	TreeView::~TreeView()
	{
	}

	Object* TreeView::createInstance(const qstr& name)
	{
		return new TreeView(name);
	}

	TreeView* TreeView::clone()
	{
		return new TreeView(*this);
	}

	qstr TreeView::getClassName() const
	{
		return "TreeView";
	}

	qarray<PropertyDescription> TreeView::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = SelectionContainer::getPropertyDescriptions();
			descriptions << PropertyDescription("expander_width", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("image_width", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("spacing_width", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("spacing_height", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("connector_color", PropertyDescription::COLOR);
		}
		return descriptions;
	}

	qstr TreeView::getProperty(const qstr& name)
	{
		if (name == "expander_width")	return qsprintf("%f", this->expanderWidth);
		if (name == "image_width")		return qsprintf("%f", this->imageWidth);
		if (name == "spacing_width")	return qsprintf("%f", this->spacingWidth);
		if (name == "spacing_height")	return qsprintf("%f", this->spacingHeight);
		if (name == "connector_color")	return this->connectorColor.hex(false);
		return SelectionContainer::getProperty(name);
	}

	bool TreeView::setProperty(const qstr& name, const qstr& value)
	{
		// Each width or spacing goes through _changeSetting and each colour through _changeColor,
		// so the tree is laid out again only when the value actually changes.
		if (name == "expander_width")		this->_changeSetting(this->expanderWidth, value.toFloat());
		else if (name == "image_width")		this->_changeSetting(this->imageWidth, value.toFloat());
		else if (name == "spacing_width")	this->_changeSetting(this->spacingWidth, value.toFloat());
		else if (name == "spacing_height")	this->_changeSetting(this->spacingHeight, value.toFloat());
		else if (name == "connector_color")	this->_changeColor(this->connectorColor, tovan::Color(value));
		else return SelectionContainer::setProperty(name, value);
		return true;
	}

	// Lays out again only on a real change, as _changeColor does for colours.
	void TreeView::_changeSetting(float& field, float value)
	{
		if (field != value)
		{
			field = value;
			this->_updateItems();
		}
	}

	// Counts every node in the flat list, hidden ones included, which matches the range of
	// selection indices.
	int TreeView::getItemCount()
	{
		return (int)this->nodes.size();
	}

	// Ignores its index; refreshing a single row does nothing in a tree view.
	void TreeView::_updateItem(int index)
	{
		(void)index;
	}

	void TreeView::_updateItems()
	{
		int rows = 0;
		for (TreeViewNode* root : this->rootNodes)
		{
			// Each root lays out its subtree starting at the current row count and returns the
			// rows it used, so rows ends as the total.
			rows += root->layout(rows);
		}
		if (this->selectedIndex >= 0 && this->selectedIndex < (int)this->nodes.size())
		{
			TreeViewNode* selected = this->nodes[this->selectedIndex];
			auto shown = [](TreeViewNode* node)
			{
				// A node counts as shown when it is visible, not fully transparent, and its parent
				// object, if any, is visible all the way up.
				return (node->isVisible() && node->getAlpha() > 0 && (node->getParent() == nullptr || node->getParent()->isDerivedVisible()));
			};
			if (!shown(selected))
			{
				// A selection inside a hidden subtree moves to its nearest shown ancestor. If no
				// ancestor is shown, the selection stays where it is.
				for (TreeViewNode* ancestor = selected->getParentNode(); ancestor != nullptr; ancestor = ancestor->getParentNode())
				{
					if (shown(ancestor))
					{
						this->setSelectedIndex(this->nodes.indexOf(ancestor));
						break;
					}
				}
			}
		}
		// The content height is rows times item height plus the gaps between rows. Three rows of
		// 32 with spacing 4 give 2*4 + 96 = 104. With no rows the result of -4 is clamped to 0.
		this->_fitScrollArea(fmaxf((rows - 1) * this->spacingHeight + rows * this->itemHeight, 0.0f), this->nodes.size() > 0);
	}

	bool TreeView::_findNode(const qarray<int>& indices, TreeViewNode*& node) const
	{
		// Walks the path down from the roots. An empty path succeeds with node null, which means
		// the root level. An out-of-range index fails and leaves node at the last node found, or
		// null.
		node = nullptr;
		const qarray<TreeViewNode*>* level = &this->rootNodes;
		for (int index : indices)
		{
			if (index < 0 || index >= (int)level->size())
			{
				return false;
			}
			node = (*level)[index];
			level = &node->getChildNodes();
		}
		return true;
	}

	TreeViewNode* TreeView::createNode(const qarray<int>& indices, const qstr& name)
	{
		if (indices.size() == 0)
		{
			qlog::errorf(logTag, "Cannot create node in TreeView '%s', no indices specified!", this->name.c_str());
			return nullptr;
		}
		// Root nodes are placed in the scroll area, so a node cannot be created without it.
		if (this->scrollArea == nullptr)
		{
			qlog::errorf(logTag, "Cannot create node with indices '%s' in TreeView '%s', no internal ScrollArea is present!",
				joined(indices, indices.size()).c_str(), this->name.c_str());
			return nullptr;
		}
		// All indices except the last name the parent; the last index is the position among its
		// siblings.
		qarray<int> path = indices;
		path.pop_back();
		TreeViewNode* parentNode = nullptr;
		if (!this->_findNode(path, parentNode))
		{
			qlog::errorf(logTag, "Cannot create node with indices '%s' in TreeView '%s', one or more indices are out of bounds!",
				joined(path, path.size()).c_str(), this->name.c_str());
			return nullptr;
		}
		// Clamped before anything changes, so a position past the siblings appends.
		qarray<TreeViewNode*>& siblings = (parentNode != nullptr ? parentNode->_getChildNodes() : this->rootNodes);
		// With 3 siblings, index 9 becomes 3 and index -1 becomes 0.
		int position = std::max(0, std::min(indices.back(), (int)siblings.size()));
		// The selected node is remembered and the selection cleared while the node is inserted.
		// Afterwards the selection is restored by looking the node up again, so shifting indices
		// cannot move it to the wrong node.
		TreeViewNode* selected = (this->selectedIndex >= 0 && this->selectedIndex < (int)this->nodes.size() ?
			this->nodes[this->selectedIndex] : nullptr);
		this->setSelectedIndex(-1);
		TreeViewNode* node = new TreeViewNode(name != "" ? name : tovan::generateName("tovanui::TreeViewNode"));
		try
		{
			(parentNode != nullptr ? (Object*)parentNode : (Object*)this)->registerChild(node);
		}
		catch (quarn::exception& e)
		{
			// A name the dataset already holds: nothing is added.
			qlog::error(logTag, e.getMessage());
			delete node;
			this->setSelectedIndex(this->nodes.indexOf(selected));
			return nullptr;
		}
		// Any copy of the node already in the sibling list is removed first, so the node appears
		// once, at the clamped position.
		siblings.removeAll(node);
		siblings.insertAt(position, node);
		// The expander and the image are added only when their width is above zero; the label is
		// always added.
		if (this->expanderWidth > 0.0f)
		{
			node->registerChild(new TreeViewExpander(tovan::generateName("tovanui::TreeViewExpander")));
		}
		if (this->imageWidth > 0.0f)
		{
			node->registerChild(new TreeViewImage(tovan::generateName("tovanui::TreeViewImage")));
		}
		node->registerChild(new TreeViewLabel(tovan::generateName("tovanui::TreeViewLabel")));
		if (selected != nullptr)
		{
			this->setSelectedIndex(this->nodes.indexOf(selected));
		}
		this->_updateItems();
		return node;
	}

	void TreeView::_addNode(TreeViewNode* node)
	{
		// Appends the node to the flat list and to its parent's child list. A root node is also
		// moved out of the view's own children into the scroll area. Its width leaves room for the
		// expander and the spacing.
		this->nodes << node;
		TreeViewNode* parentNode = node->getParentNode();
		if (parentNode != nullptr)
		{
			parentNode->_getChildNodes() << node;
		}
		else
		{
			this->rootNodes << node;
			this->removeChild(node);
			this->scrollArea->addChild(node);
		}
		node->setSize(this->rect.width - this->expanderWidth - this->spacingWidth, this->itemHeight);
		node->setAnchorLeft(true);
		node->setAnchorRight(true);
		node->setAnchorTop(true);
		node->setAnchorBottom(false);
		this->_updateItems();
	}

	void TreeView::_dropNode(TreeViewNode* node)
	{
		TreeViewNode* selected = (this->selectedIndex >= 0 && this->selectedIndex < (int)this->nodes.size() ?
			this->nodes[this->selectedIndex] : nullptr);
		// The node goes with the subtree still hanging under it.
		qarray<TreeViewNode*> leaving;
		leaving << node;
		// The list grows while it is walked, so every descendant is collected, each one after its
		// parent.
		for (size_t i = 0; i < leaving.size(); ++i)
		{
			for (TreeViewNode* child : leaving[i]->getChildNodes())
			{
				leaving << child;
			}
		}
		for (TreeViewNode* gone : leaving)
		{
			this->nodes.removeAll(gone);
		}
		// Only the node itself is unlinked from its parent or from the roots; its descendants stay
		// under it.
		if (node->getParentNode() != nullptr)
		{
			node->getParentNode()->_getChildNodes().removeAll(node);
		}
		else
		{
			this->rootNodes.removeAll(node);
		}
		// The remembered node's new position becomes the selection without calling
		// setSelectedIndex. An event fires only when that node has left, so index 5 shifting to 3
		// raises none.
		int index = (selected != nullptr ? this->nodes.indexOf(selected) : -1);
		if (index != this->selectedIndex)
		{
			bool lost = (index < 0);
			this->selectedIndex = index;
			if (lost)
			{
				this->triggerEvent(Event::SelectedChanged, "-1", nullptr);
			}
		}
		// Starts at 1, so the dropped node itself is not forgotten here, only its descendants.
		for (size_t i = 1; i < leaving.size(); ++i)
		{
			leaving[i]->_forget();
		}
		// As with other removals, the layout waits for the next update.
		this->refitPending = true;
	}
}
