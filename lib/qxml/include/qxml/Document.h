#pragma once

#include <quarn/qmap.h>
#include <quarn/qstr.h>

class TiXmlDocument;
class TiXmlNode;

namespace qxml
{
	class Node;

	// A parsed XML resource, read-only. It owns the wrappers of every node and
	// attribute handed out; they live exactly as long as the document.
	class Document
	{
	public:
		// Loads and parses the resource. Throws quarn::_file_could_not_open when it is
		// missing and qxml::_XMLException when it is not well-formed.
		explicit Document(const qstr& filename);
		~Document();
		Document(const Document&) = delete;
		Document& operator=(const Document&) = delete;

		// The first element of the document. With a type, its name must equal it the first time
		// the root is asked for. Throws qxml::_XMLException when there is no element or the type differs.
		Node* getRoot(const qstr& type = qstr());
		// The resource path as passed to the constructor.
		qstr getFilename() const;

		// The wrapper of a TinyXML node of this document, made on first request; null for null.
		Node* getNode(TiXmlNode* node);

	private:
		TiXmlDocument* document;
		qstr filename;
		Node* root;
		qmap<TiXmlNode*, Node*> nodes;
	};
}
