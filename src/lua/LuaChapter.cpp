/*
 * Looks up a dataset by name and returns it as a Chapter. A failed lookup, or a dataset of another
 * class, becomes a script error.
 */
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "lua/LuaInterface.h"

namespace LuaInterface
{
	Chapter* getChapter(lua_State* L, const qstr& name)
	{
		tovanui::Dataset* dataset = nullptr;
		try
		{
			dataset = tovanui::getDatasetByName(name);
		}
		catch (const quarn::exception& e)
		{
			raiseError(L, e.getMessage());
		}
		Chapter* chapter = dynamic_cast<Chapter*>(dataset);
		if (chapter == nullptr)
		{
			raiseError(L, "Dataset '" + name + "' found, but it's not a Chapter class, dynamic cast failed.");
		}
		return chapter;
	}
}
