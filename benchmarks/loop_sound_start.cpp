// Starting a background sound whose 30 s Vorbis file is not decoded yet: the main thread's
// time for the loop sound's start (counter "main_ms_per_start" in wall time, the goal is under
// 1 ms; "main_cpu_ms_per_start" its CPU time), the
// wall time until the start thread has it playing ("playing_after_ms"), and, for scale, a
// plain play of the same sound on the main thread ("inline_play_ms"), which decodes it there.

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/Player.h>
#include <mirl/mirlMain.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>

#include "TestClips.h"
#include "objects/LoopSound.h"
#include "support/ThreadCpu.h"

namespace
{
	using Clock = std::chrono::steady_clock;

	double millisecondsSince(Clock::time_point start)
	{
		return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
	}

	// A 30 s Vorbis file of a tone.
	std::string makeTrack(const std::string& folder)
	{
		std::filesystem::create_directories(folder);
		const std::string ogg = folder + "/hum.ogg";
		return (theoraplayback_test::writeFile(ogg, theoraplayback_test::makeAudioOnly(30.0f)) ? ogg : "");
	}

	void BM_LoopSoundStartOfAnUndecodedTrack(benchmark::State& state)
	{
		const std::string folder = (std::filesystem::temp_directory_path() / "kelm_loop_sound_bench").string();
		if (makeTrack(folder).empty())
		{
			state.SkipWithError("the track could not be written");
			return;
		}
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		qlog::tagFilter.push_back("loop_sound_start");
		const qstr savedCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(folder);
		mirl::init(mirl::DIRECTSOUND, nullptr, 0.01f, "");
		// Decoded when a player starts, dropped when the last one stops: every start below
		// finds it undecoded.
		mirl::manager->createCategory("music", mirl::DISPOSABLE, 0);
		mirl::manager->createSound("hum.ogg", "music", "intro.");
		tovanui::Object root("root");

		double mainMs = 0.0;
		double mainCpu = 0.0;
		double playingMs = 0.0;
		int starts = 0;
		for (auto _ : state)
		{
			auto loop = std::make_unique<LoopSound>("hum");
			loop->setProperty("sound", "intro.hum");
			loop->setProperty("fadeTime", "0");
			root.addChild(loop.get());
			const Clock::time_point start = Clock::now();
			const double cpuStart = benchsupport::threadCpuSeconds();
			loop->update(0.0f);
			mainCpu += benchsupport::threadCpuSeconds() - cpuStart;
			mainMs += millisecondsSince(start);
			LoopSound::waitUntilStarted(loop->getEntry());
			playingMs += millisecondsSince(start);
			++starts;
			root.removeChild(loop.get());
			loop.reset();
			LoopSound::destroyAll();
		}
		state.counters["main_ms_per_start"] = mainMs / starts;
		state.counters["main_cpu_ms_per_start"] = mainCpu * 1000.0 / starts;
		state.counters["playing_after_ms"] = playingMs / starts;

		// The same start without the thread, for scale.
		mirl::Player* player = mirl::manager->createPlayer("intro.hum");
		const Clock::time_point start = Clock::now();
		player->play(0.0f, true);
		state.counters["inline_play_ms"] = millisecondsSince(start);
		mirl::manager->destroyPlayer(player);

		mirl::destroy();
		quarn::Resource::setCwd(savedCwd);
	}
	BENCHMARK(BM_LoopSoundStartOfAnUndecodedTrack)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10))->UseRealTime();
}
