#pragma once
// The scripts' platform services: the global table "sys" (game data listing and reading,
// texture settings, the window's full-screen and focus state, native message boxes that run
// Lua code per button, memory clean-up, URLs, LuaSocket) and its read-only "sys.info".

#include <quarn/qstr.h>

namespace lua_sys
{
	// The URL as sys.openUrl hands it on: without the blanks and line breaks around it.
	qstr trimUrl(const qstr& url);
}
