// The inventory pane with 100 items held: adding one item and removing it again, each change
// rebuilding the pane's item buttons (counter "ms_per_change"; goal under 1 ms), and a frame
// of an item being dragged across the strip (counter "ms_per_frame", CPU of the pane's tree
// and its queued events; goal under 0.2 ms).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <tovanui/Image.h>
#include <tovanui/tovanuiMain.h>

#include "Inventory.h"
#include "objects/InventoryPane.h"
#include "support/GuiDoubles.h"
#include "support/HeadlessGame.h"
#include "support/Smoke.h"
#include "support/ThreadCpu.h"

namespace
{
	const int Held = 100;

	// An image with nothing to draw: only its name matters to the items.
	class BlankImage : public tovanui::Image
	{
	public:
		explicit BlankImage(const qstr& name) : tovanui::Image(nullptr, name, vekta::Rectangle(0, 0, 1, 1)) { }
		void draw(const vekta::Rectangle&, tovan::Color) override { }
	};

	std::string makeGame()
	{
		std::string root = (std::filesystem::temp_directory_path() / ("kelm_inventory_pane_" + std::to_string(getpid()))).string();
		std::filesystem::remove_all(root);
		std::filesystem::create_directories(root + "/data/ui");
		std::filesystem::create_directories(root + "/data/lib");
		std::ofstream(root + "/data/ui/ui.dts") << "<Dataset><Object type=\"Container\" name=\"root\" rect=\"0,0,800,600\"/></Dataset>";
		return root;
	}

	// The engine with "items" holding i0 .. i99 and a pane of 5 slots of 100 along the bottom.
	struct Engine
	{
		benchsupport::HeadlessGame<benchsupport::CountingRenderSystem> game{ makeGame(), "inventory_pane" };
		InventoryPane* pane = nullptr;

		Engine()
		{
			Session::cfg["target"] = "pc";
			VariableDictionary::create("items", "", true);
			std::string items;
			for (int i = 0; i <= Held; ++i)
			{
				this->game.uiChapter->registerImage(new BlankImage(qsprintf("items/i%d", i)));
				if (i < Held)
				{
					items += (i > 0 ? "," : "") + std::string(qsprintf("i%d", i));
				}
			}
			for (const char* icon : { "InventoryPane/use_item_icon", "InventoryPane/combine_item_icon" })
			{
				this->game.uiChapter->registerImage(new BlankImage(icon));
			}
			this->pane = new InventoryPane("inventory");
			this->pane->setRect(150.0f, 490.0f, 500.0f, 100.0f);
			this->game.ui->root->registerChild(this->pane);
			VariableDictionary::system().get("items").set(items.c_str(), true);
		}

		void frame(float seconds)
		{
			this->game.uiChapter->processEvents();
			this->game.ui->root->update(seconds);
			this->game.uiChapter->clearChildUnderCursor();
		}
	};
}

static void BM_AddAndRemoveAnItem(benchmark::State& state)
{
	Engine engine;
	double cpu = 0.0;
	long changes = 0;
	for (auto _ : state)
	{
		double start = benchsupport::threadCpuSeconds();
		Inventory::addItem("i100");
		Inventory::removeItem("i100");
		cpu += benchsupport::threadCpuSeconds() - start;
		changes += 2;
	}
	if (engine.pane->getItemObject("i99") == nullptr || engine.pane->getItemObject("i100") != nullptr)
	{
		state.SkipWithError("the pane does not show the held items");
	}
	state.counters["ms_per_change"] = (changes > 0 ? cpu * 1000.0 / changes : 0.0);
}
BENCHMARK(BM_AddAndRemoveAnItem)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(1.0));

static void BM_DragFrame(benchmark::State& state)
{
	Engine engine;
	UI* ui = engine.game.ui;
	// Hold a press on the second slot until the drag runs.
	vekta::Vector2 grip(300.0f, 540.0f);
	tovanui::setCursorPosition(grip);
	engine.game.uiChapter->clearChildUnderCursor();
	ui->onPointerPressed(grip, 1);
	for (int i = 0; i < 30; ++i)
	{
		engine.frame(0.016f);
	}
	if (engine.pane->getProperty("dragAndDropActive") != "1")
	{
		state.SkipWithError("no drag running");
		return;
	}
	double cpu = 0.0;
	long frames = 0;
	for (auto _ : state)
	{
		// Back and forth over the strip, away from its edges.
		float x = 250.0f + (float)(frames % 200);
		double start = benchsupport::threadCpuSeconds();
		tovanui::setCursorPosition(vekta::Vector2(x, 540.0f));
		engine.frame(0.016f);
		cpu += benchsupport::threadCpuSeconds() - start;
		++frames;
	}
	state.counters["ms_per_frame"] = (frames > 0 ? cpu * 1000.0 / frames : 0.0);
	ui->onPointerReleased(grip, 1);
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond)->MinTime(benchsupport::minTime(1.0));
