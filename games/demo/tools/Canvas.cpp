/*
 * Implements a float RGBA raster, its drawing operations and its PNG import and export. Pixels are
 * stored row by row; set overwrites a pixel and blend composites over it with straight (not
 * premultiplied) colour, and both drop coordinates outside the canvas. Rect and line build
 * outlines for polygon, which samples whole rows and, like ellipse, either sets pixels outright
 * when hard or blends them with a fractional coverage. Text goes through layout, which opens
 * FreeType and the font anew on every call. The bytes method converts to 8-bit channels for
 * libpng's simplified write calls.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

namespace demoassets
{
	Rgba hex(uint32_t rgb, float alpha)
	{
		// Each byte becomes one channel in 0..1; for example, 0xFF8000 gives r=1, g=128/255≈0.502
		// and b=0.
		return Rgba{ ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha };
	}

	Rgba mix(const Rgba& a, const Rgba& b, float t)
	{
		// Straight linear interpolation of all four channels, alpha included, with t unclamped:
		// t=0 gives a and t=1 gives b.
		return Rgba{ a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
	}

	uint32_t Random::next()
	{
		// xorshift32
		uint32_t x = this->state;
		// A state of zero stays zero, so the generator relies on the seeding in its constructor.
		x ^= x << 13;
		x ^= x >> 17;
		x ^= x << 5;
		this->state = x;
		return x;
	}

	Canvas::Canvas(int width, int height, const Rgba& fill) : w(width), h(height), pixels((size_t)width * height, fill)
	{
	}

	Rgba Canvas::get(int x, int y) const
	{
		return this->pixels[(size_t)y * this->w + x];
	}

	void Canvas::set(int x, int y, const Rgba& c)
	{
		// Writes outside the canvas are silently dropped, so shapes may extend past the edges.
		if (x >= 0 && y >= 0 && x < this->w && y < this->h)
		{
			this->pixels[(size_t)y * this->w + x] = c;
		}
	}

	void Canvas::blend(int x, int y, const Rgba& c, float coverage)
	{
		if (x < 0 || y < 0 || x >= this->w || y >= this->h)
		{
			return;
		}
		Rgba& d = this->pixels[(size_t)y * this->w + x];
		float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
		// Source-over alpha: for example, a=0.5 over a destination alpha of 0.5 gives 0.75.
		float outA = a + d.a * (1.0f - a);
		// Both sides are transparent; returning here also avoids dividing by zero below.
		if (outA <= 0.0f)
		{
			return;
		}
		// The destination colour is weighted by its own alpha, then the result is unpremultiplied.
		// For example, white at a=0.5 over opaque black gives outA=1 and r=0.5.
		d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
		d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
		d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
		d.a = outA;
	}

	void Canvas::verticalGradient(int y0, int y1, const Rgba& top, const Rgba& bottom)
	{
		y0 = std::max(0, y0);
		y1 = std::min(this->h, y1);
		for (int y = y0; y < y1; ++y)
		{
			// t is computed on the clipped row range and runs from 0 at y0 to 1 at row y1-1. For
			// y0=0 and y1=3, the rows get 0, 0.5 and 1; a single row gets top.
			Rgba c = mix(top, bottom, (y1 - y0 > 1 ? (float)(y - y0) / (float)(y1 - y0 - 1) : 0.0f));
			for (int x = 0; x < this->w; ++x)
			{
				this->blend(x, y, c);
			}
		}
	}

	void Canvas::rect(float x, float y, float w, float h, const Rgba& c, bool hard)
	{
		this->polygon({ { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } }, c, hard);
	}

	void Canvas::ellipse(float cx, float cy, float rx, float ry, const Rgba& c, bool hard)
	{
		// The box is widened by one pixel for the soft fringe, then clamped to the canvas.
		int x0 = std::max(0, (int)std::floor(cx - rx - 1)), x1 = std::min(this->w - 1, (int)std::ceil(cx + rx + 1));
		int y0 = std::max(0, (int)std::floor(cy - ry - 1)), y1 = std::min(this->h - 1, (int)std::ceil(cy + ry + 1));
		// The width of the soft band, in radius-normalised units, is about one pixel of the
		// smaller radius.
		float edge = 1.0f / std::max(1.0f, std::min(rx, ry));
		for (int y = y0; y <= y1; ++y)
		{
			for (int x = x0; x <= x1; ++x)
			{
				// Pixel centres are tested; d<1 is inside the ellipse.
				float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
				float d = std::sqrt(dx * dx + dy * dy);
				if (hard)
				{
					if (d < 1.0f)
					{
						this->set(x, y, c);
					}
					continue;
				}
				// Coverage is 0.5 exactly on the outline. With rx=ry=10, edge is 0.1, so d=0.95
				// gives 1 and d=1.05 gives 0.
				float coverage = std::clamp((1.0f - d) / edge + 0.5f, 0.0f, 1.0f);
				if (coverage > 0.0f)
				{
					this->blend(x, y, c, coverage);
				}
			}
		}
	}

	void Canvas::polygon(const std::vector<std::pair<float, float>>& points, const Rgba& c, bool hard)
	{
		if (points.size() < 3)
		{
			return;
		}
		float minY = points[0].second, maxY = points[0].second;
		for (const auto& p : points)
		{
			minY = std::min(minY, p.second);
			maxY = std::max(maxY, p.second);
		}
		int y0 = std::max(0, (int)std::floor(minY)), y1 = std::min(this->h - 1, (int)std::ceil(maxY));
		// Soft edges use four sub-scanlines per row; hard edges use one, at the row centre.
		const int samples = hard ? 1 : 4;
		std::vector<float> coverage((size_t)this->w);
		std::vector<float> crossings;
		for (int y = y0; y <= y1; ++y)
		{
			std::fill(coverage.begin(), coverage.end(), 0.0f);
			for (int s = 0; s < samples; ++s)
			{
				// With four samples, the offsets are 0.125, 0.375, 0.625 and 0.875.
				float sy = y + (s + 0.5f) / samples;
				crossings.clear();
				for (size_t i = 0; i < points.size(); ++i)
				{
					const auto& a = points[i];
					const auto& b = points[(i + 1) % points.size()];
					// The half-open test counts a vertex shared by two edges once. It never
					// selects a horizontal edge, so the division below cannot be by zero.
					if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
					{
						crossings.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
					}
				}
				std::sort(crossings.begin(), crossings.end());
				// Consecutive sorted crossings pair into even-odd spans; an unpaired last crossing
				// is ignored.
				for (size_t i = 0; i + 1 < crossings.size(); i += 2)
				{
					float left = crossings[i], right = crossings[i + 1];
					int xa = std::max(0, (int)std::floor(left)), xb = std::min(this->w - 1, (int)std::floor(right));
					for (int x = xa; x <= xb; ++x)
					{
						// This is the exact overlap of the span with the pixel [x, x+1). A span
						// from 2.25 to 4.5 gives pixel 2 0.75, pixel 3 1 and pixel 4 0.5, each
						// divided by samples.
						float covered = std::min(right, (float)x + 1.0f) - std::max(left, (float)x);
						if (covered > 0.0f)
						{
							coverage[(size_t)x] += covered / samples;
						}
					}
				}
			}
			for (int x = 0; x < this->w; ++x)
			{
				float cov = coverage[(size_t)x];
				if (hard)
				{
					// A hard pixel is filled when at least half its centre row is inside the
					// shape.
					if (cov >= 0.5f)
					{
						this->set(x, y, c);
					}
				}
				else if (cov > 0.0f)
				{
					// Overlapping spans can sum above 1, so coverage is capped.
					this->blend(x, y, c, std::min(cov, 1.0f));
				}
			}
		}
	}

	void Canvas::line(float x0, float y0, float x1, float y1, float width, const Rgba& c)
	{
		float dx = x1 - x0, dy = y1 - y0;
		float length = std::sqrt(dx * dx + dy * dy);
		if (length <= 0.0f)
		{
			return;
		}
		// The perpendicular is scaled to half the width; the four corners form a rectangle with
		// square, uncapped ends.
		float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
		this->polygon({ { x0 + nx, y0 + ny }, { x1 + nx, y1 + ny }, { x1 - nx, y1 - ny }, { x0 - nx, y0 - ny } }, c);
	}

	void Canvas::noise(uint32_t seed, float amount, int y0, int y1)
	{
		Random random(seed);
		// A negative y1, which is the default -1, or one past the height means down to the last
		// row.
		if (y1 < 0 || y1 > this->h)
		{
			y1 = this->h;
		}
		for (int y = std::max(0, y0); y < y1; ++y)
		{
			for (int x = 0; x < this->w; ++x)
			{
				Rgba& p = this->pixels[(size_t)y * this->w + x];
				// One value shifts r, g and b alike, so brightness changes but hue does not, and
				// alpha is untouched.
				float n = random.signedUnit() * amount;
				p.r = std::clamp(p.r + n, 0.0f, 1.0f);
				p.g = std::clamp(p.g + n, 0.0f, 1.0f);
				p.b = std::clamp(p.b + n, 0.0f, 1.0f);
			}
		}
	}

	void Canvas::glow(float cx, float cy, float radius, const Rgba& c)
	{
		int x0 = std::max(0, (int)(cx - radius)), x1 = std::min(this->w - 1, (int)(cx + radius));
		int y0 = std::max(0, (int)(cy - radius)), y1 = std::min(this->h - 1, (int)(cy + radius));
		for (int y = y0; y <= y1; ++y)
		{
			for (int x = x0; x <= x1; ++x)
			{
				float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
				// Falloff is linear from 1 at the centre to 0 at the radius, then squared for the
				// blend.
				float t = 1.0f - std::sqrt(dx * dx + dy * dy) / radius;
				if (t > 0.0f)
				{
					this->blend(x, y, c, t * t);
				}
			}
		}
	}

	namespace
	{
		// The code points of UTF-8 text; bytes that are not UTF-8 pass as they are.
		std::vector<uint32_t> codePoints(const std::string& text)
		{
			std::vector<uint32_t> out;
			for (size_t i = 0; i < text.size();)
			{
				unsigned char c = (unsigned char)text[i];
				// Continuation bytes 0x80..0xBF count as single bytes and pass through as their
				// own value.
				int extra = (c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0);
				// The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3
				// extra bytes.
				uint32_t cp = (extra == 0 ? c : (uint32_t)(c & (0x3F >> extra)));
				size_t j = 1;
				// A sequence cut short by the end of the text stops early; continuation bytes are
				// not checked.
				for (; j <= (size_t)extra && i + j < text.size(); ++j)
				{
					cp = (cp << 6) | ((unsigned char)text[i + j] & 0x3F);
				}
				out.push_back(cp);
				i += j;
			}
			return out;
		}

		// Calls draw(bitmap, left, top) for each glyph along a baseline; the total advance back.
		template<typename Draw>
		int layout(const std::string& fontFile, int pixelSize, const std::string& text, int& ascender, Draw draw)
		{
			FT_Library library = nullptr;
			// On failure to start FreeType or open the face, the width is 0 and ascender is left
			// unchanged.
			if (FT_Init_FreeType(&library) != 0)
			{
				return 0;
			}
			FT_Face face = nullptr;
			int pen = 0;
			if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0)
			{
				FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelSize);
				// FreeType metrics are 26.6 fixed point, so shifting right by 6 gives whole
				// pixels; glyph tops are then placed relative to the line's top.
				ascender = (int)(face->size->metrics.ascender >> 6);
				for (uint32_t cp : codePoints(text))
				{
					// A glyph that fails to load is skipped without advancing the pen.
					if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0)
					{
						continue;
					}
					FT_GlyphSlot g = face->glyph;
					draw(g->bitmap, pen + g->bitmap_left, ascender - g->bitmap_top);
					// Advances are summed without kerning.
					pen += (int)(g->advance.x >> 6);
				}
				FT_Done_Face(face);
			}
			FT_Done_FreeType(library);
			return pen;
		}
	}

	void Canvas::text(const std::string& fontFile, int pixelSize, float x, float y, const std::string& utf8, const Rgba& c)
	{
		int ascender = 0;
		layout(fontFile, pixelSize, utf8, ascender, [&](const FT_Bitmap& bitmap, int left, int top) {
			for (unsigned row = 0; row < bitmap.rows; ++row)
			{
				for (unsigned col = 0; col < bitmap.width; ++col)
				{
					// Rows are pitch bytes apart; each grey value from 0 to 255 becomes blend
					// coverage.
					unsigned char v = bitmap.buffer[row * bitmap.pitch + col];
					if (v != 0)
					{
						this->blend((int)x + left + (int)col, (int)y + top + (int)row, c, v / 255.0f);
					}
				}
			}
		});
	}

	int Canvas::textWidth(const std::string& fontFile, int pixelSize, const std::string& utf8)
	{
		int ascender = 0;
		// A drawer that does nothing leaves only the pen advance.
		return layout(fontFile, pixelSize, utf8, ascender, [](const FT_Bitmap&, int, int) { });
	}

	std::vector<unsigned char> Canvas::bytes(bool alpha) const
	{
		const int channels = alpha ? 4 : 3;
		std::vector<unsigned char> out((size_t)this->w * this->h * channels);
		for (size_t i = 0; i < this->pixels.size(); ++i)
		{
			const Rgba& p = this->pixels[i];
			float values[4] = { p.r, p.g, p.b, p.a };
			for (int k = 0; k < channels; ++k)
			{
				// Values are clamped and then rounded, so 0.5 becomes 128.
				out[i * channels + k] = (unsigned char)std::lround(std::clamp(values[k], 0.0f, 1.0f) * 255.0f);
			}
		}
		return out;
	}

	bool Canvas::writePng(const std::string& path, bool alpha) const
	{
		std::vector<unsigned char> data = this->bytes(alpha);
		png_image image;
		memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		image.width = (png_uint_32)this->w;
		image.height = (png_uint_32)this->h;
		image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
		// A row stride of 0 lets libpng assume tightly packed rows.
		return png_image_write_to_file(&image, path.c_str(), 0, data.data(), 0, nullptr) != 0;
	}

	std::vector<unsigned char> Canvas::pngBytes() const
	{
		std::vector<unsigned char> data = this->bytes(true);
		png_image image;
		memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		image.width = (png_uint_32)this->w;
		image.height = (png_uint_32)this->h;
		image.format = PNG_FORMAT_RGBA;
		png_alloc_size_t size = 0;
		// The first call, with no buffer, only reports the size needed; the second encodes.
		if (png_image_write_to_memory(&image, nullptr, &size, 0, data.data(), 0, nullptr) == 0)
		{
			return {};
		}
		std::vector<unsigned char> out(size);
		if (png_image_write_to_memory(&image, out.data(), &size, 0, data.data(), 0, nullptr) == 0)
		{
			return {};
		}
		// The encoded size reported by the second call may be smaller than the estimate.
		out.resize(size);
		return out;
	}

	bool Canvas::readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba)
	{
		png_image image;
		memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
		{
			return false;
		}
		// Asking for RGBA makes libpng convert whatever format the file holds.
		image.format = PNG_FORMAT_RGBA;
		rgba.assign(PNG_IMAGE_SIZE(image), 0);
		width = (int)image.width;
		height = (int)image.height;
		bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
		png_image_free(&image);
		return ok;
	}
}
