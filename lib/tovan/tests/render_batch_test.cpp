// Draws joined on their way to the driver: the same picture as draws sent one by one,
// and one driver draw for a run of draws under the same states.

#include <cmath>
#include <cstring>

#include "render_dx9_fixture.h"

using tovan::BlendMode;
using tovan::Color;
using tovan::ColorMode;
using tovan::Image;
using tovan::Texture;
using vekta::Rectangle;

namespace
{
	// A small generator, so that both runs draw exactly the same numbers.
	struct Numbers
	{
		unsigned int seed = 2024;
		float next(float low, float high)
		{
			this->seed = this->seed * 1103515245u + 12345u;
			return low + (high - low) * (float)((this->seed >> 8) & 0xFFFF) / 65535.0f;
		}
	};

	// A w x h RGBA texture of gradients and a checker, so that any change in how texels
	// are sampled or colours interpolated shows in the picture.
	Texture* patternTexture(tovan::RenderSystem& rs, int w, int h, int variant, Texture::Filter filter)
	{
		std::vector<unsigned char> pixels((size_t)w * h * 4);
		for (int y = 0; y < h; ++y)
		{
			for (int x = 0; x < w; ++x)
			{
				unsigned char* p = &pixels[((size_t)y * w + x) * 4];
				p[0] = (unsigned char)(x * 255 / (w - 1));
				p[1] = (unsigned char)(variant == 0 ? y * 255 / (h - 1) : ((x + y) % 2) * 200);
				p[2] = (unsigned char)(variant == 0 ? 90 : 255 - y * 255 / (h - 1));
				p[3] = (unsigned char)(variant == 0 ? 255 - (x + y) * 100 / (w + h) : 128 + ((x * y) % 128));
			}
		}
		Texture* texture = rs._deviceCreateTexture(false);
		EXPECT_TRUE(texture->create(w, h, pixels.data(), Image::RGBA, Texture::MANAGED));
		texture->filter = filter;
		return texture;
	}
}

class RenderBatch : public Dx9RenderTest
{
protected:
	Texture* first = nullptr;
	Texture* second = nullptr;
	Texture* target = nullptr;

	void SetUp() override
	{
		Dx9RenderTest::SetUp();
		this->first = patternTexture(*this->system, 8, 8, 0, Texture::LINEAR);
		this->second = patternTexture(*this->system, 5, 7, 1, Texture::NEAREST);
		this->target = this->system->_deviceCreateTexture(false);
		ASSERT_TRUE(this->target->create(32, 32, Color(0, 0, 0, 0), Image::RGBA, Texture::RENDER_TARGET));
	}

	void TearDown() override
	{
		delete this->first;
		delete this->second;
		delete this->target;
		Dx9RenderTest::TearDown();
	}

	// A quad of any shape (corners jittered, so its edges are not axis-aligned) as a strip.
	void stripQuad(Numbers& n, float x, float y, float w, float h, Color color)
	{
		tovan::TexturedVertex v[4];
		const float corners[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x, y + h, 0, 1}, {x + w, y + h, 1, 1}};
		for (int i = 0; i < 4; ++i)
		{
			v[i].x = corners[i][0] + n.next(-3.0f, 3.0f);
			v[i].y = corners[i][1] + n.next(-3.0f, 3.0f);
			v[i].u = corners[i][2] + n.next(-0.2f, 0.2f);
			v[i].v = corners[i][3] + n.next(-0.2f, 0.2f);
		}
		this->system->render(tovan::TRIANGLE_STRIP, v, 4, color);
	}

	// A fan of five triangles and a list of two, each vertex its own colour.
	void fanAndList(Numbers& n, float cx, float cy)
	{
		tovan::ColoredTexturedVertex fan[7];
		for (int i = 0; i < 7; ++i)
		{
			const float angle = (i == 0 ? 0.0f : (float)(i - 1) * 1.1f);
			const float radius = (i == 0 ? 0.0f : n.next(8.0f, 14.0f));
			fan[i].x = cx + radius * std::cos(angle);
			fan[i].y = cy + radius * std::sin(angle);
			fan[i].u = n.next(0.0f, 1.0f);
			fan[i].v = n.next(0.0f, 1.0f);
			fan[i].color = this->system->getNativeColorUInt(Color((unsigned char)n.next(0, 255), (unsigned char)n.next(0, 255),
				(unsigned char)n.next(0, 255), (unsigned char)n.next(60, 255)));
		}
		this->system->render(tovan::TRIANGLE_FAN, fan, 7);
		tovan::ColoredTexturedVertex list[6];
		for (int i = 0; i < 6; ++i)
		{
			list[i] = fan[i];
			list[i].x = cx + n.next(-16.0f, 16.0f);
			list[i].y = cy + n.next(-16.0f, 16.0f);
		}
		this->system->render(tovan::TRIANGLE_LIST, list, 6);
	}

	// The scene: runs of draws under one state broken by every kind of change; returns the
	// screenshot taken halfway and leaves the frame's end in the back buffer.
	std::unique_ptr<Image> drawScene(const std::string& name)
	{
		tovan::RenderSystem& rs = *this->system;
		Numbers n;
		// Into the render target first, then shown further down.
		rs.setRenderTarget(this->target);
		rs.setViewport(Rectangle(0, 0, 32, 32));
		rs.setOrthoProjection(Rectangle(0, 0, 32, 32));
		rs.clear(true, false);
		rs.bindTexture(this->first);
		for (int i = 0; i < 4; ++i)
		{
			this->stripQuad(n, n.next(-4, 20), n.next(-4, 20), 16, 16, Color(255, 255, 255, (unsigned char)n.next(80, 255)));
		}
		rs.drawFilledRect(Rectangle(4, 20, 10, 6), Color(0, 255, 0, 140));
		rs.setRenderTarget(nullptr);

		this->beginFrame();
		const BlendMode blends[] = {BlendMode::DEFAULT, BlendMode::ALPHA, BlendMode::ADD, BlendMode::SUBTRACT, BlendMode::OVERWRITE};
		const ColorMode colors[] = {ColorMode::DEFAULT, ColorMode::MULTIPLY, ColorMode::LERP, ColorMode::ALPHA_MAP};
		rs.drawFilledRect(Rectangle(0, 0, (float)Width, (float)Height), Color(30, 60, 90));
		std::unique_ptr<Image> middle;
		int cell = 0;
		for (BlendMode blend : blends)
		{
			for (ColorMode color : colors)
			{
				const float x = (float)(cell % 10) * 12.0f;
				const float y = (float)(cell / 10) * 20.0f;
				rs.setTextureBlendMode(blend);
				rs.setTextureColorMode(color, n.next(0.1f, 0.9f));
				// Two textures interleaved in runs: three quads, a change, two quads, a change back.
				rs.bindTexture(this->first);
				for (int i = 0; i < 3; ++i)
				{
					this->stripQuad(n, x + n.next(0, 6), y + n.next(0, 8), 10, 12,
						Color((unsigned char)n.next(0, 255), (unsigned char)n.next(0, 255), 200, (unsigned char)n.next(60, 255)));
				}
				rs.bindTexture(this->second);
				this->stripQuad(n, x + 2, y + 4, 9, 9, Color(255, 255, 255, 200));
				this->fanAndList(n, x + 6, y + 10);
				rs.bindTexture(this->first);
				this->fanAndList(n, x + 4, y + 6);
				// Untextured draws in between, as outlines and filled rectangles come; the
				// filled one is still held when the next cell changes the modes.
				rs.drawRect(Rectangle(x, y, 11, 19), Color(255, 255, 255, 90));
				rs.drawFilledRect(Rectangle(x + 1, y + 15, 6, 3), Color(250, 200, 20, 180));
				++cell;
				if (cell == 10)
				{
					middle = this->snapshot(name + "_middle");
				}
			}
		}
		rs.setTextureBlendMode(BlendMode::DEFAULT);
		rs.setTextureColorMode(ColorMode::DEFAULT, 1.0f);
		// A clipped viewport (its projection kept at the full window), a clear inside it.
		rs.setViewport(Rectangle(20, 50, 60, 30));
		rs.bindTexture(this->second);
		for (int i = 0; i < 5; ++i)
		{
			this->stripQuad(n, n.next(0, 100), n.next(30, 90), 24, 18, Color(255, 255, 255, 220));
		}
		// Held draws under the clear must reach the target before it.
		this->stripQuad(n, 24, 54, 24, 24, Color(255, 255, 255, 220));
		rs.clear(false, Rectangle(30, 60, 8, 8), Color(255, 0, 128));
		this->stripQuad(n, 36, 66, 20, 20, Color(255, 255, 255, 160));
		rs.setViewport(Rectangle(0, 0, (float)Width, (float)Height));
		// The render target's picture, twice, moved by the model-view matrix in between.
		rs.bindTexture(this->target);
		rs.drawTexturedRect(Rectangle(90, 56, 32, 32), Rectangle(0, 0, 1, 1));
		rs.translate(-8.0f, 4.0f, 0.0f);
		rs.drawTexturedRect(Rectangle(90, 56, 32, 32), Rectangle(0, 0, 1, 1));
		rs.translate(8.0f, -4.0f, 0.0f);
		return middle;
	}

	// The scene drawn with the device's batching on or off: the pictures and the driver draws.
	struct Run
	{
		std::unique_ptr<Image> middle;
		std::unique_ptr<Image> end;
		uint64_t draws = 0;
	};

	Run run(bool batching)
	{
		kelmd3d9::TestSwitches::setNoDrawBatching(!batching);
		const std::string name = batching ? "batch_scene_joined" : "batch_scene_separate";
		Run result;
		const uint64_t before = this->device->getDrawCallCount();
		result.middle = this->drawScene(name);
		result.end = this->snapshot(name);
		result.draws = this->device->getDrawCallCount() - before;
		kelmd3d9::TestSwitches::setNoDrawBatching(false);
		return result;
	}

	// Draws count sprites from one 64 x 64 texture region as the GUI draws an image (bind,
	// modes, draw, modes back), texture chosen per sprite; returns the driver draws of the frame.
	template <typename Choose>
	uint64_t spriteFrame(int count, Choose choose)
	{
		tovan::RenderSystem& rs = *this->system;
		const uint64_t before = this->device->getDrawCallCount();
		this->beginFrame();
		tovan::TexturedVertex v[4];
		for (int i = 0; i < count; ++i)
		{
			const float x = (float)(i % 64);
			const float y = (float)(i % 40);
			rs.bindTexture(choose(i));
			rs.setTextureBlendMode(BlendMode::ALPHA);
			rs.setTextureColorMode(ColorMode::MULTIPLY, 1.0f);
			const float corners[4][4] = {{x, y, 0, 0}, {x + 64, y, 1, 0}, {x, y + 64, 0, 1}, {x + 64, y + 64, 1, 1}};
			for (int k = 0; k < 4; ++k)
			{
				v[k].x = corners[k][0];
				v[k].y = corners[k][1];
				v[k].u = corners[k][2];
				v[k].v = corners[k][3];
			}
			rs.render(tovan::TRIANGLE_STRIP, v, 4, Color(255, 255, 255, 160));
			rs.setTextureBlendMode(BlendMode::DEFAULT);
			rs.setTextureColorMode(ColorMode::DEFAULT, 1.0f);
		}
		rs.presentFrame();
		return this->device->getDrawCallCount() - before;
	}
};

static bool samePixels(const Image& a, const Image& b, std::string& where)
{
	if (a.width != b.width || a.height != b.height)
	{
		where = "sizes differ";
		return false;
	}
	for (int y = 0; y < a.height; ++y)
	{
		for (int x = 0; x < a.width; ++x)
		{
			const unsigned char* p = a.data + ((size_t)y * a.width + x) * 4;
			const unsigned char* q = b.data + ((size_t)y * b.width + x) * 4;
			if (std::memcmp(p, q, 3) != 0)
			{
				where = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p[0]) + "," +
					std::to_string(p[1]) + "," + std::to_string(p[2]) + " joined, " + std::to_string(q[0]) + "," + std::to_string(q[1]) +
					"," + std::to_string(q[2]) + " separate";
				return false;
			}
		}
	}
	return true;
}

TEST_F(RenderBatch, JoinedDrawsGiveExactlyThePictureOfSeparateOnes)
{
	Run separate = this->run(false);
	Run joined = this->run(true);
	ASSERT_NE(separate.middle, nullptr);
	ASSERT_NE(joined.middle, nullptr);
	ASSERT_NE(separate.end, nullptr);
	ASSERT_NE(joined.end, nullptr);
	std::string where;
	EXPECT_TRUE(samePixels(*joined.middle, *separate.middle, where)) << "halfway: " << where;
	EXPECT_TRUE(samePixels(*joined.end, *separate.end, where)) << "at the end: " << where;
	// The scene has runs to join: fewer driver draws, but not one.
	EXPECT_LT(joined.draws, separate.draws);
	EXPECT_GT(joined.draws, 20u);
	// Something was drawn: the background is covered in places by other colours.
	EXPECT_FALSE(pixelNear(*joined.end, 100, 70, Color(30, 60, 90), 10));
}

TEST_F(RenderBatch, SpritesOfOneTextureAndStateTakeOneDraw)
{
	this->spriteFrame(10, [&](int) { return this->first; }); // textures loaded, states settled
	EXPECT_LE(this->spriteFrame(2000, [&](int) { return this->first; }), 2u);
}

TEST_F(RenderBatch, NothingJoinsAcrossATextureChange)
{
	this->spriteFrame(10, [&](int i) { return (i % 2 == 0) ? this->first : this->second; });
	EXPECT_EQ(this->spriteFrame(2000, [&](int i) { return (i % 2 == 0) ? this->first : this->second; }), 2000u);
}

TEST_F(RenderBatch, SwitchedOffEveryDrawReachesTheDriver)
{
	kelmd3d9::TestSwitches::setNoDrawBatching(true);
	EXPECT_EQ(this->spriteFrame(50, [&](int) { return this->first; }), 50u);
}
