// Laying out and drawing a 2,000-character paragraph of mixed Latin and CJK text with
// markup: cold (fresh fonts, empty caches) and warm (cached), and the cold glyph
// rendering against FreeType's bare FT_Load_Char + FT_Render_Glyph for the same glyphs.
// Draws go to an in-memory render system, so the figures are the text renderer's own.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include <kelmd3d9/Device.h>

#include "../lib/fenro/tests/TestRenderSystem.h"
#include "support/Stage.h"

namespace
{
	const char* const latinFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	const char* const cjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
	const float latinHeight = 18.0f;
	const float cjkHeight = 20.0f;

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

	const vekta::Rectangle area(0, 0, 640, 4000);

	void registerFonts()
	{
		fenro::renderer->registerFont(new fenrottf::FontTtf(latinFile, "sans", latinHeight, 1));
		fenro::renderer->registerFont(new fenrottf::FontTtf(cjkFile, "hei", cjkHeight, 1));
		fenro::renderer->setUseIdeographWords(true);
	}

	void draw(const qstr& text)
	{
		fenro::renderer->drawText("sans", text, fenro::Horizontal::LEFT_WRAPPED, fenro::Vertical::TOP,
			tovan::Color(255, 255, 255, 255), area);
	}

	struct Library
	{
		RenderScope scope;
		Library()
		{
			fenro::init();
			fenrottf::init();
		}
		~Library()
		{
			fenrottf::destroy();
			fenro::destroy();
		}
	};

	// The code points each font renders for the paragraph, the basic set included.
	void glyphSets(std::set<unsigned int>& latin, std::set<unsigned int>& cjk)
	{
		for (unsigned int code = 32; code < 128; ++code)
		{
			latin.insert(code);
			cjk.insert(code);
		}
		qarray<fenro::FormatTag> tags;
		fenro::Renderer renderer;
		for (unsigned int code : renderer.analyzeFormatting(paragraph(), tags).uStr())
		{
			(code >= 0x3000 ? cjk : latin).insert(code);
		}
	}

	// The paragraph's CJK glyphs without the basic set: the ones still cold once a font is open.
	std::set<unsigned int> coldCjkGlyphs()
	{
		std::set<unsigned int> latin;
		std::set<unsigned int> cjk;
		glyphSets(latin, cjk);
		for (unsigned int code = 32; code < 128; ++code)
		{
			cjk.erase(code);
		}
		return cjk;
	}

	// Times making the two fonts (makeFont(false) the Latin one, makeFont(true) the CJK
	// one) and rendering every glyph the paragraph needs; deleting them is not timed.
	template <typename MakeFont>
	void timeFontGlyphs(benchmark::State& state, MakeFont makeFont)
	{
		std::set<unsigned int> latin;
		std::set<unsigned int> cjk;
		glyphSets(latin, cjk);
		for (auto _ : state)
		{
			fenrottf::FontTtf* sans = makeFont(false);
			fenrottf::FontTtf* hei = makeFont(true);
			for (unsigned int code : latin)
			{
				sans->hasChar(code);
			}
			for (unsigned int code : cjk)
			{
				hei->hasChar(code);
			}
			state.PauseTiming();
			delete sans;
			delete hei;
			state.ResumeTiming();
		}
		state.counters["glyphs"] = (double)(latin.size() + cjk.size());
	}

	std::vector<unsigned char> readFile(const char* path)
	{
		std::ifstream file(path, std::ios::binary);
		return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	}

	FT_Face openSizedFace(FT_Library library, const std::vector<unsigned char>& bytes, float height)
	{
		FT_Face face = nullptr;
		FT_New_Memory_Face(library, bytes.data(), (FT_Long)bytes.size(), 0, &face);
		FT_Size_RequestRec request = {};
		request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
		request.height = (FT_Long)(height * 64);
		FT_Request_Size(face, &request);
		return face;
	}

	// FreeType alone: each glyph loaded and rendered, its bitmap left where it is.
	void renderBare(FT_Face face, const std::set<unsigned int>& codes)
	{
		for (unsigned int code : codes)
		{
			if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0)
			{
				FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
			}
		}
	}

	// One FreeType library for a benchmark's life.
	struct FreeType
	{
		FT_Library library = nullptr;
		FreeType() { FT_Init_FreeType(&this->library); }
		~FreeType() { FT_Done_FreeType(this->library); }
	};
}

// Fresh fonts and empty caches: faces opened, glyphs rendered and packed, text laid out
// and turned into quads.
static void BM_DrawCold(benchmark::State& state)
{
	Library library;
	const qstr text = paragraph();
	for (auto _ : state)
	{
		registerFonts();
		draw(text);
		state.PauseTiming();
		fenro::renderer->destroyAllFonts();
		state.ResumeTiming();
	}
	state.counters["characters"] = (double)text.utf8Size();
}
BENCHMARK(BM_DrawCold)->Unit(benchmark::kMillisecond);

// Laid out once: every further draw is a cache hit and its draw calls.
static void BM_DrawWarm(benchmark::State& state)
{
	Library library;
	const qstr text = paragraph();
	registerFonts();
	draw(text);
	for (auto _ : state)
	{
		draw(text);
		library.scope.system->draws.clear();
	}
}
BENCHMARK(BM_DrawWarm)->Unit(benchmark::kMicrosecond);

// Cached frames on the real device, shown: the driver draw calls a frame of the paragraph takes.
static void BM_DrawWarmOnDevice(benchmark::State& state)
{
	benchsupport::Stage stage("text_layout", 800, 600);
	kelmd3d9::Device* device = stage.system->getDevice();
	fenro::init();
	fenrottf::init();
	const qstr text = paragraph();
	registerFonts();
	stage.system->setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, 800.0f, 600.0f));
	draw(text);
	const uint64_t before = device->getDrawCallCount();
	for (auto _ : state)
	{
		stage.system->clear(true, false);
		draw(text);
		stage.system->presentFrame();
	}
	state.counters["draw_calls/frame"] = benchmark::Counter((double)(device->getDrawCallCount() - before),
		benchmark::Counter::kAvgIterations);
	fenrottf::destroy();
	fenro::destroy();
}
BENCHMARK(BM_DrawWarmOnDevice)->Unit(benchmark::kMicrosecond);

// Laying out alone, with every glyph already rendered (the lines cache emptied each time).
static void BM_LayoutWarmGlyphs(benchmark::State& state)
{
	Library library;
	const qstr text = paragraph();
	registerFonts();
	draw(text);
	for (auto _ : state)
	{
		fenro::renderer->getLinesCache().clear();
		benchmark::DoNotOptimize(fenro::renderer->makeRenderLines("sans", text, fenro::Horizontal::LEFT_WRAPPED,
			fenro::Vertical::TOP, tovan::Color(), area));
	}
}
BENCHMARK(BM_LayoutWarmGlyphs)->Unit(benchmark::kMillisecond);

// The fonts' cold glyph work alone: open, size, render and pack every glyph the paragraph needs.
static void BM_GlyphsFontTtf(benchmark::State& state)
{
	Library library;
	timeFontGlyphs(state, [](bool cjk) {
		return (cjk ? new fenrottf::FontTtf(cjkFile, "hei", cjkHeight, 1) : new fenrottf::FontTtf(latinFile, "sans", latinHeight, 1));
	});
}
BENCHMARK(BM_GlyphsFontTtf)->Unit(benchmark::kMillisecond);

// The same from font bytes already in memory, as FreeType alone gets them below: the
// difference to the figure above is reading the files.
static void BM_GlyphsFontTtfFromMemory(benchmark::State& state)
{
	Library library;
	quarn::Stream latinBytes;
	quarn::Stream cjkBytes;
	for (auto* entry : {&latinBytes, &cjkBytes})
	{
		const std::vector<unsigned char> bytes = readFile(entry == &latinBytes ? latinFile : cjkFile);
		entry->writeRaw(bytes.data(), (int)bytes.size());
	}
	timeFontGlyphs(state, [&](bool cjk) {
		return (cjk ? new fenrottf::FontTtf(cjkBytes, "hei", cjkHeight, 1, 0, 4)
					: new fenrottf::FontTtf(latinBytes, "sans", latinHeight, 1, 0, 4));
	});
}
BENCHMARK(BM_GlyphsFontTtfFromMemory)->Unit(benchmark::kMillisecond);

namespace
{
	// Times FreeType alone on both faces' glyphs: renderFace(library, bytes, height, codes)
	// is called for the Latin face, then the CJK one, and pauses the timing for its own
	// clean-up.
	template <typename RenderFace>
	void timeBareGlyphs(benchmark::State& state, RenderFace renderFace)
	{
		std::set<unsigned int> latin;
		std::set<unsigned int> cjk;
		glyphSets(latin, cjk);
		FreeType freeType;
		const std::vector<unsigned char> latinBytes = readFile(latinFile);
		const std::vector<unsigned char> cjkBytes = readFile(cjkFile);
		for (auto _ : state)
		{
			renderFace(freeType.library, latinBytes, latinHeight, latin);
			renderFace(freeType.library, cjkBytes, cjkHeight, cjk);
		}
		state.counters["glyphs"] = (double)(latin.size() + cjk.size());
	}
}

// FreeType alone for the same glyphs: open and size the faces from memory, then
// FT_Load_Char and FT_Render_Glyph for each.
static void BM_GlyphsFreeTypeBare(benchmark::State& state)
{
	timeBareGlyphs(state, [&](FT_Library library, const std::vector<unsigned char>& bytes, float height,
							  const std::set<unsigned int>& codes) {
		FT_Face face = openSizedFace(library, bytes, height);
		renderBare(face, codes);
		state.PauseTiming();
		FT_Done_Face(face);
		state.ResumeTiming();
	});
}
BENCHMARK(BM_GlyphsFreeTypeBare)->Unit(benchmark::kMillisecond);

// Cold glyphs alone, faces already open: the paragraph's CJK glyphs (none of them in the
// basic set) rendered and packed by the font, and rendered by FreeType alone.
static void BM_ColdCjkGlyphsFontTtf(benchmark::State& state)
{
	Library library;
	const std::set<unsigned int> cjk = coldCjkGlyphs();
	for (auto _ : state)
	{
		state.PauseTiming();
		fenrottf::FontTtf* hei = new fenrottf::FontTtf(cjkFile, "hei", cjkHeight, 1);
		state.ResumeTiming();
		for (unsigned int code : cjk)
		{
			hei->hasChar(code);
		}
		state.PauseTiming();
		delete hei;
		state.ResumeTiming();
	}
	state.counters["glyphs"] = (double)cjk.size();
}
BENCHMARK(BM_ColdCjkGlyphsFontTtf)->Unit(benchmark::kMicrosecond);

static void BM_ColdCjkGlyphsFreeTypeBare(benchmark::State& state)
{
	const std::set<unsigned int> cjk = coldCjkGlyphs();
	const std::vector<unsigned char> bytes = readFile(cjkFile);
	FreeType freeType;
	for (auto _ : state)
	{
		state.PauseTiming();
		FT_Face face = openSizedFace(freeType.library, bytes, cjkHeight);
		state.ResumeTiming();
		renderBare(face, cjk);
		state.PauseTiming();
		FT_Done_Face(face);
		state.ResumeTiming();
	}
	state.counters["glyphs"] = (double)cjk.size();
}
BENCHMARK(BM_ColdCjkGlyphsFreeTypeBare)->Unit(benchmark::kMicrosecond);

namespace
{
	// FreeType alone doing the font's packing: each rendered glyph's rows copied into a
	// zeroed 1024 x 1024 page, cells placed row by row with the font's 2-pixel margin.
	struct BarePage
	{
		static const int size = fenrottf::FontTtf::PAGE_SIZE;
		std::vector<unsigned char> pixels = std::vector<unsigned char>((size_t)size * size, 0);
		int x = 0;
		int y = 0;
		int row = 0;

		void render(FT_Face face, unsigned int code)
		{
			if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
			{
				return;
			}
			const FT_Bitmap& bitmap = face->glyph->bitmap;
			const int width = (int)bitmap.width + 4;
			const int height = (int)bitmap.rows + 4;
			if (this->x + width > size)
			{
				this->x = 0;
				this->y += this->row;
				this->row = 0;
			}
			if (this->y + height > size)
			{
				return;
			}
			this->row = std::max(this->row, height);
			for (unsigned int r = 0; r < bitmap.rows; ++r)
			{
				memcpy(&this->pixels[(size_t)(this->y + 2 + r) * size + this->x + 2], bitmap.buffer + (size_t)r * bitmap.pitch,
					bitmap.width);
			}
			this->x += width;
		}
	};
}

// The bare figures above reuse one buffer of font bytes for every face and copy no
// pixels, so the bytes their glyphs read stay in the cache from one iteration to the
// next. These do what the font must: each face on its own fresh copy of the bytes, its
// glyphs copied into a zeroed page.
static void BM_GlyphsFreeTypeBarePaged(benchmark::State& state)
{
	timeBareGlyphs(state, [&](FT_Library library, const std::vector<unsigned char>& original, float height,
							  const std::set<unsigned int>& codes) {
		auto* bytes = new std::vector<unsigned char>(original);
		auto* page = new BarePage();
		FT_Face face = openSizedFace(library, *bytes, height);
		for (unsigned int code : codes)
		{
			page->render(face, code);
		}
		state.PauseTiming();
		FT_Done_Face(face);
		delete page;
		delete bytes;
		state.ResumeTiming();
	});
}
BENCHMARK(BM_GlyphsFreeTypeBarePaged)->Unit(benchmark::kMillisecond);

// The cold CJK glyphs in the font's state: fresh bytes, the basic set already rendered
// into the page, then the CJK glyphs rendered and copied into it.
static void BM_ColdCjkGlyphsFreeTypeBarePaged(benchmark::State& state)
{
	const std::set<unsigned int> cjk = coldCjkGlyphs();
	FreeType freeType;
	const std::vector<unsigned char> original = readFile(cjkFile);
	for (auto _ : state)
	{
		state.PauseTiming();
		auto* bytes = new std::vector<unsigned char>(original);
		auto* page = new BarePage();
		FT_Face face = openSizedFace(freeType.library, *bytes, cjkHeight);
		for (unsigned int code = 32; code < 128; ++code)
		{
			page->render(face, code);
		}
		state.ResumeTiming();
		for (unsigned int code : cjk)
		{
			page->render(face, code);
		}
		state.PauseTiming();
		FT_Done_Face(face);
		delete page;
		delete bytes;
		state.ResumeTiming();
	}
	state.counters["glyphs"] = (double)cjk.size();
}
BENCHMARK(BM_ColdCjkGlyphsFreeTypeBarePaged)->Unit(benchmark::kMicrosecond);

// The cold CJK glyphs on the real device (under X, as the picture test): uploaded glyph by
// glyph (arg 0: each asked for to draw as soon as it is rendered) or together (arg 1: all
// rendered, then the page asked for once).
static void BM_ColdCjkGlyphsOnDevice(benchmark::State& state)
{
	const std::set<unsigned int> cjk = coldCjkGlyphs();
	if (tovan::textureExtensions.empty())
	{
		tovan::textureExtensions = {".jpt", ".png", ".jpg"};
	}
	bool device = false;
	try
	{
		tovan::createRenderSystem();
		tovan::createWindow();
		device = (tovan::renderSystem->create(tovan::RenderSystem::Options()) &&
			tovan::window->create(64, 64, false, "glyphs", tovan::Window::Options()));
	}
	catch (const quarn::exception&)
	{
	}
	if (!device)
	{
		tovan::destroy();
		state.SkipWithError("no graphics device");
		return;
	}
	tovan::renderSystem->assignWindow(tovan::window);
	fenro::init();
	fenrottf::init();
	const bool together = (state.range(0) == 1);
	for (auto _ : state)
	{
		state.PauseTiming();
		fenrottf::FontTtf* hei = new fenrottf::FontTtf(cjkFile, "hei", cjkHeight, 1);
		hei->getTexture('A');
		state.ResumeTiming();
		for (unsigned int code : cjk)
		{
			if (together)
			{
				hei->hasChar(code);
			}
			else
			{
				hei->getTexture(code);
			}
		}
		hei->getTexture(*cjk.rbegin());
		state.PauseTiming();
		delete hei;
		state.ResumeTiming();
	}
	fenrottf::destroy();
	fenro::destroy();
	tovan::destroy();
	state.counters["glyphs"] = (double)cjk.size();
}
BENCHMARK(BM_ColdCjkGlyphsOnDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
