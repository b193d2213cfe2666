#pragma once
// The exception that carries a script failure out of the interpreter wrapper: the
// interpreter's message, and a context text naming where the failing code came from.

#include <tovanui/exception.h>

class _LuaError : public tovanui::_GenericException
{
public:
	_LuaError(const qstr& message, const qstr& context, const char* sourceFile, int line);
	_LuaError(const _LuaError& other) = default;

	// The message with the unnamed chunk's prefix shortened to "[]", then "\nContext: ",
	// the context and "\nC++ file: " with the throwing source; square brackets become angle
	// brackets, since the screen that shows it reads them as markup.
	qstr getMessage() const override;
	qstr getContext() const { return this->context; }

protected:
	qstr context;
};
