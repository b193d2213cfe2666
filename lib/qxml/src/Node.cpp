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

	bool Node::operator==(const char* name) const
	{
		return (name != nullptr && std::strcmp(this->node->Value(), name) == 0);
	}

	bool Node::operator==(const qstr& name) const
	{
		return (this->getValue() == name);
	}

	Node* Node::getFirstChild()
	{
		return this->document->getNode(this->node->FirstChildElement());
	}

	Node* Node::getNextSibling()
	{
		return this->document->getNode(this->node->NextSiblingElement());
	}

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
		return this->node->Row();
	}

	qstr Node::getString(const qstr& name)
	{
		return this->findPropertyValue(name, false);
	}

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
		return quarn::finiteFloat(this->findPropertyValue(name, false));
	}

	float Node::getFloat(const qstr& name, float defaultValue)
	{
		const char* value = this->findPropertyValue(name, true);
		return (value != nullptr ? quarn::finiteFloat(value) : defaultValue);
	}

	const char* Node::findPropertyValue(const qstr& name, bool noThrow)
	{
		TiXmlElement* element = this->node->ToElement();
		for (TiXmlAttribute* attribute = (element != nullptr ? element->FirstAttribute() : nullptr);
			attribute != nullptr; attribute = attribute->Next())
		{
			if (name == attribute->Name())
			{
				return attribute->Value();
			}
		}
		if (noThrow)
		{
			return nullptr;
		}
		throw _XMLException("XML property doesn't exist: " + name, this, __FILE__, __LINE__);
	}

	Property* Node::getProperty(TiXmlAttribute* attribute)
	{
		return wrapperOf(this->properties, this, attribute);
	}
}
