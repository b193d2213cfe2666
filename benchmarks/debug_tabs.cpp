// The debug window's busiest tabs, shown and refreshing, as main-thread CPU per frame
// (counter "ms_per_frame"; goal under 2 ms): the Texture tab listing 2,000 textures, which
// rebuilds its rows every frame, and the Scene tab listing 1,000 variables, which refreshes
// once a second (its refresh alone: counter "ms_per_refresh"). One texture's idle time and
// one variable's value change every frame, so the lists always have a row to update.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <panelkit/ListBox.h>
#include <tovan/Texture.h>
#include <tovanui/ImageBox.h>
#include <tovanui/TextImageButton.h>
#include <tovanui/Texture.h>

#include "MemoryTexture.h"
#include "TestFiles.h"
#include "debug/DebugServices.h"
#include "debug/DebugTab_Scene.h"
#include "debug/DebugTab_Texture.h"
#include "support/GuiDoubles.h"
#include "support/HeadlessGame.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"

namespace
{
	const int TextureCount = 2000;
	const int VariableCount = 1000;

	class RenderSystem : public benchsupport::CountingRenderSystem
	{
	public:
		tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new kelmtest::MemoryTexture(fromResource); }
	};

	std::string makeGame()
	{
		std::string root = (std::filesystem::temp_directory_path() / ("kelm_debug_tabs_" + std::to_string(getpid()))).string();
		std::filesystem::remove_all(root);
		std::filesystem::create_directories(root + "/data/ui");
		std::filesystem::create_directories(root + "/data/lib");
		std::ofstream(root + "/data/ui/ui.dts") << "<Dataset><Object type=\"Container\" name=\"root\" rect=\"0,0,1280,800\"/></Dataset>";
		return root;
	}

	// The engine with the debug font and the window root the tabs build under.
	struct Engine
	{
		benchsupport::HeadlessGame<RenderSystem> game{ makeGame(), "debug_tabs" };
		tovanui::ImageBox* windowRoot = nullptr;
		std::vector<tovan::Texture*> looseTextures;

		Engine()
		{
			Session::cfg["target"] = "pc";
			fenro::init();
			fenrottf::init();
			DebugUI::createDebugFont();
			this->game.ui->root->setSize(1280.0f, 800.0f);
			this->windowRoot = new tovanui::ImageBox("debugui_root");
			this->windowRoot->setRect(0.0f, 0.0f, 1280.0f, 800.0f);
			this->game.uiChapter->registerObjects(this->windowRoot);
			this->game.ui->root->addChild(this->windowRoot);
		}

		~Engine()
		{
			for (tovan::Texture* texture : this->looseTextures)
			{
				delete texture;
			}
			fenrottf::destroy();
			fenro::destroy();
		}

		// Half of them textures of the interface's dataset, the rest the framework's own; all
		// from files, whose names tell the rows apart.
		void addTextures(int count)
		{
			std::string first = this->game.folder + "/data/ui/t0.png";
			kelmtest::writePng(first, 64, 64);
			for (int i = 0; i < count; ++i)
			{
				qstr path = qsprintf("data/ui/t%d.png", i);
				if (i > 0)
				{
					std::filesystem::copy_file(first, this->game.folder + "/" + std::string(path));
				}
				tovan::Texture* texture = tovan::renderSystem->createTexture(true, path, tovan::Texture::IMMEDIATE);
				if (i % 2 == 0)
				{
					this->game.uiChapter->registerTexture(new tovanui::Texture(path, texture, true));
				}
				else
				{
					this->looseTextures.push_back(texture);
				}
			}
		}

		// One frame of the shown tab: its update, the queued events and the tree's update and draw.
		void frame(DebugTab* tab, float seconds)
		{
			tab->update(seconds);
			this->game.uiChapter->processEvents();
			this->game.ui->root->update(seconds);
			this->game.ui->root->drawTree();
		}

		template <class T> T* show()
		{
			T* tab = new T();
			tab->createButton(5.0f, 5.0f, 35.0f, this->windowRoot);
			tab->activate();
			return tab;
		}

		void hide(DebugTab* tab)
		{
			tab->deactivate();
			this->game.uiChapter->destroyObjects(tab->getButton());
			delete tab;
		}
	};
}

static void BM_TextureTab(benchmark::State& state)
{
	Engine engine;
	engine.addTextures(TextureCount);
	DebugTab_Texture* tab = engine.show<DebugTab_Texture>();
	tovanui::Texture* ticking = engine.game.uiChapter->getTextures().begin()->second;
	// The rows settle first: from then on a frame changes one row.
	for (int i = 0; i < 5; ++i)
	{
		engine.frame(tab, 0.016f);
	}
	double cpu = 0.0;
	long frames = 0;
	for (auto _ : state)
	{
		ticking->setIdleTime(1.0f + (float)(frames % 50));
		double start = benchsupport::threadCpuSeconds();
		engine.frame(tab, 0.016f);
		cpu += benchsupport::threadCpuSeconds() - start;
		++frames;
	}
	int listed = engine.game.uiChapter->getObject<panelkit::ListBox>("debugui_textures_listbox")->getItemCount();
	if (listed < TextureCount)
	{
		state.SkipWithError(qsprintf("the tab lists %d textures of %d", listed, TextureCount).c_str());
	}
	state.counters["ms_per_frame"] = (frames > 0 ? cpu * 1000.0 / frames : 0.0);
	engine.hide(tab);
}
BENCHMARK(BM_TextureTab)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(2.0));

static void BM_SceneTab(benchmark::State& state)
{
	Engine engine;
	for (int i = 0; i < VariableCount; ++i)
	{
		VariableDictionary::create(qsprintf("var%04d", i), "0", true);
	}
	DebugTab_Scene* tab = engine.show<DebugTab_Scene>();
	tab->showAllVariables = true;
	for (int i = 0; i < 3; ++i)
	{
		tab->refresh();
	}
	Variable& ticking = VariableDictionary::system().get("var0500");
	double cpu = 0.0;
	double refreshCpu = 0.0;
	long frames = 0;
	long refreshes = 0;
	for (auto _ : state)
	{
		ticking.set(qsprintf("%ld", frames), true);
		// A refresh is due once a second: at 60 frames a second, every 60th frame.
		bool due = (frames % 60 == 0);
		double start = benchsupport::threadCpuSeconds();
		engine.frame(tab, due ? 1.0f : 0.0f);
		double spent = benchsupport::threadCpuSeconds() - start;
		cpu += spent;
		if (due)
		{
			refreshCpu += spent;
			++refreshes;
		}
		++frames;
	}
	if (engine.game.uiChapter->getObject<panelkit::ListBox>("debugui_vars_listbox")->getItemCount() < VariableCount)
	{
		state.SkipWithError("the tab does not list the variables");
	}
	state.counters["ms_per_frame"] = (frames > 0 ? cpu * 1000.0 / frames : 0.0);
	state.counters["ms_per_refresh"] = (refreshes > 0 ? refreshCpu * 1000.0 / refreshes : 0.0);
	engine.hide(tab);
}
BENCHMARK(BM_SceneTab)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(2.0));
