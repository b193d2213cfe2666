#pragma once
// A float RGBA picture with the few drawing operations the demo's pictures need: gradients,
// filled shapes with soft edges, seeded noise and text through FreeType. "Hard" shapes set
// pixels without blending, for the colour-region pictures the action maps are made from.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demoassets
{
	struct Rgba
	{
		float r = 0.0f;
		float g = 0.0f;
		float b = 0.0f;
		float a = 1.0f;
	};

	// 0xRRGGBB, opaque.
	Rgba hex(uint32_t rgb, float alpha = 1.0f);
	Rgba mix(const Rgba& a, const Rgba& b, float t);

	// A small deterministic generator: the same seed gives the same pictures and sounds on
	// every machine (std's distributions are not portable).
	class Random
	{
	public:
		explicit Random(uint32_t seed) : state(seed * 2654435761u + 1u) { }
		uint32_t next();
		// 0..1.
		float unit() { return (float)(this->next() >> 8) / 16777216.0f; }
		// -1..1.
		float signedUnit() { return this->unit() * 2.0f - 1.0f; }

	private:
		uint32_t state;
	};

	class Canvas
	{
	public:
		Canvas(int width, int height, const Rgba& fill = Rgba{0, 0, 0, 0});

		int width() const { return this->w; }
		int height() const { return this->h; }
		Rgba get(int x, int y) const;
		void set(int x, int y, const Rgba& c);
		// Paints c over the pixel with its alpha times the coverage.
		void blend(int x, int y, const Rgba& c, float coverage = 1.0f);

		// From top to bottom over rows y0..y1 (exclusive), the whole width.
		void verticalGradient(int y0, int y1, const Rgba& top, const Rgba& bottom);
		void rect(float x, float y, float w, float h, const Rgba& c, bool hard = false);
		void ellipse(float cx, float cy, float rx, float ry, const Rgba& c, bool hard = false);
		// Even-odd fill of the outline; soft edges by vertical supersampling.
		void polygon(const std::vector<std::pair<float, float>>& points, const Rgba& c, bool hard = false);
		// A stroke of the given width from one point to another.
		void line(float x0, float y0, float x1, float y1, float width, const Rgba& c);
		// Adds brightness noise of the amplitude (0..1) inside the rows.
		void noise(uint32_t seed, float amount, int y0 = 0, int y1 = -1);
		// Lightens or darkens (negative) with a radial falloff.
		void glow(float cx, float cy, float radius, const Rgba& c);
		// Text with its top-left corner at (x, y); the font file from a Debian font package.
		void text(const std::string& fontFile, int pixelSize, float x, float y, const std::string& utf8, const Rgba& c);
		// Width in pixels of the text.
		static int textWidth(const std::string& fontFile, int pixelSize, const std::string& utf8);

		// 8-bit RGBA (or RGB) rows.
		std::vector<unsigned char> bytes(bool alpha) const;
		// False when the file is not written.
		bool writePng(const std::string& path, bool alpha) const;
		// The PNG file's bytes (RGBA); empty when encoding failed.
		std::vector<unsigned char> pngBytes() const;
		// Reads an 8-bit PNG as RGBA; false when it is not one.
		static bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba);

	private:
		int w;
		int h;
		std::vector<Rgba> pixels;
	};
}
