/*
 * Exposes player profiles and achievements to scripts as the "profile" table. Four achievement
 * calls are LuaCppFunction subclasses. Their execute reads arguments through the wrapper and
 * reports results by raising resultCount. The rest are plain functions registered together in one
 * list. Most calls act either on the shared Session::profile, reached through current(), or on
 * static Profile operations. Folder names that scripts supply pass requireFolder before change or
 * remove, and load falls back through the known profiles when the configured one fails.
 */
#include "lua/LuaProfile.h"

#include <quarn/qlog.h>
#include <vardis/Achievement.h>
#include <vardis/Achievements.h>
#include <vardis/Library.h>
#include <vardis/Manager.h>

#include "Profile.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_profile
{
	static Profile* current(lua_State* L)
	{
		// Every call that needs a loaded profile goes through here, so none of them runs against a
		// null Session::profile.
		if (Session::profile == nullptr)
		{
			LuaInterface::raiseError(L, "There is no current profile.");
		}
		return Session::profile;
	}

	// A profile folder named by a script is often the player's typing: one folder of the
	// user data folder, nothing that reaches outside it.
	static void requireFolder(lua_State* L, const qstr& folder, const char* action)
	{
		qstr why;
		// isValidFolderName fills in why with the reason, which is then both logged and raised.
		if (!Profile::isValidFolderName(folder, &why))
		{
			qstr message = qstr("Refused to ") + action + " profile folder '" + folder + "': " + why + ".";
			qlog::error("kelm", message);
			LuaInterface::raiseError(L, message);
		}
	}

	// The one error of every achievement call that names no achievement.
	static void raiseUnknown(lua_State* L, const qstr& name)
	{
		LuaInterface::raiseError(L, "Unknown achievement '" + name + "'");
	}

	void getAchievementProgress::execute()
	{
		qstr name = this->getStringArg(1);
		float progress = 0.0f;
		try
		{
			progress = Profile::getAchievementProgress(name);
		}
		catch (const _UnknownAchievementException&)
		{
			raiseUnknown(this->L, name);
		}
		lua_pushnumber(this->L, progress);
		// resultCount tells the wrapper how many values this call left on the stack.
		++this->resultCount;
	}

	void setAchievementProgress::execute()
	{
		qstr name = this->getStringArg(1);
		// lua_tonumber yields 0 for a value that is not a number.
		float progress = (float)lua_tonumber(this->L, 2);
		try
		{
			Profile::setAchievementProgress(name, progress);
		}
		catch (const _UnknownAchievementException&)
		{
			raiseUnknown(this->L, name);
		}
	}

	void updateAchievementProgress::execute()
	{
		Profile::updateAchievementProgress();
	}

	void unlockAchievement::execute()
	{
		qstr name = this->getStringArg(1);
		bool unlocked = false;
		try
		{
			unlocked = Profile::unlockAchievement(name);
		}
		catch (const _UnknownAchievementException&)
		{
			raiseUnknown(this->L, name);
		}
		lua_pushboolean(this->L, unlocked);
		++this->resultCount;
	}

	static int create(lua_State* L)
	{
		// The name is not checked here; whatever string Profile::create returns is handed back to
		// the script.
		return LuaInterface::pushString(L, Profile::create(LuaInterface::toString(L, 1)));
	}

	static int change(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "profile.change", "s");
		qstr folder = LuaInterface::toString(L, 1);
		requireFolder(L, folder, "load");
		Profile::change(folder);
		lua_pushboolean(L, 1);
		return 1;
	}

	// Tries the folder; false, with the reason logged, when it does not load.
	static bool tryChange(const qstr& folder)
	{
		try
		{
			return Profile::change(folder);
		}
		catch (const quarn::exception& e)
		{
			// A failure is logged at level 4 and reported as false, so load can move on to the
			// next profile.
			qlog::write("kelm", "Unable to load profile '" + folder + "': " + e.getMessage(), 4);
		}
		return false;
	}

	static int load(lua_State* L)
	{
		// A profile may load only once the system variable dictionary is locked; the error message
		// ties this to ui.setup finishing.
		if (!VariableDictionary::system().locked)
		{
			LuaInterface::raiseError(L, "Unable to load profile before ui.setup() finishes.");
		}
		qstr configured = Session::getCfg("profile");
		bool loaded = tryChange(configured);
		if (!loaded)
		{
			// When the configured profile fails, the others are tried in the map's order, skipping
			// the one already tried; the first that loads stops the search.
			for (const auto& entry : Profile::getProfiles())
			{
				if (entry.first != configured && tryChange(entry.first))
				{
					// The configuration is rewritten only after a fallback, so later loads try the
					// profile that worked first.
					Session::cfg["profile"] = entry.first;
					loaded = true;
					break;
				}
			}
		}
		// false means neither the configured profile nor any other could be loaded.
		lua_pushboolean(L, loaded);
		return 1;
	}

	static int remove(lua_State* L)
	{
		qstr folder = LuaInterface::toString(L, 1);
		// An empty name keeps the profile library's own error.
		if (!folder.trimmed(' ').empty())
		{
			requireFolder(L, folder, "remove");
		}
		Profile::remove(folder);
		return 0;
	}

	static int list(lua_State* L)
	{
		qmap<qstr, qstr> profiles = Profile::getProfiles();
		// The table maps each key from getProfiles to its value, with the hash part sized in
		// advance.
		lua_createtable(L, 0, (int)profiles.size());
		for (const auto& entry : profiles)
		{
			LuaInterface::pushString(L, entry.first);
			LuaInterface::pushString(L, entry.second);
			lua_rawset(L, -3);
		}
		return 1;
	}

	static int save(lua_State* L)
	{
		Profile* profile = current(L);
		qstr name = profile->getName();
		// A false return with an empty saveError is taken to mean that nothing had changed.
		if (profile->saveToFile())
		{
			LuaInterface::logScripting(L, "Profile '" + name + "' saved successfully.");
		}
		// A failed write is said by the save itself; a full disk is no script fault.
		else if (profile->saveError.empty())
		{
			// The tick difference is cast to 32 bits so that a counter that wrapped still gives
			// the elapsed time: a last sync at 4294967000 and a current tick of 704 give 1000 ms,
			// logged as 1.0 seconds.
			float seconds = (float)(uint32_t)(Profile::tickNow() - profile->lastSyncTick) / 1000.0f;
			LuaInterface::logScripting(L, qsprintf("Profile '%s' wasn't saved, no change since last save detected. Profile last synced %.1f seconds ago.",
				name.c_str(), seconds));
		}
		return 0;
	}

	static int sync(lua_State* L)
	{
		Profile* profile = current(L);
		if (lua_gettop(L) < 2)
		{
			profile->syncVariables();
			return 0;
		}
		qstr name = LuaInterface::toString(L, 1);
		qstr failure;
		// An error while syncing a single variable becomes a warning rather than a script error.
		try
		{
			profile->syncVar(name);
		}
		catch (const quarn::exception& e)
		{
			failure = e.getMessage();
		}
		if (!failure.empty())
		{
			LuaInterface::scriptingWarning(L, failure);
		}
		return 0;
	}

	static int loadDiff(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "profile.loadDiff", "s");
		Profile::loadDiff(LuaInterface::toString(L, 1));
		return 0;
	}

	static int reset(lua_State*)
	{
		Profile::reset();
		return 0;
	}

	static int getName(lua_State* L)
	{
		return LuaInterface::pushString(L, current(L)->getName());
	}

	static int getNumUnlockedAchievements(lua_State* L)
	{
		lua_pushinteger(L, current(L)->getNumUnlockedAchievements());
		return 1;
	}

	static int clearAchievements(lua_State*)
	{
		Profile::clearAchievements();
		return 0;
	}

	static int isAchievementUnlocked(lua_State* L)
	{
		vardis::Achievement* record = vardis::getAchievement(LuaInterface::toString(L, 1));
		// An unknown achievement reads as locked, and only progress of exactly 1.0 counts as
		// unlocked.
		lua_pushboolean(L, record != nullptr && record->progress == 1.0f);
		return 1;
	}

	static int authenticateToAchievementService(lua_State*)
	{
		if (vardis::manager != nullptr && vardis::manager->hasOnlineSupport())
		{
			vardis::manager->authenticate();
		}
		return 0;
	}

	static int isLoggedInToAchievementService(lua_State* L)
	{
		// With no manager, or no online support, there is nothing to sign in to, so this reports
		// true.
		lua_pushboolean(L, vardis::manager == nullptr || !vardis::manager->hasOnlineSupport() || vardis::manager->isLoggedIn());
		return 1;
	}

	static int showNativeAchievementsUI(lua_State* L)
	{
		// false when there is no manager; otherwise whatever showNativeUI reports.
		lua_pushboolean(L, vardis::manager != nullptr && vardis::manager->showNativeUI());
		return 1;
	}

	static int getAchievementServiceName(lua_State* L)
	{
		// An empty name when there is no manager.
		return LuaInterface::pushString(L, vardis::manager != nullptr ? vardis::manager->name : qstr());
	}

	void registerFunctions()
	{
		// The prefix applies only to the registerEntry calls and is cleared before registerAll,
		// which takes its own prefix.
		LuaInterface::registrationPrefix = "profile.";
		LuaInterface::LuaCppFunction::registerEntry<getAchievementProgress>("getAchievementProgress");
		LuaInterface::LuaCppFunction::registerEntry<setAchievementProgress>("setAchievementProgress");
		LuaInterface::LuaCppFunction::registerEntry<updateAchievementProgress>("updateAchievementProgress");
		LuaInterface::LuaCppFunction::registerEntry<unlockAchievement>("unlockAchievement");
		LuaInterface::registrationPrefix = "";
		LuaInterface::registerAll(LuaInterface::luaState, "profile.", {
			{ "create", &create },
			{ "change", &change },
			{ "load", &load },
			{ "remove", &remove },
			{ "list", &list },
			{ "save", &save },
			{ "sync", &sync },
			{ "loadDiff", &loadDiff },
			{ "reset", &reset },
			{ "getName", &getName },
			{ "getNumUnlockedAchievements", &getNumUnlockedAchievements },
			{ "clearAchievements", &clearAchievements },
			{ "isAchievementUnlocked", &isAchievementUnlocked },
			{ "authenticateToAchievementService", &authenticateToAchievementService },
			{ "isLoggedInToAchievementService", &isLoggedInToAchievementService },
			{ "showNativeAchievementsUI", &showNativeAchievementsUI },
			{ "getAchievementServiceName", &getAchievementServiceName },
		});
	}
}
