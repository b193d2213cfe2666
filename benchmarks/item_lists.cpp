// Scrolling long item lists: a list box of 10,000 rows, the plug-in list box of 10,000 rows
// and a tree of 10,000 nodes (100 open roots of 99 children), each scrolled a little every
// frame, then updated and drawn. Draws go to a render system that only counts them, so the
// figure is the widgets' own CPU time per frame (counter "ms_per_frame"; goal under 2 ms).
// Each is timed against a frame of the same number of plain objects in one clipped area,
// in the same run (counter "ratio": widgets / plain).
// Building long lists: 100,000 rows added by code to a list box, and to the plug-in list box,
// each timed against making the same rows and filling a plain array with them (counter
// "ratio": list / array; goal at most 3).

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <functional>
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

	// The list box's rows made as createItem makes them and put into an array.
	void BM_PlainRowArray(benchmark::State& state)
	{
		plainRowsSeconds = timeBuilds(state, [](Stage&) {
			std::vector<tovanui::ListBoxItem*> rows;
			for (int i = 0; i < BuiltRows; ++i)
			{
				tovanui::ListBoxItem* item = new tovanui::ListBoxItem(tovan::generateName("tovanui::ListBoxItem"));
				item->setText("Row number " + qstr(i));
				item->setFont("bench");
				rows.push_back(item);
			}
			return std::function<void()>([rows]() {
				for (tovanui::ListBoxItem* item : rows)
				{
					delete item;
				}
			});
		});
	}

	void BM_ListBoxCreateItem(benchmark::State& state)
	{
		double seconds = timeBuilds(state, [](Stage& stage) {
			tovanui::ListBox* list = stage.add(new tovanui::ListBox("list"), 300.0f, 400.0f);
			list->setItemHeight(24.0f);
			for (int i = 0; i < BuiltRows; ++i)
			{
				tovanui::ListBoxItem* item = list->createItem(i, "");
				item->setText("Row number " + qstr(i));
				item->setFont("bench");
			}
			return std::function<void()>();
		});
		reportBuildRatio(state, seconds, plainRowsSeconds);
	}

	// The plug-in's rows (a button with a label) made and put into an array.
	void BM_PlainPanelRowArray(benchmark::State& state)
	{
		plainPanelRowsSeconds = timeBuilds(state, [](Stage&) {
			std::vector<tovanui::Object*> rows;
			for (int i = 0; i < BuiltRows; ++i)
			{
				tovanui::ImageButton* row = new tovanui::ImageButton("list_" + tovan::generateName("item"));
				tovanui::Label* label = new tovanui::Label(row->getName() + "_label");
				label->setText("Row number " + qstr(i));
				label->setFont("bench");
				rows.push_back(row);
				rows.push_back(label);
			}
			return std::function<void()>([rows]() {
				for (tovanui::Object* row : rows)
				{
					delete row;
				}
			});
		});
	}

	void BM_PanelKitInsertItem(benchmark::State& state)
	{
		double seconds = timeBuilds(state, [](Stage& stage) {
			panelkit::ListBox* list = stage.add(new panelkit::ListBox("list"), 300.0f, 400.0f);
			list->setFontName("bench");
			for (int i = 0; i < BuiltRows; ++i)
			{
				list->insertItem("Row number " + qstr(i), i);
			}
			return std::function<void()>();
		});
		reportBuildRatio(state, seconds, plainPanelRowsSeconds);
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
