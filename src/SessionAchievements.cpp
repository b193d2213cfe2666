/*
 * Starts achievements at start-up. It creates the delegate, which Session keeps, starts vardis
 * over the user folder, registers the names listed in "cfg/achievements.cfg", loads the progress
 * and maps display names through the script function "ui.getFullAchievementName". It then imports
 * the "achievements.bin" file found in each profile folder of the user folder. The old files are
 * removed only after the manager has saved the imported progress; a file that cannot be read or
 * decoded is set aside with ".broken".
 */
#include "Session.h"

#include <fstream>
#include <iterator>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <vardis/Achievement.h>
#include <vardis/Achievements.h>
#include <vardis/Library.h>
#include <vardis/Manager.h>

#include "AchievementDelegate.h"
#include "LegacyAchievementFile.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptTables.h"

namespace Session
{
	AchievementDelegate* achievementDelegate = nullptr;

	// A result with anything other than exactly one value keeps the plain name. A script error
	// stops the loop, but the names gathered before it are still set. If the function is missing,
	// nothing is set.
	static void mapDisplayNames()
	{
		lua_State* L = LuaInterface::luaState;
		qmap<qstr, qstr> names;
		try
		{
			if (L == nullptr || !LuaInterface::isFunction(L, "ui.getFullAchievementName"))
			{
				return;
			}
			for (const qstr& name : vardis::manager->achievementNames)
			{
				qarray<qstr> args;
				args.push_back(name);
				qarray<qstr> results;
				LuaInterface::callFunction(L, "ui.getFullAchievementName", args, &results);
				names[name] = (results.size() == 1 ? results[0] : name);
			}
		}
		catch (const quarn::exception& e)
		{
			qlog::error("kelm", "Failed getting full achievement name via ui.getFullAchievementName(). error text: " + e.getMessage());
		}
		vardis::setMappedNames(names);
	}

	static bool readBytes(const qstr& path, qstr& bytes)
	{
		std::ifstream in(path.c_str(), std::ios::binary);
		if (!in)
		{
			return false;
		}
		// Reads the whole file; true unless the stream ended in a bad state.
		bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		return !in.bad();
	}

	// Imports one profile's older file; false when there was nothing to import from it.
	static bool importLegacyFile(const qstr& folder, const qstr& path)
	{
		qlog::write("kelm", "Found old SORN achievements file '" + qlog::escaped(path) + "', importing it to vardis.", 4);
		qstr bytes;
		qarray<LegacyAchievementFile::Entry> entries;
		qstr error;
		if (!readBytes(path, bytes) || !LegacyAchievementFile::decode(bytes, entries, error))
		{
			// The error is empty when the read failed, or when decode gave no message.
			if (error.empty())
			{
				error = "it cannot be read";
			}
			// Set aside, not deleted: it stays for a person to look at and is not read again.
			qstr aside = quarn::File::setAside(path, ".broken");
			qlog::warn("kelm", "Skipped old achievements file '" + qlog::escaped(path) + "': " + error + "; kept as '" + qlog::escaped(aside.empty() ? path : aside) +
				"'");
			return false;
		}
		qmap<qstr, float> progress;
		qstr text;
		for (const LegacyAchievementFile::Entry& entry : entries)
		{
			progress[entry.name] = (float)entry.percent / 100.0f;
			text += qsprintf("%s (%.0f %%) ", qlog::escaped(entry.name).c_str(), (double)entry.percent);
		}
		qlog::write("kelm", qlog::escaped(path) + ": Imported achievements: " + (entries.empty() ? qstr("None") : text), 4);
		// The profile named after the folder is selected or created, so the progress lands in that
		// profile, which stays selected afterwards.
		if (vardis::profileExists(folder))
		{
			vardis::selectProfile(folder);
		}
		else
		{
			vardis::createProfile(folder);
		}
		for (const auto& entry : progress)
		{
			vardis::Achievement* record = vardis::getAchievement(entry.first);
			if (record != nullptr)
			{
				record->setProgress(entry.second > 1.0f ? 1.0f : entry.second);
			}
		}
		return true;
	}

	void initAchievements(const qstr& userFolder)
	{
		achievementDelegate = new AchievementDelegate();
		vardis::init(userFolder, achievementDelegate);
		bool listed = quarn::Resource::exists("cfg/achievements.cfg");
		if (listed)
		{
			qarray<qstr> names = quarn::Resource::read("cfg/achievements.cfg").split('\n', -1, true);
			vardis::registerAchievements(names);
		}
		// Without a manager after vardis::init, there is no loading and no import.
		if (vardis::manager == nullptr)
		{
			return;
		}
		vardis::manager->load();
		if (listed)
		{
			mapDisplayNames();
		}
		qarray<qstr> imported;
		for (const qstr& folder : qdir::directories(userFolder))
		{
			// userFolder ends in "/", so this gives "<userFolder><folder>/achievements.bin".
			qstr path = userFolder + folder + "/achievements.bin";
			if (quarn::File::exists(path) && importLegacyFile(folder, path))
			{
				imported.push_back(path);
			}
		}
		if (imported.empty())
		{
			return;
		}
		// The old files go only once their progress is safely in the new ones.
		if (!vardis::manager->save())
		{
			qlog::error("kelm", "Imported achievements could not be saved; the old files are kept for the next start");
			return;
		}
		for (const qstr& path : imported)
		{
			quarn::File::remove(path);
		}
	}
}
