/*
 * Starts a program with fork and execv, then tracks it without blocking. running reaps it with
 * WNOHANG and keeps its status, which wait, endSignal and stop read afterwards; ended stops a
 * second waitpid on a process already reaped. A child that fails before execv ends with a code of
 * its own (120 on chdir, 121 on the output files, 122 on execv, 125 when the parent is gone), and
 * wait returns that code as the exit code.
 */
#include "ChildProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "WaitFor.h"

namespace kelmtest
{
	ChildProcess::~ChildProcess()
	{
		this->stop();
	}

	bool ChildProcess::start(const std::vector<std::string>& command, const Options& options)
	{
		// The id is never reset, not even by stop, so one object starts at most one program.
		if (command.empty() || this->id > 0)
		{
			return false;
		}
		std::vector<char*> argv;
		for (const std::string& word : command)
		{
			// The pointers borrow command's strings; the forked child has its own copy of them
			// until execv replaces it.
			argv.push_back(const_cast<char*>(word.c_str()));
		}
		argv.push_back(nullptr);
		// Taken before fork so the child can tell whether the parent died before the death signal
		// was set.
		const pid_t parent = getpid();
		// Flushed so that output still buffered in the test is not written twice, once by each
		// process.
		fflush(nullptr);
		pid_t pid = fork();
		if (pid < 0)
		{
			return false;
		}
		if (pid == 0)
		{
			// Gone with the test, so that a crashed test leaves no server or player behind.
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			// A parent that died between fork and prctl sends no signal, so the child ends itself.
			if (getppid() != parent)
			{
				_exit(125);
			}
			if (!options.folder.empty() && chdir(options.folder.c_str()) != 0)
			{
				_exit(120);
			}
			for (const auto& entry : options.environment)
			{
				if (entry.second.empty())
				{
					unsetenv(entry.first.c_str());
				}
				else
				{
					setenv(entry.first.c_str(), entry.second.c_str(), 1);
				}
			}
			if (!options.output.empty() && (!freopen((options.output + ".out").c_str(), "w", stdout) ||
				!freopen((options.output + ".err").c_str(), "w", stderr)))
			{
				_exit(121);
			}
			// Nothing of the test's own leaks in, but the descriptor asked for.
			for (int fd = 3; fd < 1024; ++fd)
			{
				if (fd != options.keepDescriptor)
				{
					close(fd);
				}
			}
			// argv[0] is used as a path; execv searches no PATH, so a bare program name ends the
			// child with 122.
			execv(argv[0], argv.data());
			_exit(122);
		}
		this->id = pid;
		this->ended = false;
		return true;
	}

	bool ChildProcess::running()
	{
		if (this->id <= 0 || this->ended)
		{
			return false;
		}
		// Reaps once; after that, ended answers without asking the kernel again.
		if (waitpid(this->id, &this->status, WNOHANG) == this->id)
		{
			this->ended = true;
			return false;
		}
		return true;
	}

	int ChildProcess::wait(double seconds)
	{
		if (!waitFor("the process to end", [this] { return !this->running(); }, seconds))
		{
			// With 0 s, stop looks once after SIGTERM and then sends SIGKILL at once.
			this->stop(0.0);
			return -1;
		}
		if (this->id <= 0)
		{
			return -1;
		}
		return (WIFEXITED(this->status) ? WEXITSTATUS(this->status) : -1);
	}

	int ChildProcess::endSignal()
	{
		return (!this->running() && this->id > 0 && WIFSIGNALED(this->status) ? WTERMSIG(this->status) : 0);
	}

	void ChildProcess::stop(double seconds)
	{
		if (!this->running())
		{
			return;
		}
		// Waits through running, which reaps the process and sets ended when it goes.
		kill(this->id, SIGTERM);
		// A process held still hears the signal only once it goes on.
		kill(this->id, SIGCONT);
		if (!waitFor("the process to end on SIGTERM", [this] { return !this->running(); }, seconds))
		{
			kill(this->id, SIGKILL);
			waitpid(this->id, &this->status, 0);
			this->ended = true;
		}
	}
}
