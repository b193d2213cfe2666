// A paragraph of wrapped, coloured, bordered and shadowed text with a line of CJK,
// drawn in a real window and read back. The picture is kept as PNG among the test
// output, and its ink is compared with a software raster of the same glyph quads.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "../../fenro/tests/TestRenderSystem.h"
#include "TestFiles.h"

namespace
{
	const int width = 360;
	const int height = 200;

	// Coverage (0..1) of a page texel, from the page's main-memory pixels.
	struct PageReader
	{
		tovan::Texture* texture;
		tovan::Texture::Lock lock;

		explicit PageReader(tovan::Texture* texture) : texture(texture), lock(texture->lock()) { }
		~PageReader() { this->texture->unlock(this->lock, false); }

		float coverage(float u, float v) const
		{
			int x = std::min(std::max((int)(u * this->lock.dataWidth), 0), this->lock.dataWidth - 1);
			int y = std::min(std::max((int)(v * this->lock.dataHeight), 0), this->lock.dataHeight - 1);
			int bpp = tovan::Image::getFormatBpp(this->lock.format);
			const unsigned char* p = this->lock.data + ((size_t)y * this->lock.dataWidth + x) * bpp;
			return p[bpp - 1] / 255.0f;
		}
	};

	// Draws the sequences' quads over the picture the way the device should: nearest
	// texel, colour times coverage, blended over what is there. Also sums the coverage.
	double rasterize(const qarray<fenro::RenderSequence>& sequences, std::vector<float>& picture, int alphaOverride)
	{
		double ink = 0.0;
		for (const fenro::RenderSequence& sequence : sequences)
		{
			if (sequence.texture == nullptr)
			{
				continue;
			}
			PageReader page(sequence.texture);
			const float alpha = (alphaOverride >= 0 ? alphaOverride : sequence.color.a) / 255.0f;
			const float color[3] = {sequence.color.r / 255.0f, sequence.color.g / 255.0f, sequence.color.b / 255.0f};
			for (size_t q = 0; q + 5 < sequence.vertices.size(); q += 6)
			{
				const tovan::TexturedVertex& a = sequence.vertices[q];
				const tovan::TexturedVertex& b = sequence.vertices[q + 4];
				if (b.x <= a.x || b.y <= a.y)
				{
					continue;
				}
				for (int y = (int)std::ceil(a.y - 0.5f); y < (int)std::ceil(b.y - 0.5f); ++y)
				{
					for (int x = (int)std::ceil(a.x - 0.5f); x < (int)std::ceil(b.x - 0.5f); ++x)
					{
						if (x < 0 || y < 0 || x >= width || y >= height)
						{
							continue;
						}
						float u = a.u + (x + 0.5f - a.x) / (b.x - a.x) * (b.u - a.u);
						float v = a.v + (y + 0.5f - a.y) / (b.y - a.y) * (b.v - a.v);
						float k = page.coverage(u, v) * alpha;
						ink += page.coverage(u, v);
						float* pixel = &picture[((size_t)y * width + x) * 3];
						for (int c = 0; c < 3; ++c)
						{
							pixel[c] = pixel[c] * (1.0f - k) + color[c] * k;
						}
					}
				}
			}
		}
		return ink;
	}

	// The coverage of every glyph cell of the laid-out characters, read from the pages:
	// what the text must put on screen at scale 1, whatever the quads are.
	double glyphInk(const qarray<fenro::RenderLine>& lines)
	{
		double ink = 0.0;
		for (const fenro::RenderLine& line : lines)
		{
			qustr codes = line.text.uStr();
			for (unsigned int code : codes)
			{
				fenro::Font* font = fenro::renderer->getFont(code >= 0x3000 ? "hei" : "sans");
				const fenro::CharacterDefinition* definition = font->findCharacter(code);
				if (definition == nullptr)
				{
					continue;
				}
				PageReader page(font->getTexture(code));
				const vekta::Rectangle& cell = definition->rect;
				for (int y = (int)cell.y; y < (int)(cell.y + cell.height); ++y)
				{
					for (int x = (int)cell.x; x < (int)(cell.x + cell.width); ++x)
					{
						ink += page.coverage((x + 0.5f) / page.lock.dataWidth, (y + 0.5f) / page.lock.dataHeight);
					}
				}
			}
		}
		return ink;
	}
}

TEST(TextPicture, WrappedColouredBorderedTextWithACjkLine)
{
	if (tovan::textureExtensions.empty())
	{
		tovan::textureExtensions = {".jpt", ".png", ".jpg"};
	}
	// The real device when this build has one; otherwise the recorded draws are rastered
	// in software below.
	std::unique_ptr<RenderScope> recording;
	try
	{
		tovan::createRenderSystem();
		tovan::createWindow();
		ASSERT_TRUE(tovan::renderSystem->create(tovan::RenderSystem::Options()));
		ASSERT_TRUE(tovan::window->create(width, height, false, "text picture", tovan::Window::Options()));
		tovan::renderSystem->assignWindow(tovan::window);
	}
	catch (const quarn::exception& e)
	{
		tovan::destroy();
		recording.reset(new RenderScope());
	}
	fenro::init();
	fenrottf::init();
	fenro::renderer->registerFont(new fenrottf::FontTtf("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "sans", 18, 1, 22));
	fenro::renderer->registerFont(new fenrottf::FontTtf("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "hei", 20, 1, 26));
	fenro::renderer->setUseIdeographWords(true);

	const qstr text = "[b:dark_blue]Kelm[/b] draws [c:red]wrapped[/c], [c:00FF00]coloured[/c], [b:red]bordered[/b] "
		"and [s:dark_grey]shadowed[/s] text over several lines of a paragraph.\n"
		"[f:hei][c:yellow]\xE6\x96\x87\xE5\xAD\x97\xE3\x81\xAE\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"
		"\xE3\x80\x81\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xA8\xE3\x81\x8B\xE3\x81\xAA\xE3\x80\x82[/c][/f]";
	const vekta::Rectangle rect(10, 10, 340, 180);
	const tovan::Color white(255, 255, 255, 255);
	tovan::RenderSystem* system = tovan::renderSystem;
	system->setViewport(vekta::Rectangle(0, 0, width, height));
	system->setOrthoProjection(vekta::Rectangle(0, 0, width, height));
	system->clear(true, false);
	fenro::renderer->drawText("sans", text, fenro::Horizontal::LEFT_WRAPPED, fenro::Vertical::TOP, white, rect);
	std::unique_ptr<tovan::Image> shot;
	if (recording == nullptr)
	{
		shot.reset(system->takeScreenshot(tovan::Image::RGBA));
	}
	else
	{
		std::vector<float> raster((size_t)width * height * 3, 0.0f);
		for (const TestRenderSystem::Draw& draw : recording->system->draws)
		{
			fenro::RenderSequence sequence;
			sequence.texture = draw.texture;
			sequence.color = draw.color;
			sequence.vertices.assign(draw.vertices.begin(), draw.vertices.end());
			rasterize({sequence}, raster, -1);
		}
		shot.reset(new tovan::Image());
		shot->width = width;
		shot->height = height;
		shot->format = tovan::Image::RGBA;
		shot->data = new unsigned char[(size_t)width * height * 4];
		for (size_t i = 0; i < (size_t)width * height; ++i)
		{
			for (int c = 0; c < 3; ++c)
			{
				shot->data[i * 4 + c] = (unsigned char)std::lround(raster[i * 3 + c] * 255.0f);
			}
			shot->data[i * 4 + 3] = 255;
		}
	}
	ASSERT_NE(shot, nullptr);
	ASSERT_EQ(shot->width, width);
	ASSERT_EQ(shot->height, height);
	std::filesystem::path folder = std::filesystem::path(KELM_TEST_OUTPUT) / "fenro";
	std::filesystem::create_directories(folder);
	EXPECT_TRUE(kelmtest::writePng((folder / "text_picture.png").string(), width, height, [&](int x, int y) {
		const unsigned char* pixel = shot->data + ((size_t)y * width + x) * 4;
		return tovan::Color(pixel[0], pixel[1], pixel[2], pixel[3]);
	}));

	// The same quads rastered in software: shadows, then borders, then the text.
	fenro::TextKey key(text, "sans", rect, fenro::Horizontal::LEFT_WRAPPED, fenro::Vertical::TOP, white, vekta::Vector2());
	const fenro::CacheEntryText* entry = fenro::renderer->getTextCache().find(key);
	ASSERT_NE(entry, nullptr);
	EXPECT_FALSE(entry->value.borderSequences.empty());
	EXPECT_FALSE(entry->value.shadowSequences.empty());
	qarray<fenro::RenderLine> lines = fenro::renderer->makeRenderLines("sans", text, fenro::Horizontal::LEFT_WRAPPED,
		fenro::Vertical::TOP, white, rect);
	EXPECT_GE(lines.size(), 4u);
	std::vector<float> expected((size_t)width * height * 3, 0.0f);
	rasterize(entry->value.shadowSequences, expected, -1);
	rasterize(entry->value.borderSequences, expected, -1);
	double textInk = rasterize(entry->value.textSequences, expected, 255);
	// Every laid-out glyph reaches the screen once, whole.
	EXPECT_NEAR(textInk, glyphInk(lines), 0.02 * textInk + 1.0);

	// Ink per channel, overall and per band of 20 rows, within a tolerance that allows for
	// filtering at glyph edges.
	double total[3] = {0, 0, 0};
	double drawn[3] = {0, 0, 0};
	const int band = 20;
	for (int y0 = 0; y0 < height; y0 += band)
	{
		double bandExpected = 0;
		double bandDrawn = 0;
		for (int y = y0; y < std::min(height, y0 + band); ++y)
		{
			for (int x = 0; x < width; ++x)
			{
				for (int c = 0; c < 3; ++c)
				{
					double e = expected[((size_t)y * width + x) * 3 + c];
					double d = shot->data[((size_t)y * width + x) * 4 + c] / 255.0;
					total[c] += e;
					drawn[c] += d;
					bandExpected += e;
					bandDrawn += d;
				}
			}
		}
		EXPECT_NEAR(bandDrawn, bandExpected, 0.08 * bandExpected + 20.0) << "rows " << y0 << " to " << y0 + band;
	}
	for (int c = 0; c < 3; ++c)
	{
		EXPECT_GT(total[c], 500.0) << "channel " << c;
		EXPECT_NEAR(drawn[c], total[c], 0.05 * total[c]) << "channel " << c;
	}
	// Outside the rectangle nothing is drawn but the borders' and shadows' reach.
	for (int y = 0; y < 8; ++y)
	{
		for (int x = 0; x < width; ++x)
		{
			ASSERT_EQ(shot->data[((size_t)y * width + x) * 4 + 0], 0) << x << "," << y;
		}
	}

	fenrottf::destroy();
	fenro::destroy();
	if (recording == nullptr)
	{
		tovan::destroy();
	}
}
