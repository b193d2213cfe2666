/*
 * Wraps text in double quotes and escapes it byte by byte, so that Lua reads the literal back
 * unchanged.
 */
#include "lua/LuaStringLiteral.h"

namespace LuaInterface
{
	qstr makeStringLiteral(const qstr& text)
	{
		qstr result = "\"";
		for (char c : text)
		{
			switch (c)
			{
			case '"': result += "\\\""; break;
			case '\\': result += "\\\\"; break;
			case '\n': result += "\\n"; break;
			case '\r': result += "\\r"; break;
			// Three digits, so a following digit is never read into the escape.
			case '\0': result += "\\000"; break;
			default: result += c; break;
			}
		}
		return result + "\"";
	}
}
