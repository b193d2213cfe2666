#pragma once

#include <quarn/qmap.h>
#include <quarn/qstr.h>

class TiXmlAttribute;
class TiXmlNode;

namespace qxml
{
	class Document;
	class Property;

	// One node of a document (usually an element). Made and owned by the document.
	class Node
	{
	public:
		Node(Document* document, TiXmlNode* node);
		~Node();
		Node(const Node&) = delete;
		Node& operator=(const Node&) = delete;

		// The node's value: an element's tag name.
		qstr getValue() const;
		// Exact comparison of the value with a name.
		bool operator==(const char* name) const;
		bool operator==(const qstr& name) const;
		bool operator!=(const char* name) const { return !(*this == name); }
		bool operator!=(const qstr& name) const { return !(*this == name); }

		// The first child element (text and comments are skipped); null when there is none.
		Node* getFirstChild();
		// The next sibling element; null after the last one.
		Node* getNextSibling();
		// The first attribute; null when there is none.
		Property* getFirstProperty();
		// The owning document's file name.
		qstr getFilename() const;
		// The line of the document the node starts on, counted from 1.
		int getLine() const;

		// The attribute's value; throws qxml::_XMLException naming the attribute, file and line when it is missing.
		qstr getString(const qstr& name);
		// The attribute's value, or defaultValue when it is missing.
		qstr getString(const qstr& name, const qstr& defaultValue);
		// The attribute's truth value: "", "0" and "false" in any case are false. Missing: throws.
		bool getBool(const qstr& name);
		bool getBool(const qstr& name, bool defaultValue);
		// The attribute read as a decimal number: 0 when it does not begin with one,
		// clamped to the float range when too large. Missing: throws.
		float getFloat(const qstr& name);
		// As above, but a missing attribute gives defaultValue (a present one is always converted).
		float getFloat(const qstr& name, float defaultValue);

		// The value of the first attribute named exactly name; when there is none, null
		// if noThrow, else throws qxml::_XMLException.
		const char* findPropertyValue(const qstr& name, bool noThrow);
		const char* findPropertyValue(const char* name, bool noThrow);
		// One pass over the attributes for several names: values[i] becomes the value of the
		// first attribute named exactly names[i], or null when there is none.
		void findPropertyValues(const char* const* names, int count, const char** values);
		// The wrapper of one of this node's attributes, made on first request; null for null.
		Property* getProperty(TiXmlAttribute* attribute);

	private:
		Document* document;
		TiXmlNode* node;
		qmap<TiXmlAttribute*, Property*> properties;
	};
}
