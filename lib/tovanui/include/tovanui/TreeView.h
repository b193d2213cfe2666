#pragma once
// A selection container showing a tree of nodes, one node per row, indented by depth, with
// connector lines from each expanded node to its children. The selected index counts the
// nodes in the order they joined; a collapse moves the selection to the nearest shown
// ancestor.

#include <quarn/qarray.h>
#include <tovan/Color.h>

#include "tovanui/SelectionContainer.h"

namespace tovanui
{
	class TreeViewNode;

	class TreeView : public SelectionContainer
	{
	public:
		TreeView(const qstr& name);
		// The selection container's copy and the five settings; no nodes.
		TreeView(const TreeView& other);
		~TreeView() override;

		static Object* createInstance(const qstr& name);

		TreeView* clone() override;
		qstr getClassName() const override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "expander_width", "image_width", "spacing_width", "spacing_height", "connector_color".
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;

		int getItemCount() override;
		// Lays the roots out row by row and refits the scroll area.
		void _updateItems() override;
		// Nothing: the nodes pick their colours as they draw.
		void _updateItem(int index) override;
		// A node at the path: the last index is the position among the siblings named by the
		// rest (clamped into them), with an expander, an icon and a label. Null, with an error
		// line, for an empty or unknown path or before the tree has its scroll area.
		virtual TreeViewNode* createNode(const qarray<int>& indices, const qstr& name);
		// The node at the path (null for the root level); false when the path leads nowhere.
		bool _findNode(const qarray<int>& indices, TreeViewNode*& node) const;

		const qarray<TreeViewNode*>& getRootNodes() const { return this->rootNodes; }
		const qarray<TreeViewNode*>& getNodes() const { return this->nodes; }
		float getExpanderWidth() const { return this->expanderWidth; }
		float getImageWidth() const { return this->imageWidth; }
		float getSpacingWidth() const { return this->spacingWidth; }
		float getSpacingHeight() const { return this->spacingHeight; }
		tovan::Color getConnectorColor() const { return this->connectorColor; }

		// Called by a node joining the tree.
		void _addNode(TreeViewNode* node);
		// Called by a node leaving the tree: it and its subtree are dropped, the rest refitted.
		void _dropNode(TreeViewNode* node);

	protected:
		float expanderWidth;
		float imageWidth;
		float spacingWidth;
		float spacingHeight;
		tovan::Color connectorColor;
		qarray<TreeViewNode*> rootNodes;
		qarray<TreeViewNode*> nodes;

		void _changeSetting(float& field, float value);
	};
}
