/*
 * Implements the library's free functions over the global manager. Every call first fetches the
 * manager through managerFor, which logs when init has not run. Profile calls add the
 * profile-support and empty-name checks of managerForProfile, and select and delete look the name
 * up through existingProfile. Records are heap objects owned by the manager's profiles map:
 * creating a profile allocates one per registered name, and deleting it frees them before the
 * entry is erased. Calls that change the profiles or the selection go through
 * Manager::selectProfile and then save; progress updates leave saving to the caller.
 */
#include "vardis/Achievements.h"

#include <quarn/qlog.h>

#include "vardis/Achievement.h"
#include "vardis/Delegate.h"
#include "vardis/Library.h"
#include "vardis/Manager.h"
#include "vardis/ProfileFileName.h"

namespace vardis
{
	// The manager, or null after an error line naming the call made too early.
	static Manager* managerFor(const char* function)
	{
		if (manager == nullptr)
		{
			qlog::errorf(logTag, "Cannot call vardis::%s(), vardis::init() has not been called!", function);
		}
		return manager;
	}

	// The manager for a profile operation ("create", "select", "delete"), or null when the
	// library is not started, has no profiles or the name is empty (logged).
	static Manager* managerForProfile(const char* function, const char* verb, const qstr& name)
	{
		Manager* m = managerFor(function);
		// A manager without profile support fails here without a log line of its own; only a
		// missing manager and an empty name are logged.
		if (m == nullptr || !m->hasProfiles())
		{
			return nullptr;
		}
		if (name.empty())
		{
			qlog::errorf(logTag, "Cannot %s profile with empty name!", verb);
			return nullptr;
		}
		return m;
	}

	// The named profile of the manager, or null after the warning "Cannot <verb> profile, it
	// does not exist".
	static Manager::ProfileMap::iterator existingProfile(Manager* m, const char* verb, const qstr& name)
	{
		auto profile = m->profiles.find(name);
		if (profile == m->profiles.end())
		{
			qlog::warnf(logTag, "Cannot %s profile, it does not exist: %s", verb, qlog::escaped(name).c_str());
		}
		return profile;
	}

	bool registerAchievements(qarray<qstr> names)
	{
		Manager* m = managerFor("registerAchievements");
		if (m == nullptr)
		{
			return false;
		}
		// Registration counts as done only when the name list is non-empty, so registering an
		// empty list leaves a later call free to register again.
		if (!m->achievementNames.empty())
		{
			qlog::error(logTag, "Achievements cannot be registered twice!");
			return false;
		}
		m->achievementNames = names;
		// Without profile support, a single "generic" profile holds one record per name and is
		// selected; it is not saved here.
		if (!m->hasProfiles())
		{
			// operator[] creates the empty record list for the key.
			qarray<Achievement*>& records = m->profiles["generic"];
			for (const qstr& name : names)
			{
				records.push_back(new Achievement(name, 0.0f));
			}
			m->selectProfile("generic");
		}
		return true;
	}

	Achievement* getAchievement(const qstr& name)
	{
		Manager* m = managerFor("getAchievement");
		if (m == nullptr)
		{
			return nullptr;
		}
		if (m->achievementNames.empty())
		{
			qlog::errorf(logTag, "Cannot get achievement '%s', no achievements registered!", name.c_str());
			return nullptr;
		}
		if (m->profiles.empty())
		{
			qlog::errorf(logTag, "Cannot get achievement '%s', no profiles exist!", name.c_str());
			return nullptr;
		}
		auto profile = m->profiles.find(m->currentProfile);
		if (m->currentProfile == "" || profile == m->profiles.end())
		{
			qlog::errorf(logTag, "Cannot get achievement '%s', no profile is selected!", name.c_str());
			return nullptr;
		}
		// Linear search in record order; the first record with that name is returned.
		for (Achievement* record : profile->second)
		{
			if (record->name == name)
			{
				return record;
			}
		}
		qlog::errorf(logTag, "Cannot get achievement '%s', there is no such achievement!", name.c_str());
		return nullptr;
	}

	qarray<Achievement*> getUnlockedAchievements()
	{
		qarray<Achievement*> result;
		Manager* m = managerFor("getUnlockedAchievements");
		if (m == nullptr)
		{
			return result;
		}
		for (Achievement* record : m->getAchievements())
		{
			// A record at exactly 1 counts as unlocked.
			if (record->progress >= 1.0f)
			{
				result.push_back(record);
			}
		}
		return result;
	}

	bool createProfile(const qstr& name)
	{
		Manager* m = managerForProfile("createProfile", "create", name);
		if (m == nullptr)
		{
			return false;
		}
		// The name becomes a file name in the save folder: it must stay inside it.
		qstr problem = ProfileFileName::problemWith(name);
		if (!problem.empty())
		{
			qlog::errorf(logTag, "Cannot create profile '%s', %s!", qlog::escaped(name).c_str(), problem.c_str());
			return false;
		}
		if (m->profiles.hasKey(name))
		{
			qlog::warn(logTag, "Cannot create profile, it already exists: " + qlog::escaped(name));
			return false;
		}
		// Each new record starts at 0, one per registered name; a profile created before
		// registration gets none.
		qarray<Achievement*>& records = m->profiles[name];
		for (const qstr& achievement : m->achievementNames)
		{
			records.push_back(new Achievement(achievement, 0.0f));
		}
		qlog::write(logTag, "Created profile: " + qlog::escaped(name));
		m->selectProfile(name);
		// The result of save is not checked: the profile exists in memory and is selected even
		// when writing failed.
		m->save();
		return true;
	}

	bool selectProfile(const qstr& name)
	{
		Manager* m = managerForProfile("selectProfile", "select", name);
		if (m == nullptr)
		{
			return false;
		}
		if (existingProfile(m, "select", name) == m->profiles.end())
		{
			return false;
		}
		m->selectProfile(name);
		m->save();
		return true;
	}

	bool deleteProfile(const qstr& name)
	{
		Manager* m = managerForProfile("deleteProfile", "delete", name);
		if (m == nullptr)
		{
			return false;
		}
		auto profile = existingProfile(m, "delete", name);
		if (profile == m->profiles.end())
		{
			return false;
		}
		// The map holds raw pointers, so the records are freed before the entry is erased.
		for (Achievement* record : profile->second)
		{
			delete record;
		}
		m->profiles.erase(profile);
		qlog::write(logTag, "Deleted profile: " + qlog::escaped(name));
		if (m->currentProfile == name)
		{
			if (m->profiles.empty())
			{
				m->currentProfile = "";
			}
			else
			{
				// The first key of the map becomes the current profile.
				m->selectProfile(m->profiles.begin()->first);
			}
		}
		// Saving after the erase lets the deleted profile's file go, since _saveProfiles removes
		// the files of profiles that are gone.
		m->save();
		return true;
	}

	bool profileExists(const qstr& name)
	{
		Manager* m = managerFor("profileExists");
		// Nothing is logged beyond managerFor's line: an empty or unknown name just answers false.
		return (m != nullptr && m->hasProfiles() && !name.empty() && m->profiles.hasKey(name));
	}

	qstr getMappedName(const qstr& name)
	{
		Manager* m = managerFor("getMappedName");
		// tryGet falls back to the name itself; without a manager the name is also returned, after
		// managerFor's error line.
		return (m != nullptr ? m->nameMap.tryGet(name, name) : name);
	}

	void setMappedNames(qmap<qstr, qstr> names)
	{
		Manager* m = managerFor("setMappedNames");
		if (m != nullptr)
		{
			m->nameMap = names;
		}
	}

	qarray<Achievement*> updateAchievementsFromDelegate()
	{
		qarray<Achievement*> changed;
		Manager* m = managerFor("updateAchievementsFromDelegate");
		if (m == nullptr)
		{
			return changed;
		}
		qarray<Achievement*> records = m->getAchievements();
		// A missing delegate matters only when there are records to ask about; with none, the loop
		// below never runs.
		if (m->delegate == nullptr && !records.empty())
		{
			qlog::error(logTag, "Cannot update achievements, there is no delegate!");
			return changed;
		}
		for (Achievement* record : records)
		{
			float before = record->progress;
			// applyProgress clamps the answer to 0..1, so a negative answer counts as 0. A NaN
			// answer is ignored with a warning.
			record->applyProgress(m->delegate->calcProgress(record->name), m->allowsDecrease);
			// Only records whose progress moved are returned: an answer of 0.5 for a record
			// already at 0.5 leaves it out.
			if (record->progress != before)
			{
				changed.push_back(record);
			}
		}
		return changed;
	}
}
