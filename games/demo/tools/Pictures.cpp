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

		// A rectangle with rounded corners, clockwise from its top-left edge.
		Points roundedRect(float x, float y, float w, float h, float radius)
		{
			Points out;
			const float corners[4][3] = { { x + w - radius, y + radius, -90 }, { x + w - radius, y + h - radius, 0 },
				{ x + radius, y + h - radius, 90 }, { x + radius, y + radius, 180 } };
			for (const auto& corner : corners)
			{
				for (int step = 0; step <= 6; ++step)
				{
					float angle = (corner[2] + step * 15.0f) * 3.14159265f / 180.0f;
					out.push_back({ corner[0] + radius * std::cos(angle), corner[1] + radius * std::sin(angle) });
				}
			}
			return out;
		}

		// A rounded frame of the given thickness (even-odd: the inner outline cuts the hole).
		void roundedFrame(Canvas& c, float inset, float thickness, float radius, const Rgba& colour)
		{
			float w = (float)c.width(), h = (float)c.height();
			Points outer = roundedRect(inset, inset, w - 2 * inset, h - 2 * inset, radius);
			Points inner = roundedRect(inset + thickness, inset + thickness, w - 2 * (inset + thickness), h - 2 * (inset + thickness),
				std::max(1.0f, radius - thickness));
			Points ring = outer;
			ring.push_back(outer.front());
			ring.insert(ring.end(), inner.rbegin(), inner.rend());
			ring.push_back(inner.back());
			c.polygon(ring, colour);
		}

		// Sunset behind the tower on its rock, its lamp already out: the game begins with the
		// light gone.
		void drawTitle(Canvas& p, Canvas& r, const std::string& font)
		{
			sky(p, 380, 0x121A3A, 0xC0607A);
			p.glow(560, 380, 260, hex(0xFFB070, 0.5f));
			sea(p, 380, 600, 0x0C1830, 0x30405E, 7);
			p.polygon({ { 480, 390 }, { 700, 390 }, { 660, 360 }, { 520, 362 } }, hex(0x151820));
			lighthouse(p, 600, 362, 170, hex(0x1A1E28), hex(0x242A36), false);
			p.noise(1, 0.015f);
			p.text(font, 64, 60, 70, "Last Light", hex(0xFFF1D6));
			p.text(font, 20, 64, 150, "a small adventure at the edge of the sea", hex(0xE8D0C0, 0.85f));
			// The buttons are the menu's own objects, drawn over these regions.
			const Rgba colours[] = { green, red, blue };
			for (int i = 0; i < 3; ++i)
			{
				r.rect(60, 250.0f + i * 80, 260, 56, colours[i], true);
			}
		}

		// The first stars of the evening, faint, in the upper sky.
		void stars(Canvas& c, uint32_t seed, int count, float bottom, float brightness)
		{
			Random random(seed);
			for (int i = 0; i < count; ++i)
			{
				float x = random.unit() * sceneWidth, y = random.unit() * bottom;
				c.ellipse(x, y, 1.1f, 1.1f, hex(0xFFFFFF, brightness * (0.4f + 0.6f * random.unit()) * (1.0f - y / bottom)));
			}
		}

		// Dusk after the sun has gone: the afterglow low in the west, the tower on its islet dark
		// against it, its lamp out.
		void drawBeach(Canvas& p, Canvas& r, const std::string&)
		{
			sky(p, 260, 0x121A36, 0x8A5A62);
			p.glow(120, 262, 260, hex(0xE08A5A, 0.45f));
			stars(p, 5, 40, 150, 0.7f);
			sea(p, 260, 410, 0x0E1C2C, 0x3A3C52, 3);
			// The afterglow on the water.
			p.glow(150, 270, 160, hex(0xC07850, 0.25f));
			// Distant islet with the dark lighthouse.
			p.polygon({ { 560, 262 }, { 760, 262 }, { 720, 244 }, { 600, 246 } }, hex(0x161A22));
			lighthouse(p, 665, 246, 90, hex(0x4A4C56), hex(0x4A2428), false);
			// Sand.
			p.polygon({ { 0, 340 }, { 300, 370 }, { 800, 400 }, { 800, 600 }, { 0, 600 } }, hex(0x6A5A4A));
			p.verticalGradient(420, 600, hex(0x6A5A4A, 0.0f), hex(0x3A3028, 0.85f));
			p.noise(2, 0.03f, 340, 600);
			// The path to the hut, left; the keeper's lamp in its window.
			p.polygon({ { 0, 330 }, { 90, 320 }, { 150, 330 }, { 130, 480 }, { 0, 500 } }, hex(0x2E3A2A));
			p.rect(20, 210, 110, 120, hex(0x3A2C22));
			p.polygon({ { 10, 215 }, { 75, 160 }, { 140, 215 } }, hex(0x261C16));
			p.rect(60, 270, 30, 60, hex(0x1A120C));
			p.glow(110, 250, 40, hex(0xFFB060, 0.35f));
			p.rect(100, 240, 20, 18, hex(0xFFC070));
			p.rect(109, 240, 2, 18, hex(0x3A2C22));
			r.polygon({ { 0, 160 }, { 150, 160 }, { 150, 480 }, { 0, 500 } }, yellow, true);
			// The wreck, centre; the coil of tarred cord on it is an object of the scene.
			p.polygon({ { 300, 430 }, { 520, 420 }, { 560, 380 }, { 280, 395 } }, hex(0x3A2C22));
			p.polygon({ { 320, 395 }, { 340, 300 }, { 352, 300 }, { 336, 396 } }, hex(0x2E241C));
			for (float x = 330; x < 540; x += 34)
			{
				p.line(x, 428 - (x - 300) * 0.05f, x + 16, 392 - (x - 300) * 0.05f, 2, hex(0x1E1610, 0.7f));
			}
			r.ellipse(430, 400, 40, 20, magenta, true);
			// The rowboat, right, at the waterline.
			p.polygon({ { 600, 440 }, { 760, 440 }, { 780, 410 }, { 580, 410 } }, hex(0x5A2820));
			p.rect(600, 404, 160, 8, hex(0x7A705A));
			p.line(620, 400, 700, 360, 5, hex(0x3E2C1E));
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
			// Window with the sea at dusk, the dark tower out on its islet, and the warm lamp.
			Canvas view(160, 120);
			view.verticalGradient(0, 60, hex(0x141C38), hex(0x6A4A5A));
			stars(view, 6, 6, 40, 0.8f);
			view.verticalGradient(60, 120, hex(0x2A2C40), hex(0x0C1824));
			view.polygon({ { 96, 61 }, { 140, 61 }, { 132, 56 }, { 104, 56 } }, hex(0x10141A));
			view.polygon({ { 114, 56 }, { 122, 56 }, { 120, 34 }, { 116, 34 } }, hex(0x2A2C34));
			view.rect(115, 30, 6, 4, hex(0x1A1C22));
			for (int y = 0; y < view.height(); ++y)
			{
				for (int x = 0; x < view.width(); ++x)
				{
					p.blend(300 + x, 90 + y, view.get(x, y));
				}
			}
			p.rect(376, 90, 8, 120, hex(0x2A1C14));
			p.glow(140, 120, 140, hex(0xFFC070, 0.45f));
			p.ellipse(140, 120, 16, 22, hex(0xFFD890));
			// The door back to the beach, right.
			p.rect(640, 180, 120, 250, hex(0x2A1A10));
			p.rect(650, 190, 100, 240, hex(0x6A4A2E));
			p.ellipse(735, 320, 6, 6, hex(0xC8A050));
			r.rect(640, 180, 120, 250, hex(0x0080FF), true);
			// The shelf; the oil flask on it is an object of the scene.
			p.rect(480, 250, 130, 10, hex(0x241810));
			p.rect(484, 260, 6, 14, hex(0x241810));
			p.rect(600, 260, 6, 14, hex(0x241810));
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
			// The button is an object of the scene, drawn over this region.
			r.rect(60, 500, 260, 56, red, true);
		}

		// The coil of tarred cord lying on the wreck, seen from the side.
		void drawWreckCord(Canvas& c, const std::string&)
		{
			float cx = c.width() / 2.0f, cy = c.height() / 2.0f + 2;
			c.ellipse(cx, cy + 3, 36, 12, hex(0x000000, 0.3f));
			for (int i = 0; i < 4; ++i)
			{
				float lift = i * 3.0f;
				// Its upper turns catch the last of the light on the darker wreck.
				c.ellipse(cx, cy - lift, 32.0f - i * 4, 11.0f - i * 1.5f, hex(0x2A2018));
				c.ellipse(cx, cy - lift - 1, 29.0f - i * 4, 8.5f - i * 1.5f, hex(0xC8AC80));
				c.ellipse(cx, cy - lift - 1, 24.0f - i * 4, 5.5f - i * 1.5f, hex(0x3A2E24));
			}
			c.line(cx + 24, cy - 2, cx + 38, cy + 8, 4, hex(0x8A7258));
		}

		// The flask of lamp oil standing on the hut's shelf; its foot is the picture's bottom.
		void drawShelfFlask(Canvas& c, const std::string&)
		{
			float x = c.width() / 2.0f - 15, y = (float)c.height() - 66;
			c.polygon({ { x + 4, y + 66 }, { x + 26, y + 66 }, { x + 30, y + 31 }, { x + 20, y + 21 }, { x + 20, y + 6 }, { x + 10, y + 6 },
				{ x + 10, y + 21 }, { x, y + 31 } }, hex(0x4E7A3A, 0.92f));
			c.polygon({ { x + 5, y + 64 }, { x + 25, y + 64 }, { x + 28, y + 44 }, { x + 2, y + 44 } }, hex(0xD8B040, 0.75f));
			c.line(x + 7, y + 34, x + 7, y + 58, 2, hex(0xFFFFFF, 0.35f));
			c.rect(x + 9, y + 2, 12, 6, hex(0x8A6A40));
		}

		// The tower door standing open: the doorway's outline (as the closed door's) shows the
		// lamp-lit foot of a stair winding up into the dark, the iron leaf swung in against the
		// right-hand jamb.
		void drawDoorOpen(Canvas& c, const std::string&)
		{
			// The closed door spans x 340..460 and y 290..460 of the scene; this picture covers it.
			const Points doorway = { { 0, 170 }, { 120, 170 }, { 120, 40 }, { 60, 0 }, { 0, 40 } };
			Canvas inside(c.width(), c.height());
			// The round wall inside, dark above, warm where the lantern hangs.
			inside.verticalGradient(0, c.height(), hex(0x0C0A08), hex(0x4A3422));
			inside.glow(72, 64, 90, hex(0xFFB060, 0.5f));
			inside.rect(73, 40, 10, 3, hex(0x2A2018));
			inside.ellipse(78, 50, 4, 6, hex(0xFFE0A0));
			// The floor.
			inside.polygon({ { 0, 152 }, { 120, 150 }, { 120, 170 }, { 0, 170 } }, hex(0x5A4430));
			// Stone steps winding up from the right to the left, each higher, narrower and darker.
			for (int step = 0; step < 6; ++step)
			{
				float top = 142.0f - step * 18, right = 92.0f - step * 7, left = 40.0f - step * 6;
				float fade = 1.0f - step * 0.14f;
				inside.polygon({ { left, top + 10 }, { right, top + 8 }, { right, top + 18 }, { left, top + 20 } }, hex(0x2E2218, 0.95f));
				inside.polygon({ { left - 4, top + 10 }, { right, top + 8 }, { right + 6, top + 2 }, { left + 2, top + 3 } },
					mix(hex(0x2E2218), hex(0xC8A070), 0.8f * fade));
			}
			// The leaf, seen edge-on as it stands open inwards, its handle towards us.
			inside.polygon({ { 96, 170 }, { 120, 168 }, { 120, 40 }, { 104, 30 }, { 96, 36 } }, hex(0x24282E));
			for (float y = 52; y < 166; y += 28)
			{
				inside.line(97, y, 119, y - 2, 3, hex(0x4A5058));
			}
			inside.rect(99, 98, 5, 14, hex(0xB89A50));
			// Only the doorway is painted.
			Canvas mask(c.width(), c.height());
			mask.polygon(doorway, hex(0xFFFFFF));
			for (int y = 0; y < c.height(); ++y)
			{
				for (int x = 0; x < c.width(); ++x)
				{
					Rgba p = inside.get(x, y);
					p.a *= mask.get(x, y).a;
					c.set(x, y, p);
				}
			}
			// The stone jamb's shadow inside the opening.
			c.polygon({ { 0, 170 }, { 5, 170 }, { 5, 43 }, { 60, 6 }, { 60, 0 }, { 0, 40 } }, hex(0x000000, 0.5f));
		}

		// A plate of the menu's buttons; lit, it glows warmer under the pointer.
		void drawMenuButton(Canvas& c, bool lit)
		{
			float w = (float)c.width(), h = (float)c.height();
			c.polygon(roundedRect(1, 1, w - 2, h - 2, 10), hex(lit ? 0x3A2A1E : 0x000000, lit ? 0.75f : 0.4f));
			if (lit)
			{
				c.glow(w / 2, h / 2, w * 0.6f, hex(0xFFC070, 0.25f));
			}
			roundedFrame(c, 1, 2, 10, hex(0xFFF1D6, lit ? 0.9f : 0.25f));
		}

		// The inventory pane's frames: under the pointer, and round the item in hand.
		void drawSlotHover(Canvas& c, const std::string&)
		{
			float w = (float)c.width();
			c.polygon(roundedRect(3, 3, w - 6, w - 6, 10), hex(0xFFF1D6, 0.12f));
			roundedFrame(c, 3, 2, 10, hex(0xFFF1D6, 0.7f));
		}

		void drawSlotSelected(Canvas& c, const std::string&)
		{
			float w = (float)c.width();
			c.glow(w / 2, w / 2, w * 0.55f, hex(0xFFC060, 0.45f));
			roundedFrame(c, 2, 4, 11, hex(0xFFC860, 0.95f));
		}

		// The old iron key: dark grey iron, worn bright along its upper edges, spotted with rust.
		void drawKey(Canvas& c, const std::string&)
		{
			const Rgba iron = hex(0x4E5258), worn = hex(0x8C9096), rust = hex(0x8A4A2A, 0.8f);
			c.ellipse(20, 31, 14, 14, worn);
			c.ellipse(20, 33, 13, 13, iron);
			c.rect(32, 29, 26, 7, iron);
			c.rect(32, 29, 26, 2, worn);
			c.rect(48, 36, 5, 9, iron);
			c.rect(40, 36, 4, 7, iron);
			c.ellipse(11, 37, 3, 2.5f, rust);
			c.ellipse(27, 41, 2.5f, 2, rust);
			c.ellipse(45, 33, 3, 1.5f, rust);
			c.ellipse(50, 42, 2, 2, rust);
			c.ellipse(20, 32, 6, 6, hex(0, 0.0f), true);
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

		// The tower dark against the last of the evening, as it stands until the great lamp is
		// lit: the screen shows before the title and on the way out to the tower.
		void drawLoading(Canvas& c, const std::string& font)
		{
			c.verticalGradient(0, 420, hex(0x0A1024), hex(0x3A3050));
			c.verticalGradient(420, c.height(), hex(0x1A2440), hex(0x060A14));
			lighthouse(c, 400, 420, 180, hex(0x2A3040), hex(0x343C50), false);
			c.text(font, 36, 400.0f - Canvas::textWidth(font, 36, "Loading...") / 2.0f, 470, "Loading...", hex(0xFFF1D6));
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

		// Dull iron half in the sand: what catches the eye is the light on its worn edge.
		void drawKeyGlint(Canvas& c, const std::string& font)
		{
			drawKey(c, font);
			c.glow(20, 30, 20, hex(0xFFFFFF, 0.5f));
			c.glow(14, 20, 9, hex(0xFFFFFF, 0.95f));
			c.line(14, 12, 14, 28, 1.2f, hex(0xFFFFFF, 0.8f));
			c.line(6, 20, 22, 20, 1.2f, hex(0xFFFFFF, 0.8f));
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
			{ "data/ui/menu_button.png", 260, 56, [](Canvas& c, const std::string&) { drawMenuButton(c, false); } },
			{ "data/ui/menu_button_lit.png", 260, 56, [](Canvas& c, const std::string&) { drawMenuButton(c, true); } },
			{ "data/ui/InventoryPane/slot_hover.png", 76, 76, drawSlotHover },
			{ "data/ui/InventoryPane/slot_selected.png", 76, 76, drawSlotSelected },
			{ "data/chapters/shore/wreck_cord.png", 84, 40, drawWreckCord },
			{ "data/chapters/shore/oil_flask.png", 44, 72, drawShelfFlask },
			{ "data/chapters/tower/door_open.png", 120, 170, drawDoorOpen },
			{ "data/chapters/shore/key_glint.png", 64, 64, drawKeyGlint },
			{ "data/chapters/tower/particles/spark.png", 32, 32, drawSpark },
			{ "data/chapters/tower/lamp_glow.png", 256, 256, drawLampGlow },
		};
		return list;
	}

	namespace
	{
		// A ".cur" file holding one 32x32 PNG picture with its hot spot.
		std::vector<unsigned char> cursorFile(const Canvas& c, int hotX, int hotY)
		{
			std::vector<unsigned char> png = c.pngBytes();
			// Icon directory of one cursor image: type 2, the hot spot, the PNG after the 22 header bytes.
			std::vector<unsigned char> out = { 0, 0, 2, 0, 1, 0, 32, 32, 0, 0, (unsigned char)hotX, 0, (unsigned char)hotY, 0 };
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

		std::vector<unsigned char> pointerCursor()
		{
			Canvas c(32, 32);
			const Points arrow = { { 1, 1 }, { 1, 24 }, { 7, 18 }, { 12, 29 }, { 16, 27 }, { 11, 17 }, { 19, 17 } };
			c.polygon(arrow, hex(0x1A1208));
			const Points inner = { { 3, 5 }, { 3, 20 }, { 7.5f, 15.5f }, { 12.5f, 26 }, { 14, 25.5f }, { 9, 15 }, { 15, 15 } };
			c.polygon(inner, hex(0xFFE9A0));
			return cursorFile(c, 1, 1);
		}

		// A hand pointing up with its index finger: something here can be clicked.
		std::vector<unsigned char> handCursor()
		{
			Canvas c(32, 32);
			for (int pass = 0; pass < 2; ++pass)
			{
				// The dark outline first, then the same shapes smaller in the light colour.
				float g = (pass == 0 ? 1.6f : 0.0f);
				Rgba colour = (pass == 0 ? hex(0x1A1208) : hex(0xFFE9A0));
				c.rect(11 - g, 4, 6 + 2 * g, 14, colour);
				c.ellipse(14, 4.5f, 3 + g, 3 + g, colour);
				for (int finger = 0; finger < 3; ++finger)
				{
					float x = 19.5f + finger * 4.0f;
					c.ellipse(x, 15, 2.2f + g, 2.6f + g, colour);
				}
				c.polygon(roundedRect(9 - g, 14 - g, 19 + 2 * g, 15 + 2 * g, 4 + g), colour);
				c.polygon({ { 10 - g, 19 }, { 4 - g, 13 - g }, { 1.5f - g, 15 }, { 7 - g, 25 + g }, { 10, 25 } }, colour);
			}
			// The creases between the fingers.
			for (int finger = 0; finger < 2; ++finger)
			{
				float x = 21.5f + finger * 4.0f;
				c.line(x, 14, x, 18, 1, hex(0x1A1208, 0.8f));
			}
			c.line(17, 15, 17, 18, 1, hex(0x1A1208, 0.8f));
			return cursorFile(c, 14, 2);
		}
	}

	const std::vector<CursorFile>& cursors()
	{
		static const std::vector<CursorFile> list = {
			{ "data/ui/cursors/pointer/pointer.cur", pointerCursor() },
			{ "data/ui/cursors/hand/hand.cur", handCursor() },
		};
		return list;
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
