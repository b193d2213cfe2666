#include "Profile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <quarn/File.h>
#include <quarn/file_could_not_open.h>
#include <quarn/file_could_not_read.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <vardis/Achievement.h>
#include <vardis/Achievements.h>
#include <vardis/Library.h>
#include <vardis/Manager.h>

#include "Session.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

uint32_t Profile::tickNow()
{
	return (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static uint64_t nextSerial()
{
	static std::atomic<uint64_t> last(0);
	return ++last;
}

Profile::Profile(const qstr& folder) : folder(folder), lastSyncTick(tickNow()), serial(nextSerial())
{
}

Profile::~Profile()
{
	if (!this->dirty)
	{
		return;
	}
	try
	{
		Profile::saveToFile();
	}
	catch (const quarn::exception& e)
	{
		qlog::error("kelm", "Unable to save profile '" + this->folder + "': " + e.getMessage());
	}
	catch (const std::exception& e)
	{
		qlog::error("kelm", "Unable to save profile '" + this->folder + "': " + e.what());
	}
}

qstr Profile::filePath(const qstr& fileName) const
{
	return Session::getUserFolder() + this->folder + "/" + fileName;
}

void Profile::syncVariables()
{
	VariableDictionary& system = VariableDictionary::system();
	if (this->syncedVariables.variables.empty())
	{
		this->syncedVariables.copyFromGlobal();
		this->dirty = false;
	}
	else
	{
		bool changed = false;
		for (const auto& entry : system.variables)
		{
			// A variable added to the state after the snapshot was taken joins the snapshot.
			Variable& copy = this->syncedVariables[entry.first];
			if (copy.value != entry.second.value)
			{
				copy.set(entry.second.value, true);
				changed = true;
			}
		}
		if (changed)
		{
			this->dirty = true;
		}
	}
	this->lastSyncTick = tickNow();
}

void Profile::syncVar(const qstr& name)
{
	if (this->syncedVariables.variables.empty())
	{
		return;
	}
	if (!this->syncedVariables.variables.hasKey(name))
	{
		throw quarn::exception(qsprintf("Profile::syncVar() failed, var %s not found.", name.c_str()), __FILE__, __LINE__);
	}
	Variable& copy = this->syncedVariables.get(name);
	const qstr& value = VariableDictionary::system().get(name).value;
	if (copy.value != value)
	{
		copy.set(value, true);
		this->dirty = true;
	}
}

void Profile::revertToLastSync()
{
	qlog::write("kelm", "Reverting system state variables to last profile sync.", 4);
	VariableDictionary& system = VariableDictionary::system();
	for (const auto& entry : this->syncedVariables.variables)
	{
		Variable& live = system.get(entry.first);
		if (live.value != entry.second.value)
		{
			live.set(entry.second.value, true);
		}
	}
}

qstr Profile::getName()
{
	return Profile::decodeName(this->syncedVariables["profile_name"].value);
}

qstr Profile::getFolderName()
{
	qarray<qstr> parts = this->folder.split('/');
	return (parts.empty() ? qstr() : parts.back());
}

int Profile::getNumUnlockedAchievements()
{
	return (int)vardis::getUnlockedAchievements().size();
}

void Profile::syncIfSaveAllowed()
{
	if (Session::isSceneLocked() || Session::activeTransition != nullptr || Session::isPaused() ||
		(UI::instance != nullptr && UI::instance->loading))
	{
		return;
	}
	lua_State* L = LuaInterface::luaState;
	if (L != nullptr)
	{
		try
		{
			if (LuaInterface::isFunction(L, "ui.canSaveGame"))
			{
				qarray<qstr> results;
				LuaInterface::evaluate(L, "return ui.canSaveGame()", qstr(), results);
				if (results.size() != 1 || results[0] != "1")
				{
					return;
				}
			}
		}
		catch (const quarn::exception& e)
		{
			if (UI::instance != nullptr)
			{
				UI::instance->showScriptingError(e.getMessage());
			}
			return;
		}
	}
	this->syncVariables();
}

// Profiles made this run that could not be written, by path: their encoded player names.
static qmap<qstr, qstr> unwrittenProfiles;

namespace
{
	// What reading one of a profile's files found.
	enum class FileRead
	{
		MISSING,
		// A folder takes its name: no file is there, so it counts as missing, but a listing
		// that loads nothing names it.
		FOLDER,
		// There, but it cannot be read now (refused, no descriptors left, a read that failed
		// partway): nothing says its content is damaged.
		UNREADABLE,
		// Read, and proven damaged: no checksum line, or a checksum that does not match.
		DAMAGED,
		// Read; whether it is whole is not judged yet (applyProfileText does).
		READ,
		WHOLE
	};
}

// Reads one of a profile's files whole into text (READ) or says why not; the reason of an
// unreadable file in reason.
static FileRead readProfileText(const qstr& path, qstr& text, qstr& reason)
{
	// Opened once, without waiting, and what opened is what is judged: a name asked about
	// first may be another file (a FIFO) by the time it is read.
	try
	{
		text = quarn::File::readChecked(path);
		return FileRead::READ;
	}
	catch (const quarn::_file_could_not_open& e)
	{
		// A file refused (getError 0) is there but unreadable, its reason the cause.
		if (e.getError() == ENOENT)
		{
			return FileRead::MISSING;
		}
		reason = "it cannot be read: " + e.getCause();
		return (e.getError() == EISDIR ? FileRead::FOLDER : FileRead::UNREADABLE);
	}
	catch (const quarn::_file_could_not_read& e)
	{
		// Cut short by the disk, not by damage: what was read says nothing of the file.
		reason = "it cannot be read: " + e.getCause();
		return FileRead::UNREADABLE;
	}
}

// Loads a file's text into the dictionary (reset first): WHOLE, or DAMAGED with the reason.
static FileRead applyProfileText(const qstr& path, const qstr& text, VariableDictionary& into, bool silent, qstr& reason)
{
	if (into.loadDiffText(path, text, true, silent, true))
	{
		return FileRead::WHOLE;
	}
	reason = (text.startsWith("crc: ") ? "its checksum does not match" : "it has no checksum line");
	return FileRead::DAMAGED;
}

// Loads the difference file into the dictionary (reset first) and says what it found; the
// reason of an unreadable or damaged file in reason.
static FileRead readProfileFile(const qstr& path, VariableDictionary& into, bool silent, qstr& reason)
{
	qstr text;
	FileRead found = readProfileText(path, text, reason);
	return (found == FileRead::READ ? applyProfileText(path, text, into, silent, reason) : found);
}

// Main files whose name a folder took, said once each.
static qarray<qstr> savedBesideFolder;

// Where a save goes while a folder holds the main file's path. The folder is the player's,
// whatever it holds: it stays. The save goes to the backup, which the load takes while the
// main name holds no file, unless the backup holds something a save must not replace (then
// the save fails at the folder and says so).
static qstr besideFolder(const qstr& path, const qstr& backup)
{
	VariableDictionary probe;
	qstr reason;
	FileRead found = readProfileFile(backup, probe, true, reason);
	if (found != FileRead::WHOLE && found != FileRead::MISSING)
	{
		return path;
	}
	if (!savedBesideFolder.contains(path))
	{
		savedBesideFolder.push_back(path);
		qlog::warn("kelm", "Profile file '" + path + "' is a folder, left as it is; progress is saved as '" + backup + "', which the next start loads");
	}
	return backup;
}

bool Profile::saveToFile()
{
	this->syncIfSaveAllowed();
	if (!this->dirty)
	{
		return false;
	}
	qlog::write("kelm", "Saving profile " + this->folder, 4);
	qstr folderPath = Session::getUserFolder() + this->folder;
	qstr path = this->filePath("vars.diff");
	// A folder deleted while the game runs is made again rather than losing every later save.
	qstr error;
	bool madeFolder = false;
	if (!qdir::exists(folderPath, true))
	{
		madeFolder = qdir::create(folderPath);
		if (!madeFolder)
		{
			error = "its folder cannot be made";
		}
	}
	// Only a whole file may replace the backup: after a load from the backup the main file is
	// the broken one, and the backup is then the only good copy.
	qstr keep;
	VariableDictionary old;
	qstr reason;
	FileRead current = readProfileFile(path, old, true, reason);
	if (current == FileRead::WHOLE)
	{
		qlog::write("kelm", "Backing up profile", 4);
		keep = "vars.diff.backup";
	}
	else if (current != FileRead::MISSING && current != FileRead::FOLDER)
	{
		qlog::warn("kelm", "profile file '" + path + "' is not whole (" + reason + "), keeping the old backup");
	}
	qstr target = (current == FileRead::FOLDER ? besideFolder(path, this->filePath("vars.diff.backup")) : path);
	// The new file is whole on disk before the old one becomes the backup, and "vars.diff"
	// always names a whole file.
	qstr text = this->syncedVariables.getDiffText();
	if (!error.empty() || !quarn::File::writeAtomically(target, text.c_str(), text.size(), keep, &error))
	{
		// An empty folder would only make the next start take another name.
		if (madeFolder)
		{
			qdir::remove(folderPath);
		}
		this->saveError = error;
		Session::reportNotKept(Session::PROGRESS, "Progress could not be saved: '" + target + "' could not be written (" + error + "); " +
			(this->holdsASave() ? "the last save is kept." : "no earlier save of it is left to load."));
		return false;
	}
	if (madeFolder && !unwrittenProfiles.hasKey(folderPath))
	{
		qlog::warn("kelm", "Profile folder '" + folderPath + "' was gone; made it again");
	}
	this->saveError.clear();
	Session::reportKept(Session::PROGRESS);
	qlog::write("kelm", "Profile saved!", 4);
	this->dirty = false;
	return true;
}

bool Profile::holdsASave() const
{
	for (const char* name : { "vars.diff", "vars.diff.backup" })
	{
		VariableDictionary probe;
		qstr reason;
		if (readProfileFile(this->filePath(name), probe, true, reason) == FileRead::WHOLE)
		{
			return true;
		}
	}
	return false;
}

void Profile::selectAchievementProfile()
{
	qstr name = this->syncedVariables["profile_dir"].value;
	if (vardis::profileExists(name))
	{
		vardis::selectProfile(name);
	}
	else
	{
		vardis::createProfile(name);
	}
	if (vardis::manager != nullptr && vardis::manager->hasOnlineSupport())
	{
		vardis::manager->authenticate();
	}
}

void Profile::load()
{
	qstr path = this->filePath("vars.diff");
	qstr backup = this->filePath("vars.diff.backup");
	VariableDictionary& system = VariableDictionary::system();
	qstr reason;
	FileRead main = readProfileFile(path, system, false, reason);
	// A folder is no file: the backup loads as for a missing one, and nothing is moved.
	const bool folderInPlace = (main == FileRead::FOLDER);
	if (folderInPlace)
	{
		main = FileRead::MISSING;
	}
	if (main == FileRead::UNREADABLE)
	{
		// Its backup may be older: loaded instead, the next save would replace the newer file.
		throw quarn::exception("ERROR: unable to load profile '" + this->folder + "', '" + path + "' (" + reason + ")!", __FILE__, __LINE__);
	}
	bool loaded = (main == FileRead::WHOLE);
	qstr folderPath = Session::getUserFolder() + this->folder;
	qstr backupText;
	qstr backupReason;
	FileRead fromBackup = (loaded ? FileRead::MISSING : readProfileText(backup, backupText, backupReason));
	if (!loaded && main == FileRead::MISSING && fromBackup != FileRead::READ && unwrittenProfiles.hasKey(folderPath))
	{
		// Never written: the state from its defaults, as a new profile's file holds it.
		system.reset(false);
		system["profile_dir"].set(this->folder, true);
		system["profile_name"].set(unwrittenProfiles[folderPath], true);
		loaded = true;
	}
	if (!loaded)
	{
		// A save cut short by an older version of the game left only the backup: that is the
		// last whole save, not a sign of damage.
		if (folderInPlace)
		{
			qlog::write("kelm", "Profile '" + path + "' is a folder, not a file, loading its backup", 4);
		}
		else if (main == FileRead::MISSING && fromBackup == FileRead::READ)
		{
			qlog::write("kelm", "Profile '" + path + "' is missing, loading its backup", 4);
		}
		else
		{
			qlog::write("kelm", "WARNING: profile '" + path + "' is corrupt, attempting to load from backup", 4);
		}
		if (fromBackup == FileRead::READ)
		{
			fromBackup = applyProfileText(backup, backupText, system, false, backupReason);
		}
		switch (fromBackup)
		{
		case FileRead::MISSING:
		case FileRead::FOLDER:
			throw quarn::exception("ERROR: unable to load profile from backup file '" + this->folder + "', file not found!", __FILE__, __LINE__);
		case FileRead::UNREADABLE:
			throw quarn::exception("ERROR: unable to load profile from backup file '" + this->folder + "', '" + backup + "' (" + backupReason + ")!",
				__FILE__, __LINE__);
		case FileRead::DAMAGED:
			throw quarn::exception("ERROR: unable to load profile from backup file '" + this->folder + "', backup file is corrupt!", __FILE__, __LINE__);
		case FileRead::READ:
		case FileRead::WHOLE:
			break;
		}
		if (main == FileRead::DAMAGED)
		{
			// The next save takes its name: kept aside, nothing of it is lost.
			qstr aside = quarn::File::setAside(path, ".broken");
			int asideError = errno;
			qlog::error("kelm", "Profile file '" + path + "' is damaged (" + reason + "); the backup was loaded and the file " +
				(aside.empty() ? "could not be set aside (" + qstr(strerror(asideError)) + ")" : "is kept as '" + aside + "'"));
		}
	}
	this->syncVariables();
	this->dirty = false;
	qlog::write("kelm", "Instantiating achievement service", 4);
	this->selectAchievementProfile();
}

bool Profile::isValidFolderName(const qstr& folder, qstr* why)
{
	qstr reason;
	if (folder.empty())
	{
		reason = "the name is empty";
	}
	else if (folder == "vardis")
	{
		reason = "it is the achievements folder";
	}
	else
	{
		for (char c : folder)
		{
			if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
			{
				reason = "only letters and digits name a profile folder";
				break;
			}
		}
	}
	if (why != nullptr)
	{
		*why = reason;
	}
	return reason.empty();
}

static void requireFolderName(const qstr& folder, const char* action)
{
	qstr why;
	if (!Profile::isValidFolderName(folder, &why))
	{
		throw quarn::exception(qstr("Unable to ") + action + " profile '" + folder + "', " + why + ".", __FILE__, __LINE__);
	}
}

qstr Profile::encodeName(const qstr& name)
{
	qstr result;
	for (unsigned char c : name)
	{
		result += qsprintf("%02x", c);
	}
	return result;
}

static int hexValue(char c)
{
	if (c >= '0' && c <= '9')
	{
		return c - '0';
	}
	if (c >= 'a' && c <= 'f')
	{
		return c - 'a' + 10;
	}
	return -1;
}

qstr Profile::decodeName(const qstr& text)
{
	qstr result;
	for (size_t i = 0; i + 1 < text.size(); i += 2)
	{
		int high = hexValue(text.data()[i]);
		int low = hexValue(text.data()[i + 1]);
		if (high < 0 || low < 0)
		{
			continue;
		}
		char c = (char)(high * 16 + low);
		if (c != 0)
		{
			result += c;
		}
	}
	return (result.empty() ? qstr("<no-name>") : result);
}

// "XYZ" goes in front of an empty or all-digit folder name.
static qstr withLetterPrefix(const qstr& folder)
{
	for (char c : folder)
	{
		if (c < '0' || c > '9')
		{
			return folder;
		}
	}
	return "XYZ" + folder;
}

static bool isFolderTaken(const qstr& folder)
{
	qstr path = Session::getUserFolder() + folder;
	return folder == "vardis" || unwrittenProfiles.hasKey(path) || qdir::exists(path, true);
}

qstr Profile::create(const qstr& name)
{
	qstr base;
	uint32_t hash = 0;
	for (size_t i = 0; i < name.size(); ++i)
	{
		unsigned char byte = (unsigned char)name.data()[i];
		bool alnum = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
		if (alnum && base.size() < 10)
		{
			base += (char)byte;
		}
		int32_t c = (signed char)byte;
		uint32_t index = (uint32_t)i;
		hash += (index * index + 1u) * (index + 1u) * (uint32_t)(c * c);
	}
	// The final name (with its prefix) is the one tested, so an existing profile is never taken.
	qstr result = withLetterPrefix(base);
	if (base.size() < name.size() || isFolderTaken(result))
	{
		bool found = false;
		for (int attempt = 0; attempt < 100; ++attempt, ++hash)
		{
			result = withLetterPrefix(base + qsprintf("%06X", hash).substr(0, 6));
			if (!isFolderTaken(result))
			{
				found = true;
				break;
			}
		}
		if (!found)
		{
			throw quarn::exception("Unable to create profile '" + name + "', every folder name tried is taken.", __FILE__, __LINE__);
		}
	}
	qstr path = Session::getUserFolder() + result;
	VariableDictionary fresh;
	fresh.copyFromGlobal();
	fresh.reset(true);
	fresh["profile_dir"].set(result, true);
	fresh["profile_name"].set(Profile::encodeName(name), true);
	qstr text = fresh.getDiffText();
	qstr error = "the folder could not be made";
	bool made = qdir::create(path);
	if (!made || !quarn::File::writeAtomically(path + "/vars.diff", text.c_str(), text.size(), qstr(), &error))
	{
		// An empty folder would only make the next start take another name.
		if (made)
		{
			qdir::remove(path);
		}
		// The game still plays; its saves try the disk again.
		unwrittenProfiles[path] = Profile::encodeName(name);
		Session::reportNotKept(Session::PROGRESS, "Progress cannot be kept: profile '" + path + "' could not be written (" + error + "); the game plays on without saving.");
	}
	return result;
}

qmap<qstr, qstr> Profile::getProfiles()
{
	qmap<qstr, qstr> result;
	for (const qstr& folder : qdir::directories(Session::getUserFolder()))
	{
		qstr name = Profile::getProfileName(folder);
		if (!name.empty())
		{
			result[folder] = name;
		}
	}
	return result;
}

qstr Profile::getProfileName(const qstr& folder)
{
	// Nothing outside the user data folder is read for a name.
	if (!Profile::isValidFolderName(folder, nullptr))
	{
		return qstr();
	}
	qstr path = Session::getUserFolder() + folder;
	if (!qdir::exists(path, true))
	{
		return "<" + folder + ">";
	}
	// Read as the load reads them, so that a listed profile loads. Nothing is moved here: a
	// listing must not change what it lists.
	VariableDictionary probe;
	probe.copyFromGlobal();
	qstr mainReason;
	qstr backupReason;
	FileRead main = readProfileFile(path + "/vars.diff", probe, true, mainReason);
	FileRead backup = FileRead::MISSING;
	if (main != FileRead::WHOLE)
	{
		backup = readProfileFile(path + "/vars.diff.backup", probe, true, backupReason);
	}
	// As the load: a main file that cannot be read is not passed over for an older backup.
	if (main != FileRead::WHOLE && (main == FileRead::UNREADABLE || backup != FileRead::WHOLE))
	{
		qarray<qstr> failed;
		if (main != FileRead::MISSING)
		{
			failed << "'" + path + "/vars.diff' (" + mainReason + ")";
		}
		if (backup != FileRead::MISSING && backup != FileRead::WHOLE)
		{
			failed << "'" + path + "/vars.diff.backup' (" + backupReason + ")";
		}
		// Two missing files: not a profile folder.
		if (!failed.empty())
		{
			qlog::error("kelm", "Profile '" + folder + "' does not load and is left out of the list: " + failed.joined(", ") + "; nothing was moved");
		}
		return qstr();
	}
	if (probe["profile_dir"].value != folder)
	{
		return qstr();
	}
	return Profile::decodeName(probe["profile_name"].value);
}

bool Profile::change(const qstr& folder)
{
	requireFolderName(folder, "load");
	if (Session::profile != nullptr)
	{
		Session::profile->saveToFile();
	}
	Profile* next = new Profile(folder);
	try
	{
		next->load();
	}
	catch (...)
	{
		delete next;
		throw;
	}
	delete Session::profile;
	Session::profile = next;
	return true;
}

void Profile::remove(const qstr& folder)
{
	if (folder.trimmed(' ').empty())
	{
		throw quarn::exception("Unabel to remove profile, profile name is empty!", __FILE__, __LINE__);
	}
	requireFolderName(folder, "remove");
	qstr path = Session::getUserFolder() + folder;
	if (qdir::exists(path, true))
	{
		if (VariableDictionary::system()["profile_dir"].value == folder)
		{
			delete Session::profile;
			Session::profile = new DummyProfile();
		}
		qdir::remove(path);
	}
	if (vardis::profileExists(folder))
	{
		vardis::deleteProfile(folder);
	}
}

void Profile::reset()
{
	qstr current = (Session::profile != nullptr ? Session::profile->getFolderName() : qstr());
	qlog::write("kelm", "Resetting profile '" + current + "'", 4);
	VariableDictionary& system = VariableDictionary::system();
	static const char* const kept[] = { "profile_name", "profile_dir", "active_scene", "prev_scene" };
	qstr values[4];
	for (int i = 0; i < 4; ++i)
	{
		values[i] = system[kept[i]].value;
	}
	system.reset(true);
	for (int i = 0; i < 4; ++i)
	{
		system[kept[i]].set(values[i], true);
	}
	if (Session::profile != nullptr)
	{
		Session::profile->syncVariables();
	}
}

void Profile::loadDiff(const qstr& fileName)
{
	VariableDictionary& system = VariableDictionary::system();
	qstr name = system["profile_name"].value;
	qstr dir = system["profile_dir"].value;
	system.loadDiff(fileName, true, false, true, fileName.startsWith("data/"));
	system["profile_name"].set(name, true);
	system["profile_dir"].set(dir, true);
	if (Session::profile != nullptr)
	{
		Session::profile->syncVariables();
	}
}

DummyProfile::DummyProfile() : Profile(qstr())
{
}

DummyProfile::~DummyProfile()
{
	this->dirty = false;
}

bool DummyProfile::saveToFile()
{
	this->syncIfSaveAllowed();
	qlog::write("kelm", "DummyProfile::saveToFile() called.", 4);
	return true;
}

void DummyProfile::load()
{
	if (vardis::profileExists(this->name))
	{
		vardis::selectProfile(this->name);
	}
	else
	{
		vardis::createProfile(this->name);
	}
	if (vardis::manager == nullptr)
	{
		return;
	}
	bool reset = false;
	for (vardis::Achievement* achievement : vardis::manager->getAchievements())
	{
		if (achievement->progress >= 1.0f)
		{
			achievement->setProgress(0.0f);
			reset = true;
		}
	}
	if (reset)
	{
		vardis::manager->save();
	}
}
