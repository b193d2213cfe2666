#pragma once
// A program started by a test: its own environment and folder, its output in files, and
// ended by the test (or with it, should the test die first).

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace kelmtest
{
	class ChildProcess
	{
	public:
		struct Options
		{
			std::string folder;  // where it runs; "" keeps the test's folder
			std::map<std::string, std::string> environment;  // set; an empty value unsets
			std::string output;  // stdout and stderr go to "<output>.out" and "<output>.err"
			int keepDescriptor = -1;  // left open in the program (a pipe end it writes to)
		};

		ChildProcess() = default;
		~ChildProcess();
		ChildProcess(const ChildProcess&) = delete;
		ChildProcess& operator=(const ChildProcess&) = delete;

		// False when the program could not be started.
		bool start(const std::vector<std::string>& command, const Options& options);
		bool running();
		// The exit code once it ended within the time, else -1 (it is killed then); -1 also
		// for an end by a signal.
		int wait(double seconds);
		// The signal that ended it, once it ended by one; else 0.
		int endSignal();
		// SIGTERM, then SIGKILL when it is still there after the time.
		void stop(double seconds = 5.0);
		pid_t pid() const { return this->id; }

	private:
		pid_t id = -1;
		int status = 0;
		bool ended = false;
	};
}
