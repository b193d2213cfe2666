/*
 * Reads, checks, queries and writes the hotspot maps described in the header. Both load and
 * loadFrom end in parse, which checks every header field and region record against the byte count
 * before taking over the buffer. A map is therefore either wholly replaced or left as it was.
 * Queries and save call load first: they read the file on demand and restart the idle time that
 * the chapter counts down. unload drops the buffer, which the regions' masks point into, together
 * with the regions.
 */
#include "ActionMap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>

// Realistic maps take a few megabytes; this bounds what a broken or hostile file can claim.
const size_t ActionMap::maxFileBytes = 128u << 20;

namespace
{
	const char magic[] = "ZentakAMPv3";
	const size_t magicSize = 11;
	// The magic string followed by four int32 fields (count, width, height and total mask bytes)
	// at offsets 11, 15, 19 and 23.
	const size_t headerSize = magicSize + 16;
	// Colour (4 bytes), six int16 fields (12) and the mask size (4), followed by the mask itself.
	const size_t recordSize = 20;

	// Built in unsigned arithmetic and made signed only by the final cast, so FF FF FF FF reads as
	// -1.
	int32_t int32At(const unsigned char* p)
	{
		return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
	}

	// Two bytes, low first, read as a signed value: FE FF reads as -2.
	int16_t int16At(const unsigned char* p)
	{
		return (int16_t)(uint16_t)((unsigned)p[0] | ((unsigned)p[1] << 8));
	}

	// The writers mirror int32At and int16At, low byte first, so save produces what parse accepts.
	void putInt32(std::string& bytes, uint32_t value)
	{
		for (int i = 0; i < 4; ++i)
		{
			bytes += (char)((value >> (8 * i)) & 0xFF);
		}
	}

	void putInt16(std::string& bytes, int value)
	{
		bytes += (char)(value & 0xFF);
		bytes += (char)((value >> 8) & 0xFF);
	}

	[[noreturn]] void refuseFile(const qstr& path, const qstr& reason, int line)
	{
		throw quarn::exception(qlog::escaped(path) + ": " + reason, __FILE__, line);
	}

	// Guards the int16 fields, both when a centre is set and before save writes them.
	bool fitsInt16(int value)
	{
		return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
	}
}

ActionMap::ActionMap(const qstr& path) : path(path)
{
	// The last four characters are dropped as the extension, so "hall.amp" gives "hall"; a base
	// name shorter than four characters gives an empty name.
	qstr file = qrdir::baseName(path);
	this->name = (file.size() >= 4 ? qstr(file.substr(0, file.size() - 4)) : qstr());
}

void ActionMap::load()
{
	// This is set before the loaded check, so every use of a loaded map pushes its unloading back
	// to 60 seconds.
	this->idleTimer = 60.0f;
	if (this->isLoaded())
	{
		return;
	}
	if (!quarn::Resource::exists(this->path))
	{
		throw quarn::exception(qsprintf("Unable to load ActionMap '%s', path '%s' not found", this->name.c_str(), this->path.c_str()), __FILE__, __LINE__);
	}
	qlog::writef("kelm", "Loading ActionMap %s: %s", qlog::escaped(this->name).c_str(), qlog::escaped(this->path).c_str());
	quarn::Resource file;
	file.open(this->path);
	// A negative size, or one over the limit, is refused before anything is allocated.
	int size = file.size();
	if (size < 0 || (size_t)size > ActionMap::maxFileBytes)
	{
		throw quarn::exception(qsprintf("%s: %d bytes, more than an action map may have (%zu)", this->path.c_str(), size, ActionMap::maxFileBytes), __FILE__, __LINE__);
	}
	std::unique_ptr<unsigned char[]> bytes(new unsigned char[(size_t)size + 1]);
	int read = file.readRaw(bytes.get(), size);
	file.close();
	// A short read throws before parse runs, so the map stays unloaded.
	if (read != size)
	{
		throw quarn::exception(qsprintf("%s: read %d of its %d bytes", this->path.c_str(), read, size), __FILE__, __LINE__);
	}
	this->parse(std::move(bytes), (size_t)size);
}

void ActionMap::loadFrom(const unsigned char* bytes, size_t size)
{
	// Unlike load, this parses again even when the map is loaded; the old regions are replaced
	// only if the new bytes pass.
	this->idleTimer = 60.0f;
	if (size > ActionMap::maxFileBytes)
	{
		throw quarn::exception(qsprintf("%s: %zu bytes, more than an action map may have (%zu)", this->path.c_str(), size, ActionMap::maxFileBytes), __FILE__, __LINE__);
	}
	// The caller's bytes are copied, so the map owns its masks and the caller may free its buffer.
	std::unique_ptr<unsigned char[]> copy(new unsigned char[size + 1]);
	if (size > 0)
	{
		memcpy(copy.get(), bytes, size);
	}
	this->parse(std::move(copy), size);
}

void ActionMap::parse(std::unique_ptr<unsigned char[]> bytes, size_t size)
{
	const unsigned char* p = bytes.get();
	// At most magicSize bytes are compared. Going through c_str stops at a zero byte, so a short
	// prefix or one holding a zero byte fails the match.
	qstr text(std::string((const char*)p, std::min(size, magicSize)).c_str());
	if (text != magic)
	{
		refuseFile(this->path, "magic string doesn't match: '" + qlog::escaped(text) + "', should be '" + magic + "'", __LINE__);
	}
	if (size < headerSize)
	{
		refuseFile(this->path, qsprintf("the file ends inside its header (%zu bytes)", size), __LINE__);
	}
	int count = int32At(p + 11);
	int mapWidth = int32At(p + 15);
	int mapHeight = int32At(p + 19);
	int total = int32At(p + 23);
	if (count < 0 || mapWidth < 0 || mapHeight < 0 || total < 0)
	{
		refuseFile(this->path, qsprintf("negative count or size: %d regions, %d x %d, %d mask bytes", count, mapWidth, mapHeight, total), __LINE__);
	}
	// Dividing instead of multiplying keeps the count check from overflowing. With left = 47 and
	// 20-byte records, at most 2 regions fit, and then total may be at most 7.
	size_t left = size - headerSize;
	if ((size_t)count > left / recordSize || (size_t)total > left - (size_t)count * recordSize)
	{
		refuseFile(this->path, qsprintf("%d regions with %d mask bytes do not fit in the %zu bytes left", count, total, left), __LINE__);
	}
	qarray<Region> list;
	list.reserve((size_t)count);
	size_t offset = headerSize;
	long long sum = 0;
	for (int i = 0; i < count; ++i)
	{
		if (size - offset < recordSize)
		{
			refuseFile(this->path, qsprintf("region %d: the file ends inside its record", i), __LINE__);
		}
		const unsigned char* record = p + offset;
		uint32_t value = (uint32_t)int32At(record);
		Region region;
		// Rotates left by 8: the bytes 30 20 10 00 read as 0x00102030 and become 0x10203000.
		region.color = (value << 8) | (value >> 24);
		region.left = int16At(record + 4);
		region.top = int16At(record + 6);
		region.right = int16At(record + 8);
		region.bottom = int16At(record + 10);
		region.centerX = int16At(record + 12);
		region.centerY = int16At(record + 14);
		region.maskSize = int32At(record + 16);
		// Boxes are inclusive, so left == right is a box one pixel wide. After these checks every
		// box lies inside the map, which hasPixel and drawMask rely on.
		if (region.left > region.right || region.top > region.bottom)
		{
			refuseFile(this->path, qsprintf("region %d: box %d,%d to %d,%d is reversed", i, region.left, region.top, region.right, region.bottom), __LINE__);
		}
		if (region.left < 0 || region.top < 0 || region.right >= mapWidth || region.bottom >= mapHeight)
		{
			refuseFile(this->path, qsprintf("region %d: box %d,%d to %d,%d lies outside the %d x %d map", i, region.left, region.top, region.right, region.bottom, mapWidth, mapHeight), __LINE__);
		}
		// Computed in 64 bits, because two 16-bit spans can multiply past int. A 10 by 3 box has
		// 30 bits and needs at least 4 mask bytes; larger masks are allowed.
		long long bits = (long long)(region.right - region.left + 1) * (long long)(region.bottom - region.top + 1);
		if (region.maskSize < 0 || region.maskSize < (bits + 7) / 8)
		{
			refuseFile(this->path, qsprintf("region %d: a mask of %d bytes does not cover its box of %lld pixels", i, region.maskSize, bits), __LINE__);
		}
		offset += recordSize;
		if ((size_t)region.maskSize > size - offset)
		{
			refuseFile(this->path, qsprintf("region %d: its mask of %d bytes runs past the end of the file", i, region.maskSize), __LINE__);
		}
		// The running sum may never pass total and must equal it after the loop, so totalMaskBytes
		// is the exact mask length that save writes back.
		sum += region.maskSize;
		if (sum > total)
		{
			refuseFile(this->path, qsprintf("region %d: the masks exceed the total of %d bytes", i, total), __LINE__);
		}
		// Points into the buffer that data takes over below, so each mask lives exactly as long as
		// the loaded map.
		region.mask = p + offset;
		offset += (size_t)region.maskSize;
		list.push_back(region);
	}
	if (sum != total)
	{
		refuseFile(this->path, qsprintf("the masks add up to %lld bytes, not the total of %d", sum, total), __LINE__);
	}
	// Trailing bytes are refused as well: a valid file is exactly its header, records and masks.
	if (offset != size)
	{
		refuseFile(this->path, qsprintf("%zu bytes follow the last region", size - offset), __LINE__);
	}
	// Members are assigned only once every check has passed.
	this->regions = std::move(list);
	this->data = std::move(bytes);
	this->width = mapWidth;
	this->height = mapHeight;
	this->totalMaskBytes = total;
}

void ActionMap::unload()
{
	if (this->isLoaded())
	{
		qlog::write("kelm", "Unloading ActionMap " + qlog::escaped(this->name), 4);
		this->data.reset();
		this->regions.clear();
	}
	// Zero marks the map as one the chapter's update does not count.
	this->idleTimer = 0.0f;
}

uint32_t ActionMap::getColorAt(int x, int y)
{
	this->load();
	// An empty map holds no pixel at all.
	if (!this->isLoaded() || this->width <= 0 || this->height <= 0)
	{
		return 0;
	}
	// Regions are tried in file order, and the first hit wins. The box test runs before the mask
	// is read, because hasPixel needs a point inside the box.
	for (const Region& region : this->regions)
	{
		if (x < region.left || x > region.right || y < region.top || y > region.bottom || region.color == 0)
		{
			continue;
		}
		if (region.hasPixel(x, y))
		{
			// For a region of 0x10203000 the result is 0x102030FF, the form setCenter matches.
			return region.color | 0xFF;
		}
	}
	return 0;
}

void ActionMap::setCenter(uint32_t color, int x, int y)
{
	this->load();
	// Checked before the search, so an out-of-range point throws even when no region matches. When
	// no colour matches, every centre is left unchanged.
	if (!fitsInt16(x) || !fitsInt16(y))
	{
		throw quarn::exception(qsprintf("ActionMap '%s': the centre %d,%d does not fit the file's 16-bit fields", this->name.c_str(), x, y), __FILE__, __LINE__);
	}
	for (Region& region : this->regions)
	{
		if ((region.color | 0xFF) == color)
		{
			region.centerX = x;
			region.centerY = y;
			return;
		}
	}
}

void ActionMap::save(const qstr& path)
{
	this->load();
	// An empty path writes back over the map's own file.
	qstr target = quarn::Resource::resolvePath(path.empty() ? this->path : path);
	std::string bytes(magic, magicSize);
	bytes.reserve(headerSize + this->regions.size() * recordSize + (size_t)this->totalMaskBytes);
	putInt32(bytes, (uint32_t)this->regions.size());
	putInt32(bytes, (uint32_t)this->width);
	putInt32(bytes, (uint32_t)this->height);
	putInt32(bytes, (uint32_t)this->totalMaskBytes);
	for (const Region& region : this->regions)
	{
		// All six fields are checked before the region is appended, and the file is written only
		// after every region has passed.
		for (int value : { region.left, region.top, region.right, region.bottom, region.centerX, region.centerY })
		{
			if (!fitsInt16(value))
			{
				throw quarn::exception(qsprintf("Unable to save ActionMap '%s': %d does not fit the file's 16-bit fields", this->name.c_str(), value), __FILE__, __LINE__);
			}
		}
		// Undoes the rotation done by parse: 0x10203000 becomes 0x00102030 and is written as 30 20
		// 10 00.
		putInt32(bytes, region.color >> 8);
		for (int value : { region.left, region.top, region.right, region.bottom, region.centerX, region.centerY })
		{
			putInt16(bytes, value);
		}
		putInt32(bytes, (uint32_t)region.maskSize);
		bytes.append((const char*)region.mask, (size_t)region.maskSize);
	}
	// Game data: whoever plays the game reads it.
	if (!quarn::File::writeAtomically(target, bytes.data(), bytes.size(), qstr(), nullptr, quarn::File::AsUmaskAllows))
	{
		throw quarn::exception("Unable to save ActionMap '" + this->name + "' to '" + target + "'", __FILE__, __LINE__);
	}
}

std::vector<unsigned char> ActionMap::paintRegions(uint32_t rgb, int maxSide)
{
	this->load();
	if (this->width <= 0 || this->height <= 0)
	{
		return std::vector<unsigned char>();
	}
	// The whole map becomes one texture, so a side over maxSide gives an empty buffer, as an empty
	// map does.
	if (this->width > maxSide || this->height > maxSide)
	{
		qlog::errorf("kelm", "%s.amp: %d x %d is larger than the largest texture (%d)", qlog::escaped(this->name).c_str(), this->width, this->height, maxSide);
		return std::vector<unsigned char>();
	}
	std::vector<unsigned char> pixels((size_t)this->width * (size_t)this->height * 4, 0);
	for (const Region& region : this->regions)
	{
		// Where regions overlap, later ones paint over earlier ones, whereas getColorAt returns
		// the first.
		if (rgb == 0 || (region.color >> 8) == rgb)
		{
			region.drawMask(pixels.data(), (size_t)this->width, (size_t)this->height);
		}
	}
	return pixels;
}

int ActionMap::getWidth()
{
	this->load();
	return this->width;
}

int ActionMap::getHeight()
{
	this->load();
	return this->height;
}

const qarray<ActionMap::Region>& ActionMap::getRegions()
{
	this->load();
	return this->regions;
}

void ActionMap::Region::drawMask(unsigned char* pixels, size_t rowLength, size_t rowCount) const
{
	if (rowLength == 0 || rowCount == 0)
	{
		return;
	}
	// The box is clamped to the buffer, so only the part of it that lies in the buffer is painted.
	long long x0 = std::max(this->left, 0);
	long long y0 = std::max(this->top, 0);
	long long x1 = std::min((long long)this->right, (long long)rowLength - 1);
	long long y1 = std::min((long long)this->bottom, (long long)rowCount - 1);
	// Taken from the 0xRRGGBB00 form: 0x10203000 paints red 0x10, green 0x20 and blue 0x30.
	unsigned char red = (unsigned char)(this->color >> 24);
	unsigned char green = (unsigned char)(this->color >> 16);
	unsigned char blue = (unsigned char)(this->color >> 8);
	for (long long y = y0; y <= y1; ++y)
	{
		for (long long x = x0; x <= x1; ++x)
		{
			if (this->hasPixel((int)x, (int)y))
			{
				unsigned char* pixel = pixels + ((size_t)y * rowLength + (size_t)x) * 4;
				pixel[0] = red;
				pixel[1] = green;
				pixel[2] = blue;
				pixel[3] = 127;
			}
		}
	}
}
