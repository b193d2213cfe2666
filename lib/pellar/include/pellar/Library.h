#pragma once
// The cross-promotion library: start and stop, the promoted games read from their folders,
// the running game's rating link and the datasets of the library's screens. Main thread only.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "pellar/Game.h"

namespace sorn
{
	class CfgCategory;
}

namespace tovanui
{
	class Dataset;
}

namespace pellar
{
	// Tag of every line the library logs.
	extern const qstr logTag;

	// Loads the shared dataset of the system folder and one record per games sub-folder with
	// a readable "game.cfg". Raises quarn::exception when the games folder exists but no
	// folder is named gameId.
	void init(const qstr& gameId, const qstr& systemPath, const qstr& gamesPath);
	// Destroys the more-games screen when there is one, the screen's font and the shared
	// dataset, and forgets the paths and the games.
	void destroy();

	// "" while the library is not started.
	qstr getSystemPath();
	qstr getGamesPath();
	// The games in the order the last screen shuffled them into.
	qarray<Game>& getGames();
	const Game& getCurrentGame();
	// The running game's rating link; "" when it has none.
	qstr getRateLink();
	// Opens the running game's rating link in the user's browser, or logs why not.
	void rateApp();
	// A new dataset for the file (named after the file when the name is empty), with its
	// texts in "texts", loaded. Raises what the load raises, with nothing left registered.
	// With a folder, a file the data names outside it is refused, and so is one whose name lies
	// inside but whose open, at the load or later, reaches outside (tovanui::Dataset::setFolderLimit).
	tovanui::Dataset* loadDataset(const qstr& file, const qstr& name, const qstr& folder = qstr());

	// Reads a game's "game.cfg"; sorn::parseCfgResource, which raises when the file cannot
	// be read. Tests put their own in.
	extern qarray<sorn::CfgCategory*>* (*readGameCfg)(const qstr& file);

	// Whether a name read from promotion data is one plain folder or file name: not empty,
	// not "." or "..", without separators or control characters.
	bool isPlainName(const qstr& name);
}
