/*
 * Lays out the player's files under the test's folder and starts it through ChildProcess, with an
 * environment that puts its data home and runtime folder there and points it at the given X
 * display. The log is the stdout file, read whole on each look. waitForLog searches from a
 * position and returns the one past the match, so a test can wait for lines in turn. The user
 * folder depends on the title in the game's own settings file.
 */
#include "PlayerProcess.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "FileBytes.h"
#include "WaitFor.h"

namespace kelmtest
{
	namespace
	{
		// The title line of the game's settings names the user folder.
		std::string gameTitle(const std::string& game)
		{
			// Read relative to the game folder; a missing file or no title line gives "", and the
			// user folder then has an empty title part.
			std::ifstream file(game + "/cfg/kelm.cfg");
			std::string line;
			while (std::getline(file, line))
			{
				if (line.rfind("title:", 0) == 0)
				{
					size_t start = line.find_first_not_of(" \t", 6);
					size_t end = line.find_last_not_of(" \t\r");
					// Trims spaces, tabs and a trailing carriage return: "title:  My Game \r"
					// gives "My Game"; a blank value gives "".
					return (start == std::string::npos ? "" : line.substr(start, end - start + 1));
				}
			}
			return "";
		}
	}

	PlayerProcess::PlayerProcess(const std::string& program, const std::string& game, const std::string& folder) :
		program(program), game(game), folder(folder)
	{
		std::filesystem::create_directories(folder + "/run");
		// A runtime folder is expected to be private to its user, hence 0700.
		chmod((folder + "/run").c_str(), 0700);
	}

	std::string PlayerProcess::userFolder() const
	{
		return this->folder + "/home/Zentak Games/" + gameTitle(this->game) + "/tester/";
	}

	void PlayerProcess::settings(const std::vector<std::string>& lines)
	{
		std::filesystem::create_directories(this->userFolder());
		// Opened for appending, so successive calls add their lines after the earlier ones.
		std::ofstream file(this->userFolder() + "kelm.cfg", std::ios::app);
		for (const std::string& line : lines)
		{
			file << line << "\n";
		}
	}

	bool PlayerProcess::start(const std::string& display)
	{
		ChildProcess::Options options;
		options.folder = this->game;
		options.output = this->folder + "/player";
		// The empty values unset the Wayland display and SDL's video driver in the child, so it
		// takes the X display given.
		options.environment = {
			{ "DISPLAY", display },
			{ "WAYLAND_DISPLAY", "" },
			{ "SDL_VIDEODRIVER", "" },
			{ "XDG_DATA_HOME", this->folder + "/home" },
			{ "XDG_RUNTIME_DIR", this->folder + "/run" },
			{ "USER", "tester" },
			{ "KELM_MESSAGEBOX_ANSWER", "ok" },
		};
		// Variables from environment() override these defaults; "" unsets one.
		for (const auto& variable : this->variables)
		{
			options.environment[variable.first] = variable.second;
		}
		return this->process.start({ this->program }, options);
	}

	std::string PlayerProcess::log() const
	{
		return kelmtest::readFileBytes(this->folder + "/player.out");
	}

	size_t PlayerProcess::waitForLog(const std::string& text, double seconds, size_t from)
	{
		size_t at = std::string::npos;
		waitFor("the log to say '" + text + "'", [&] {
			// Read after looking at the process: the last lines of one that just ended count.
			bool alive = this->process.running();
			std::string log = this->log();
			// A from beyond the log's current end finds nothing yet instead of throwing.
			at = (from <= log.size() ? log.find(text, from) : std::string::npos);
			// A player that ended stops the wait at once; at then stays npos unless the text was
			// there.
			return (at != std::string::npos || !alive);
		}, seconds);
		// The position just past the text, to pass as from for the next line awaited.
		return (at != std::string::npos ? at + text.size() : std::string::npos);
	}
}
