// Dialog lines played through the dialog manager against the bare call of the interface's
// line handler, in the same run (counter "ratio": manager / bare; the aim is at most 3).
// The manager plays 10,000 lines of no delay in sequences of ten, as a dialog's main() sets
// them, each line cut short as the interface's skip does: the step is taken off the queue,
// the queue mirrored into _dlg._sequence, and ui.displayDialog(speaker, text) asked for the
// line's time. The bare side is a lua_pcall of that Lua function with two string arguments;
// "hook_ns" is the interface's call of it alone, the part of a line outside the manager.
// Times are the thread's processor time, per line.

#include <string>

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/tovanuiMain.h>

#include "../lib/tovan/testsupport/NullRenderSystem.h"
#include "DialogManager.h"
#include "lua/LuaInterface.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"
#include "ui/UI.h"

namespace
{
	const int lineCount = 10000;

	const char* const interfaceScript =
		"lines = 0\n"
		"function ui.displayDialog(who, text) lines = lines + 1 return 0 end\n"
		"function ui.endDialog() end\n"
		"_dlg = setmetatable({ _sequence = {} }, { __index = _G })\n";

	// Run in _dlg, as a dialog file is: 1,000 sequences of ten lines.
	const char* const dialogScript =
		"step = { 'Ann:Good evening.', 'Bo:Is it?', 'Ann:It is late.', 'Bo:It is.', 'Ann:Well then.',\n"
		"  'Bo:Well.', 'Ann:Goodbye.', 'Bo:Goodbye.', 'Ann:...', 'Bo:...' }\n"
		"sets = 0\n"
		"function main()\n"
		"  if sets == 1000 then dialog.stop() return end\n"
		"  sets = sets + 1\n"
		"  dialog.sequence(step)\n"
		"end\n";

	// The interpreter with every script table and a plain interface object, without a window.
	struct Engine
	{
		NullRenderSystem renderSystem{ "Null" };
		UI* ui = nullptr;

		Engine()
		{
			if (qlog::tagFilter.size() == 0)
			{
				qlog::tagFilter.push_back("dialog_lines");
			}
			tovan::renderSystem = &this->renderSystem;
			this->renderSystem.create(tovan::RenderSystem::Options());
			tovanui::init();
			LuaInterface::init();
			this->ui = new UI();
		}

		~Engine()
		{
			DialogManager::stop();
			delete this->ui;
			tovanui::destroy();
			LuaInterface::destroy();
			this->renderSystem.destroy();
			tovan::renderSystem = nullptr;
		}
	};

	// Plays the whole dialog; returns the lines shown.
	int playThroughManager()
	{
		LuaInterface::execute(LuaInterface::luaState, interfaceScript);
		LuaInterface::execute(LuaInterface::luaState, dialogScript, "_dlg");
		DialogManager::active = true;
		DialogManager::callMain();
		while (DialogManager::isActive())
		{
			DialogManager::performNext();
		}
		return (int)std::stoi(LuaInterface::getGlobalString(LuaInterface::luaState, "lines"));
	}

	void playBare(lua_State* L)
	{
		for (int i = 0; i < lineCount; ++i)
		{
			lua_getglobal(L, "ui");
			lua_getfield(L, -1, "displayDialog");
			lua_pushstring(L, "Ann");
			lua_pushstring(L, "Good evening.");
			lua_pcall(L, 2, 1, 0);
			lua_settop(L, 0);
		}
	}
}

static void BM_DialogLines(benchmark::State& state)
{
	Engine engine;
	double ours = 0.0;
	double bare = 0.0;
	double hook = 0.0;
	for (auto _ : state)
	{
		double start = benchsupport::threadCpuSeconds();
		int lines = playThroughManager();
		ours += benchsupport::threadCpuSeconds() - start;
		if (lines != lineCount)
		{
			state.SkipWithError("the dialog did not play every line");
			return;
		}
		start = benchsupport::threadCpuSeconds();
		playBare(LuaInterface::luaState);
		bare += benchsupport::threadCpuSeconds() - start;
		start = benchsupport::threadCpuSeconds();
		for (int i = 0; i < lineCount; ++i)
		{
			engine.ui->displayDialog("Ann", "Good evening.");
		}
		hook += benchsupport::threadCpuSeconds() - start;
	}
	double steps = (double)state.iterations() * lineCount;
	state.counters["manager_ns"] = ours / steps * 1e9;
	state.counters["bare_ns"] = bare / steps * 1e9;
	state.counters["hook_ns"] = hook / steps * 1e9;
	state.counters["ratio"] = (bare > 0.0 ? ours / bare : 0.0);
}
BENCHMARK(BM_DialogLines)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(20));
