#pragma once
// The scripts' window on player profiles and achievements: the global table "profile"
// (create, change, load, list, remove, save, sync and reset profiles, load difference
// files, and read and change achievement progress).

#include "lua/LuaCppFunction.h"

namespace lua_profile
{
	class getAchievementProgress : public LuaInterface::LuaCppFunction
	{
	public:
		getAchievementProgress() : LuaCppFunction("getAchievementProgress", "s") { }
		void execute() override;
	};

	class setAchievementProgress : public LuaInterface::LuaCppFunction
	{
	public:
		setAchievementProgress() : LuaCppFunction("setAchievementProgress", "sn") { }
		void execute() override;
	};

	class updateAchievementProgress : public LuaInterface::LuaCppFunction
	{
	public:
		updateAchievementProgress() : LuaCppFunction("updateAchievementProgress", "") { }
		void execute() override;
	};

	class unlockAchievement : public LuaInterface::LuaCppFunction
	{
	public:
		unlockAchievement() : LuaCppFunction("unlockAchievement", "s") { }
		void execute() override;
	};
}
