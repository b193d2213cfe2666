#pragma once
// A colour-coded hotspot map of a scene, read from an ".amp" file: regions, each an RGB
// colour with a bit mask over its box and a centre point. The file is read on first use and
// let go again by the chapter once the map has not been used for a while.
//
// File layout, little-endian: "ZentakAMPv3"; int32 region count, width, height and total
// mask bytes; then per region the colour as the bytes B, G, R, 0, int16 left, top, right,
// bottom (inclusive), centre x and centre y, int32 mask size and the mask: one bit per pixel
// of the box, row after row with no padding, most significant bit first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <quarn/qarray.h>
#include <quarn/qstr.h>

class ActionMap
{
public:
	struct Region
	{
		// 0xRRGGBB00.
		uint32_t color = 0;
		// The inclusive box, in map pixels; always inside the map.
		int left = 0;
		int top = 0;
		int right = 0;
		int bottom = 0;
		int centerX = 0;
		int centerY = 0;
		// Within the map's block; at least as many bytes as the box has bits.
		const unsigned char* mask = nullptr;
		int maskSize = 0;

		// Whether the mask holds map pixel (x, y), which must lie in the box.
		bool hasPixel(int x, int y) const
		{
			size_t bit = (size_t)(x - this->left) + (size_t)(y - this->top) * (size_t)(this->right - this->left + 1);
			return (this->mask[bit >> 3] & (0x80u >> (bit & 7))) != 0;
		}
		// Paints the region's pixels into an RGBA buffer of rowCount rows of rowLength pixels:
		// the colour's red, green and blue with alpha 127. Pixels outside the buffer are skipped.
		void drawMask(unsigned char* pixels, size_t rowLength, size_t rowCount) const;
	};

	// Bigger files are refused: what one map may take in memory.
	static const size_t maxFileBytes;

	// Named after the file, without its ".amp"; reads nothing yet.
	explicit ActionMap(const qstr& path);
	virtual ~ActionMap() = default;
	ActionMap(const ActionMap&) = delete;
	ActionMap& operator=(const ActionMap&) = delete;

	// Reads the file unless loaded, and restarts the idle time. A missing or malformed file
	// throws quarn::exception naming the path and leaves the map unloaded.
	void load();
	// The same checks over bytes in memory instead of the file.
	void loadFrom(const unsigned char* bytes, size_t size);
	bool isLoaded() const { return this->data != nullptr; }
	// Frees the regions and their masks.
	void unload();

	// 0xRRGGBBFF of the first region holding map pixel (x, y) whose colour is not black, or 0.
	uint32_t getColorAt(int x, int y);
	// Moves the centre of the first region whose colour, with alpha FF, is 0xRRGGBBAA.
	// A point beyond the file's 16-bit fields is refused with quarn::exception.
	void setCenter(uint32_t color, int x, int y);
	// Writes the map to the path (its own when empty), below the game's resource folder. The
	// file is replaced whole or not at all: a failure throws quarn::exception and leaves it.
	// Readable by whoever the umask allows, as the rest of the game's data.
	void save(const qstr& path = qstr());
	// The regions (only those of 0xRRGGBB when rgb is not 0) painted into a zeroed RGBA
	// buffer of the map's size, as drawMask paints them. Empty, with an error line, when the
	// map is wider or taller than maxSide, the largest texture the device takes.
	std::vector<unsigned char> paintRegions(uint32_t rgb, int maxSide);

	const qstr& getName() const { return this->name; }
	const qstr& getPath() const { return this->path; }
	// These load first.
	int getWidth();
	int getHeight();
	const qarray<Region>& getRegions();

	qstr name;
	qstr path;
	// Seconds left until the chapter unloads the map; 0 while unloaded.
	float idleTimer = 0.0f;

private:
	qarray<Region> regions;
	// The file's bytes; the regions' masks point into it.
	std::unique_ptr<unsigned char[]> data;
	int width = 0;
	int height = 0;
	int totalMaskBytes = 0;

	// Checks every count and size against the bytes, then takes them.
	void parse(std::unique_ptr<unsigned char[]> bytes, size_t size);
};
