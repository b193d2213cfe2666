#pragma once

#include <quarn/exception.h>

namespace qxml
{
	class Node;

	// A failure to read an XML document. With a node, the message ends with
	// ", in file <file>, line <line>" locating it.
	class _XMLException : public quarn::exception
	{
	public:
		_XMLException(const qstr& message, Node* node, const char* sourceFile, int line);
	};
}
