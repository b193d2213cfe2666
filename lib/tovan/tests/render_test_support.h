#pragma once
// A render system and a texture that keep their "device" in memory and write every device
// call as one line of text, a window of a chosen size, a log listener, and a scope that
// installs the render system as the framework's one. Enough to drive the render system's
// base, the textures and the background loader without a display.

#include <cstring>
#include <string>
#include <vector>

#include <quarn/qlog.h>
#include <quarn/qmutex.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

class RenderTestWindow : public tovan::Window
{
public:
	int width = 800;
	int height = 600;

	int getWidth() override { return this->width; }
	int getHeight() override { return this->height; }
	void* getNativeHandle() override { return nullptr; }
	void presentFrame() override { }
};

class RecordingTexture : public tovan::Texture
{
public:
	// The device texture's pixels, in the native format; empty while none exists.
	std::vector<unsigned char> device;
	int deviceWidth = 0;
	int deviceHeight = 0;
	std::vector<std::string>* calls;
	bool failCreation = false;

	RecordingTexture(bool fromResource, std::vector<std::string>* calls) : tovan::Texture(fromResource), calls(calls) { }
	~RecordingTexture() override { this->unload(); }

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

protected:
	bool _deviceCreateTexture(unsigned char*, int size, Type type) override
	{
		this->calls->push_back("create " + std::to_string(this->width) + "x" + std::to_string(this->height) + " type " +
			std::to_string((int)type) + " size " + std::to_string(size));
		if (this->failCreation)
		{
			return false;
		}
		this->deviceWidth = this->width;
		this->deviceHeight = this->height;
		this->device.assign((size_t)this->width * this->height * 4, 0);
		return true;
	}

	void _deviceDestroyTexture() override
	{
		if (!this->device.empty())
		{
			this->calls->push_back("destroy");
		}
		this->device.clear();
	}

	void _assignFormat() override { }

	Lock _deviceLock(int x, int y, int width, int height) override
	{
		Lock lock;
		if (this->device.empty())
		{
			return lock;
		}
		this->calls->push_back("lock " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
			std::to_string(height));
		lock.systemBuffer = this;
		lock.dx = x;
		lock.dy = y;
		lock.x = x;
		lock.y = y;
		lock.rectWidth = width;
		lock.rectHeight = height;
		lock.data = this->device.data();
		lock.dataWidth = this->deviceWidth;
		lock.dataHeight = this->deviceHeight;
		lock.format = tovan::Image::BGRA;
		lock.locked = true;
		lock.failed = false;
		return lock;
	}

	bool _deviceUnlock(Lock lock, bool update) override
	{
		if (lock.systemBuffer == nullptr)
		{
			return false;
		}
		this->calls->push_back(std::string("unlock") + (update ? " update" : ""));
		return true;
	}

	bool _deviceWrite(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* srcData, int srcWidth, int srcHeight,
		tovan::Image::Format srcFormat) override
	{
		if (this->device.empty())
		{
			return false;
		}
		this->calls->push_back("write " + std::to_string(dx) + "," + std::to_string(dy) + "," + std::to_string(sw) + "," +
			std::to_string(sh));
		return tovan::Image::writeRect(sx, sy, sw, sh, dx, dy, srcData, srcWidth, srcHeight, srcFormat, this->device.data(),
			this->deviceWidth, this->deviceHeight, tovan::Image::BGRA);
	}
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
	RenderTestWindow window;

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

// A fresh folder for the running test's files under the test output.
std::string testFolder(const std::string& group);

// Collects the log lines written while it lives.
class RenderLogListener
{
public:
	RenderLogListener() { lines().clear(); qlog::logCallback = &RenderLogListener::receive; }
	~RenderLogListener() { qlog::logCallback = nullptr; }

	static std::vector<std::string>& lines()
	{
		static std::vector<std::string> collected;
		return collected;
	}

	int count(const std::string& text) const
	{
		int result = 0;
		for (const std::string& line : lines())
		{
			result += (line.find(text) != std::string::npos ? 1 : 0);
		}
		return result;
	}

private:
	static void receive(const qstr&, const qstr& message) { lines().push_back(message); }
};
