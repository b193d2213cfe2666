// Loading a GUI dataset of 2,000 objects against TinyXML alone parsing the same file
// (counter "ratio": dataset load / bare parse; the aim is at most 2).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <tinyxml.h>

#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <tovanui/Dataset.h>
#include <tovanui/tovanuiMain.h>

namespace
{
	const int groups = 200;
	const int perGroup = 10;

	// 200 containers of 9 children each: 2,000 objects with a handful of attributes.
	std::string makeDataset()
	{
		std::string xml = "<Dataset>\n";
		int n = 0;
		// n numbers every object, so item names are unique across groups. Group 0 holds item1 to
		// item9, and group 1's container takes n = 10, so its items are item11 to item19. In all,
		// groups * perGroup = 2000 objects.
		for (int g = 0; g < groups; ++g)
		{
			xml += " <Object type='Container' name='group" + std::to_string(g) + "' rect='0,0,800,600' visible='1'>\n";
			++n;
			for (int i = 1; i < perGroup; ++i, ++n)
			{
				xml += "  <Object type='Container' name='item" + std::to_string(n) + "' x='" + std::to_string(i * 10) + "' y='" +
					std::to_string(g) + "' w='64' h='32' zorder='" + std::to_string(i) + "' alpha='200'/>\n";
			}
			xml += " </Object>\n";
		}
		return xml + "</Dataset>\n";
	}

	// The file, the resource folder and the library, made once.
	const std::string& prepare()
	{
		static std::string path;
		if (path.empty())
		{
			// Runs once per process. The resource folder must be set before Dataset resolves the
			// relative name "ui/ui.dts", and tovanui::init must run before any Dataset loads.
			qlog::tagFilter.push_back("bench-nothing");
			std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelm-dataset-bench";
			std::filesystem::create_directories(folder / "ui");
			std::ofstream(folder / "ui" / "ui.dts") << makeDataset();
			quarn::Resource::setCwd(folder.string());
			tovanui::init();
			path = (folder / "ui" / "ui.dts").string();
		}
		return path;
	}

	double seconds(std::chrono::steady_clock::time_point start)
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
}

static void BM_DatasetLoadAgainstTinyXml(benchmark::State& state)
{
	const std::string& path = prepare();
	double bare = 0.0;
	double ours = 0.0;
	for (auto _ : state)
	{
		auto start = std::chrono::steady_clock::now();
		{
			// Parses the file the dataset loads, including opening it, inside the timed span. A
			// parse failure ends the benchmark with an error.
			TiXmlDocument document;
			if (!document.LoadFile(path.c_str()))
			{
				state.SkipWithError("TinyXML could not parse the dataset");
				return;
			}
			benchmark::DoNotOptimize(document.RootElement());
		}
		bare += seconds(start);
		// Constructed before the clock starts, so only load() counts toward the dataset time.
		tovanui::Dataset dataset("ui/ui.dts");
		start = std::chrono::steady_clock::now();
		dataset.load();
		ours += seconds(start);
		// unload() is kept out of the library's own timing. The manual bare and ours totals
		// exclude it in any case.
		state.PauseTiming();
		dataset.unload();
		state.ResumeTiming();
	}
	state.counters["tinyxml_ms"] = benchmark::Counter(bare * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["dataset_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
	// Both totals span the same iterations, so their quotient is the per-load ratio. A zero bare
	// time gives 0.
	state.counters["ratio"] = (bare > 0.0 ? ours / bare : 0.0);
}
BENCHMARK(BM_DatasetLoadAgainstTinyXml)->Unit(benchmark::kMillisecond);
