/*
 * Builds exceptions whose message ends with the file and line of the XML node involved, when a
 * node is given.
 */
#include "qxml/_XMLException.h"

#include "qxml/Node.h"

namespace qxml
{
	static qstr locate(const qstr& message, Node* node)
	{
		if (node == nullptr)
		{
			return message;
		}
		return message + ", in file " + node->getFilename() + ", line " + qstr(node->getLine());
	}

	_XMLException::_XMLException(const qstr& message, Node* node, const char* sourceFile, int line) :
		quarn::exception(locate(message, node), sourceFile, line)
	{
	}
}
