#include "Pictures.h"

#include <cmath>

namespace demoassets
{
	namespace
	{
		using Points = std::vector<std::pair<float, float>>;

		// Handler colours of the region pictures.
		const Rgba red = hex(0xFF0000), green = hex(0x00FF00), blue = hex(0x0000FF);
		const Rgba yellow = hex(0xFFFF00), cyan = hex(0x00FFFF), magenta = hex(0xFF00FF);
		const Rgba orange = hex(0xFF8000);

		void sky(Canvas& c, int horizon, uint32_t top, uint32_t bottom)
		{
			c.verticalGradient(0, horizon, hex(top), hex(bottom));
		}

		void sea(Canvas& c, int y0, int y1, uint32_t near, uint32_t far, uint32_t seed)
		{
			c.verticalGradient(y0, y1, hex(far), hex(near));
			Random random(seed);
			for (int i = 0; i < 140; ++i)
			{
				float y = y0 + (y1 - y0) * random.unit();
				float depth = (y - y0) / (float)(y1 - y0);
				float x = random.unit() * sceneWidth;
				c.line(x, y, x + 10 + 40 * depth, y, 1.0f + depth * 2.0f, hex(0xFFFFFF, 0.12f + 0.1f * depth));
			}
		}

		void lighthouse(Canvas& c, float x, float base, float height, const Rgba& body, const Rgba& stripe, bool lit)
		{
			float w0 = height * 0.16f, w1 = height * 0.1f;
			c.polygon({ { x - w0, base }, { x + w0, base }, { x + w1, base - height }, { x - w1, base - height } }, body);
			for (int band = 1; band < 4; band += 2)
			{
				float a = base - height * band / 4.0f, b = base - height * (band + 1) / 4.0f;
				float wa = w0 + (w1 - w0) * band / 4.0f, wb = w0 + (w1 - w0) * (band + 1) / 4.0f;
				c.polygon({ { x - wa, a }, { x + wa, a }, { x + wb, b }, { x - wb, b } }, stripe);
			}
			c.rect(x - w1 * 0.9f, base - height - height * 0.12f, w1 * 1.8f, height * 0.12f, lit ? hex(0xFFE9A0) : hex(0x30343C));
			c.polygon({ { x - w1 * 1.2f, base - height * 1.12f }, { x + w1 * 1.2f, base - height * 1.12f }, { x, base - height * 1.25f } }, body);
			if (lit)
			{
				c.glow(x, base - height * 1.06f, height * 0.6f, hex(0xFFE9A0, 0.8f));
			}
		}

		void drawTitle(Canvas& p, Canvas& r, const std::string& font)
		{
			sky(p, 380, 0x121A3A, 0xC0607A);
			p.glow(560, 380, 260, hex(0xFFB070, 0.5f));
			sea(p, 380, 600, 0x0C1830, 0x30405E, 7);
			p.polygon({ { 480, 390 }, { 700, 390 }, { 660, 360 }, { 520, 362 } }, hex(0x151820));
			lighthouse(p, 600, 362, 170, hex(0x1A1E28), hex(0x242A36), true);
			p.noise(1, 0.015f);
			p.text(font, 64, 60, 70, "Last Light", hex(0xFFF1D6));
			p.text(font, 20, 64, 150, "a small adventure at the edge of the sea", hex(0xE8D0C0, 0.85f));
			const char* buttons[] = { "Continue", "New game", "Quit" };
			const Rgba colours[] = { green, red, blue };
			for (int i = 0; i < 3; ++i)
			{
				float y = 250 + i * 80;
				p.rect(60, y, 260, 56, hex(0x000000, 0.35f));
				p.rect(62, y + 2, 256, 52, hex(0xFFF1D6, 0.08f));
				int tw = Canvas::textWidth(font, 30, buttons[i]);
				p.text(font, 30, 190 - tw / 2.0f, y + 9, buttons[i], hex(0xFFF1D6));
				r.rect(60, y, 260, 56, colours[i], true);
			}
		}

		void drawBeach(Canvas& p, Canvas& r, const std::string&)
		{
			sky(p, 260, 0x5E86B8, 0xD8C8B0);
			p.glow(650, 120, 90, hex(0xFFF6D0, 0.9f));
			sea(p, 260, 410, 0x2E6A84, 0x6A93A8, 3);
			// Distant islet with the dark lighthouse.
			p.polygon({ { 560, 262 }, { 760, 262 }, { 720, 244 }, { 600, 246 } }, hex(0x4A5660));
			lighthouse(p, 665, 246, 90, hex(0xD8D4CC), hex(0xB04A3C), false);
			// Sand.
			p.polygon({ { 0, 340 }, { 300, 370 }, { 800, 400 }, { 800, 600 }, { 0, 600 } }, hex(0xD9C08C));
			p.verticalGradient(420, 600, hex(0xD9C08C, 0.0f), hex(0xB89A68, 0.8f));
			p.noise(2, 0.03f, 340, 600);
			// The path to the hut, left.
			p.polygon({ { 0, 330 }, { 90, 320 }, { 150, 330 }, { 130, 480 }, { 0, 500 } }, hex(0x6E8A4E));
			p.rect(20, 210, 110, 120, hex(0x7A5A3C));
			p.polygon({ { 10, 215 }, { 75, 160 }, { 140, 215 } }, hex(0x5A3E2A));
			p.rect(60, 270, 30, 60, hex(0x3A2818));
			r.polygon({ { 0, 160 }, { 150, 160 }, { 150, 480 }, { 0, 500 } }, yellow, true);
			// The wreck, centre, with the coil of tarred cord on it.
			p.polygon({ { 300, 430 }, { 520, 420 }, { 560, 380 }, { 280, 395 } }, hex(0x5C4330));
			p.polygon({ { 320, 395 }, { 340, 300 }, { 352, 300 }, { 336, 396 } }, hex(0x4A3626));
			p.ellipse(430, 400, 34, 14, hex(0x2A2420));
			p.ellipse(430, 398, 22, 8, hex(0x3C342C));
			r.ellipse(430, 400, 40, 20, magenta, true);
			// The rowboat, right, at the waterline.
			p.polygon({ { 600, 440 }, { 760, 440 }, { 780, 410 }, { 580, 410 } }, hex(0x8A3A2C));
			p.rect(600, 404, 160, 8, hex(0xC8B890));
			p.line(620, 400, 700, 360, 5, hex(0x6A4A30));
			r.polygon({ { 570, 350 }, { 790, 350 }, { 790, 450 }, { 570, 450 } }, cyan, true);
			p.noise(3, 0.01f);
		}

		void drawHut(Canvas& p, Canvas& r, const std::string&)
		{
			p.verticalGradient(0, 600, hex(0x5A4030), hex(0x2A1C14));
			// Planks.
			for (int x = 0; x < 800; x += 50)
			{
				p.rect((float)x, 0, 2, 430, hex(0x1A120C, 0.6f));
			}
			p.polygon({ { 0, 430 }, { 800, 430 }, { 800, 600 }, { 0, 600 } }, hex(0x3C2A1E));
			p.noise(4, 0.04f);
			// Window with the sea and the warm lamp.
			p.rect(300, 90, 160, 120, hex(0x7A9CC0));
			p.rect(300, 150, 160, 60, hex(0x3A6A86));
			p.rect(376, 90, 8, 120, hex(0x2A1C14));
			p.glow(140, 120, 140, hex(0xFFC070, 0.45f));
			p.ellipse(140, 120, 16, 22, hex(0xFFD890));
			// The door back to the beach, right.
			p.rect(640, 180, 120, 250, hex(0x2A1A10));
			p.rect(650, 190, 100, 240, hex(0x6A4A2E));
			p.ellipse(735, 320, 6, 6, hex(0xC8A050));
			r.rect(640, 180, 120, 250, hex(0x0080FF), true);
			// The shelf with the oil flask.
			p.rect(480, 250, 130, 10, hex(0x241810));
			p.polygon({ { 530, 250 }, { 552, 250 }, { 556, 215 }, { 546, 205 }, { 546, 190 }, { 536, 190 }, { 536, 205 }, { 526, 215 } }, hex(0x4E7A3A, 0.9f));
			p.rect(535, 186, 12, 6, hex(0x8A6A40));
			r.rect(515, 180, 55, 75, hex(0x80FF00), true);
			// The old keeper in her chair.
			p.rect(160, 300, 150, 20, hex(0x4A3020));
			p.rect(160, 220, 20, 210, hex(0x4A3020));
			p.ellipse(250, 330, 60, 80, hex(0x2E4A6A));
			p.ellipse(250, 230, 32, 36, hex(0xE0B898));
			p.ellipse(250, 210, 36, 22, hex(0xD8D8D8));
			p.ellipse(238, 232, 3, 3, hex(0x202020));
			p.ellipse(262, 232, 3, 3, hex(0x202020));
			r.polygon({ { 180, 180 }, { 320, 180 }, { 320, 420 }, { 180, 420 } }, orange, true);
		}

		void drawDoor(Canvas& p, Canvas& r, const std::string&)
		{
			sky(p, 600, 0x0A1024, 0x24304E);
			Random random(9);
			for (int i = 0; i < 120; ++i)
			{
				p.ellipse(random.unit() * 800, random.unit() * 300, 1.2f, 1.2f, hex(0xFFFFFF, 0.4f + 0.5f * random.unit()));
			}
			sea(p, 470, 600, 0x060C18, 0x14203A, 11);
			p.polygon({ { 0, 480 }, { 120, 440 }, { 700, 430 }, { 800, 470 }, { 800, 600 }, { 0, 600 } }, hex(0x2A2E36));
			p.noise(12, 0.04f, 430, 600);
			// The tower's foot fills the picture.
			p.polygon({ { 220, 460 }, { 580, 460 }, { 540, 0 }, { 260, 0 } }, hex(0xC8C4BC));
			p.polygon({ { 232, 320 }, { 568, 320 }, { 556, 170 }, { 244, 170 } }, hex(0xA84436));
			p.verticalGradient(0, 460, hex(0x000000, 0.45f), hex(0x000000, 0.15f));
			// The iron door.
			p.polygon({ { 340, 460 }, { 460, 460 }, { 460, 330 }, { 400, 290 }, { 340, 330 } }, hex(0x2E3238));
			for (float y = 340; y < 460; y += 30)
			{
				p.rect(342, y, 116, 4, hex(0x4A5058));
			}
			p.rect(440, 390, 10, 18, hex(0xB89A50));
			r.polygon({ { 340, 460 }, { 460, 460 }, { 460, 330 }, { 400, 290 }, { 340, 330 } }, red, true);
			// The rowboat back, bottom left.
			p.polygon({ { 20, 490 }, { 170, 490 }, { 190, 462 }, { 0, 462 } }, hex(0x6A2A20));
			p.rect(10, 456, 170, 7, hex(0xC8B890));
			r.polygon({ { 0, 440 }, { 200, 440 }, { 200, 500 }, { 0, 500 } }, cyan, true);
		}

		void drawLamp(Canvas& p, Canvas& r, const std::string&)
		{
			p.verticalGradient(0, 600, hex(0x141C30), hex(0x0A0E18));
			// The round gallery windows.
			for (int i = 0; i < 4; ++i)
			{
				float x = 40 + i * 200;
				p.rect(x, 60, 150, 250, hex(0x24345A));
				p.rect(x + 72, 60, 6, 250, hex(0x0A0E18));
			}
			p.rect(0, 310, 800, 40, hex(0x3A3A42));
			p.polygon({ { 0, 350 }, { 800, 350 }, { 800, 600 }, { 0, 600 } }, hex(0x26262C));
			p.noise(13, 0.03f);
			// The great lamp with its lens rings.
			p.rect(330, 420, 140, 80, hex(0x5A5044));
			p.ellipse(400, 330, 110, 120, hex(0x8AA0B0, 0.55f));
			for (int ring = 0; ring < 5; ++ring)
			{
				p.ellipse(400, 330, 100.0f - ring * 18, 110.0f - ring * 20, hex(0xD0E0F0, 0.12f));
			}
			p.ellipse(400, 340, 18, 26, hex(0x3A3028));
			r.ellipse(400, 330, 115, 125, yellow, true);
			// The hatch down, bottom left.
			p.rect(40, 420, 160, 60, hex(0x18181C));
			p.rect(48, 428, 144, 44, hex(0x3A2A1C));
			r.rect(40, 420, 160, 60, cyan, true);
		}

		void drawEnding(Canvas& p, Canvas& r, const std::string& font)
		{
			sky(p, 330, 0x4A6AA0, 0xFFC890);
			p.glow(200, 330, 240, hex(0xFFE0A0, 0.8f));
			p.ellipse(200, 330, 40, 40, hex(0xFFF2C0));
			sea(p, 330, 600, 0x2A4A6A, 0xC89070, 17);
			// The ship passing safely.
			p.polygon({ { 420, 360 }, { 600, 360 }, { 580, 385 }, { 440, 385 } }, hex(0x3A2A22));
			p.polygon({ { 500, 360 }, { 500, 250 }, { 560, 350 } }, hex(0xF0E8D8));
			p.polygon({ { 490, 360 }, { 490, 270 }, { 445, 350 } }, hex(0xE8E0D0));
			p.line(497, 362, 497, 240, 3, hex(0x3A2A22));
			// The lit tower on its rock, right.
			p.polygon({ { 640, 420 }, { 800, 420 }, { 800, 360 }, { 680, 370 } }, hex(0x2A2E36));
			lighthouse(p, 740, 372, 200, hex(0xD8D4CC), hex(0xB04A3C), true);
			p.noise(18, 0.012f);
			p.text(font, 48, 60, 60, "The ship is safe.", hex(0xFFFFFF));
			p.text(font, 22, 64, 130, "Thank you for keeping the light.", hex(0xFFFFFF, 0.9f));
			p.rect(60, 500, 240, 56, hex(0x000000, 0.35f));
			int tw = Canvas::textWidth(font, 28, "Back to menu");
			p.text(font, 28, 180 - tw / 2.0f, 510, "Back to menu", hex(0xFFFFFF));
			r.rect(60, 500, 240, 56, red, true);
		}

		void drawKey(Canvas& c, const std::string&)
		{
			c.ellipse(20, 32, 14, 14, hex(0xC8A040));
			c.ellipse(20, 32, 6, 6, hex(0, 0.0f), true);
			c.rect(32, 29, 26, 7, hex(0xC8A040));
			c.rect(48, 36, 5, 9, hex(0xC8A040));
			c.rect(40, 36, 4, 7, hex(0xC8A040));
		}

		void drawCord(Canvas& c, const std::string&)
		{
			for (int i = 0; i < 4; ++i)
			{
				c.ellipse(32, 34, 24.0f - i * 5, 18.0f - i * 4, hex(0x3A2E24));
				c.ellipse(32, 34, 21.0f - i * 5, 15.0f - i * 4, hex(0x6A5440));
			}
			c.ellipse(32, 34, 4, 3, hex(0x3A2E24));
		}

		void drawOil(Canvas& c, const std::string&)
		{
			c.polygon({ { 20, 60 }, { 44, 60 }, { 50, 30 }, { 38, 18 }, { 38, 6 }, { 26, 6 }, { 26, 18 }, { 14, 30 } }, hex(0x4E7A3A));
			c.polygon({ { 18, 58 }, { 46, 58 }, { 48, 40 }, { 16, 40 } }, hex(0xD8B040, 0.9f));
			c.rect(24, 2, 16, 6, hex(0x8A6A40));
		}

		void drawOiledWick(Canvas& c, const std::string& font)
		{
			drawCord(c, font);
			c.glow(32, 34, 30, hex(0xD8B040, 0.6f));
			c.ellipse(46, 16, 8, 10, hex(0xFFD060));
		}

		void drawInventoryBar(Canvas& c, const std::string&)
		{
			c.verticalGradient(0, c.height(), hex(0x3A2A1E, 0.92f), hex(0x1E140E, 0.95f));
			c.noise(21, 0.03f);
			c.rect(0, 0, (float)c.width(), 3, hex(0xC8A070, 0.9f));
			c.rect(146, 6, 548, 84, hex(0x000000, 0.35f));
		}

		void drawCombineIcon(Canvas& c, const std::string&)
		{
			c.ellipse(16, 16, 15, 15, hex(0x1E140E, 0.85f));
			c.rect(14, 7, 4, 18, hex(0xFFE9A0));
			c.rect(7, 14, 18, 4, hex(0xFFE9A0));
		}

		void drawUseIcon(Canvas& c, const std::string&)
		{
			c.ellipse(16, 16, 15, 15, hex(0x1E140E, 0.85f));
			c.polygon({ { 10, 8 }, { 25, 16 }, { 10, 24 } }, hex(0xFFE9A0));
		}

		void drawLoading(Canvas& c, const std::string& font)
		{
			c.verticalGradient(0, c.height(), hex(0x0A1024), hex(0x1A2440));
			lighthouse(c, 400, 420, 180, hex(0x2A3040), hex(0x343C50), true);
			c.text(font, 36, 400.0f - Canvas::textWidth(font, 36, "Loading...") / 2.0f, 470, "Loading...", hex(0xFFF1D6));
		}

		void drawPanel(Canvas& c, const std::string&)
		{
			c.rect(0, 0, (float)c.width(), (float)c.height(), hex(0x10141E, 0.85f));
			c.rect(0, 0, (float)c.width(), 2, hex(0xC8A070));
		}

		void drawSpark(Canvas& c, const std::string&)
		{
			c.glow(16, 16, 16, hex(0xFFF0C0, 1.0f));
		}

		void drawLampGlow(Canvas& c, const std::string&)
		{
			c.glow(c.width() / 2.0f, c.height() / 2.0f, c.width() / 2.0f, hex(0xFFE9A0, 0.95f));
			c.ellipse(c.width() / 2.0f, c.height() / 2.0f + 10, 14, 22, hex(0xFFFFF0));
		}

		void drawKeyGlint(Canvas& c, const std::string& font)
		{
			drawKey(c, font);
			c.glow(20, 30, 20, hex(0xFFFFFF, 0.5f));
		}
	}

	const std::vector<ScenePicture>& scenePictures()
	{
		static const std::vector<ScenePicture> pictures = {
			{ "shore", "title", drawTitle },
			{ "shore", "beach", drawBeach },
			{ "shore", "hut", drawHut },
			{ "tower", "door", drawDoor },
			{ "tower", "lamp", drawLamp },
			{ "tower", "ending", drawEnding },
		};
		return pictures;
	}

	const std::vector<Icon>& icons()
	{
		static const std::vector<Icon> list = {
			{ "data/ui/items/key.png", 64, 64, drawKey },
			{ "data/ui/items/cord.png", 64, 64, drawCord },
			{ "data/ui/items/oil.png", 64, 64, drawOil },
			{ "data/ui/items/oiled_wick.png", 64, 64, drawOiledWick },
			{ "data/ui/inventory_bar.png", 800, 96, drawInventoryBar },
			{ "data/ui/InventoryPane/combine_item_icon.png", 32, 32, drawCombineIcon },
			{ "data/ui/InventoryPane/use_item_icon.png", 32, 32, drawUseIcon },
			{ "data/ui/loading.png", 800, 600, drawLoading },
			{ "data/ui/panel.png", 800, 160, drawPanel },
			{ "data/chapters/shore/key_glint.png", 64, 64, drawKeyGlint },
			{ "data/chapters/tower/particles/spark.png", 32, 32, drawSpark },
			{ "data/chapters/tower/lamp_glow.png", 256, 256, drawLampGlow },
		};
		return list;
	}

	std::vector<unsigned char> pointerCursor()
	{
		Canvas c(32, 32);
		const Points arrow = { { 1, 1 }, { 1, 24 }, { 7, 18 }, { 12, 29 }, { 16, 27 }, { 11, 17 }, { 19, 17 } };
		c.polygon(arrow, hex(0x1A1208));
		const Points inner = { { 3, 5 }, { 3, 20 }, { 7.5f, 15.5f }, { 12.5f, 26 }, { 14, 25.5f }, { 9, 15 }, { 15, 15 } };
		c.polygon(inner, hex(0xFFE9A0));
		std::vector<unsigned char> png = c.pngBytes();
		// Icon directory of one cursor image: type 2, hot spot (1, 1), the PNG after the 22 header bytes.
		std::vector<unsigned char> out = { 0, 0, 2, 0, 1, 0, 32, 32, 0, 0, 1, 0, 1, 0 };
		uint32_t size = (uint32_t)png.size();
		for (int i = 0; i < 4; ++i)
		{
			out.push_back((unsigned char)(size >> (8 * i)));
		}
		for (unsigned char b : { 22, 0, 0, 0 })
		{
			out.push_back(b);
		}
		out.insert(out.end(), png.begin(), png.end());
		return out;
	}

	void drawCrossingFrame(Canvas& c, int frame, int frames)
	{
		float t = (float)frame / (float)std::max(1, frames - 1);
		int w = c.width(), h = c.height();
		int horizon = h * 45 / 100;
		c.verticalGradient(0, horizon, hex(0x0A1024), hex(0x3A3050));
		c.verticalGradient(horizon, h, hex(0x1A2440), hex(0x060A14));
		// The tower grows nearer as the boat crosses.
		float size = 0.25f + 0.35f * t;
		lighthouse(c, w * 0.72f, horizon + 4.0f, h * size, hex(0x2A3040), hex(0x343C50), false);
		// Waves slide by.
		for (int i = 0; i < 12; ++i)
		{
			float y = horizon + (h - horizon) * (i + 0.5f) / 12.0f;
			float x = std::fmod(i * 97.0f + frame * (2.0f + i * 0.6f), (float)w + 80.0f) - 40.0f;
			c.line(x, y, x + 30 + i * 3, y, 1.0f + i * 0.2f, hex(0xFFFFFF, 0.15f));
		}
		// The boat, rocking, moving right.
		float bx = w * (0.1f + 0.35f * t), by = h * 0.78f + std::sin(frame * 0.4f) * 3.0f;
		c.polygon({ { bx - 50, by }, { bx + 50, by }, { bx + 62, by - 18 }, { bx - 62, by - 18 } }, hex(0x6A2A20));
		c.ellipse(bx, by - 34, 10, 16, hex(0x202830));
		float oar = std::sin(frame * 0.5f) * 14.0f;
		c.line(bx - 6, by - 30, bx - 40 + oar, by + 4, 3, hex(0x8A6A40));
		c.line(bx + 6, by - 30, bx + 40 + oar, by + 4, 3, hex(0x8A6A40));
	}
}
