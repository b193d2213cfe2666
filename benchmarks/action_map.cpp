// Action maps: loading a 1920 x 1080 map of 50 regions against a bare fread of its bytes
// (counter "ratio"; the aim is at most 3), and colour lookups at 1,000,000 random points
// against a bare loop of the same box and bit tests over plain structures (aim: at most 2).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <quarn/Resource.h>
#include <quarn/qlog.h>

#include "ActionMap.h"
#include "action_map_support.h"

namespace
{
	const int mapWidth = 1920;
	const int mapHeight = 1080;
	const int regionCount = 50;
	const int pointCount = 1000000;

	// 50 elliptic regions of 100 to 600 pixels a side, scattered over the map.
	std::string makeMap()
	{
		std::mt19937 random(7);
		std::vector<amptest::Region> regions;
		for (int i = 0; i < regionCount; ++i)
		{
			// Each region's box is 100 to 600 pixels a side. Since w is at most 600, mapWidth - w
			// is at least 1320 and mapHeight - h at least 480, so the modulo below never divides
			// by zero. The box always ends inside the map: left is at most mapWidth - w - 1.
			int w = 100 + (int)(random() % 501);
			int h = 100 + (int)(random() % 501);
			int left = (int)(random() % (uint32_t)(mapWidth - w));
			int top = (int)(random() % (uint32_t)(mapHeight - h));
			// Tests the pixel's centre in box coordinates scaled to -0.5..0.5, so the region is
			// the ellipse inscribed in its box. For w = h = 100, the box's top-left pixel gives u
			// = v = -0.495 and 0.49 >= 0.25, so it is outside; the middle pixel gives 0.005 and is
			// inside.
			auto inside = [left, top, w, h](int x, int y) {
				double u = (x - left + 0.5) / w - 0.5;
				double v = (y - top + 0.5) / h - 0.5;
				return u * u + v * v < 0.25;
			};
			// Colours rise by a fixed step per index, so the 50 colours differ. Right and bottom
			// are inclusive, matching the x > r.right tests in bareColorAt.
			regions.push_back({ 0x102030u + (uint32_t)i * 0x030507u, left, top, left + w - 1, top + h - 1, left + w / 2, top + h / 2, inside });
		}
		return amptest::encode(mapWidth, mapHeight, regions);
	}

	// The file and the resource folder, made once; the map's path below it.
	const std::string& prepare()
	{
		// Empty only before the first call, so every benchmark in the run shares one file and one
		// resource folder.
		static std::string path;
		if (path.empty())
		{
			qlog::tagFilter.push_back("bench-nothing");
			std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelm-action-map-bench";
			std::filesystem::create_directories(folder / "maps");
			// Binary mode keeps the encoded bytes as they are. The temporary stream closes at the
			// end of the statement, before anything reads the file.
			std::ofstream(folder / "maps" / "scene.amp", std::ios::binary) << makeMap();
			// ActionMap is given "maps/scene.amp", a name relative to this folder, so this call
			// must come before any map is made.
			quarn::Resource::setCwd(folder.string());
			path = (folder / "maps" / "scene.amp").string();
		}
		return path;
	}

	double seconds(std::chrono::steady_clock::time_point start)
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}

	// What the bare loop walks: the same fields, in a plain vector.
	struct PlainRegion
	{
		uint32_t color;
		int left;
		int top;
		int right;
		int bottom;
		const unsigned char* mask;
	};

	// Returns the colour, with its low byte forced to 0xFF, of the first region in vector order
	// whose box holds the point and whose mask bit is set; otherwise 0. Regions of colour 0 never
	// match.
	uint32_t bareColorAt(const std::vector<PlainRegion>& regions, int x, int y)
	{
		for (const PlainRegion& r : regions)
		{
			if (x < r.left || x > r.right || y < r.top || y > r.bottom || r.color == 0)
			{
				continue;
			}
			// The mask is one bit per box pixel, row by row, with rows right - left + 1 bits long
			// and the highest bit first. With left 10, top 20 and right 109, point (13, 21) is bit
			// 103, which is byte 12, mask 0x01.
			size_t bit = (size_t)(x - r.left) + (size_t)(y - r.top) * (size_t)(r.right - r.left + 1);
			if (r.mask[bit >> 3] & (0x80u >> (bit & 7)))
			{
				return r.color | 0xFF;
			}
		}
		return 0;
	}
}

static void BM_LoadAgainstFread(benchmark::State& state)
{
	const std::string& file = prepare();
	double bare = 0.0;
	double ours = 0.0;
	// Each iteration times a whole-file fread, then constructing, loading and destroying an
	// ActionMap. The braces put each teardown inside its own timed span.
	for (auto _ : state)
	{
		auto start = std::chrono::steady_clock::now();
		{
			FILE* f = fopen(file.c_str(), "rb");
			fseek(f, 0, SEEK_END);
			long size = ftell(f);
			fseek(f, 0, SEEK_SET);
			std::unique_ptr<unsigned char[]> bytes(new unsigned char[(size_t)size]);
			benchmark::DoNotOptimize(fread(bytes.get(), 1, (size_t)size, f));
			fclose(f);
			benchmark::DoNotOptimize(bytes.get());
		}
		bare += seconds(start);
		start = std::chrono::steady_clock::now();
		{
			ActionMap map("maps/scene.amp");
			map.load();
			benchmark::DoNotOptimize(map.isLoaded());
		}
		ours += seconds(start);
	}
	state.counters["fread_us"] = benchmark::Counter(bare * 1e6, benchmark::Counter::kAvgIterations);
	state.counters["load_us"] = benchmark::Counter(ours * 1e6, benchmark::Counter::kAvgIterations);
	// Both totals cover the same iterations, so their quotient is the per-load ratio. A zero bare
	// time gives 0 rather than a division by zero.
	state.counters["ratio"] = (bare > 0.0 ? ours / bare : 0.0);
}
BENCHMARK(BM_LoadAgainstFread)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

static void BM_GetColorAtAgainstBareLoop(benchmark::State& state)
{
	prepare();
	ActionMap map("maps/scene.amp");
	map.load();
	std::vector<PlainRegion> plain;
	for (const ActionMap::Region& r : map.getRegions())
	{
		// The copies share the map's mask pointers, so map must outlive plain; both live to the
		// end of the function.
		plain.push_back({ r.color, r.left, r.top, r.right, r.bottom, r.mask });
	}
	// A fixed seed gives the same million points on every run.
	std::mt19937 random(11);
	std::vector<std::pair<int, int>> points((size_t)pointCount);
	for (auto& point : points)
	{
		point = std::make_pair((int)(random() % mapWidth), (int)(random() % mapHeight));
	}
	double bare = 0.0;
	double ours = 0.0;
	for (auto _ : state)
	{
		uint32_t sumBare = 0;
		uint32_t sumOurs = 0;
		auto start = std::chrono::steady_clock::now();
		for (const auto& point : points)
		{
			sumBare += bareColorAt(plain, point.first, point.second);
		}
		benchmark::DoNotOptimize(sumBare);
		bare += seconds(start);
		start = std::chrono::steady_clock::now();
		for (const auto& point : points)
		{
			sumOurs += map.getColorAt(point.first, point.second);
		}
		benchmark::DoNotOptimize(sumOurs);
		ours += seconds(start);
		// The sums wrap as uint32_t and serve as a checksum: differing sums mean at least one
		// point got different colours from the two lookups.
		if (sumBare != sumOurs)
		{
			state.SkipWithError("the lookups disagree");
			return;
		}
	}
	state.counters["bare_ms"] = benchmark::Counter(bare * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["getColorAt_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["ratio"] = (bare > 0.0 ? ours / bare : 0.0);
}
BENCHMARK(BM_GetColorAtAgainstBareLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
