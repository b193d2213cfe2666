#pragma once
// Shared by the dataset fuzzer and the dataset tests: a render system whose textures live
// in memory, PNG files made on the spot, and one dataset load from fuzzed bytes.

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <quarn/Resource.h>
#include <quarn/crc32.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>
#include <tovanui/Dataset.h>

#include "../../tovan/testsupport/NullRenderSystem.h"

class MemoryTexture : public tovan::Texture
{
public:
	explicit MemoryTexture(bool fromResource) : tovan::Texture(fromResource) { }
	~MemoryTexture() override { this->unload(); }

protected:
	bool _deviceCreateTexture(unsigned char*, int, Type) override { return true; }
	void _deviceDestroyTexture() override { }
	void _assignFormat() override { }
	Lock _deviceLock(int, int, int, int) override { return Lock(); }
	bool _deviceUnlock(Lock, bool) override { return false; }
	bool _deviceWrite(int, int, int, int, int, int, unsigned char*, int, int, tovan::Image::Format) override { return false; }
};

class MemoryRenderSystem : public NullRenderSystem
{
public:
	MemoryRenderSystem() : NullRenderSystem("Memory") { }

	float getPixelOffset() override { return 0.5f; }
	void bindTexture(tovan::Texture* texture) override
	{
		if (texture != nullptr)
		{
			texture->load();
		}
	}
	uint32_t getNativeColorUInt(const tovan::Color& color) override { return color.r | (color.g << 8) | (color.b << 16) | ((uint32_t)color.a << 24); }
	tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new MemoryTexture(fromResource); }
	void _setupCaps() override
	{
		this->caps.maxTextureSize = 4096;
		this->caps.npotTextures = true;
	}
};

// The bytes of a width x height RGBA PNG of one colour (stored, uncompressed deflate).
inline std::string makePng(int width, int height, unsigned char r = 255, unsigned char g = 255, unsigned char b = 255)
{
	auto be32 = [](std::string& out, uint32_t value)
	{
		out += (char)(value >> 24);
		out += (char)(value >> 16);
		out += (char)(value >> 8);
		out += (char)value;
	};
	auto chunk = [&be32](std::string& out, const char* type, const std::string& data)
	{
		be32(out, (uint32_t)data.size());
		std::string body = std::string(type, 4) + data;
		out += body;
		be32(out, quarn::crc32((const unsigned char*)body.data(), (int)body.size()));
	};
	std::string raw;
	for (int y = 0; y < height; ++y)
	{
		raw += '\0';
		for (int x = 0; x < width; ++x)
		{
			raw += (char)r;
			raw += (char)g;
			raw += (char)b;
			raw += (char)255;
		}
	}
	std::string zlib = "\x78\x01";
	size_t offset = 0;
	do
	{
		size_t length = std::min<size_t>(65535, raw.size() - offset);
		bool last = (offset + length == raw.size());
		zlib += (char)(last ? 1 : 0);
		zlib += (char)(length & 0xFF);
		zlib += (char)(length >> 8);
		zlib += (char)(~length & 0xFF);
		zlib += (char)((~length >> 8) & 0xFF);
		zlib += raw.substr(offset, length);
		offset += length;
	} while (offset < raw.size());
	uint32_t a = 1;
	uint32_t b2 = 0;
	for (unsigned char c : raw)
	{
		a = (a + c) % 65521;
		b2 = (b2 + a) % 65521;
	}
	be32(zlib, (b2 << 16) | a);
	std::string header;
	be32(header, (uint32_t)width);
	be32(header, (uint32_t)height);
	header += "\x08\x06";
	header += std::string(3, '\0');
	std::string png = "\x89PNG\r\n\x1a\n";
	chunk(png, "IHDR", header);
	chunk(png, "IDAT", zlib);
	chunk(png, "IEND", "");
	return png;
}

namespace datasetfuzz
{
	// Writes a file below the folder, making its folders.
	inline void writeFile(const std::string& folder, const std::string& path, const std::string& content)
	{
		std::filesystem::path full = std::filesystem::path(folder) / path;
		std::filesystem::create_directories(full.parent_path());
		std::ofstream file(full, std::ios::binary);
		file << content;
	}

	// Readies a fuzzer's process once: log lines kept off the console (they would slow the
	// run), a new resource folder under /tmp named after the prefix, and a memory render
	// system. The caller then starts the library. Returns the folder.
	inline std::string startProcess(const std::string& prefix)
	{
		qlog::tagFilter.push_back("fuzz-nothing");
		std::string pattern = "/tmp/" + prefix + "-XXXXXX";
		std::string folder = (mkdtemp(&pattern[0]) != nullptr ? pattern : "/tmp");
		quarn::Resource::setCwd(folder);
		tovan::renderSystem = new MemoryRenderSystem();
		tovan::renderSystem->create(tovan::RenderSystem::Options());
		return folder;
	}

	// The bytes cut at their first count - 1 zero bytes into count parts (the last keeps
	// any later zero bytes); missing parts are empty.
	inline std::vector<std::string> splitAtZeros(const uint8_t* data, size_t size, size_t count)
	{
		std::vector<std::string> parts(count);
		size_t index = 0;
		for (size_t i = 0; i < size; ++i)
		{
			if (data[i] == 0 && index + 1 < count)
			{
				++index;
				continue;
			}
			parts[index] += (char)data[i];
		}
		return parts;
	}

	// Image files the fuzzed datasets may name.
	inline void prepareFolder(const std::string& folder)
	{
		writeFile(folder, "ui/t.png", makePng(4, 4));
		writeFile(folder, "ui/sub/u.png", makePng(2, 3));
	}

	// One load of fuzzed bytes, cut at zero bytes into: the dataset file "ui/ui.dts", an
	// include file "ui/part.gui", a texts file, and a text key asked for after the load.
	// The library must be running over a render system, with the resource folder at folder.
	inline void run(const std::string& folder, const uint8_t* data, size_t size)
	{
		std::vector<std::string> parts = splitAtZeros(data, size, 4);
		writeFile(folder, "ui/ui.dts", parts[0]);
		writeFile(folder, "ui/part.gui", parts[1]);
		writeFile(folder, "ui/texts/a.txt", parts[2]);
		tovanui::Dataset* dataset = new tovanui::Dataset("ui/ui.dts");
		try
		{
			dataset->load();
			dataset->update(0.1f);
			dataset->getCompositeText(parts[3]);
			dataset->unload();
		}
		catch (quarn::exception&)
		{
		}
		delete dataset;
	}
}
