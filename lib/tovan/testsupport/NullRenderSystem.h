/*
 * Lets renderer code run under test with no graphics API. State setters and draw calls are
 * dropped. Queries answer with fixed values: zero video memory, no pixel offset, the requested
 * texture format, and the colour's own toUInt packing.
 */
#pragma once
// A render system with no device: every device call does nothing and no texture is made.
// Derived ones override the few calls they count or record.

#include <cstdint>

#include <tovan/RenderSystem.h>

class NullRenderSystem : public tovan::RenderSystem
{
public:
	explicit NullRenderSystem(const char* name) { this->name = name; }
	// destroy runs from this class's destructor, while these empty overrides still stand.
	~NullRenderSystem() override { this->destroy(); }

	void assignWindow(tovan::Window*) override { }
	float getPixelOffset() override { return 0.0f; }
	int getVRam() override { return 0; }
	void setTextureBlendMode(tovan::BlendMode) override { }
	void setTextureColorMode(tovan::ColorMode, float) override { }
	void setTextureFilter(tovan::Texture::Filter) override { }
	void setTextureAddressMode(tovan::Texture::AddressMode) override { }
	void bindTexture(tovan::Texture*) override { }
	void clear(bool, const vekta::Rectangle&, tovan::Color) override { }
	void clear(bool, bool) override { }
	void render(tovan::RenderOperation, tovan::ColoredTexturedVertex*, int) override { }
	void render(tovan::RenderOperation, tovan::ColoredVertex*, int) override { }
	void render(tovan::RenderOperation, tovan::TexturedVertex*, int, tovan::Color) override { }
	void render(tovan::RenderOperation, tovan::TexturedVertex*, int) override { }
	void render(tovan::RenderOperation, tovan::PlainVertex*, int, tovan::Color) override { }
	void render(tovan::RenderOperation, tovan::PlainVertex*, int) override { }
	// The format comes back as asked, so nothing is converted.
	tovan::Image::Format getNativeTextureFormat(tovan::Image::Format format) override { return format; }
	uint32_t getNativeColorUInt(const tovan::Color& color) override { return color.toUInt(); }
	tovan::Texture* _deviceCreateTexture(bool) override { return nullptr; }
	void _setDeviceModelviewMatrix(const vekta::Matrix4&) override { }
	void _setDeviceProjectionMatrix(const vekta::Matrix4&) override { }
	void _setupCaps() override { }
};
