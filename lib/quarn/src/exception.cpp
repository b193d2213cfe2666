/*
 * Stores each exception's message as "[file:line] text", where the file is reduced to its last
 * path segment. Each derived error type builds the base with an empty text and then replaces the
 * message with its own wording through _setInternalMessage. getMessage and message both return
 * that stored text.
 */
#include "quarn/exception.h"

namespace quarn
{
	// Last path segment; backslashes count as slashes, a trailing separator is ignored.
	static std::string baseName(const char* path)
	{
		// A null path gives an empty name.
		std::string result = (path != nullptr ? path : "");
		for (char& c : result)
		{
			if (c == '\\')
			{
				c = '/';
			}
		}
		// Trailing separators are dropped, but a lone "/" is kept. For example, "a/b/" becomes
		// "a/b" and then "b", while "/" stays "/".
		while (result.size() > 1 && result.back() == '/')
		{
			result.pop_back();
		}
		size_t slash = result.rfind('/');
		// Backslashes were turned into slashes above, so "src\\io\\File.cpp" also yields
		// "File.cpp".
		if (slash != std::string::npos && result.size() > 1)
		{
			result = result.substr(slash + 1);
		}
		return result;
	}

	exception::exception(const qstr& message, const char* sourceFile, int line)
	{
		this->_setInternalMessage(message, sourceFile, line);
	}

	qstr exception::getMessage() const
	{
		return this->msg;
	}

	qstr exception::message() const
	{
		return this->getMessage();
	}

	void exception::_setInternalMessage(const qstr& message, const char* sourceFile, int line)
	{
		// Joined rather than formatted, so a long message is never cut away.
		this->msg = "[" + baseName(sourceFile) + ":" + std::to_string(line) + "] " + message;
	}

	_container_index_error::_container_index_error(int index, const char* sourceFile, int line) :
		exception("", sourceFile, line)
	{
		// The base was built with an empty text, and this replaces its message with the formatted
		// index.
		this->_setInternalMessage(qsprintf("index '%d' out of range", index), sourceFile, line);
	}

	_container_empty_error::_container_empty_error(const qstr& functionName, const char* sourceFile, int line) :
		exception("", sourceFile, line)
	{
		this->_setInternalMessage("'" + functionName + "' cannot be used on a container with size = 0", sourceFile, line);
	}

	_container_element_not_found::_container_element_not_found(const char* sourceFile, int line) :
		exception("", sourceFile, line)
	{
		this->_setInternalMessage("element not found in container\t", sourceFile, line);
	}

	_container_range_error::_container_range_error(int start, int count, const char* sourceFile, int line) :
		exception("", sourceFile, line)
	{
		this->_setInternalMessage(qsprintf("range 'at %d for %d' out of range", start, count), sourceFile, line);
	}

	_file_not_open::_file_not_open(const qstr& descriptor, const char* sourceFile, int line) :
		exception("", sourceFile, line)
	{
		this->_setInternalMessage("'" + descriptor + "' is not open!", sourceFile, line);
	}

	_file_not_writeable::_file_not_writeable(const qstr& descriptor, const char* sourceFile, int line) :
		exception("", sourceFile, line)
	{
		this->_setInternalMessage("'" + descriptor + "' is not writeable!", sourceFile, line);
	}

	_resource_not_exists::_resource_not_exists(const qstr& type, const qstr& name, const qstr& container,
		const char* sourceFile, int line) : exception("", sourceFile, line)
	{
		// The name comes first, then the type, then the container that was searched.
		this->_setInternalMessage("'" + name + "' '" + type + "' does not exist in '" + container + "'", sourceFile, line);
	}

	_resource_already_exists::_resource_already_exists(const qstr& type, const qstr& name, const qstr& container,
		const char* sourceFile, int line) : exception("", sourceFile, line)
	{
		this->_setInternalMessage("'" + name + "' '" + type + "' already exists in '" + container + "'", sourceFile, line);
	}
}
