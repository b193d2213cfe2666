/*
 * Connects the profile's achievement calls to the vardis records. Each change writes the new
 * progress into the record, saves it through the manager and tells the user interface about the
 * progress, and about the unlock when progress reaches 1.0. Single-name calls look records up
 * through requireAchievement, which throws for an unknown name. The bulk calls first snapshot
 * every record's progress, let the library change the records in place, and then compare, so only
 * the records that moved are reported.
 */
#include "Profile.h"

#include <quarn/qlog.h>
#include <vardis/Achievement.h>
#include <vardis/Achievements.h>
#include <vardis/Library.h>
#include <vardis/Manager.h>

#include "ui/UI.h"

// Throws instead of returning null, so callers use the record without checking it.
static vardis::Achievement* requireAchievement(const qstr& name)
{
	vardis::Achievement* record = vardis::getAchievement(name);
	if (record == nullptr)
	{
		throw _UnknownAchievementException(name, __FILE__, __LINE__);
	}
	return record;
}

// Without a manager, the change stays only in memory.
static void saveAchievements()
{
	if (vardis::manager != nullptr)
	{
		vardis::manager->save();
	}
}

static void notifyProgress(const qstr& name, float value)
{
	if (UI::instance != nullptr)
	{
		UI::instance->onAchievementProgressChanged(name, value);
	}
}

static void notifyUnlocked(const qstr& name)
{
	if (UI::instance != nullptr)
	{
		UI::instance->onAchievementUnlocked(name);
	}
}

bool Profile::unlockAchievement(const qstr& name)
{
	qstr mapped = vardis::getMappedName(name);
	// When the mapped name differs, the log shows both, as in "a (b)"; otherwise it shows just the
	// name.
	qstr display = (mapped != name ? qsprintf("%s (%s)", name.c_str(), mapped.c_str()) : name);
	qlog::write("ui", "Unlocking achievement: " + display, 4);
	vardis::Achievement* record = requireAchievement(name);
	// An exact 1.0 counts as unlocked: a second unlock returns false with no save and no
	// notification.
	if (record->progress == 1.0f)
	{
		qlog::write("ui", "achievement already unlocked, aborting.", 4);
		return false;
	}
	record->setProgress(1.0f);
	saveAchievements();
	notifyProgress(name, 1.0f);
	notifyUnlocked(name);
	qlog::write("ui", "Achievement unlocked: " + display, 4);
	return true;
}

void Profile::setAchievementProgress(const qstr& name, float value)
{
	vardis::Achievement* record = requireAchievement(name);
	// An unchanged value skips the save and both notifications.
	if (record->progress == value)
	{
		return;
	}
	record->setProgress(value);
	saveAchievements();
	notifyProgress(name, value);
	if (value == 1.0f)
	{
		notifyUnlocked(name);
	}
}

float Profile::getAchievementProgress(const qstr& name)
{
	return requireAchievement(name)->progress;
}

// Every record of the current achievement profile with its progress now.
static qarray<std::pair<vardis::Achievement*, float>> snapshot()
{
	qarray<std::pair<vardis::Achievement*, float>> result;
	if (vardis::manager != nullptr)
	{
		for (vardis::Achievement* record : vardis::manager->getAchievements())
		{
			result.push_back(std::make_pair(record, record->progress));
		}
	}
	return result;
}

void Profile::updateAchievementProgress()
{
	// The snapshot must come before the delegate update, because that update changes the same
	// records in place; comparing afterwards finds the ones that moved, and they are saved in one
	// go.
	qarray<std::pair<vardis::Achievement*, float>> before = snapshot();
	vardis::updateAchievementsFromDelegate();
	bool changed = false;
	for (const auto& entry : before)
	{
		float now = entry.first->progress;
		if (now != entry.second)
		{
			changed = true;
			notifyProgress(entry.first->name, now);
			if (now == 1.0f)
			{
				notifyUnlocked(entry.first->name);
			}
		}
	}
	if (changed)
	{
		saveAchievements();
	}
}

void Profile::clearAchievements()
{
	qlog::write("kelm", "Clearing achievements", 4);
	// The reset reports progress changes only, never an unlock.
	qarray<std::pair<vardis::Achievement*, float>> before = snapshot();
	if (vardis::manager != nullptr)
	{
		vardis::manager->resetAchievements();
	}
	for (const auto& entry : before)
	{
		if (entry.first->progress != entry.second)
		{
			notifyProgress(entry.first->name, entry.first->progress);
		}
	}
}
