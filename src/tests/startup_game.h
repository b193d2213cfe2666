#pragma once
// The test game as the whole engine starts it: a copy of data/scenes/game whose interface
// dataset has no root (the interface makes its own), whose setup script gives every handler
// a note in the global table "journal", and whose configuration names the first scene and
// one setting the player keeps in the user folder.
// Shared by the start-up tests and the launch benchmark; needs only the standard library.

#include <filesystem>
#include <fstream>
#include <string>

namespace startupgame
{
	// Handlers that note what reached them; the tests add their own scripts beside it.
	inline const char* journalScript()
	{
		return
			"journal = {}\n"
			"function note(text) journal[#journal + 1] = text end\n"
			"ui = ui or {}\n"
			"frames = 0\n"
			"function ui.init() note('ui.init') end\n"
			"function ui.OnSceneActivated(name) note('activated ' .. name) end\n"
			"function ui.OnPointerPressed() note('press') end\n"
			"function ui.OnKeyDown(key) note('key ' .. key) end\n"
			"function ui.OnFocusChanged(focused) note('focus ' .. tostring(focused)) end\n"
			"function ui.OnInputModeChanged(mode) note('mode ' .. mode) end\n";
	}

	// Copies the game from the source folder (the tests' data/scenes/game) into the folder,
	// which must not exist yet or be empty.
	inline void prepare(const std::string& source, const std::string& folder)
	{
		std::filesystem::create_directories(folder);
		std::filesystem::copy(source, folder, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
		std::ofstream(folder + "/data/lib/00_setup.lua") << journalScript();
		std::ofstream(folder + "/data/ui/ui.dts") << "<Dataset/>";
		std::ofstream(folder + "/cfg/kelm.cfg") <<
			"title: Kelm Test\n"
			"width: 640\n"
			"height: 480\n"
			"target: pc\n"
			"scene: intro.hall\n"
			"cfg.fx_volume: 70\n";
	}
}
