#include "Session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/file_could_not_open.h>
#include <quarn/file_could_not_read.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <tovan/MessageBox.h>
#include <tovan/SystemInfo.h>

#include "SessionFatal.h"

namespace Session
{
	qmap<qstr, qstr> cfg;

	bool logFileSet = false;

	// The game's own settings: every game folder has them.
	static const char* const gameFile = "cfg/kelm.cfg";

	static bool isTitleByte(unsigned char c)
	{
		return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-');
	}

	// The name a conditional key ("key/value.name") or a declaration ("cfg.name") sets; ""
	// when the key has no such part.
	static qstr conditionalTarget(const qstr& key)
	{
		qarray<qstr> parts = key.split('.');
		return (parts.size() >= 2 ? parts[1] : qstr());
	}

	// Script code comes only from the game's own files: the user's file is anyone's to write.
	static bool setsScriptCode(const qstr& key)
	{
		if (key == "-e")
		{
			return true;
		}
		if (key.startsWith("cfg."))
		{
			return (key.substr(4) == "-e");
		}
		return (key.find('/') != qstr::npos && conditionalTarget(key) == "-e");
	}

	static void merge(const qmap<qstr, qstr>& entries, bool fromUser)
	{
		for (const auto& entry : entries)
		{
			if (fromUser && setsScriptCode(entry.first))
			{
				qlog::warn("kelm", "Ignored '" + qlog::escaped(entry.first) + "' in the user configuration: script code is read from the game's files only");
				continue;
			}
			cfg[entry.first] = entry.second;
		}
	}

	// Why the user's file, there at the last load, was not taken in: it could not be read, or
	// it did not parse and could not be set aside. "" when it was read, set aside or missing.
	// While set, the file holds settings this run never saw: no save writes over it.
	static qstr userFileKept;

	// Sets a user file that does not parse aside, never over one set aside before, so that it
	// is written anew instead of failing every start; false when it stays where it is.
	static bool setAsideUserFile(const qstr& path, const quarn::exception& e)
	{
		qstr aside = quarn::File::setAside(path, ".broken");
		int error = errno;
		if (aside.empty())
		{
			qlog::error("kelm", "User configuration '" + qlog::escaped(path) + "' is not valid (" + e.getMessage() + ") and could not be set aside (" + strerror(error) + ")");
			userFileKept = "is not valid and could not be set aside";
			return false;
		}
		qlog::error("kelm", "User configuration '" + qlog::escaped(path) + "' is not valid (" + e.getMessage() + "); kept as '" + qlog::escaped(aside) +
			"' and written anew");
		return true;
	}

	// The user's file, read once without waiting; true when it is there. When it is there but
	// cannot be read (refused, no descriptor left, not a regular file, a read that failed
	// partway), false with why in cause: nothing says its content is damaged. A missing file
	// (its folder too), or a folder in its place, is false with cause empty.
	static bool readUserFile(const qstr& path, qstr& text, qstr& cause)
	{
		try
		{
			text = quarn::File::readChecked(path);
			return true;
		}
		catch (const quarn::_file_could_not_open& e)
		{
			if (!e.isNoFile())
			{
				cause = e.getCause();
			}
		}
		catch (const quarn::_file_could_not_read& e)
		{
			cause = e.getCause();
		}
		return false;
	}

	// What a person who started the player outside a game's folder needs to know, in one line.
	static qstr noGameHere()
	{
		std::error_code error;
		std::filesystem::path folder = std::filesystem::absolute(std::string(quarn::Resource::getCwd()), error).lexically_normal();
		std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
		return "This folder (" + qstr(folder.string()) + ") holds no game: start the player in a game's folder, the one with " +
			gameFile + ", as in: cd <game folder> && " + (error ? qstr("kelm") : qstr(program.string()));
	}

	static bool fail(const qstr& message, bool fatal)
	{
		// Outside a game's folder the file's own error says less than the hint.
		qstr text = (quarn::Resource::exists(gameFile) ? message : noGameHere());
		qlog::write("kelm", text, 4);
		if (fatal)
		{
			// Without a display the box could only print the line above again.
			if (tovan::hasDisplay())
			{
				tovan::showMessageBox("KELM ERROR", text, tovan::OK, (tovan::MessageBoxStyle)0);
			}
			endAfterFatalBox();
		}
		return false;
	}

	// One file's text in the configuration syntax; throws quarn::exception for an invalid line.
	static qmap<qstr, qstr> parseConfigText(const qstr& text)
	{
		qmap<qstr, qstr> result;
		qstr prefix;
		for (const qstr& line : text.split('\n'))
		{
			if (line.startsWith("[") && line.endsWith("]"))
			{
				prefix = (line.size() == 2 ? qstr() : line.replaced("[", "").replaced("]", "") + ".");
				continue;
			}
			if (line.empty() || line.startsWith("#") || line.startsWith("--"))
			{
				continue;
			}
			qstr key;
			qstr value;
			if (!line.split(": ", key, value))
			{
				throw quarn::exception("invalid cfg line '" + line + "', statements must be in format <key>: <value>. empty lines and #/-- comment lines are ignored.",
					__FILE__, __LINE__);
			}
			result[prefix + key] = value;
		}
		return result;
	}

	static void loadSources()
	{
		cfg = parseConfig(gameFile, true);
		qstr title = cfg["title"];
		for (char c : title)
		{
			if (!isTitleByte((unsigned char)c))
			{
				throw quarn::exception("Invalid 'title' property in cfg file, only alphanumeric characters and ' ', '-' are allowed", __FILE__, __LINE__);
			}
		}
		qstr folder = getUserFolder();
		if (!logFileSet)
		{
			qlog::setLogFilename(folder + "game.log");
			logFileSet = true;
		}

		bool userFileMissing = false;
		qstr userPath = folder + "kelm.cfg";
		userFileKept.clear();
		qstr userText;
		qstr cause;
		bool userFileFound = readUserFile(userPath, userText, cause);
		if (!cause.empty())
		{
			// The player's settings may all be in it: it waits, as it is, until it can be read.
			userFileKept = "could not be read (" + cause + ")";
			qlog::error("kelm", "User configuration '" + qlog::escaped(userPath) + "' cannot be read (" + cause +
				"); the game plays with the default settings and leaves the file as it is");
		}
		else if (userFileFound)
		{
			try
			{
				merge(parseConfigText(userText), true);
			}
			catch (const quarn::exception& e)
			{
				userFileMissing = setAsideUserFile(userPath, e);
			}
		}
		else if (quarn::Resource::exists(userPath))
		{
			merge(parseConfig(userPath, true), true);
		}
		else
		{
			userFileMissing = true;
		}
		qstr localPath = "cfg/kelm.cfg.local";
		if (quarn::File::exists(localPath) || quarn::Resource::exists(localPath))
		{
			merge(parseConfig(localPath, true), false);
		}

		// Conditional entries, then the user settings over them; the last in key order wins.
		qmap<qstr, qstr> pending;
		qarray<qstr> conditionalKeys;
		for (const auto& entry : cfg)
		{
			if (entry.first.find('/') == qstr::npos)
			{
				continue;
			}
			conditionalKeys.push_back(entry.first);
			qstr condition = entry.first.substr(0, entry.first.find('.'));
			qstr target = conditionalTarget(entry.first);
			qstr conditionKey;
			qstr conditionValue;
			if (target.empty() || !condition.split("/", conditionKey, conditionValue))
			{
				qlog::warn("kelm", "Skipped cfg key '" + qlog::escaped(entry.first) + "': a conditional key needs the form <key>/<value>.<name>");
				continue;
			}
			// Read without adding the key: an added empty value would beat a setting's default.
			if (getCfg(conditionKey) == conditionValue)
			{
				pending[target] = entry.second;
			}
		}
		for (const auto& entry : cfg)
		{
			if (!entry.first.startsWith("cfg."))
			{
				continue;
			}
			qstr name = entry.first.substr(4);
			if (name.empty())
			{
				qlog::warn("kelm", "Skipped cfg key 'cfg.': a user setting needs a name");
				continue;
			}
			auto plain = cfg.find(name);
			pending[name] = (plain != cfg.end() ? plain->second : entry.second);
		}
		for (const auto& entry : pending)
		{
			cfg[entry.first] = entry.second;
		}
		for (const qstr& key : conditionalKeys)
		{
			cfg.erase(key);
		}
		// A folder that keeps nothing still plays, with the settings read (said once).
		if (userFileMissing)
		{
			saveUserConfig();
		}
	}

	bool loadConfig(bool fatal)
	{
		cfg.clear();
		try
		{
			loadSources();
		}
		catch (const quarn::exception& e)
		{
			return fail(e.getMessage(), fatal);
		}
		catch (const std::exception& e)
		{
			return fail(e.what(), fatal);
		}
		return true;
	}

	qmap<qstr, qstr> parseConfig(const qstr& path, bool fromResource)
	{
		return parseConfigText(fromResource ? quarn::Resource::read(path) : quarn::File::readChecked(path));
	}

	qstr getCfg(const qstr& key)
	{
		return cfg.tryGet(key, qstr());
	}

	// The user settings file's lines; path only names the file in the log.
	static qstr userConfigText(const qstr& path)
	{
		qstr text;
		qarray<qstr> names;
		for (const auto& entry : cfg)
		{
			if (entry.first.startsWith("cfg.") && entry.first.size() > 4)
			{
				names.push_back(entry.first.substr(4));
			}
		}
		for (const qstr& name : names)
		{
			// Script code comes only from the game's own files (see merge).
			if (setsScriptCode(name))
			{
				qlog::error("kelm", "User setting '" + qlog::escaped(name) + "' not written to '" + qlog::escaped(path) +
					"': script code is read from the game's files only");
				continue;
			}
			const qstr& value = cfg[name];
			// A line break would split the line and make the whole file unreadable.
			if (name.find_first_of("\r\n") != qstr::npos || value.find_first_of("\r\n") != qstr::npos)
			{
				qlog::error("kelm", "User setting '" + qlog::escaped(name) + "' not written to '" + qlog::escaped(path) + "': a line break in it would not read back");
				continue;
			}
			text += name + ": " + value + "\n";
		}
		return text;
	}

	void writeUserConfig(const qstr& path)
	{
		if (!quarn::File::writeAtomically(path, userConfigText(path)))
		{
			throw quarn::_file_could_not_open(path, false, errno, __FILE__, __LINE__);
		}
	}

	bool saveUserConfig()
	{
		qstr folder = getUserFolder();
		qstr path = folder + "kelm.cfg";
		if (!userFileKept.empty())
		{
			reportNotKept(SETTINGS, "Settings cannot be kept: '" + path + "' " + userFileKept + ", and is not written over.");
			return false;
		}
		qstr error;
		qstr text = userConfigText(path);
		if (quarn::File::writeAtomically(path, text.c_str(), text.size(), qstr(), &error))
		{
			reportKept(SETTINGS);
			return true;
		}
		// Only the settings: each profile has a folder of its own, which may still take files,
		// and its saves say for themselves when they fail.
		qstr folderError = qdir::whyUnwritable(folder);
		if (folderError.empty())
		{
			reportNotKept(SETTINGS, "Settings cannot be kept: '" + path + "' could not be written (" + error + ").");
		}
		else
		{
			reportNotKept(SETTINGS, "Settings cannot be kept: '" + path + "' could not be written, nothing can be written in the user folder '" +
				folder + "' (" + folderError + ").");
		}
		return false;
	}
}
