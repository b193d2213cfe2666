/*
 * Builds the text shown for a script error from the generic exception's message, the context text
 * and the source file that threw it.
 */
#include "lua/LuaError.h"

_LuaError::_LuaError(const qstr& message, const qstr& context, const char* sourceFile, int line) :
	tovanui::_GenericException(message, "LuaError", sourceFile, line), context(context)
{
}

qstr _LuaError::getMessage() const
{
	qstr full = tovanui::_GenericException::getMessage();
	qstr position;
	qstr text = full;
	qstr file = "Unknown.cpp";
	// With a message like "[X] rest", X becomes the file and rest the text; without "] " the file
	// stays "Unknown.cpp".
	if (full.split("] ", position, text))
	{
		file = position.substr(1);
	}
	text = text.replaced("[string \"", "[").replaced("\"]", "]");
	qstr result = text + "\nContext: " + this->context + "\nC++ file: " + file;
	return result.replaced("[", "<").replaced("]", ">");
}
