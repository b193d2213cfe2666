// Scrolling long item lists: a list box of 10,000 rows, the plug-in list box of 10,000 rows
// and a tree of 10,000 nodes (100 open roots of 99 children), each scrolled a little every
// frame, then updated and drawn. Draws go to a render system that only counts them, so the
// figure is the widgets' own CPU time per frame (counter "ms_per_frame"; goal under 2 ms).
// Each is timed against a frame of the same number of plain objects in one clipped area,
// in the same run (counter "ratio": widgets / plain).
// Building long lists: 100,000 rows added by code to a list box, and to the plug-in list box,
// each timed against making the same rows and filling a plain array with them (counter
// "ratio": list / array; goal at most 3).
// Taking long lists down, 10,000 and 100,000 rows: the window that holds a list closes (its
// dataset destroys the list with its rows), and the dataset unloads with the list in it (a
// chapter goes, the game ends); each timed against deleting the same rows from a plain array
// (counter "ratio": teardown / array). Ten times the rows must take about ten times as long.

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <fenro/CharacterDefinition.h>
#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <panelkit/ListBox.h>
#include <panelkit/panelkit.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageButton.h>
#include <tovanui/Label.h>
#include <tovanui/ListBox.h>
#include <tovanui/ListBoxItem.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/TreeView.h>
#include <tovanui/TreeViewExpander.h>
#include <tovanui/TreeViewLabel.h>
#include <tovanui/TreeViewNode.h>
#include <tovanui/tovanui.h>

#include "support/GuiDoubles.h"
#include "support/ThreadCpu.h"

namespace
{
	using benchsupport::CountingRenderSystem;
	using benchsupport::Quad;

	const int Rows = 10000;

	// The libraries over the counting render system, a dataset and a 1024 x 768 root.
	struct Stage
	{
		CountingRenderSystem system;
		tovanui::Dataset* dataset = nullptr;
		tovanui::Object* root = nullptr;

		Stage()
		{
			if (qlog::tagFilter.size() == 0)
			{
				qlog::tagFilter.push_back("item_lists");
			}
			this->system.create(tovan::RenderSystem::Options());
			tovan::renderSystem = &this->system;
			this->system.setViewport(vekta::Rectangle(0.0f, 0.0f, 1024.0f, 768.0f));
			this->system.setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, 1024.0f, 768.0f));
			tovanui::init();
			fenro::init();
			fenro::renderer->registerFont(new benchsupport::PlainFont(12.0f));
			panelkit::init();
			this->dataset = new tovanui::Dataset("", "bench");
			this->root = new tovanui::Object("root");
			this->root->setSize(1024.0f, 768.0f);
			this->dataset->registerObjects(this->root);
		}

		~Stage()
		{
			tovanui::destroy();
			fenro::destroy();
			tovan::renderSystem = nullptr;
		}

		template <class T> T* add(T* object, float width, float height)
		{
			object->setSize(width, height);
			this->root->registerChild(object);
			return object;
		}
	};

	// Frames of the scroll area: a step down each frame, back to the top at the end.
	void runFrames(benchmark::State& state, Stage& stage, tovanui::ScrollArea* area)
	{
		float offset = 0.0f;
		double cpu = 0.0;
		long long frames = 0;
		for (auto _ : state)
		{
			double start = benchsupport::threadCpuSeconds();
			offset = (offset > area->getHeight() ? 0.0f : offset + 7.0f);
			area->setScrollOffset(0.0f, offset);
			stage.root->update(1.0f / 60.0f);
			stage.root->drawTree();
			cpu += benchsupport::threadCpuSeconds() - start;
			++frames;
		}
		state.counters["ms_per_frame"] = cpu * 1000.0 / (double)frames;
		state.counters["vertices_per_frame"] = (double)stage.system.vertices / (double)frames;
	}

	double plainFrameSeconds = 0.0;

	// The same number of plain quads in one clipped scroll area: the frame the widgets are held against.
	void BM_PlainObjects(benchmark::State& state)
	{
		Stage stage;
		tovanui::Container* view = stage.add(new tovanui::Container("view"), 300.0f, 400.0f);
		tovanui::ScrollArea* area = new tovanui::ScrollArea("area");
		area->setSize(300.0f, Rows * 24.0f);
		view->registerChild(area);
		for (int i = 0; i < Rows; ++i)
		{
			Quad* quad = new Quad("q" + qstr(i));
			quad->setRect(0.0f, i * 24.0f, 300.0f, 24.0f);
			area->registerChild(quad);
		}
		runFrames(state, stage, area);
		plainFrameSeconds = state.counters["ms_per_frame"] / 1000.0;
	}

	void reportRatio(benchmark::State& state)
	{
		if (plainFrameSeconds > 0.0)
		{
			state.counters["ratio"] = state.counters["ms_per_frame"] / 1000.0 / plainFrameSeconds;
		}
	}

	void BM_ListBox(benchmark::State& state)
	{
		Stage stage;
		tovanui::ListBox* list = stage.add(new tovanui::ListBox("list"), 300.0f, 400.0f);
		list->setItemHeight(24.0f);
		for (int i = 0; i < Rows; ++i)
		{
			tovanui::ListBoxItem* item = new tovanui::ListBoxItem("item" + qstr(i));
			item->setText("Row number " + qstr(i));
			item->setFont("bench");
			list->registerChild(item);
		}
		runFrames(state, stage, list->getScrollArea());
		reportRatio(state);
	}

	void BM_PanelKitListBox(benchmark::State& state)
	{
		Stage stage;
		panelkit::ListBox* list = stage.add(new panelkit::ListBox("list"), 300.0f, 400.0f);
		list->setFontName("bench");
		for (int i = 0; i < Rows; ++i)
		{
			list->insertItem("Row number " + qstr(i), i);
		}
		runFrames(state, stage, list->getScrollArea());
		reportRatio(state);
	}

	void BM_TreeView(benchmark::State& state)
	{
		Stage stage;
		tovanui::TreeView* tree = stage.add(new tovanui::TreeView("tree"), 300.0f, 400.0f);
		tree->setProperty("image_width", "0");
		tree->setItemHeight(20.0f);
		// Built by attaching, not by paths: each path insertion lays the whole tree out again.
		for (int r = 0; r < 100; ++r)
		{
			tovanui::TreeViewNode* node = new tovanui::TreeViewNode("root" + qstr(r));
			tree->registerChild(node);
			tovanui::TreeViewExpander* expander = new tovanui::TreeViewExpander("expander" + qstr(r));
			node->registerChild(expander);
			expander->turnOn();
			tovanui::TreeViewLabel* label = new tovanui::TreeViewLabel("label" + qstr(r));
			label->setText("Group " + qstr(r));
			label->setFont("bench");
			node->registerChild(label);
			for (int c = 0; c < 99; ++c)
			{
				tovanui::TreeViewNode* child = new tovanui::TreeViewNode("node" + qstr(r) + "_" + qstr(c));
				node->registerChild(child);
				tovanui::TreeViewLabel* childLabel = new tovanui::TreeViewLabel("label" + qstr(r) + "_" + qstr(c));
				childLabel->setText("Item " + qstr(c));
				childLabel->setFont("bench");
				child->registerChild(childLabel);
			}
		}
		tree->_updateItems();
		runFrames(state, stage, tree->getScrollArea());
		reportRatio(state);
	}
}

namespace
{
	const int BuiltRows = 100000;

	// CPU seconds of the last run of each, for the ratios.
	double plainRowsSeconds = 0.0;
	double plainPanelRowsSeconds = 0.0;

	// Runs build over a fresh stage each iteration; only build is timed (counter
	// "ms_per_100k_rows"), not the clean-up it returns nor the stage's end.
	double timeBuilds(benchmark::State& state, const std::function<std::function<void()>(Stage&)>& build)
	{
		double cpu = 0.0;
		long long runs = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			{
				Stage stage;
				state.ResumeTiming();
				double start = benchsupport::threadCpuSeconds();
				std::function<void()> cleanUp = build(stage);
				cpu += benchsupport::threadCpuSeconds() - start;
				state.PauseTiming();
				if (cleanUp)
				{
					cleanUp();
				}
			}
			state.ResumeTiming();
			++runs;
		}
		double seconds = cpu / (double)runs;
		state.counters["ms_per_100k_rows"] = seconds * 1000.0;
		return seconds;
	}

	void reportBuildRatio(benchmark::State& state, double seconds, double plainSeconds)
	{
		if (plainSeconds > 0.0)
		{
			state.counters["ratio"] = seconds / plainSeconds;
		}
	}

	// The list box's rows made as createItem makes them.
	std::vector<tovanui::Object*> plainRows(int count)
	{
		std::vector<tovanui::Object*> rows;
		for (int i = 0; i < count; ++i)
		{
			tovanui::ListBoxItem* item = new tovanui::ListBoxItem(tovan::generateName("tovanui::ListBoxItem"));
			item->setText("Row number " + qstr(i));
			item->setFont("bench");
			rows.push_back(item);
		}
		return rows;
	}

	// The plug-in's rows: a button with a label.
	std::vector<tovanui::Object*> plainPanelRows(int count)
	{
		std::vector<tovanui::Object*> rows;
		for (int i = 0; i < count; ++i)
		{
			tovanui::ImageButton* row = new tovanui::ImageButton("list_" + tovan::generateName("item"));
			tovanui::Label* label = new tovanui::Label(row->getName() + "_label");
			label->setText("Row number " + qstr(i));
			label->setFont("bench");
			rows.push_back(row);
			rows.push_back(label);
		}
		return rows;
	}

	std::function<void()> deleter(const std::vector<tovanui::Object*>& rows)
	{
		return [rows]() {
			for (tovanui::Object* row : rows)
			{
				delete row;
			}
		};
	}

	void BM_PlainRowArray(benchmark::State& state)
	{
		plainRowsSeconds = timeBuilds(state, [](Stage&) { return deleter(plainRows(BuiltRows)); });
	}

	// A list box of the given rows added by code.
	tovanui::Object* fillListBox(Stage& stage, int rows)
	{
		tovanui::ListBox* list = stage.add(new tovanui::ListBox("list"), 300.0f, 400.0f);
		list->setItemHeight(24.0f);
		for (int i = 0; i < rows; ++i)
		{
			tovanui::ListBoxItem* item = list->createItem(i, "");
			item->setText("Row number " + qstr(i));
			item->setFont("bench");
		}
		return list;
	}

	// The plug-in list box of the given rows.
	tovanui::Object* fillPanelKitList(Stage& stage, int rows)
	{
		panelkit::ListBox* list = stage.add(new panelkit::ListBox("list"), 300.0f, 400.0f);
		list->setFontName("bench");
		for (int i = 0; i < rows; ++i)
		{
			list->insertItem("Row number " + qstr(i), i);
		}
		return list;
	}

	void BM_ListBoxCreateItem(benchmark::State& state)
	{
		double seconds = timeBuilds(state, [](Stage& stage) {
			fillListBox(stage, BuiltRows);
			return std::function<void()>();
		});
		reportBuildRatio(state, seconds, plainRowsSeconds);
	}

	void BM_PlainPanelRowArray(benchmark::State& state)
	{
		plainPanelRowsSeconds = timeBuilds(state, [](Stage&) { return deleter(plainPanelRows(BuiltRows)); });
	}

	void BM_PanelKitInsertItem(benchmark::State& state)
	{
		double seconds = timeBuilds(state, [](Stage& stage) {
			fillPanelKitList(stage, BuiltRows);
			return std::function<void()>();
		});
		reportBuildRatio(state, seconds, plainPanelRowsSeconds);
	}
}

namespace
{
	// How a list leaves: its window closes, or its dataset unloads.
	enum class Teardown
	{
		Close,
		Unload,
	};

	// CPU seconds of the last run of each plain deletion, by row count, for the ratios.
	std::map<int64_t, double> plainDeleteSeconds;
	std::map<int64_t, double> plainPanelDeleteSeconds;

	// Runs teardown over a fresh stage each iteration, building untimed; only the teardown is
	// timed (counter "ms_per_teardown"), not the stage's end.
	double timeTeardowns(benchmark::State& state, const std::function<std::function<void()>(Stage&, int)>& build)
	{
		double cpu = 0.0;
		long long runs = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			{
				Stage stage;
				std::function<void()> teardown = build(stage, (int)state.range(0));
				state.ResumeTiming();
				double start = benchsupport::threadCpuSeconds();
				teardown();
				cpu += benchsupport::threadCpuSeconds() - start;
				state.PauseTiming();
			}
			state.ResumeTiming();
			++runs;
		}
		double seconds = cpu / (double)runs;
		state.counters["ms_per_teardown"] = seconds * 1000.0;
		return seconds;
	}

	std::function<void()> takeDown(Stage& stage, tovanui::Object* list, Teardown how)
	{
		if (how == Teardown::Close)
		{
			return [&stage, list]() { stage.dataset->destroyObjects(list); };
		}
		return [&stage]() {
			delete stage.dataset;
			stage.dataset = nullptr;
			stage.root = nullptr;
		};
	}

	void BM_PlainRowDelete(benchmark::State& state)
	{
		plainDeleteSeconds[state.range(0)] = timeTeardowns(state, [](Stage&, int rows) { return deleter(plainRows(rows)); });
	}

	void BM_PlainPanelRowDelete(benchmark::State& state)
	{
		plainPanelDeleteSeconds[state.range(0)] = timeTeardowns(state, [](Stage&, int rows) { return deleter(plainPanelRows(rows)); });
	}

	// A list of the given rows made by fill, taken down as how says, against the plain deletion.
	void BM_ListTeardown(benchmark::State& state, tovanui::Object* (*fill)(Stage&, int), Teardown how, const std::map<int64_t, double>* plain)
	{
		double seconds = timeTeardowns(state, [fill, how](Stage& stage, int rows) { return takeDown(stage, fill(stage, rows), how); });
		auto baseline = plain->find(state.range(0));
		reportBuildRatio(state, seconds, baseline != plain->end() ? baseline->second : 0.0);
	}
}

BENCHMARK(BM_PlainObjects)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(1.0));
BENCHMARK(BM_ListBox)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(1.0));
BENCHMARK(BM_PanelKitListBox)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(1.0));
BENCHMARK(BM_TreeView)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(1.0));
BENCHMARK(BM_PlainRowArray)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3));
BENCHMARK(BM_ListBoxCreateItem)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3));
BENCHMARK(BM_PlainPanelRowArray)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3));
BENCHMARK(BM_PanelKitInsertItem)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3));
BENCHMARK(BM_PlainRowDelete)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3))->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(BM_ListTeardown, ListBoxClose, &fillListBox, Teardown::Close, &plainDeleteSeconds)
	->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3))->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(BM_ListTeardown, ListBoxUnload, &fillListBox, Teardown::Unload, &plainDeleteSeconds)
	->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3))->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainPanelRowDelete)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3))->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(BM_ListTeardown, PanelKitClose, &fillPanelKitList, Teardown::Close, &plainPanelDeleteSeconds)
	->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3))->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(BM_ListTeardown, PanelKitUnload, &fillPanelKitList, Teardown::Unload, &plainPanelDeleteSeconds)
	->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3))->Arg(10000)->Arg(100000);
