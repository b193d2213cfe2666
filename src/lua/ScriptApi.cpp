/*
 * Calls every script table's registrar in one fixed sequence, which scripts rely on; the video
 * object, particle and particle system functions come last, after lua_object's own registrar.
 */
#include "lua/ScriptApi.h"

namespace LuaInterface
{
	void registerScriptApi()
	{
		lua_kelm::registerFunctions();
		lua_cfg::registerFunctions();
		lua_debug::registerFunctions();
		lua_dialog::registerFunctions();
		lua_font::registerFunctions();
		lua_image::registerFunctions();
		lua_inventory::registerFunctions();
		lua_object::registerFunctions();
		lua_profile::registerFunctions();
		lua_scene::registerFunctions();
		lua_sound::registerFunctions();
		lua_zspline::registerFunctions();
		lua_string::registerFunctions();
		lua_sys::registerFunctions();
		lua_text::registerFunctions();
		lua_ui::registerFunctions();
		lua_util::registerFunctions();
		lua_vars::registerFunctions();
		lua_zvec2::registerFunctions();
		lua_object::registerVideoObjectFunctions();
		lua_object::registerParticleFunctions();
		lua_object::registerParticleSystemFunctions();
	}
}
