#pragma once
// A render system and a texture that keep their "device" in memory and write every device
// call as one line of text, a window of a chosen size, a log listener, and a scope that
// installs the render system as the framework's one. Enough to drive the render system's
// base, the textures and the background loader without a display.

#include <string>
#include <vector>

#include <quarn/qlog.h>
#include <quarn/qmutex.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "LogCapture.h"
#include "MemoryTexture.h"
#include "PlainWindow.h"
#include "TestFiles.h"

// Its device keeps BGRA pixels and writes every call into the render system's list.
class RecordingTexture : public kelmtest::MemoryTexture
{
public:
	RecordingTexture(bool fromResource, std::vector<std::string>* calls) : kelmtest::MemoryTexture(fromResource, calls, true) { }

	// The native pixel at (x, y) as r, g, b, a.
	tovan::Color devicePixel(int x, int y) const
	{
		const unsigned char* p = &this->device[((size_t)y * this->deviceWidth + x) * 4];
		return tovan::Color(p[2], p[1], p[0], p[3]);
	}
	unsigned char* getData() const { return this->data; }
	// The texture's own lock, so a test can hold a background thread at it.
	qmutex& textureMutex() { return this->mutex; }
	// Marks a background load wanted without queueing it, so a test can queue it itself
	// while holding the texture's lock.
	void markQueued()
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->asyncLoadQueued = true;
	}
	bool getFirstUpload() const { return this->firstUpload; }
};

class RecordingRenderSystem : public tovan::RenderSystem
{
public:
	std::vector<std::string> calls;
	int capsReads = 0;
	int maxTextureSize = 4096;
	// What the last draw received.
	tovan::RenderOperation lastOperation = tovan::TRIANGLE_LIST;
	std::vector<tovan::PlainVertex> lastPlain;
	std::vector<tovan::TexturedVertex> lastTextured;
	tovan::Color lastColor;
	tovan::Texture* bound = nullptr;

	RecordingRenderSystem() { this->name = "Recording"; }
	~RecordingRenderSystem() override { this->destroy(); }

	tovan::RenderSystem::Caps& storedCaps() { return this->caps; }
	tovan::Texture::Filter appliedFilter() const { return this->textureFilter; }

	void assignWindow(tovan::Window*) override { this->calls.push_back("assignWindow"); }
	float getPixelOffset() override { return 0.5f; }
	int getVRam() override { return 0; }
	void setTextureBlendMode(tovan::BlendMode mode) override { this->calls.push_back("blend " + std::to_string((int)mode)); }
	void setTextureColorMode(tovan::ColorMode mode, float) override { this->calls.push_back("color " + std::to_string((int)mode)); }
	void setTextureFilter(tovan::Texture::Filter filter) override { this->textureFilter = filter; }
	void setTextureAddressMode(tovan::Texture::AddressMode mode) override { this->textureAddressMode = mode; }
	void bindTexture(tovan::Texture* texture) override
	{
		this->bound = texture;
		if (texture != nullptr)
		{
			texture->load();
		}
	}
	void clear(bool, const vekta::Rectangle&, tovan::Color) override { this->calls.push_back("clear rect"); }
	void clear(bool, bool) override { this->calls.push_back("clear"); }
	void render(tovan::RenderOperation operation, tovan::ColoredTexturedVertex*, int n) override { this->record(operation, n); }
	void render(tovan::RenderOperation operation, tovan::ColoredVertex*, int n) override { this->record(operation, n); }
	void render(tovan::RenderOperation operation, tovan::TexturedVertex* v, int n, tovan::Color color) override
	{
		this->lastColor = color;
		this->render(operation, v, n);
	}
	void render(tovan::RenderOperation operation, tovan::TexturedVertex* v, int n) override
	{
		this->lastTextured.assign(v, v + n);
		this->record(operation, n);
	}
	void render(tovan::RenderOperation operation, tovan::PlainVertex* v, int n, tovan::Color color) override
	{
		this->lastColor = color;
		this->render(operation, v, n);
	}
	void render(tovan::RenderOperation operation, tovan::PlainVertex* v, int n) override
	{
		this->lastPlain.assign(v, v + n);
		this->record(operation, n);
	}
	tovan::Image::Format getNativeTextureFormat(tovan::Image::Format format) override
	{
		if (format >= tovan::Image::RGBA && format <= tovan::Image::ABGR)
		{
			return tovan::Image::BGRA;
		}
		if (format >= tovan::Image::RGBX && format <= tovan::Image::BGR)
		{
			return tovan::Image::BGRX;
		}
		return format;
	}
	uint32_t getNativeColorUInt(const tovan::Color& color) override
	{
		return ((uint32_t)color.a << 24) | ((uint32_t)color.r << 16) | ((uint32_t)color.g << 8) | color.b;
	}
	tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new RecordingTexture(fromResource, &this->calls); }
	void _setDeviceModelviewMatrix(const vekta::Matrix4&) override { this->calls.push_back("modelview"); }
	void _setDeviceProjectionMatrix(const vekta::Matrix4&) override { this->calls.push_back("projection"); }
	void _setupCaps() override
	{
		++this->capsReads;
		this->caps.maxTextureSize = this->maxTextureSize;
		this->caps.npotTextures = true;
		this->caps.npotTexturesLimited = true;
	}

	// The calls recorded since the last time, then forgotten.
	std::vector<std::string> takeCalls()
	{
		std::vector<std::string> result;
		result.swap(this->calls);
		return result;
	}

private:
	void record(tovan::RenderOperation operation, int n)
	{
		this->lastOperation = operation;
		this->calls.push_back("render " + std::to_string((int)operation) + " " + std::to_string(n));
	}
};

// Installs a created recording render system (and optionally a window) as the framework's
// singletons for the life of the scope.
class RenderScope
{
public:
	RecordingRenderSystem* system;
	kelmtest::PlainWindow window;

	explicit RenderScope(bool withWindow = true, tovan::RenderSystem::Options options = tovan::RenderSystem::Options())
	{
		this->system = new RecordingRenderSystem();
		tovan::renderSystem = this->system;
		if (withWindow)
		{
			tovan::window = &this->window;
		}
		this->system->create(options);
		if (tovan::textureExtensions.size() == 0)
		{
			tovan::textureExtensions.push_back(".jpt");
			tovan::textureExtensions.push_back(".png");
			tovan::textureExtensions.push_back(".jpg");
		}
	}

	~RenderScope()
	{
		delete this->system;
		tovan::renderSystem = nullptr;
		if (tovan::window == &this->window)
		{
			tovan::window = nullptr;
		}
	}

	RecordingTexture* newTexture(bool fromResource = false)
	{
		return static_cast<RecordingTexture*>(this->system->_deviceCreateTexture(fromResource));
	}
};

// Writes a w x h RGBA PNG of one colour into the file; returns its path.
qstr writeTestPng(const std::string& path, int width, int height, tovan::Color color);

using kelmtest::testFolder;

using RenderLogListener = kelmtest::LogCapture;
