#pragma once
// The scripts' platform services: the global table "sys" (game data listing and reading,
// texture settings, the window's full-screen and focus state, native message boxes that run
// Lua code per button, memory clean-up, URLs, LuaSocket) and its read-only "sys.info".
// URLs are trimmed and opened by sorn's opener.
