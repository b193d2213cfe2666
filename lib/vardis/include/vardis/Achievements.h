#pragma once
// The free functions through which the application registers achievements, manages
// profiles and reads records. All work on the one manager (see Library.h); none throws:
// a bad request logs an error or warning under "vardis" and answers false, null or empty.
// Profile operations that change something save at once.

#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>

namespace vardis
{
	class Achievement;

	// Stores the names once; a second call fails. False also before init.
	bool registerAchievements(qarray<qstr> names);
	// The current profile's record of that name, or null.
	Achievement* getAchievement(const qstr& name);
	// The current profile's records at progress 1 or more, in record order.
	qarray<Achievement*> getUnlockedAchievements();

	// A new profile with one record per registered name, selected and saved. Names that
	// cannot name a file of their own ("", ".", "..", separators, too long) are refused.
	bool createProfile(const qstr& name);
	// Selects an existing profile and saves.
	bool selectProfile(const qstr& name);
	// Deletes a profile and its records; when it was current, the first remaining profile in
	// name order is selected (or none). Saves.
	bool deleteProfile(const qstr& name);
	bool profileExists(const qstr& name);

	// The display name set for the achievement, or the name itself.
	qstr getMappedName(const qstr& name);
	void setMappedNames(qmap<qstr, qstr> names);

	// Asks the delegate for every record of the current profile and applies the answers as
	// setProgress does (a negative answer counts as 0). Returns the records that changed.
	// Nothing is saved.
	qarray<Achievement*> updateAchievementsFromDelegate();
}
