// A 2,000-character paragraph of mixed Latin and CJK text with markup, in DejaVu Sans and
// WenQuanYi Micro Hei at 24 px, wrapped at 600 px and drawn in an 800 x 600 window on the
// real device (a frame is clear, text, present, no vertical sync). Timed, in wall-clock
// milliseconds:
// - opening both fonts;
// - opening both fonts plus the first frame;
// - a frame laid out from empty caches (fonts open, glyphs rendered);
// - a cached frame, with the driver draw calls it takes;
// beside FreeType alone in the same run: opening both faces (library included), opening
// them plus rendering the glyphs a font renders when it opens (U+0020 to U+007F in each),
// and opening them plus rendering every character of the paragraph once; and beside the
// floor of a frame: the same finished quads drawn with the same calls, one per page and
// colour, without layout or cache look-up (clear, draws, present). Goals: opening within
// 5x FreeType's opening, fonts plus first frame within 2x FreeType's opening plus
// rendering, a frame from empty caches at or under 2.0 ms; aims: opening at FreeType's
// opening plus the opening glyphs, the frames at the floor. The main thread's CPU time
// (CLOCK_THREAD_CPUTIME_ID) is printed beside the wall-clock time: on a loaded machine it
// is the steadier figure, and the software rasteriser's own threads do not count in it.

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fenro/Font.h>
#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <kelmd3d9/Device.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "support/Stage.h"
#include "support/ThreadCpu.h"

namespace
{
	const char* const latinFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	const char* const cjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
	const float pixelHeight = 24.0f;
	const int Width = 800;
	const int Height = 600;
	const vekta::Rectangle area(0, 0, 600, 600);

	qstr paragraph()
	{
		const qstr latin = "The [c:red]quick[/c] brown fox [b]jumps[/b] over the [s]lazy[/s] dog, "
			"[x:1.2]while[/x] the rain falls on the plain. ";
		const qstr cjk = "[f:hei]\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8B\xE3"
			"\x80\x82\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAF\xE3\x81\xBE\xE3\x81\xA0\xE7\x84\xA1\xE3\x81\x84\xE3\x80\x82\xE6"
			"\x98\xA5\xE7\x9C\xA0\xE4\xB8\x8D\xE8\xA6\xBA\xE6\x9A\x81\xE3\x80\x81\xE5\xA4\x84\xE5\xA4\x84\xE9\x97\xBB\xE5"
			"\x95\xBC\xE9\xB8\x9F\xE3\x80\x82\xE5\xA4\x9C\xE6\x9D\xA5\xE9\xA3\x8E\xE9\x9B\xA8\xE5\xA3\xB0\xE3\x80\x81\xE8"
			"\x8A\xB1\xE8\x90\xBD\xE7\x9F\xA5\xE5\xA4\x9A\xE5\xB0\x91\xE3\x80\x82[/f] ";
		qstr text;
		while (qstr(text).utf8Size() < 2000)
		{
			text += latin + cjk;
		}
		return text;
	}

	double nowSeconds()
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// Wall-clock and main-thread CPU time of the timed parts.
	struct Timer
	{
		double wall = 0.0;
		double cpu = 0.0;
		double wallStart = 0.0;
		double cpuStart = 0.0;

		void start()
		{
			this->wallStart = nowSeconds();
			this->cpuStart = benchsupport::threadCpuSeconds();
		}
		void stop()
		{
			this->wall += nowSeconds() - this->wallStart;
			this->cpu += benchsupport::threadCpuSeconds() - this->cpuStart;
		}
	};

	struct Figure
	{
		double wallMs = 0.0;
		double cpuMs = 0.0;
	};

	// Per iteration, by figure: the median of the repetitions (--benchmark_repetitions).
	std::map<std::string, Figure> figures;
	std::map<std::string, std::vector<Figure>> repetitions;

	double median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		const size_t n = values.size();
		return (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
	}

	void record(benchmark::State& state, const std::string& name, const Timer& timer)
	{
		Figure figure;
		figure.wallMs = 1000.0 * timer.wall / (double)state.iterations();
		figure.cpuMs = 1000.0 * timer.cpu / (double)state.iterations();
		state.counters["wall_ms"] = figure.wallMs;
		state.counters["cpu_ms"] = figure.cpuMs;
		std::vector<Figure>& runs = repetitions[name];
		runs.push_back(figure);
		std::vector<double> wall;
		std::vector<double> cpu;
		for (const Figure& run : runs)
		{
			wall.push_back(run.wallMs);
			cpu.push_back(run.cpuMs);
		}
		figures[name] = Figure{median(wall), median(cpu)};
	}

	// The window, the device and both libraries, made once for every figure.
	struct Scene
	{
		std::unique_ptr<benchsupport::Stage> stage;
		qstr text;

		Scene()
		{
			this->stage.reset(new benchsupport::Stage("text_layout", Width, Height));
			this->stage->system->setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, (float)Width, (float)Height));
			fenro::init();
			fenrottf::init();
			fenro::renderer->setUseIdeographWords(true);
			this->text = paragraph();
		}

		~Scene()
		{
			fenrottf::destroy();
			fenro::destroy();
		}

		void openFonts()
		{
			fenro::renderer->registerFont(new fenrottf::FontTtf(latinFile, "sans", pixelHeight, 1));
			fenro::renderer->registerFont(new fenrottf::FontTtf(cjkFile, "hei", pixelHeight, 1));
		}

		void frame()
		{
			tovan::RenderSystem& rs = *this->stage->system;
			rs.clear(true, false);
			fenro::renderer->drawText("sans", this->text, fenro::Horizontal::LEFT_WRAPPED, fenro::Vertical::TOP,
				tovan::Color(255, 255, 255, 255), area);
			rs.presentFrame();
		}

		// One untimed round first: the first fonts made in a process pay for memory and
		// files the later ones find ready.
		void warmUp()
		{
			this->openFonts();
			this->frame();
			fenro::renderer->destroyAllFonts();
		}

		uint64_t drawCalls() const { return this->stage->system->getDevice()->getDrawCallCount(); }
	};

	double drawCallsPerFrame = 0.0;

	Scene& scene()
	{
		static Scene* instance = new Scene();
		return *instance;
	}

	// Every character of the paragraph with the face that draws it: CJK (and the spaces
	// between) with the second face, the rest with the first.
	void characters(std::vector<unsigned int>& latin, std::vector<unsigned int>& cjk)
	{
		qarray<fenro::FormatTag> tags;
		for (unsigned int code : fenro::renderer->analyzeFormatting(paragraph(), tags).uStr())
		{
			(code >= 0x3000 ? cjk : latin).push_back(code);
		}
	}

	FT_Face openSizedFace(FT_Library library, const char* path)
	{
		FT_Face face = nullptr;
		if (FT_New_Face(library, path, 0, &face) != 0)
		{
			return nullptr;
		}
		FT_Size_RequestRec request = {};
		request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
		request.height = (FT_Long)(pixelHeight * 64);
		FT_Request_Size(face, &request);
		return face;
	}

	void renderBare(FT_Face face, const std::vector<unsigned int>& codes)
	{
		for (unsigned int code : codes)
		{
			if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0)
			{
				FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
			}
		}
	}

	// What FreeType renders: nothing, the glyphs a font renders when it opens, or the paragraph.
	enum class BareRender
	{
		NONE,
		OPENING,
		PARAGRAPH
	};

	void bareFreeType(benchmark::State& state, BareRender render, const std::string& figure)
	{
		scene();
		std::vector<unsigned int> latin;
		std::vector<unsigned int> cjk;
		if (render == BareRender::PARAGRAPH)
		{
			characters(latin, cjk);
		}
		else if (render == BareRender::OPENING)
		{
			for (unsigned int code = 32; code < 128; ++code)
			{
				latin.push_back(code);
				cjk.push_back(code);
			}
		}
		Timer timer;
		bool warm = false;
		for (auto _ : state)
		{
			if (!warm)
			{
				// The same untimed first round as the fonts get.
				FT_Library library = nullptr;
				FT_Init_FreeType(&library);
				openSizedFace(library, latinFile);
				openSizedFace(library, cjkFile);
				FT_Done_FreeType(library);
				warm = true;
			}
			timer.start();
			FT_Library library = nullptr;
			FT_Init_FreeType(&library);
			FT_Face sans = openSizedFace(library, latinFile);
			FT_Face hei = openSizedFace(library, cjkFile);
			if (sans != nullptr && hei != nullptr)
			{
				renderBare(sans, latin);
				renderBare(hei, cjk);
			}
			timer.stop();
			FT_Done_FreeType(library);
		}
		record(state, figure, timer);
		state.counters["characters"] = (double)(latin.size() + cjk.size());
	}
}

static void BM_OpenFonts(benchmark::State& state)
{
	Scene& s = scene();
	s.warmUp();
	Timer timer;
	for (auto _ : state)
	{
		timer.start();
		s.openFonts();
		timer.stop();
		fenro::renderer->destroyAllFonts();
	}
	record(state, "open", timer);
}
BENCHMARK(BM_OpenFonts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

static void BM_FontsAndFirstFrame(benchmark::State& state)
{
	Scene& s = scene();
	s.warmUp();
	Timer timer;
	for (auto _ : state)
	{
		timer.start();
		s.openFonts();
		s.frame();
		timer.stop();
		fenro::renderer->destroyAllFonts();
	}
	record(state, "first frame", timer);
}
BENCHMARK(BM_FontsAndFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

static void BM_FrameFromEmptyCaches(benchmark::State& state)
{
	Scene& s = scene();
	s.openFonts();
	s.frame();
	Timer timer;
	for (auto _ : state)
	{
		fenro::renderer->clearCache();
		timer.start();
		s.frame();
		timer.stop();
	}
	record(state, "empty caches", timer);
	fenro::renderer->destroyAllFonts();
}
BENCHMARK(BM_FrameFromEmptyCaches)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

static void BM_FrameCached(benchmark::State& state)
{
	Scene& s = scene();
	s.openFonts();
	s.frame();
	Timer timer;
	const uint64_t before = s.drawCalls();
	for (auto _ : state)
	{
		timer.start();
		s.frame();
		timer.stop();
	}
	record(state, "cached", timer);
	drawCallsPerFrame = (double)(s.drawCalls() - before) / (double)state.iterations();
	state.counters["draw_calls/frame"] = drawCallsPerFrame;
	fenro::renderer->destroyAllFonts();
}
BENCHMARK(BM_FrameCached)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

// The floor of a frame: the paragraph's finished quads (shadows, borders, text), taken
// from a drawn frame, drawn straight through the render system with the calls the text
// renderer makes, one per page and colour: what is left once no layout nor cache look-up
// is paid.
static void BM_FrameFinishedQuads(benchmark::State& state)
{
	Scene& s = scene();
	s.openFonts();
	s.frame();
	tovan::RenderSystem& rs = *s.stage->system;
	const fenro::TextKey key(s.text, "sans", area, fenro::Horizontal::LEFT_WRAPPED, fenro::Vertical::TOP,
		tovan::Color(255, 255, 255, 255), vekta::Vector2());
	const fenro::CacheEntryText* drawn = fenro::renderer->getTextCache().find(key);
	std::vector<fenro::RenderSequence> sequences;
	if (drawn != nullptr)
	{
		for (const auto* list : {&drawn->value.shadowSequences, &drawn->value.borderSequences, &drawn->value.textSequences})
		{
			sequences.insert(sequences.end(), list->begin(), list->end());
		}
	}
	Timer timer;
	const uint64_t before = s.drawCalls();
	for (auto _ : state)
	{
		timer.start();
		rs.clear(true, false);
		for (fenro::RenderSequence& sequence : sequences)
		{
			rs.bindTexture(sequence.texture);
			rs.setTextureColorMode(tovan::ColorMode::ALPHA_MAP, 1.0f);
			if (sequence.color == tovan::Color(255, 255, 255, 255))
			{
				rs.render(tovan::TRIANGLE_LIST, sequence.vertices.data(), (int)sequence.vertices.size());
			}
			else
			{
				rs.render(tovan::TRIANGLE_LIST, sequence.vertices.data(), (int)sequence.vertices.size(), sequence.color);
			}
			rs.setTextureColorMode(tovan::ColorMode::DEFAULT, 1.0f);
		}
		rs.presentFrame();
		timer.stop();
	}
	record(state, "floor", timer);
	state.counters["draw_calls/frame"] = (double)(s.drawCalls() - before) / (double)state.iterations();
	fenro::renderer->destroyAllFonts();
}
BENCHMARK(BM_FrameFinishedQuads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

static void BM_BareFreeTypeOpen(benchmark::State& state)
{
	bareFreeType(state, BareRender::NONE, "bare open");
}
BENCHMARK(BM_BareFreeTypeOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

static void BM_BareFreeTypeOpenAndOpeningGlyphs(benchmark::State& state)
{
	bareFreeType(state, BareRender::OPENING, "bare opening glyphs");
}
BENCHMARK(BM_BareFreeTypeOpenAndOpeningGlyphs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

static void BM_BareFreeTypeOpenAndRender(benchmark::State& state)
{
	bareFreeType(state, BareRender::PARAGRAPH, "bare render");
}
BENCHMARK(BM_BareFreeTypeOpenAndRender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	auto has = [](const char* name) { return figures.count(name) != 0; };
	auto line = [](const char* what, const Figure& ours, const char* bareName, const Figure* bare, const char* goal) {
		printf("%s: %.2f ms wall, %.2f ms CPU", what, ours.wallMs, ours.cpuMs);
		if (bare != nullptr)
		{
			printf("; %s %.2f ms wall, %.2f ms CPU; ratio %.2f wall, %.2f CPU", bareName, bare->wallMs, bare->cpuMs,
				ours.wallMs / bare->wallMs, ours.cpuMs / bare->cpuMs);
		}
		printf(" (%s)\n", goal);
	};
	auto figure = [&](const char* name) { return (has(name) ? &figures[name] : nullptr); };
	if (has("open"))
	{
		line("opening both fonts", figures["open"], "FreeType alone", figure("bare open"), "goal: ratio 5 or less");
		line("opening both fonts", figures["open"], "FreeType with the opening glyphs", figure("bare opening glyphs"),
			"aim: ratio 1 or less");
	}
	if (has("first frame"))
	{
		line("fonts plus the first frame", figures["first frame"], "FreeType alone", figure("bare render"),
			"goal: ratio 2 or less");
	}
	if (has("empty caches"))
	{
		line("a frame laid out from empty caches", figures["empty caches"], "the finished quads alone", figure("floor"),
			"goal: 2.0 ms or less");
	}
	if (has("cached"))
	{
		printf("(%.1f draw calls) ", drawCallsPerFrame);
		line("a cached frame", figures["cached"], "the finished quads alone", figure("floor"), "aim: ratio 1 or less");
	}
	return 0;
}
