#pragma once
// The error of a state variable looked up by a name that the dictionary does not hold.

#include <tovanui/exception.h>

class _UnknownVariableException : public tovanui::_GenericException
{
public:
	_UnknownVariableException(const qstr& name, const char* sourceFile, int line);
};
