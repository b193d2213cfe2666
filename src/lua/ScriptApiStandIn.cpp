// Stand-in for the script API until its tables are built: every registrar registers nothing,
// except that the object table gives object values their shared metatable.
#include <tovanui/BaseObject.h>

#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_kelm { void registerFunctions() { } }
namespace lua_cfg { void registerFunctions() { } }
namespace lua_debug { void registerFunctions() { } }
namespace lua_dialog { void registerFunctions() { } }
namespace lua_font { void registerFunctions() { } }
namespace lua_image { void registerFunctions() { } }
namespace lua_inventory { void registerFunctions() { } }
namespace lua_profile { void registerFunctions() { } }
namespace lua_scene { void registerFunctions() { } }
namespace lua_sound { void registerFunctions() { } }
namespace lua_zspline { void registerFunctions() { } }
namespace lua_string { void registerFunctions() { } }
namespace lua_sys { void registerFunctions() { } }
namespace lua_text { void registerFunctions() { } }
namespace lua_ui { void registerFunctions() { } }
namespace lua_util { void registerFunctions() { } }
namespace lua_vars { void registerFunctions() { } }
namespace lua_zvec2 { void registerFunctions() { } }

namespace lua_object
{
	void registerFunctions()
	{
		LuaInterface::execute(LuaInterface::luaState, "__object__metatable = {}");
	}

	void registerVideoObjectFunctions() { }
	void registerParticleFunctions() { }
	void registerParticleSystemFunctions() { }

	int pushObject(lua_State* L, tovanui::BaseObject* object)
	{
		if (object == nullptr)
		{
			lua_pushnil(L);
			return 1;
		}
		lua_newtable(L);
		LuaInterface::pushString(L, object->getFullName());
		lua_setfield(L, -2, "__name");
		lua_getglobal(L, "__object__metatable");
		lua_setmetatable(L, -2);
		return 1;
	}
}
