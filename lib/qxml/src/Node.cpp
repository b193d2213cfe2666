/*
 * Wraps one TinyXML node, reaching child and sibling elements through the owning Document and the
 * node's attributes through Property wrappers that it caches and deletes. Lookups by name walk the
 * element's attribute list and take the first attribute whose name matches exactly, case included.
 * The typed getters turn that text into a string, a bool or a finite float. When the attribute is
 * absent they either throw an _XMLException carrying the document's file and the node's row, or
 * return the caller's default.
 */
#include "qxml/Node.h"

#include <cstring>

#include <quarn/finiteFloat.h>
#include <tinyxml.h>

#include "qxml/Document.h"
#include "qxml/Property.h"
#include "qxml/_XMLException.h"
#include "wrapperOf.h"

namespace qxml
{
	Node::Node(Document* document, TiXmlNode* node) : document(document), node(node)
	{
	}

	// Each Property was made by getProperty through wrapperOf and is owned by this map, so
	// pointers from getFirstProperty or next() die with the node.
	Node::~Node()
	{
		for (auto& entry : this->properties)
		{
			delete entry.second;
		}
	}

	qstr Node::getValue() const
	{
		return this->node->Value();
	}

	// A null name compares unequal instead of reaching strcmp.
	bool Node::operator==(const char* name) const
	{
		return (name != nullptr && std::strcmp(this->node->Value(), name) == 0);
	}

	bool Node::operator==(const qstr& name) const
	{
		return (this->getValue() == name);
	}

	// FirstChildElement skips text, comments and CDATA, so a walk with getNextSibling sees only
	// elements; null when there are none.
	Node* Node::getFirstChild()
	{
		return this->document->getNode(this->node->FirstChildElement());
	}

	Node* Node::getNextSibling()
	{
		return this->document->getNode(this->node->NextSiblingElement());
	}

	// Nodes that are not elements have no attributes, so they yield null.
	Property* Node::getFirstProperty()
	{
		TiXmlElement* element = this->node->ToElement();
		return (element != nullptr ? this->getProperty(element->FirstAttribute()) : nullptr);
	}

	qstr Node::getFilename() const
	{
		return this->document->getFilename();
	}

	int Node::getLine() const
	{
		// TinyXML's row counts from 1, so an element on the third line of the file reports 3.
		return this->node->Row();
	}

	qstr Node::getString(const qstr& name)
	{
		return this->findPropertyValue(name, false);
	}

	// The default is used only when the attribute is absent; a present empty attribute gives "".
	qstr Node::getString(const qstr& name, const qstr& defaultValue)
	{
		const char* value = this->findPropertyValue(name, true);
		return (value != nullptr ? qstr(value) : defaultValue);
	}

	bool Node::getBool(const qstr& name)
	{
		return qstr(this->findPropertyValue(name, false)).toBool();
	}

	bool Node::getBool(const qstr& name, bool defaultValue)
	{
		const char* value = this->findPropertyValue(name, true);
		return (value != nullptr ? qstr(value).toBool() : defaultValue);
	}

	float Node::getFloat(const qstr& name)
	{
		// Text that is not a number still converts: "abc" and "" read as 0, "1e999" is clamped to
		// FLT_MAX, and "3,5" stops at the comma, giving 3.
		return quarn::finiteFloat(this->findPropertyValue(name, false));
	}

	// A present, unparsable value is converted rather than replaced by the default.
	float Node::getFloat(const qstr& name, float defaultValue)
	{
		const char* value = this->findPropertyValue(name, true);
		return (value != nullptr ? quarn::finiteFloat(value) : defaultValue);
	}

	// Names are compared by length first, without building strings: this runs for every
	// attribute lookup of every element a dataset loads.
	static const char* findValue(TiXmlNode* node, const char* name, size_t length)
	{
		TiXmlElement* element = node->ToElement();
		for (TiXmlAttribute* attribute = (element != nullptr ? element->FirstAttribute() : nullptr);
			attribute != nullptr; attribute = attribute->Next())
		{
			const std::string& attributeName = attribute->NameTStr();
			if (attributeName.size() == length && std::memcmp(attributeName.data(), name, length) == 0)
			{
				return attribute->Value();
			}
		}
		return nullptr;
	}

	// noThrow selects between a null return and an exception for a missing name.
	const char* Node::findPropertyValue(const qstr& name, bool noThrow)
	{
		const char* value = findValue(this->node, name.data(), name.size());
		if (value != nullptr || noThrow)
		{
			return value;
		}
		throw _XMLException("XML property doesn't exist: " + name, this, __FILE__, __LINE__);
	}

	const char* Node::findPropertyValue(const char* name, bool noThrow)
	{
		// A null name is searched as the empty name of length 0, so it never dereferences null.
		const char* value = findValue(this->node, (name != nullptr ? name : ""), (name != nullptr ? std::strlen(name) : 0));
		if (value != nullptr || noThrow)
		{
			return value;
		}
		throw _XMLException("XML property doesn't exist: " + qstr(name != nullptr ? name : ""), this, __FILE__, __LINE__);
	}

	// Fills values[i] for names[i] in one pass over the attributes instead of one pass per name.
	void Node::findPropertyValues(const char* const* names, int count, const char** values)
	{
		size_t lengths[16];
		// Up to 16 name lengths fit on the stack; larger counts borrow a heap array that is freed
		// at the end.
		size_t* length = (count <= 16 ? lengths : new size_t[count]);
		for (int i = 0; i < count; ++i)
		{
			// Every slot is reset first, so names with no attribute read null whatever the caller
			// left there.
			values[i] = nullptr;
			length[i] = std::strlen(names[i]);
		}
		TiXmlElement* element = this->node->ToElement();
		for (TiXmlAttribute* attribute = (element != nullptr ? element->FirstAttribute() : nullptr);
			attribute != nullptr; attribute = attribute->Next())
		{
			const std::string& attributeName = attribute->NameTStr();
			for (int i = 0; i < count; ++i)
			{
				// The first attribute of a name wins, as in findPropertyValue.
				if (values[i] == nullptr && attributeName.size() == length[i] &&
					std::memcmp(attributeName.data(), names[i], length[i]) == 0)
				{
					values[i] = attribute->Value();
					break;
				}
			}
		}
		// Only the heap array is deleted, never the stack buffer.
		if (length != lengths)
		{
			delete[] length;
		}
	}

	// Repeated calls for the same attribute return the same wrapper; a null attribute, at the end
	// of the list, gives null.
	Property* Node::getProperty(TiXmlAttribute* attribute)
	{
		return wrapperOf(this->properties, this, attribute);
	}
}
