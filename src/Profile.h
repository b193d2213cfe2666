#pragma once
// One player's saved game: a folder in the user data folder holding the state variables as
// "vars.diff" (the previous save kept as "vars.diff.backup"), and an achievement profile of
// the same name. One profile is current at a time (Session::profile); at start-up it is a
// DummyProfile, which saves nothing. A save writes the snapshot taken at the last
// synchronisation, not the live state.

#include <cstdint>

#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <tovanui/exception.h>

#include "VariableDictionary.h"

class Profile
{
public:
	explicit Profile(const qstr& folder);
	// Saves when dirty.
	virtual ~Profile();
	// A profile is one player's folder: it is never copied.
	Profile(const Profile&) = delete;
	Profile& operator=(const Profile&) = delete;

	// Writes the snapshot when it changed since the last save; false when nothing was written.
	// A write that fails leaves the last save as it was, stays dirty for the next save and
	// sets saveError; it never throws. While a folder holds the name "vars.diff", the folder
	// stays and the save goes to the backup, which load then takes.
	virtual bool saveToFile();
	// Loads "vars.diff" (else the backup) into the state and selects the achievement profile;
	// throws quarn::exception when neither loads, or when "vars.diff" is there but cannot be
	// read (the backup may be older). A damaged "vars.diff" passed over for the backup is set
	// aside as "vars.diff.broken" (".broken.2" and so on when taken), so no save replaces it.
	virtual void load();
	// Copies the state into the snapshot; a change makes the profile dirty.
	virtual void syncVariables();
	virtual void syncVar(const qstr& name);
	// The state back to the snapshot.
	virtual void revertToLastSync();
	// The player's name as typed.
	virtual qstr getName();
	virtual qstr getFolderName();
	virtual int getNumUnlockedAchievements();

	// syncVariables unless the scene is locked, a transition or loading screen runs, the game
	// is paused, or "ui.canSaveGame" exists and does not answer exactly "1".
	void syncIfSaveAllowed();

	VariableDictionary syncedVariables;
	// Relative to the user data folder.
	qstr folder;
	bool dirty = false;
	// Milliseconds of the steady clock at construction and at each syncVariables.
	uint32_t lastSyncTick = 0;
	// Why the last save could not be written; empty once a save worked.
	qstr saveError;
	// Unique to this profile object within the process, from 1 on. Unlike its address it is
	// never given to a later profile, so it can key what was decided for this one.
	const uint64_t serial;
	// The steady clock's milliseconds, as lastSyncTick holds them.
	static uint32_t tickNow();

	// ---- The profiles on disk ----
	// Makes a profile folder for the name and returns the folder name; the current profile
	// is not changed. Throws when no free folder name is found. A profile that cannot be
	// written lives for this run only: it loads from its defaults and each save tries again.
	static qstr create(const qstr& name);
	// Folder -> player's name of every folder that holds a readable profile of its own.
	static qmap<qstr, qstr> getProfiles();
	// "" for a folder without a profile of its own that loads; "<folder>" when it does not
	// exist. A profile that would not load is logged, naming each file and why (damaged, or
	// cannot be read); nothing is moved.
	static qstr getProfileName(const qstr& folder);
	// Saves the current profile and makes the profile of the folder current; throws, keeping
	// the current one, when it cannot be loaded.
	static bool change(const qstr& folder);
	// Deletes the profile's folder and achievements; a current one gives way to a DummyProfile.
	static void remove(const qstr& folder);
	// The state back to its defaults, keeping the profile's name, folder and scenes.
	static void reset();
	// Applies a difference file to the state, keeping the profile's name and folder.
	static void loadDiff(const qstr& fileName);

	// Whether a script-given folder names a profile folder: one non-empty segment of
	// letters and digits, not the achievements folder. The reason in why when not.
	static bool isValidFolderName(const qstr& folder, qstr* why);
	// Every byte as two lower-case hexadecimal digits, and back ("<no-name>" for nothing).
	static qstr encodeName(const qstr& name);
	static qstr decodeName(const qstr& text);

	// ---- Achievements of the current achievement profile ----
	// False when it was unlocked already.
	static bool unlockAchievement(const qstr& name);
	static void setAchievementProgress(const qstr& name, float value);
	static float getAchievementProgress(const qstr& name);
	// Asks the scripts for every achievement's progress and reports the changes.
	static void updateAchievementProgress();
	static void clearAchievements();

protected:
	qstr filePath(const qstr& fileName) const;
	// Whether the file or its backup holds a whole save, one the next load can take.
	bool holdsASave() const;
	void selectAchievementProfile();
};

// The profile current at start-up and after the current profile was removed: it saves
// nothing and resets its achievements at every load.
class DummyProfile : public Profile
{
public:
	DummyProfile();
	~DummyProfile() override;

	bool saveToFile() override;
	void load() override;
	qstr getName() override { return this->name; }
	qstr getFolderName() override { return this->name; }

	qstr name = "DummyProfile";
};

class _UnknownAchievementException : public tovanui::_GenericException
{
public:
	_UnknownAchievementException(const qstr& name, const char* sourceFile, int line) :
		tovanui::_GenericException("Unknown achievement '" + name + "'", "UnknownAchievementException", sourceFile, line) { }
};
