/*
 * Wraps one TinyXML attribute of a Node and reads its name and value.
 */
#include "qxml/Property.h"

#include <tinyxml.h>

#include "qxml/Node.h"

namespace qxml
{
	Property::Property(Node* node, TiXmlAttribute* attribute) : node(node), attribute(attribute)
	{
	}

	qstr Property::getName() const
	{
		return this->attribute->Name();
	}

	qstr Property::getValue() const
	{
		return this->attribute->Value();
	}

	// Goes through the node's cache, so walking the list twice yields the same pointers.
	Property* Property::next()
	{
		return this->node->getProperty(this->attribute->Next());
	}
}
