/*
 * Reads an XML resource as text and parses it with TinyXML, throwing quarn::_file_could_not_open
 * when the resource is absent and _XMLException when parsing fails, with TinyXML's description,
 * row and column, and the offending line quoted between rules. Only after a successful parse does
 * the object take over the TinyXML document. The root element is found on the first getRoot call
 * and cached. Node wrappers are made through wrapperOf into the nodes map, and the destructor
 * deletes every wrapper before deleting the TinyXML document.
 */
#include "qxml/Document.h"

#include <memory>

#include <tinyxml.h>

#include <quarn/Resource.h>
#include <quarn/file_could_not_open.h>
#include <quarn/qrdir.h>

#include "qxml/Node.h"
#include "qxml/_XMLException.h"
#include "wrapperOf.h"

namespace qxml
{
	static const char* const quoteRule = "----------------------------------------------------------";

	// TinyXML's error text, with the position and the offending line when it knows them.
	static qstr describeError(const TiXmlDocument& document, const qstr& text)
	{
		qstr result = document.ErrorDesc();
		// ErrorRow and ErrorCol count from 1 and give 0 when the error has no position.
		int row = document.ErrorRow() - 1;
		int column = document.ErrorCol() - 1;
		if (row != -1)
		{
			result += qsprintf(" [row %d, column %d]", row + 1, column + 1);
			qarray<qstr> lines = text.split("\n");
			if (row >= 0 && row < (int)lines.size())
			{
				result += qstr("\n") + quoteRule + "\n" + lines[row].trimmed() + "\n" + quoteRule;
			}
		}
		return result;
	}

	Document::Document(const qstr& filename) : document(nullptr), filename(filename), root(nullptr)
	{
		if (!quarn::Resource::exists(filename))
		{
			throw quarn::_file_could_not_open(filename, true, __FILE__, __LINE__);
		}
		qstr text = quarn::Resource::read(filename);
		// unique_ptr frees the parsed tree when the parse-error throw leaves the constructor, and
		// release hands it over only on success.
		std::unique_ptr<TiXmlDocument> parsed(new TiXmlDocument());
		parsed->Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
		if (parsed->Error())
		{
			// Joined rather than formatted: a long quoted line must not empty the message.
			throw _XMLException("An error occcured parsing XML file '" + qrdir::normalize(filename) + "': " +
				describeError(*parsed, text), nullptr, __FILE__, __LINE__);
		}
		this->document = parsed.release();
	}

	Document::~Document()
	{
		for (auto& entry : this->nodes)
		{
			delete entry.second;
		}
		this->nodes.clear();
		delete this->document;
	}

	Node* Document::getRoot(const qstr& type)
	{
		// A cached root is returned without checking the type again. It is cached even when the
		// first type check throws, so a later call returns it.
		if (this->root != nullptr)
		{
			return this->root;
		}
		TiXmlElement* element = this->document->FirstChildElement();
		if (element == nullptr)
		{
			throw _XMLException("No root node found in XML file '" + this->filename + "'!", nullptr, __FILE__, __LINE__);
		}
		this->root = this->getNode(element);
		if (type != "" && *this->root != type)
		{
			throw _XMLException("Root node type is not '" + type + "' in XML file '" + this->filename + "'!",
				nullptr, __FILE__, __LINE__);
		}
		return this->root;
	}

	qstr Document::getFilename() const
	{
		return this->filename;
	}

	Node* Document::getNode(TiXmlNode* node)
	{
		// Looks the wrapper up by its TinyXML node in nodes, and the destructor deletes it with
		// the document.
		return wrapperOf(this->nodes, this, node);
	}
}
