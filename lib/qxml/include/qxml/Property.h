#pragma once

#include <quarn/qstr.h>

class TiXmlAttribute;

namespace qxml
{
	class Node;

	// One attribute of an element. Made and owned by the element's node.
	class Property
	{
	public:
		Property(Node* node, TiXmlAttribute* attribute);
		Property(const Property&) = delete;
		Property& operator=(const Property&) = delete;

		qstr getName() const;
		qstr getValue() const;
		// The following attribute of the same element, in document order; null after the last.
		Property* next();

	private:
		Node* node;
		TiXmlAttribute* attribute;
	};
}
