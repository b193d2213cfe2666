#pragma once
// The player program started on a given X server in a game's folder, with a user folder and a
// lock folder of the test's own and settings laid over the game's; its log read as it grows.

#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace kelmtest
{
	class PlayerProcess
	{
	public:
		// The user folder goes below dataHome, its lock file in the folder's "run" folder;
		// the player's output is "<folder>/player.out" (the log, line by line) and ".err".
		PlayerProcess(const std::string& program, const std::string& game, const std::string& folder);

		// Settings lines ("fullscreen: 1") written to the user's settings file before the start.
		void settings(const std::vector<std::string>& lines);
		// A variable laid over those the player gets ("" unsets it), e.g. no test answer for
		// its boxes; for the starts that follow.
		void environment(const std::string& name, const std::string& value) { this->variables[name] = value; }
		bool start(const std::string& display);
		bool running() { return this->process.running(); }
		pid_t pid() const { return this->process.pid(); }
		// The exit code once it ended in the time, else -1 (killed then).
		int wait(double seconds) { return this->process.wait(seconds); }
		// The signal that ended it, once it ended by one; else 0.
		int endSignal() { return this->process.endSignal(); }
		void kill() { this->process.stop(); }

		std::string log() const;
		// Waits until the log has the text at or after the position; the position just past it,
		// or std::string::npos when it did not come in the time or the player ended first.
		size_t waitForLog(const std::string& text, double seconds, size_t from = 0);
		// The user folder, as the player makes it: "<data home>/Zentak Games/<title>/tester/".
		std::string userFolder() const;

	private:
		std::string program;
		std::string game;
		std::string folder;
		ChildProcess process;
		std::map<std::string, std::string> variables;
	};
}
