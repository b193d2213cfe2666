// The text renderer's markup with line breaking, from arbitrary bytes: the first byte sets
// the rectangle's width, the second the alignments, ideograph words and which pass runs;
// the rest is the marked-up text, laid out, measured and drawn with test fonts.

#include <cstdint>
#include <cstdlib>

#include <fenro/fenro.h>
#include <quarn/qlog.h>

#include "../tests/TestFont.h"
#include "../tests/TestRenderSystem.h"

namespace
{
	const fenro::Horizontal horizontals[] = { fenro::Horizontal::CENTER, fenro::Horizontal::LEFT, fenro::Horizontal::RIGHT,
		fenro::Horizontal::LEFT_WRAPPED, fenro::Horizontal::RIGHT_WRAPPED, fenro::Horizontal::CENTER_WRAPPED,
		fenro::Horizontal::JUSTIFIED, fenro::Horizontal::LEFT_WRAPPED };
	const fenro::Vertical verticals[] = { fenro::Vertical::TOP, fenro::Vertical::CENTER, fenro::Vertical::BOTTOM, fenro::Vertical::TOP };

	struct Setup
	{
		RenderScope scope;
		fenro::Renderer renderer;

		Setup()
		{
			// No log line reaches the console: it would slow the run.
			qlog::tagFilter.push_back("fuzz-nothing");
			TestFont* font = new TestFont("test");
			font->setPage(this->scope.newPage());
			font->layCells();
			this->renderer.registerFont(font);
			// A second font for "[f:...]" tags, of other metrics and without a page.
			this->renderer.registerFont(new TestFont("big", 40.0f, 48.0f, 8.0f, 2.0f), false);
			// Small caches, so their eviction runs too.
			this->renderer.setCacheMaxSize(32);
		}
	};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Setup* setup = new Setup();
	if (size < 2)
	{
		return 0;
	}
	fenro::Renderer& renderer = setup->renderer;
	const float width = (float)data[0] * 2.0f;
	const uint8_t flags = data[1];
	const fenro::Horizontal horizontal = horizontals[flags & 7];
	const fenro::Vertical vertical = verticals[(flags >> 3) & 3];
	if (renderer.getUseIdeographWords() != ((flags & 0x20) != 0))
	{
		renderer.setUseIdeographWords((flags & 0x20) != 0);
	}
	const qstr text = std::string((const char*)data + 2, size - 2);
	const vekta::Rectangle rect(3.0f, 5.0f, width, 120.0f);
	const vekta::Vector2 offset((flags & 0x40) ? 7.0f : 0.0f, (flags & 0x80) ? -9.0f : 0.0f);
	renderer.makeRenderLines("test", text, horizontal, vertical, tovan::Color(), rect, offset);
	renderer.makeRenderLinesUnformatted("test", text, horizontal, vertical, tovan::Color(), rect, offset);
	renderer.getTextWidth("test", text);
	renderer.getTextHeight("test", text, width);
	setup->scope.system->draws.clear();
	renderer.drawText("test", text, horizontal, vertical, tovan::Color(200, 100, 50, 255), rect, offset);
	return 0;
}
