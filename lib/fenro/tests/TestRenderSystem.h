#pragma once
// A render system for the text tests: textures keep their pixels in main memory only,
// and every draw is recorded with its texture, colour mode, colour and vertices.
// RenderScope installs it as the framework's render system for the life of a test.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>

#include "../../tovan/testsupport/NullRenderSystem.h"

class MemoryTexture : public tovan::Texture
{
public:
	// Simulates a device texture that cannot be made.
	inline static bool failCreation = false;
	// Makes textures keep a copy of what they upload in device; off, uploads are only counted.
	inline static bool keepDeviceCopy = false;
	int uploads = 0;
	// What the device holds: the rectangles uploaded so far.
	std::vector<unsigned char> device;

	explicit MemoryTexture(bool fromResource) : tovan::Texture(fromResource) { }
	~MemoryTexture() override { this->unload(); }

	// The main-memory pixels (MANAGED textures keep them).
	const unsigned char* pixels() const { return this->data; }
	// Drops the device texture as a device loss would.
	void lose() { this->unload(); }

protected:
	bool _deviceCreateTexture(unsigned char*, int, Type) override { return !failCreation; }
	void _deviceDestroyTexture() override { }
	void _assignFormat() override { }
	Lock _deviceLock(int, int, int, int) override { return Lock(); }
	bool _deviceUnlock(Lock, bool) override { return false; }
	bool _deviceWrite(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* src, int srcWidth, int,
		tovan::Image::Format format) override
	{
		++this->uploads;
		if (!keepDeviceCopy)
		{
			return true;
		}
		const int bpp = tovan::Image::getFormatBpp(format);
		this->device.resize((size_t)this->width * this->height * bpp);
		for (int row = 0; row < sh && dy + row < this->height; ++row)
		{
			std::memcpy(&this->device[((size_t)(dy + row) * this->width + dx) * bpp],
				src + ((size_t)(sy + row) * srcWidth + sx) * bpp, (size_t)std::min(sw, this->width - dx) * bpp);
		}
		return true;
	}
};

class TestRenderSystem : public NullRenderSystem
{
public:
	struct Draw
	{
		tovan::Texture* texture;
		tovan::ColorMode colorMode;
		tovan::Color color;
		bool colored;
		std::vector<tovan::TexturedVertex> vertices;
	};

	std::vector<Draw> draws;
	tovan::Texture* bound = nullptr;
	tovan::ColorMode colorMode = tovan::ColorMode::DEFAULT;
	int colorModeResets = 0;

	TestRenderSystem() : NullRenderSystem("Test") { }

	float getPixelOffset() override { return 0.5f; }
	void setTextureColorMode(tovan::ColorMode mode, float) override
	{
		this->colorMode = mode;
		this->colorModeResets += (mode == tovan::ColorMode::DEFAULT ? 1 : 0);
	}
	void bindTexture(tovan::Texture* texture) override { this->bound = texture; }
	void render(tovan::RenderOperation, tovan::TexturedVertex* v, int n, tovan::Color color) override
	{
		this->draws.push_back(Draw{this->bound, this->colorMode, color, true, std::vector<tovan::TexturedVertex>(v, v + n)});
	}
	void render(tovan::RenderOperation, tovan::TexturedVertex* v, int n) override
	{
		this->draws.push_back(Draw{this->bound, this->colorMode, tovan::Color(255, 255, 255, 255), false,
			std::vector<tovan::TexturedVertex>(v, v + n)});
	}
	using NullRenderSystem::render;
	tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new MemoryTexture(fromResource); }
	void _setupCaps() override { this->caps.maxTextureSize = 4096; }
};

// Installs a test render system as the framework's one for the life of the scope.
class RenderScope
{
public:
	TestRenderSystem* system;

	RenderScope()
	{
		this->system = new TestRenderSystem();
		tovan::renderSystem = this->system;
		this->system->create(tovan::RenderSystem::Options());
	}

	~RenderScope()
	{
		tovan::renderSystem = nullptr;
		delete this->system;
	}

	// A 1024 x 1024 ALPHA page, transparent.
	MemoryTexture* newPage()
	{
		MemoryTexture* texture = new MemoryTexture(false);
		texture->create(1024, 1024, tovan::Color(0, 0, 0, 0), tovan::Image::ALPHA, tovan::Texture::MANAGED);
		return texture;
	}
};
