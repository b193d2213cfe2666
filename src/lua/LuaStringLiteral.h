#pragma once
// Engine text placed into generated Lua code as a string literal that reads back as exactly
// that text, whatever quotes, backslashes or line breaks it holds.

#include <quarn/qstr.h>

namespace LuaInterface
{
	// The text between double quotes, escaped as Lua's "%q" does.
	qstr makeStringLiteral(const qstr& text);
}
