// The script tables against the bare operations they stand on, in the same run (counter
// "ratio": ours / bare):
// - vars: a script reading and writing vars.x (metatable, name lookup, number parse, the
//   variable's set with its log line) against reading and writing a plain Lua global; the
//   aim is at most 10. Times are the thread's processor time of the whole loop.
// - profile.save of 2,000 variables (sync, backup rename, checksum of the old file, atomic
//   write) against writing the same bytes with write, fsync and rename; the aim is at most
//   1.5. "ratio_durable" compares with the same write followed by the folder's fsync, which
//   every safe write of the engine makes. Wall time, since most of it is the disk.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <quarn/qdir.h>
#include <quarn/qlog.h>

#include "Profile.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"
#include "support/LuaLoop.h"
#include "support/Smoke.h"

namespace
{
	struct Interpreter : benchsupport::LuaInterpreter
	{
		Interpreter()
		{
			if (qlog::tagFilter.size() == 0)
			{
				// The variables' change lines are built but not written.
				qlog::tagFilter.push_back("script_tables");
			}
			luaL_dostring(this->L, "vars = {} ui = {} g = 1");
			lua_vars::registerFunctions();
			lua_profile::registerFunctions();
		}

		// Processor seconds of the loop body run n times.
		double timeLoop(const char* body, int n)
		{
			std::string code = std::string("local n = ... local s = 0 for i = 1, n do ") + body + " end";
			return this->time(code.c_str(), n);
		}
	};

	void compare(benchmark::State& state, const char* bareBody, const char* varsBody)
	{
		VariableDictionary::system() = VariableDictionary();
		VariableDictionary::create("x", "1", true);
		Interpreter interpreter;
		const int n = 100000;
		double bare = 0.0;
		double ours = 0.0;
		for (auto _ : state)
		{
			bare += interpreter.timeLoop(bareBody, n);
			ours += interpreter.timeLoop(varsBody, n);
		}
		double operations = (double)state.iterations() * n;
		state.counters["bare_ns"] = bare / operations * 1e9;
		state.counters["kelm_ns"] = ours / operations * 1e9;
		state.counters["ratio"] = (bare > 0.0 ? ours / bare : 0.0);
		VariableDictionary::system() = VariableDictionary();
	}
}

static void BM_VarsRead(benchmark::State& state)
{
	compare(state, "s = s + g", "s = s + vars.x");
}
BENCHMARK(BM_VarsRead)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(1.0));

static void BM_VarsWrite(benchmark::State& state)
{
	compare(state, "g = i", "vars.x = i");
}
BENCHMARK(BM_VarsWrite)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(1.0));

namespace
{
	double wallSeconds()
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// The bytes to the file through a temporary beside it: write, fsync, rename; with
	// durable, the folder is flushed too, as the engine's safe writes do so that the rename
	// itself survives a crash.
	void bareSave(const std::string& path, const qstr& text, bool durable)
	{
		std::string temporary = path + ".tmp";
		int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size() || fsync(fd) != 0)
		{
			fprintf(stderr, "bare write failed\n");
		}
		close(fd);
		rename(temporary.c_str(), path.c_str());
		if (durable)
		{
			int folder = open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY);
			fsync(folder);
			close(folder);
		}
	}
}

static void BM_ProfileSave(benchmark::State& state)
{
	std::string home = (std::filesystem::temp_directory_path() / ("kelm-bench-profile-" + std::to_string(getpid()))).string();
	setenv("XDG_DATA_HOME", home.c_str(), 1);
	setenv("USER", "bench", 1);
	Session::cfg["title"] = "Bench";
	Session::userFolder = "";
	qdir::create(Session::getUserFolder() + "bench");

	VariableDictionary::system() = VariableDictionary();
	for (int i = 0; i < 2000; ++i)
	{
		VariableDictionary::create(qsprintf("variable_%04d", i), "", true);
		VariableDictionary::system().get(qsprintf("variable_%04d", i)).value = qsprintf("value of variable %d", i);
	}
	Interpreter interpreter;
	Session::profile = new Profile("bench");
	std::string barePath = std::string(Session::getUserFolder()) + "bare.diff";
	double bare = 0.0;
	double durable = 0.0;
	double ours = 0.0;
	int round = 0;
	for (auto _ : state)
	{
		// One change per round, so that every save has something to write.
		VariableDictionary::system().get("variable_0000").value = qsprintf("round %d", ++round);
		double start = wallSeconds();
		luaL_dostring(interpreter.L, "profile.save()");
		ours += wallSeconds() - start;

		qstr text = Session::profile->syncedVariables.getDiffText();
		start = wallSeconds();
		bareSave(barePath, text, false);
		bare += wallSeconds() - start;
		start = wallSeconds();
		bareSave(barePath, text, true);
		durable += wallSeconds() - start;
	}
	state.counters["bare_ms"] = bare / (double)state.iterations() * 1e3;
	state.counters["bare_durable_ms"] = durable / (double)state.iterations() * 1e3;
	state.counters["kelm_ms"] = ours / (double)state.iterations() * 1e3;
	state.counters["ratio"] = (bare > 0.0 ? ours / bare : 0.0);
	state.counters["ratio_durable"] = (durable > 0.0 ? ours / durable : 0.0);

	delete Session::profile;
	Session::profile = nullptr;
	VariableDictionary::system() = VariableDictionary();
	qdir::remove(home);
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(2.0));
