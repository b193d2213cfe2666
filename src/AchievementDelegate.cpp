/*
 * Asks the scripts for an achievement's progress, with its name as the only argument, and
 * otherwise falls back to the progress stored in its record, which is 0 for a name with no record.
 */
#include "AchievementDelegate.h"

#include <quarn/qlog.h>
#include <vardis/Achievement.h>
#include <vardis/Achievements.h>

#include "lua/LuaInterface.h"
#include "lua/ScriptTables.h"

float AchievementDelegate::calcProgress(const qstr& name)
{
	vardis::Achievement* record = vardis::getAchievement(name);
	float current = (record != nullptr ? record->progress : 0.0f);
	lua_State* L = LuaInterface::luaState;
	if (L == nullptr)
	{
		return current;
	}
	try
	{
		if (!LuaInterface::isFunction(L, "ui.calcAchievementProgress"))
		{
			return current;
		}
		qarray<qstr> args;
		args.push_back(name);
		qarray<qstr> results;
		LuaInterface::callFunction(L, "ui.calcAchievementProgress", args, &results);
		return (results.size() == 1 ? results[0].toFloat() : current);
	}
	catch (const quarn::exception& e)
	{
		// The error is logged rather than rethrown, so the caller still gets the stored value.
		qlog::error("kelm", "ui.calcAchievementProgress('" + name + "') failed: " + e.getMessage());
	}
	return current;
}
