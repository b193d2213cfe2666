#pragma once
// The seam to the script API: the registrar of every global script table, called by the
// interpreter start in this order, and the object values that the engine's own code pushes.

#include <lua.hpp>

namespace tovanui
{
	class BaseObject;
}

namespace lua_kelm { void registerFunctions(); }
namespace lua_cfg { void registerFunctions(); }
namespace lua_debug { void registerFunctions(); }
namespace lua_dialog { void registerFunctions(); }
namespace lua_font { void registerFunctions(); }
namespace lua_image { void registerFunctions(); }
namespace lua_inventory { void registerFunctions(); }
namespace lua_object
{
	void registerFunctions();
	void registerVideoObjectFunctions();
	void registerParticleFunctions();
	void registerParticleSystemFunctions();
	// Pushes a script object value for the object (nil for null); returns 1.
	int pushObject(lua_State* L, tovanui::BaseObject* object);
}
namespace lua_profile { void registerFunctions(); }
namespace lua_scene { void registerFunctions(); }
namespace lua_sound { void registerFunctions(); }
namespace lua_zspline { void registerFunctions(); }
namespace lua_string { void registerFunctions(); }
namespace lua_sys { void registerFunctions(); }
namespace lua_text { void registerFunctions(); }
namespace lua_ui { void registerFunctions(); }
namespace lua_util { void registerFunctions(); }
namespace lua_vars { void registerFunctions(); }
namespace lua_zvec2 { void registerFunctions(); }

namespace LuaInterface
{
	// Every registrar above, in the order the scripts rely on.
	void registerScriptApi();
}
