/*
 * Keeps the library's state in file-local variables: the two paths, the shared dataset, the list
 * of games and the running game. init normalizes the paths and loads "pellar.dts" from the system
 * folder as the shared dataset. It then reads each games sub-folder through readGame, appends each
 * record that reads, and keeps a copy of the one whose id equals gameId. destroy undoes this in
 * order: the screen first, then the font, then the shared dataset. loadDataset is where the
 * datasets of the library and of its screen are made.
 */
#include "pellar/Library.h"

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <quarn/FolderConfinement.h>
#include <quarn/Resource.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <sorn/Cfg.h>
#include <sorn/Url.h>
#include <tovanui/Dataset.h>

#include "pellar/MoreGamesScreen.h"
#include "pellar/ScreenFont.h"

namespace pellar
{
	const qstr logTag = "pellar";
	qarray<sorn::CfgCategory*>* (*readGameCfg)(const qstr& file) = &sorn::parseCfgResource;

	namespace
	{
		qstr systemPath;
		qstr gamesPath;
		// Owned here and freed by destroy; stays null when "pellar.dts" is missing or fails to
		// load.
		tovanui::Dataset* sharedDataset = nullptr;
		qarray<Game> games;
		// A copy of the matching record, not a reference into games; an empty id means no folder
		// matched.
		Game currentGame;

		// The four links of the first category; the CFG value keeps the blank after ":".
		void readLinks(sorn::CfgCategory* category, Game& game)
		{
			// A missing key gives "", so the game simply has no link of that kind.
			game.companyLink = sorn::trimUrl(category->values.tryGet("UrlZentak", ""));
			game.storeLink = sorn::trimUrl(category->values.tryGet("UrlStore", ""));
			game.rateLink = sorn::trimUrl(category->values.tryGet("UrlRateMe", ""));
			game.shareLink = sorn::trimUrl(category->values.tryGet("UrlFacebookShare", ""));
		}

		// The record of one games sub-folder; false, with the reason logged, when there is none.
		bool readGame(const qstr& folder, Game& game)
		{
			// With separators and "." or ".." refused, joinPath below stays one level under the
			// games folder; "../x" or "a/b" never reach it.
			if (!isPlainName(folder))
			{
				qlog::error(logTag, "Skipped game folder with an unusable name: '" + qlog::escaped(folder) + "'");
				return false;
			}
			qstr gameFolder = qrdir::joinPath(gamesPath, folder);
			qstr cfgFile = qrdir::joinPath(gameFolder, "game.cfg");
			if (!quarn::Resource::exists(cfgFile))
			{
				qlog::write(logTag, "WARNING: Could not find 'game.cfg' in: " + qlog::escaped(folder), 2);
				return false;
			}
			// A fresh record carrying only the folder as id, so no links of an earlier game stay
			// in the caller's record.
			game = Game(folder);
			qarray<sorn::CfgCategory*>* categories = nullptr;
			try
			{
				// Every file of a promoted game comes from its own folder, as its pictures do.
				quarn::FolderConfinement limit;
				limit.set(gameFolder);
				categories = readGameCfg(cfgFile);
			}
			catch (const quarn::exception& e)
			{
				// Listed but unreadable, or leading elsewhere: the parser raises where the record
				// expects nothing.
				qlog::error(logTag, e.getMessage());
				categories = nullptr;
			}
			if (categories == nullptr)
			{
				qlog::errorf(logTag, "CFG file '%s' could not be loaded!", "game.cfg");
				return false;
			}
			// Only the first category is read; a file with no category counts as malformed, and
			// both paths free the parsed categories below.
			bool found = (categories->size() > 0);
			if (found)
			{
				readLinks((*categories)[0], game);
			}
			else
			{
				qlog::errorf(logTag, "CFG file '%s' in '%s' is malformed!", "game.cfg", qlog::escaped(folder).c_str());
			}
			sorn::destroyCfg(*categories);
			delete categories;
			return found;
		}
	}

	bool isPlainName(const qstr& name)
	{
		if (name.empty() || name == "." || name == "..")
		{
			return false;
		}
		// Read as unsigned so bytes of 0x80 and above, such as UTF-8 letters, are kept, while tab
		// (0x09) or DEL (0x7F) are refused.
		for (unsigned char c : name)
		{
			if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
			{
				return false;
			}
		}
		return true;
	}

	void init(const qstr& gameId, const qstr& system, const qstr& gamesFolder)
	{
		qlog::write(logTag, "Initializing Pellar.");
		// A second start must not find the first one's game.
		currentGame = Game();
		systemPath = qrdir::normalize(system);
		gamesPath = qrdir::normalize(gamesFolder);
		// With no system path there is no shared dataset, and createMoreGamesScreen later refuses
		// to build the screen.
		if (!systemPath.empty())
		{
			if (qrdir::exists(systemPath, true))
			{
				qstr file = qrdir::joinPath(systemPath, "pellar.dts");
				if (quarn::Resource::exists(file))
				{
					try
					{
						// Registered under "pellar", the name createMoreGamesScreen looks up in
						// tovanui::datasets before building.
						sharedDataset = loadDataset(file, "pellar");
					}
					catch (const quarn::exception& e)
					{
						// The screen refuses to open without it; the game goes on.
						qlog::error(logTag, "Dataset could not be loaded: " + file + ": " + e.getMessage());
					}
				}
				else
				{
					qlog::error(logTag, "Dataset could not be found in system path: " + file);
				}
			}
			else
			{
				qlog::warn(logTag, "System path could not be found: " + systemPath);
			}
		}
		// Without a games folder init returns before the id check, so no exception is raised and
		// the running game stays empty.
		if (gamesPath.empty())
		{
			return;
		}
		if (!qrdir::exists(gamesPath, true))
		{
			qlog::warn(logTag, "Games path could not be found: " + gamesPath);
			return;
		}
		for (const qstr& folder : qrdir::directories(gamesPath))
		{
			Game game;
			if (!readGame(folder, game))
			{
				continue;
			}
			games.push_back(game);
			if (game.id == gameId)
			{
				currentGame = game;
			}
		}
		// Checked after the whole listing: a folder named gameId whose "game.cfg" failed to read
		// was never kept, so it raises here too, with the other games already in the list.
		if (currentGame.id.empty())
		{
			throw quarn::exception(qsprintf("Game ID '%s' does not match any directory in '%s'!", gameId.c_str(), gamesPath.c_str()), __FILE__, __LINE__);
		}
	}

	void destroy()
	{
		qlog::write(logTag, "Destroying Pellar.");
		// A screen left standing would look up games that are gone.
		if (hasMoreGamesScreen())
		{
			destroyMoreGamesScreen();
		}
		// The renderer may not exist yet; the font is the one loadFont registered under fontName.
		if (fenro::renderer != nullptr && fenro::renderer->hasFont(fontName))
		{
			fenro::renderer->destroyFont(fenro::renderer->getFont(fontName));
		}
		delete sharedDataset;
		sharedDataset = nullptr;
		systemPath = "";
		gamesPath = "";
		games.clear();
	}

	qstr getSystemPath()
	{
		return systemPath;
	}

	qstr getGamesPath()
	{
		return gamesPath;
	}

	qarray<Game>& getGames()
	{
		return games;
	}

	const Game& getCurrentGame()
	{
		return currentGame;
	}

	qstr getRateLink()
	{
		return currentGame.rateLink;
	}

	void rateApp()
	{
		if (currentGame.rateLink.empty())
		{
			qlog::errorf(logTag, "The current game '%s' does not have a Rate-Me URL defined!", currentGame.id.c_str());
			return;
		}
		sorn::openUrl(currentGame.rateLink);
	}

	tovanui::Dataset* loadDataset(const qstr& file, const qstr& name, const qstr& folder)
	{
		// On success the caller owns the returned dataset.
		tovanui::Dataset* dataset = new tovanui::Dataset(file, name);
		dataset->setTextsPath("texts");
		dataset->setFolderLimit(folder);
		try
		{
			dataset->load();
		}
		catch (...)
		{
			// The half-built dataset is deleted before rethrowing.
			delete dataset;
			throw;
		}
		return dataset;
	}
}
