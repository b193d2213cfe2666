// The match-3 game: 10,000 seeded fills of an 8x8 board with five kinds, each followed by a
// swap that forms a line and the full cascade it starts, through the board model (time per
// fill and cascade); and the scene's main-thread processor time per frame while a cascade
// runs: the GUI update, the session update and the draw over the memory render system
// (the aim is under 1 ms).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <quarn/qrandom.h>
#include <tovanui/tovanuiMain.h>

#include "../lib/tovan/testsupport/MemoryTexture.h"
#include "../lib/tovan/testsupport/NullRenderSystem.h"
#include "Session.h"
#include "match3/Match3Board.h"
#include "match3/Match3Element.h"
#include "match3/Match3Scene.h"
#include "support/HeadlessGame.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"
#include "ui/UI.h"

using kelmplayer::Match3Board;
using kelmplayer::Match3Scene;

namespace
{
	const qarray<qstr> positive = { "A", "B" };
	const qarray<qstr> neutral = { "C", "D" };
	const qarray<qstr> negative = { "E" };

	// The first swap of neighbours that forms a line; false when none does.
	bool firstSwap(const Match3Board& board, Match3Board::Cell& a, Match3Board::Cell& b)
	{
		for (int c = 0; c < board.getColumns(); ++c)
		{
			for (int r = 0; r < board.getRows(); ++r)
			{
				for (const Match3Board::Cell& other : { Match3Board::Cell{ c + 1, r }, Match3Board::Cell{ c, r + 1 } })
				{
					if (other.column < board.getColumns() && other.row < board.getRows())
					{
						Match3Board copy = board;
						copy.swap({ c, r }, other);
						if (copy.hasMatches())
						{
							a = { c, r };
							b = other;
							return true;
						}
					}
				}
			}
		}
		return false;
	}

	class RenderSystem : public NullRenderSystem
	{
	public:
		RenderSystem() : NullRenderSystem("Memory") { }
		tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new kelmtest::MemoryTexture(fromResource); }
		void _setupCaps() override
		{
			this->caps.maxTextureSize = 4096;
			this->caps.npotTextures = true;
		}
	};

	// A game folder of one match-3 scene, as the scene tests use. Its kinds are neutral and
	// negative and the player has no clock, so the board plays on for ever.
	std::string makeGame()
	{
		char name[] = "/tmp/kelm_match3_XXXXXX";
		std::string folder = mkdtemp(name);
		std::filesystem::create_directories(folder + "/data/ui");
		std::filesystem::create_directories(folder + "/data/chapters/arena/scenes");
		std::ofstream(folder + "/data/ui/ui.dts") << "<Dataset><Object type='Container' name='root' rect='0,0,800,600'/></Dataset>";
		std::ofstream(folder + "/data/chapters/arena/arena.datadef") << "<Dataset><Object type='Container' name='minigame_gui' rect='0,0,800,600'>"
			"<Object type='ImageBox' name='enemy_bar_progress' rect='700,100,20,200'/>"
			"<Object type='ImageBox' name='player_bar_progress' rect='740,100,20,200'/></Object></Dataset>";
		std::ofstream(folder + "/data/chapters/arena/scenes/duel.match3.scene") <<
			"_match3_image_base = '0x'\n_match3_x = 100\n_match3_y = 40\n_match3_columns = 8\n_match3_rows = 8\n"
			"_match3_width = 52\n_match3_height = 50\n_match3_image_width = 44\n_match3_image_height = 44\n"
			"_match3_positive = ''\n_match3_neutral = 'E03030FF,30C040FF,3060E0FF,E0E0E0FF'\n_match3_negative = 'E0C020FF'\n"
			"_match3_time = 0\n_match3_positive_effect = 1\n_match3_negative_effect = 1\n"
			"_match3_health_points = 0\n_match3_horizontal_bars = 0\n"
			"function OnUpdate(dt) end\nfunction OnSolved() end\n";
		return folder;
	}

	// The engine without a window over that game, as the scene tests run it.
	struct Engine
	{
		benchsupport::HeadlessGame<RenderSystem> game{ makeGame(), "match3_benchmark" };

		Engine()
		{
			VariableDictionary::create("inn_templar_count", "0", true);
			Scene::factories["match3.scene"] = &Match3Scene::createInstance;
		}

		~Engine()
		{
			Scene::factories.erase("match3.scene");
		}

		void frame(float seconds)
		{
			tovanui::processEvents();
			tovanui::update(seconds);
			Session::update(seconds);
			UI::instance->updateInGameLoading(seconds);
			UI::instance->draw();
		}
	};
}

static void BM_Match3FillAndCascade(benchmark::State& state)
{
	unsigned int seed = 0;
	int64_t steps = 0;
	for (auto _ : state)
	{
		uint32_t random = ++seed;
		Match3Board::Generator generator = [&random] {
			random = random * 214013u + 2531011u;
			return (int)((random >> 16) & 0x7FFF);
		};
		Match3Board board(8, 8, positive, neutral, negative);
		board.fill(generator);
		Match3Board::Cell a{ 0, 0 };
		Match3Board::Cell b{ 0, 0 };
		if (firstSwap(board, a, b))
		{
			board.swap(a, b);
			int health = 1000;
			float remaining = 300.0f;
			while (board.hasMatches())
			{
				Match3Board::Resolution resolution = board.resolve(health, remaining, 10, 10);
				health = resolution.enemyHealth;
				remaining = resolution.playerRemaining;
				board.collapse(resolution.cells, generator);
				++steps;
			}
		}
		benchmark::DoNotOptimize(board.getKind(0, 0));
	}
	state.counters["cascade_steps"] = benchmark::Counter((double)steps / (double)state.iterations());
}
BENCHMARK(BM_Match3FillAndCascade)->Unit(benchmark::kMicrosecond)->Iterations(benchsupport::iterations(10000));

static void BM_Match3SceneFrameInCascade(benchmark::State& state)
{
	Engine engine;
	quarn::qsrand(3);
	Session::switchScene("arena.duel", "", 0.0f, "");
	for (int i = 0; i < 100 && (Session::activeTransition != nullptr || UI::instance->loading); ++i)
	{
		engine.frame(0.1f);
	}
	Match3Scene* scene = dynamic_cast<Match3Scene*>(Session::activeScene);
	if (scene == nullptr || scene->getBoard() == nullptr)
	{
		state.SkipWithError("the scene did not start");
		return;
	}
	const float step = 1.0f / 60.0f;
	for (int i = 0; i < 1000 && !scene->isIdle(); ++i)
	{
		engine.frame(step);
	}
	int cascades = 0;
	for (auto _ : state)
	{
		// Each measured frame runs inside a cascade; a new swap starts one unmeasured.
		for (int i = 0; i < 10000 && scene->isIdle(); ++i)
		{
			Match3Board::Cell a{ 0, 0 };
			Match3Board::Cell b{ 0, 0 };
			if (!firstSwap(*scene->getBoard(), a, b))
			{
				state.SkipWithError("the board offers no swap");
				return;
			}
			scene->pressElement(scene->getElement(a.column, a.row));
			scene->pressElement(scene->getElement(b.column, b.row));
			++cascades;
		}
		double start = benchsupport::threadCpuSeconds();
		engine.frame(step);
		state.SetIterationTime(benchsupport::threadCpuSeconds() - start);
	}
	state.counters["cascades"] = cascades;
}
BENCHMARK(BM_Match3SceneFrameInCascade)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(benchsupport::minTime(2.0));
