#pragma once
// The achievement manager: registered names, every profile's records and their files in
// the save folder. This is the offline manager; a manager for an online service would
// override the service operations.

#include <quarn/qarray.h>
#include <quarn/qlist.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>

namespace vardis
{
	class Achievement;
	class Delegate;

	class Manager
	{
	public:
		typedef qmap<qstr, qarray<Achievement*>> ProfileMap;

		// "Default Achievement System".
		qstr name;
		// False until load has run; nothing is saved before, so a failed start-up cannot
		// replace the files on disk.
		bool loaded = false;
		// Progress may also go down (resets and lower values apply).
		bool allowsDecrease = true;
		// Nothing logs in to an offline manager.
		bool loggedIn = false;
		// The folder given to init, ending in "/".
		qstr savePath;
		// The application's; not owned.
		Delegate* delegate = nullptr;
		// Registered names, in registration order.
		qarray<qstr> achievementNames;
		// Every profile's records, owned here.
		ProfileMap profiles;
		// The selected profile; "" when none.
		qstr currentProfile;
		// Achievement name to display name.
		qmap<qstr, qstr> nameMap;
		// Names waiting for an online service; always empty here.
		qlist<qstr> pendingSubmissions;

		Manager(const qstr& savePath, Delegate* delegate);
		// Saves, then frees every record. Never throws.
		virtual ~Manager();
		Manager(const Manager&) = delete;
		Manager& operator=(const Manager&) = delete;

		virtual bool isLoggedIn();
		// Service queries that an offline manager answers with false.
		virtual bool isAuthenticating();
		virtual bool hasNativeUI();
		// Profiles can be created, selected and deleted.
		virtual bool hasProfiles();
		virtual bool hasOnlineSupport();
		// Every record of the current profile back to 0, then save (also when nothing changed).
		virtual bool resetAchievements();
		// Warn that the service has no such feature; false.
		virtual bool showNativeUI();
		virtual bool authenticate();
		// Replaces every profile with those in the save folder; selects none (unless the
		// manager has no profiles, when "generic" is selected). True.
		virtual bool load();
		// Writes every profile's file; false (with a warning saying why, once while the reason
		// stays the same) when there is no profile, the folder cannot be made, a file cannot be
		// written, or nothing was loaded yet.
		virtual bool save();
		virtual bool _hasPendingSubmissions();

		// A copy of the current profile's record pointers; empty (with an error line) when no
		// names are registered, no profile exists or none is selected.
		qarray<Achievement*> getAchievements();
		// Makes the profile current and logs its records; no checks, no save.
		void selectProfile(const qstr& name);
		// Frees every record and profile; no profile is selected afterwards.
		void clearProfiles();

		// savePath followed by "vardis".
		qstr getSaveFolder() const;
		// Writes one file per profile, each replacing its old file safely, then removes the
		// files of profiles that are gone. Empty when every file was written and there was at
		// least one profile; else what failed first and why.
		qstr _saveProfiles(const ProfileMap& profiles);
		// Reads every ".ach" file of the save folder; a file that cannot be read is skipped
		// with a warning and kept on disk.
		ProfileMap _loadProfiles();

	private:
		// ".ach" files the last load skipped: never removed as stale, so a damaged file
		// stays for the player to rescue.
		qarray<qstr> unreadableFiles;
		// Why the last save failed, said once; empty after a save that worked.
		qstr lastSaveProblem;

		// Removes ".ach" files not in keep (nor unreadable) and temporaries left by a writer
		// that was killed; symbolic links are removed, never followed.
		void _removeStaleFiles(const qstr& folder, const qarray<qstr>& keep);
		static void _freeRecords(qarray<Achievement*>& records);
	};
}
