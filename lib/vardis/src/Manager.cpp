/*
 * Keeps every profile's achievement records in memory and mirrors them to one ".ach" file per
 * profile in the save folder. load frees what is held, then rebuilds the profile map from every
 * readable file and remembers the unreadable ones. save writes each profile, marks written records
 * unchanged, and deletes leftover ".ach" files only when every profile was written. The map owns
 * its records as heap pointers: clearProfiles and _freeRecords delete them, so pointers handed out
 * by getAchievements stay valid only until the next load or clear. save refuses until load has
 * run, and the destructor saves before it frees.
 */
#include "vardis/Manager.h"

#include <quarn/File.h>
#include <quarn/exception.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>

#include <exception>

#include "vardis/Achievement.h"
#include "vardis/AchievementFile.h"
#include "vardis/Library.h"
#include "vardis/ProfileFileName.h"

namespace vardis
{
	// Nothing is read here; until load runs, save refuses and logs a warning instead.
	Manager::Manager(const qstr& savePath, Delegate* delegate) :
		name("Default Achievement System"), savePath(savePath), delegate(delegate)
	{
	}

	Manager::~Manager()
	{
		// Shutdown goes on whatever happens here.
		try
		{
			this->save();
		}
		catch (const quarn::exception& e)
		{
			qlog::error(logTag, "Achievements could not be saved: " + e.getMessage());
		}
		catch (const std::exception& e)
		{
			qlog::error(logTag, qstr("Achievements could not be saved: ") + e.what());
		}
		catch (...)
		{
			qlog::error(logTag, "Achievements could not be saved: unknown error");
		}
		// Freeing comes after the save on purpose: saving an already cleared map would pass an
		// empty map to _saveProfiles, which then deletes every ".ach" file in the folder.
		this->clearProfiles();
	}

	bool Manager::isLoggedIn()
	{
		return this->loggedIn;
	}

	bool Manager::isAuthenticating()
	{
		return false;
	}

	bool Manager::hasNativeUI()
	{
		return false;
	}

	// Always true for this class, so the "generic" fallback in load is not taken here.
	bool Manager::hasProfiles()
	{
		return true;
	}

	bool Manager::hasOnlineSupport()
	{
		return false;
	}

	// Works on the current profile only: with nothing selected, getAchievements logs its error and
	// returns an empty array, no record changes, and save still runs. Each setProgress(0) logs its
	// own change line, and the result is save's.
	bool Manager::resetAchievements()
	{
		for (Achievement* record : this->getAchievements())
		{
			record->setProgress(0.0f);
		}
		return this->save();
	}

	bool Manager::showNativeUI()
	{
		qlog::warnf(logTag, "The achievement system '%s' does not have a native UI!", this->name.c_str());
		return false;
	}

	bool Manager::authenticate()
	{
		qlog::warnf(logTag, "The achievement system '%s' does not have online support!", this->name.c_str());
		return false;
	}

	// Always answers true. Missing or unreadable files do not fail it: they leave fewer profiles.
	// Clearing first frees the previous load's records and empties the selection, so nothing is
	// selected after a load.
	bool Manager::load()
	{
		this->clearProfiles();
		this->profiles = this->_loadProfiles();
		// Set even when the folder is missing, so a first run with no files can still save.
		this->loaded = true;
		qlog::write(logTag, "Achievements loaded successfully.");
		if (!this->hasProfiles())
		{
			this->selectProfile("generic");
		}
		return true;
	}

	bool Manager::save()
	{
		// Without this guard, a save before load would pass the empty map on and delete every
		// profile file.
		if (!this->loaded)
		{
			qlog::warn(logTag, "Achievements are not saved before they are loaded!");
			return false;
		}
		qstr problem = this->_saveProfiles(this->profiles);
		if (!problem.empty())
		{
			// A read-only or full disk fails every save the same way: one line says what and
			// why, and again only after a save worked or the reason changed.
			if (problem != this->lastSaveProblem)
			{
				qlog::warn(logTag, "Achievements could not be saved: " + problem);
				this->lastSaveProblem = problem;
			}
			return false;
		}
		// Forgetting the last problem lets the same failure be logged again if it returns after
		// this success.
		this->lastSaveProblem.clear();
		qlog::write(logTag, "Achievements saved successfully.");
		return true;
	}

	// Without online support, the pending list is emptied on every call, so it cannot grow; with
	// it, pending work counts only while logged in.
	bool Manager::_hasPendingSubmissions()
	{
		if (this->hasOnlineSupport())
		{
			return (this->loggedIn && !this->pendingSubmissions.empty());
		}
		this->pendingSubmissions.clear();
		return false;
	}

	// The checks run in this order and each logs its own error and returns an empty array, so for
	// example "none registered" is reported even when profiles exist. The returned array is a copy
	// of the pointers; the records themselves still belong to the map.
	qarray<Achievement*> Manager::getAchievements()
	{
		if (this->achievementNames.empty())
		{
			qlog::error(logTag, "Cannot get achievements, none registered!");
			return qarray<Achievement*>();
		}
		if (this->profiles.empty())
		{
			qlog::error(logTag, "Cannot get achievements, no profiles exist!");
			return qarray<Achievement*>();
		}
		auto it = this->profiles.find(this->currentProfile);
		if (this->currentProfile == "" || it == this->profiles.end())
		{
			qlog::error(logTag, "Cannot get achievements, no profile is selected!");
			return qarray<Achievement*>();
		}
		return it->second;
	}

	// The name is stored even when no such profile exists; in that case it returns before logging
	// any records. Otherwise each record is logged as a percentage, e.g. progress 0.5 prints
	// "Achievement 'a': 50%".
	void Manager::selectProfile(const qstr& name)
	{
		this->pendingSubmissions.clear();
		this->currentProfile = name;
		qlog::write(logTag, "Selected profile: " + qlog::escaped(name));
		auto it = this->profiles.find(name);
		if (it == this->profiles.end())
		{
			return;
		}
		for (const Achievement* record : it->second)
		{
			qlog::writef(logTag, "Achievement '%s': %g%%", record->name.c_str(), record->progress * 100.0);
		}
	}

	// Deletes every record, so any pointer obtained earlier from getAchievements dangles
	// afterwards.
	void Manager::clearProfiles()
	{
		this->pendingSubmissions.clear();
		for (auto& profile : this->profiles)
		{
			_freeRecords(profile.second);
		}
		this->profiles.clear();
		this->currentProfile = "";
	}

	qstr Manager::getSaveFolder() const
	{
		// Joined with one "/" whether or not the path ends in one; an empty path stays
		// relative rather than naming the root.
		return (this->savePath.empty() ? qstr("vardis") : qrdir::joinPath(this->savePath, "vardis"));
	}

	// Returns "" when every profile was written, otherwise the text of the first problem.
	qstr Manager::_saveProfiles(const ProfileMap& profiles)
	{
		qstr folder = this->getSaveFolder();
		qdir::create(folder);
		// The result of create is not used; this check alone decides whether saving can go on.
		if (!qdir::exists(folder, true))
		{
			qstr why = qdir::whyUnwritable(folder);
			return "nothing can be written in '" + folder + "' (" + (why.empty() ? qstr("it cannot be made") : why) + ").";
		}
		qstr problem;
		qarray<qstr> keep;
		for (const auto& profile : profiles)
		{
			qstr failure;
			qstr fileName;
			// Checked before any path is built, so a name such as "../x" never reaches joinPath.
			qstr nameProblem = ProfileFileName::problemWith(profile.first);
			if (!nameProblem.empty())
			{
				failure = "profile '" + profile.first + "' cannot be saved, " + nameProblem + ".";
			}
			else
			{
				fileName = ProfileFileName::fromProfile(profile.first);
				qstr path = qrdir::joinPath(folder, fileName);
				qstr error;
				if (!AchievementFile::write(path, profile.second, &error))
				{
					failure = "'" + path + "' could not be written (" + error + "); the last save is kept.";
				}
			}
			if (!failure.empty())
			{
				// The first failure is the one said; the other profiles are still written.
				if (problem.empty())
				{
					problem = failure;
				}
				continue;
			}
			// Only files that were really written are kept from removal, and only their records
			// lose their changed mark.
			keep.push_back(fileName);
			for (Achievement* record : profile.second)
			{
				record->changed = false;
			}
		}
		// Only a complete save may drop the files of deleted profiles.
		if (problem.empty())
		{
			this->_removeStaleFiles(folder, keep);
			// With an empty map, keep is empty, so every ".ach" file except the unreadable ones
			// was just removed; the save still reports a problem. That is how deleting the last
			// profile removes its file.
			if (profiles.empty())
			{
				problem = "there is no profile.";
			}
		}
		return problem;
	}

	Manager::ProfileMap Manager::_loadProfiles()
	{
		ProfileMap result;
		// Reset on every load so it lists exactly the files this load skipped; _removeStaleFiles
		// spares those.
		this->unreadableFiles.clear();
		qstr folder = this->getSaveFolder();
		if (!qdir::exists(folder, true))
		{
			return result;
		}
		for (const qstr& fileName : qdir::files(folder))
		{
			// The suffix test is case-sensitive, so "x.ACH" is ignored, neither read nor later
			// removed.
			if (!fileName.endsWith(".ach"))
			{
				continue;
			}
			qstr profile;
			if (!ProfileFileName::toProfile(fileName, profile))
			{
				qlog::warnf(logTag, "Skipped achievement file '%s': it names no usable profile.", qlog::escaped(fileName).c_str());
				this->unreadableFiles.push_back(fileName);
				continue;
			}
			qarray<Achievement> records;
			qstr problem;
			if (!AchievementFile::read(qrdir::joinPath(folder, fileName), records, problem))
			{
				qlog::warnf(logTag, "Skipped achievement file '%s': %s.", qlog::escaped(fileName).c_str(), problem.c_str());
				this->unreadableFiles.push_back(fileName);
				continue;
			}
			// Two spellings of one profile: the later file wins.
			qarray<Achievement*>& target = result[profile];
			// operator[] creates the entry on first sight. Example: "A.ach" and "%41.ach" both
			// decode to "A", so the records of the file listed first are freed and replaced here.
			_freeRecords(target);
			for (const Achievement& record : records)
			{
				// Copies onto the heap; from here on the map owns them.
				target.push_back(new Achievement(record));
			}
		}
		return result;
	}

	void Manager::_removeStaleFiles(const qstr& folder, const qarray<qstr>& keep)
	{
		for (const qstr& entry : qdir::entries(folder))
		{
			// Kept files and this load's unreadable files are never touched, so damaged files
			// survive for rescue.
			if (keep.contains(entry) || this->unreadableFiles.contains(entry))
			{
				continue;
			}
			if (entry.endsWith(".ach"))
			{
				// Never a folder; a link is removed itself, not what it points to.
				quarn::File::remove(qrdir::joinPath(folder, entry));
			}
			else if (quarn::File::writeTemporaryTarget(entry).endsWith(".ach"))
			{
				// The safe writer's leftovers, also of files no longer written.
				quarn::File::removeStaleWriteTemporary(qrdir::joinPath(folder, entry));
			}
		}
	}

	// Clearing after deleting leaves the array without dangling pointers, so it can be refilled or
	// freed again.
	void Manager::_freeRecords(qarray<Achievement*>& records)
	{
		for (Achievement* record : records)
		{
			delete record;
		}
		records.clear();
	}
}
