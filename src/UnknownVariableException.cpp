/*
 * Builds the message naming the missing variable and passes the exception's type name along.
 */
#include "UnknownVariableException.h"

_UnknownVariableException::_UnknownVariableException(const qstr& name, const char* sourceFile, int line) :
	tovanui::_GenericException("State variable '" + name + "' does not exist", "UnknownVariableException", sourceFile, line)
{
}
