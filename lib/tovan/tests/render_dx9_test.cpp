// The Direct3D 9 style render system's mapping onto the device: states, vertex layouts,
// texture pools, the power-of-two fallback, low memory, reset and device loss, shaders.

#include <filesystem>
#include <fstream>

#include <kelmd3d9/Texture.h>
#include <tovan/PixelShader.h>
#include <tovan/VertexShader.h>

#include "render_dx9_fixture.h"
#include "render_test_support.h"

using kelmd3d9::RenderState;
using kelmd3d9::StageState;
using tovan::BlendMode;
using tovan::Color;
using tovan::ColorMode;
using tovan::Image;
using tovan::Texture;

class RenderDx9 : public Dx9RenderTest
{
protected:
	// Textures are made through _deviceCreateTexture and filled with the colour (10, 20, 30).
	// EXPECT rather than ASSERT is used, so a failed create still hands back the texture for the
	// caller's own checks.
	tovan::DirectX9_Texture* newTexture(int w, int h, Texture::Type type, Image::Format format = Image::RGBA)
	{
		Texture* texture = this->system->_deviceCreateTexture(false);
		EXPECT_TRUE(texture->create(w, h, Color(10, 20, 30, 255), format, type));
		return static_cast<tovan::DirectX9_Texture*>(texture);
	}
};

TEST_F(RenderDx9, NameAndSimpleAnswers)
{
	EXPECT_EQ(this->system->getName(), "DirectX9");
	EXPECT_FLOAT_EQ(this->system->getPixelOffset(), 0.5f);
	// The native colour puts alpha in the top byte, followed by red, green and blue: (0x11, 0x22,
	// 0x33, 0x44) becomes 0x44112233.
	EXPECT_EQ(this->system->getNativeColorUInt(Color(0x11, 0x22, 0x33, 0x44)), 0x44112233u);
	EXPECT_GT(this->system->getCaps().maxTextureSize, 0);
	struct Case
	{
		int format;
		int native;
	};
	// Reading the table, formats 1 to 4 share one native format and 5 to 10 share another. 11 to
	// 13 map to the same number, while 0 and 14 lie outside the list and give 0.
	const Case cases[] = {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 7}, {6, 7}, {7, 7}, {8, 7}, {9, 7}, {10, 7},
		{11, 11}, {12, 12}, {13, 13}, {0, 0}, {14, 0}};
	for (const Case& c : cases)
	{
		EXPECT_EQ((int)this->system->getNativeTextureFormat((Image::Format)c.format), c.native) << "format " << c.format;
	}
}

TEST_F(RenderDx9, BlendModesMapOntoBlendStates)
{
	struct Case
	{
		BlendMode mode;
		uint32_t destAlpha, op, src, dest;
	};
	// Every listed mode leaves the alpha channel at BlendOpAdd with source One, which the loop
	// checks separately. Only OVERWRITE changes the destination alpha factor, to Zero.
	const Case cases[] = {
		{BlendMode::DEFAULT, kelmd3d9::BlendInvSrcAlpha, kelmd3d9::BlendOpAdd, kelmd3d9::BlendSrcAlpha, kelmd3d9::BlendInvSrcAlpha},
		{BlendMode::ALPHA, kelmd3d9::BlendInvSrcAlpha, kelmd3d9::BlendOpAdd, kelmd3d9::BlendSrcAlpha, kelmd3d9::BlendInvSrcAlpha},
		{BlendMode::ADD, kelmd3d9::BlendInvSrcAlpha, kelmd3d9::BlendOpAdd, kelmd3d9::BlendSrcAlpha, kelmd3d9::BlendOne},
		{BlendMode::SUBTRACT, kelmd3d9::BlendInvSrcAlpha, kelmd3d9::BlendOpRevSubtract, kelmd3d9::BlendSrcAlpha, kelmd3d9::BlendOne},
		{BlendMode::OVERWRITE, kelmd3d9::BlendZero, kelmd3d9::BlendOpAdd, kelmd3d9::BlendOne, kelmd3d9::BlendZero},
	};
	for (const Case& c : cases)
	{
		this->system->setTextureBlendMode(c.mode);
		SCOPED_TRACE((int)c.mode);
		EXPECT_EQ(this->device->getRenderState(RenderState::DestBlendAlpha), c.destAlpha);
		EXPECT_EQ(this->device->getRenderState(RenderState::BlendOp), c.op);
		EXPECT_EQ(this->device->getRenderState(RenderState::SrcBlend), c.src);
		EXPECT_EQ(this->device->getRenderState(RenderState::DestBlend), c.dest);
		EXPECT_EQ(this->device->getRenderState(RenderState::BlendOpAlpha), (uint32_t)kelmd3d9::BlendOpAdd);
		EXPECT_EQ(this->device->getRenderState(RenderState::SrcBlendAlpha), (uint32_t)kelmd3d9::BlendOne);
	}
	RenderLogListener log;
	// The unsupported mode is logged once and changes nothing. SrcBlend keeps the One that the
	// last case, OVERWRITE, set.
	this->system->setTextureBlendMode((BlendMode)7);
	EXPECT_EQ(log.count("Trying to set unsupported texture blend mode!"), 1);
	EXPECT_EQ(this->device->getRenderState(RenderState::SrcBlend), (uint32_t)kelmd3d9::BlendOne);
}

TEST_F(RenderDx9, ColorModesMapOntoStageStates)
{
	struct Case
	{
		ColorMode mode;
		float factor;
		uint32_t op, arg1, arg2;
	};
	// LERP swaps the order of the diffuse and texture arguments. In every mode the alpha stage
	// stays texture modulated by diffuse.
	const Case cases[] = {
		{ColorMode::DEFAULT, 1.0f, kelmd3d9::TopModulate, kelmd3d9::TaTexture, kelmd3d9::TaDiffuse},
		{ColorMode::MULTIPLY, 1.0f, kelmd3d9::TopModulate, kelmd3d9::TaTexture, kelmd3d9::TaDiffuse},
		{ColorMode::LERP, 0.5f, kelmd3d9::TopLerp, kelmd3d9::TaDiffuse, kelmd3d9::TaTexture},
		{ColorMode::ALPHA_MAP, 1.0f, kelmd3d9::TopSelectArg1, kelmd3d9::TaDiffuse, kelmd3d9::TaDiffuse},
	};
	for (const Case& c : cases)
	{
		this->system->setTextureColorMode(c.mode, c.factor);
		SCOPED_TRACE((int)c.mode);
		EXPECT_EQ(this->device->getTextureStageState(0, StageState::ColorOp), c.op);
		EXPECT_EQ(this->device->getTextureStageState(0, StageState::ColorArg1), c.arg1);
		EXPECT_EQ(this->device->getTextureStageState(0, StageState::ColorArg2), c.arg2);
		EXPECT_EQ(this->device->getTextureStageState(0, StageState::AlphaOp), (uint32_t)kelmd3d9::TopModulate);
		EXPECT_EQ(this->device->getTextureStageState(0, StageState::AlphaArg1), (uint32_t)kelmd3d9::TaTexture);
		EXPECT_EQ(this->device->getTextureStageState(0, StageState::AlphaArg2), (uint32_t)kelmd3d9::TaDiffuse);
	}
	this->system->setTextureColorMode(ColorMode::LERP, 0.5f);
	// LERP turns the factor into a grey texture factor with full alpha: 0.5 * 255 = 127.5, stored
	// as 0x7F in each colour byte, giving 0xFF7F7F7F. The factor feeds ColorArg0.
	EXPECT_EQ(this->device->getRenderState(RenderState::TextureFactor), 0xFF7F7F7Fu);
	EXPECT_EQ(this->device->getTextureStageState(0, StageState::ColorArg0), (uint32_t)kelmd3d9::TaTFactor);
	// Factors outside 0..1 are held at the ends.
	this->system->setTextureColorMode(ColorMode::LERP, 3.0f);
	// 3.0 is held at 1.0, so every byte becomes 0xFF.
	EXPECT_EQ(this->device->getRenderState(RenderState::TextureFactor), 0xFFFFFFFFu);
	RenderLogListener log;
	this->system->setTextureColorMode((ColorMode)9, 1.0f);
	EXPECT_EQ(log.count("Trying to set unsupported texture color mode!"), 1);
}

TEST_F(RenderDx9, FiltersAndAddressModesApplyOnlyWhenTheyChange)
{
	tovan::DirectX9_Texture* texture = this->newTexture(4, 4, Texture::MANAGED);
	texture->filter = Texture::NEAREST;
	texture->addressMode = Texture::WRAP;
	this->system->bindTexture(texture);
	EXPECT_EQ(this->device->getSamplerState(0, kelmd3d9::SamplerState::MinFilter), (uint32_t)kelmd3d9::FilterPoint);
	EXPECT_EQ(this->device->getSamplerState(0, kelmd3d9::SamplerState::MagFilter), (uint32_t)kelmd3d9::FilterPoint);
	EXPECT_EQ(this->device->getSamplerState(0, kelmd3d9::SamplerState::AddressU), (uint32_t)kelmd3d9::AddressWrap);
	EXPECT_EQ(this->device->getTexture(0), texture->getD3DTexture());
	// A texture with the values already applied sets no sampler state.
	this->device->setSamplerState(0, kelmd3d9::SamplerState::MinFilter, kelmd3d9::FilterLinear);
	this->system->bindTexture(texture);
	EXPECT_EQ(this->device->getSamplerState(0, kelmd3d9::SamplerState::MinFilter), (uint32_t)kelmd3d9::FilterLinear);
	RenderLogListener log;
	// 5 lies outside both enumerations, and each setter logs its own message once.
	this->system->setTextureFilter((Texture::Filter)5);
	this->system->setTextureAddressMode((Texture::AddressMode)5);
	EXPECT_EQ(log.count("Trying to set unsupported texture filter!"), 1);
	EXPECT_EQ(log.count("Trying to set unsupported texture address mode!"), 1);
}

TEST_F(RenderDx9, EachVertexFormDrawsWithItsLayout)
{
	this->beginFrame();
	tovan::DirectX9_Texture* texture = this->newTexture(4, 4, Texture::MANAGED);
	tovan::PlainVertex plain[3];
	tovan::ColoredVertex colored[3];
	tovan::TexturedVertex textured[3];
	tovan::ColoredTexturedVertex coloredTextured[3];
	const uint32_t xyz = kelmd3d9::FvfXyz;
	const uint32_t diffuse = kelmd3d9::FvfDiffuse;
	const uint32_t tex = kelmd3d9::FvfTex1;
	struct Case
	{
		const char* form;
		std::function<void()> draw;
		uint32_t fvf;
		bool keepsTexture;
	};
	// Forms without texture coordinates unbind the texture, both in the system and on device stage
	// 0. Passing a colour adds the diffuse component to the layout.
	const Case cases[] = {
		{"coloured textured", [&] { this->system->render(tovan::TRIANGLE_LIST, coloredTextured, 3); }, xyz | diffuse | tex, true},
		{"coloured", [&] { this->system->render(tovan::TRIANGLE_LIST, colored, 3); }, xyz | diffuse, false},
		{"textured with colour", [&] { this->system->render(tovan::TRIANGLE_LIST, textured, 3, Color(1, 2, 3)); }, xyz | diffuse | tex, true},
		{"textured", [&] { this->system->render(tovan::TRIANGLE_LIST, textured, 3); }, xyz | tex, true},
		{"plain with colour", [&] { this->system->render(tovan::TRIANGLE_LIST, plain, 3, Color(1, 2, 3)); }, xyz | diffuse, false},
		{"plain", [&] { this->system->render(tovan::TRIANGLE_LIST, plain, 3); }, xyz, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.form);
		this->system->bindTexture(texture);
		// The layout is zeroed before each draw so that a layout left over from the previous case
		// cannot satisfy the check.
		this->device->setFVF(0);
		c.draw();
		EXPECT_EQ(this->device->getFVF(), c.fvf);
		EXPECT_EQ(this->system->getBoundTexture() == texture, c.keepsTexture);
		EXPECT_EQ(this->device->getTexture(0) != nullptr, c.keepsTexture);
	}
	// Kinds outside the list draw nothing at all.
	this->device->setFVF(xyz | diffuse);
	// RenderOperation 0 is not a listed kind, so the layout set just above is left unchanged.
	this->system->render((tovan::RenderOperation)0, textured, 3);
	EXPECT_EQ(this->device->getFVF(), xyz | diffuse);
}

TEST_F(RenderDx9, TexturesChooseTheirPoolAndUsageByType)
{
	struct Case
	{
		Texture::Type type;
		uint32_t usage;
	};
	std::string folder = testFolder("dx9");
	writeTestPng(folder + "/file.png", 4, 4, Color(1, 2, 3));
	// A texture read from a file is created with no usage flags, unlike the ones made from a size
	// below.
	Texture* file = this->system->createTexture(false, folder + "/file.png", Texture::IMMEDIATE);
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(static_cast<tovan::DirectX9_Texture*>(file)->getUsage(), (uint32_t)kelmd3d9::UsageNone);
	// Textures made from a size are writable while they are filled.
	const Case cases[] = {
		{Texture::IMMUTABLE, kelmd3d9::UsageDynamic}, {Texture::MANAGED, kelmd3d9::UsageDynamic},
		{Texture::VOLATILE, kelmd3d9::UsageDynamic}, {Texture::RENDER_TARGET, kelmd3d9::UsageRenderTarget},
	};
	// Every type made from a size lands in the default pool. Only RENDER_TARGET reports itself as
	// a render target and uses the render target usage instead of dynamic.
	for (const Case& c : cases)
	{
		tovan::DirectX9_Texture* texture = this->newTexture(8, 8, c.type);
		EXPECT_EQ(texture->getUsage(), c.usage) << "type " << c.type;
		EXPECT_EQ(texture->getPool(), kelmd3d9::Pool::Default);
		EXPECT_EQ(texture->isRenderTarget(), c.type == Texture::RENDER_TARGET);
	}
	// The pixel format picks the device format: ALPHA gives A8, GRAYSCALE gives L8, and RGB gives
	// X8R8G8B8 with no alpha channel.
	tovan::DirectX9_Texture* alpha = this->newTexture(8, 8, Texture::MANAGED, Image::ALPHA);
	EXPECT_EQ(alpha->getD3DFormat(), kelmd3d9::Format::A8);
	tovan::DirectX9_Texture* grey = this->newTexture(8, 8, Texture::MANAGED, Image::GRAYSCALE);
	EXPECT_EQ(grey->getD3DFormat(), kelmd3d9::Format::L8);
	tovan::DirectX9_Texture* opaque = this->newTexture(8, 8, Texture::VOLATILE, Image::RGB);
	EXPECT_EQ(opaque->getD3DFormat(), kelmd3d9::Format::X8R8G8B8);
}

class RenderDx9WithoutA8Surfaces : public RenderDx9
{
protected:
	// This runs inside SetUp before the device is created, so the device starts without A8 surface
	// support.
	void configureSwitches() override { kelmd3d9::TestSwitches::setNoA8Surfaces(true); }
};

TEST_F(RenderDx9WithoutA8Surfaces, AlphaTexturesGoToTheManagedPool)
{
	EXPECT_FALSE(this->system->isA8SurfacesSupported());
	tovan::DirectX9_Texture* alpha = this->newTexture(8, 8, Texture::MANAGED, Image::ALPHA);
	// Without A8 surfaces, alpha textures move from the default pool to the managed pool and drop
	// the dynamic usage.
	EXPECT_EQ(alpha->getPool(), kelmd3d9::Pool::Managed);
	EXPECT_EQ(alpha->getUsage(), (uint32_t)kelmd3d9::UsageNone);
	// Writes go through a direct lock of the texture.
	EXPECT_TRUE(alpha->setPixel(1, 1, Color(0, 0, 0, 77)));
}

class RenderDx9PowerOfTwo : public RenderDx9
{
protected:
	void configureSwitches() override { kelmd3d9::TestSwitches::setNoNonPow2Textures(true); }
};

TEST_F(RenderDx9PowerOfTwo, OddSizedTexturesAreEnlarged)
{
	tovan::RenderSystem::Caps caps = this->system->getCaps();
	EXPECT_FALSE(caps.npotTextures);
	EXPECT_FALSE(caps.npotTexturesLimited);
	// The texture transform is already enabled for two coordinates before any texture is bound, so
	// texture coordinates can be scaled to the enlarged size.
	EXPECT_EQ(this->device->getTextureStageState(0, StageState::TextureTransformFlags), (uint32_t)kelmd3d9::TextureTransformCount2);
	std::vector<unsigned char> pixels(300 * 200 * 4, 255);
	Texture* texture = this->system->_deviceCreateTexture(false);
	texture->addressMode = Texture::WRAP;
	ASSERT_TRUE(texture->create(300, 200, pixels.data(), Image::RGBA, Texture::MANAGED));
	tovan::DirectX9_Texture* dx = static_cast<tovan::DirectX9_Texture*>(texture);
	// Each side is raised to the next power of two: 300 becomes 512 and 200 becomes 256.
	EXPECT_EQ(dx->getD3DTexture()->getWidth(), 512);
	EXPECT_EQ(dx->getD3DTexture()->getHeight(), 256);
	// The effective size is the part of the enlarged texture that holds the picture: 300 / 512 =
	// 0.5859375 and 200 / 256 = 0.78125.
	EXPECT_FLOAT_EQ(texture->getEffectiveWidth(), 0.5859375f);
	EXPECT_FLOAT_EQ(texture->getEffectiveHeight(), 0.78125f);
	// WRAP is replaced by CLAMP on the enlarged texture.
	EXPECT_EQ(texture->addressMode, Texture::CLAMP);
	this->system->bindTexture(texture);
	float transform[16];
	this->device->getTransform(kelmd3d9::TransformType::Texture0, transform);
	// Binding puts the effective size on the texture transform's scale entries, so coordinates
	// from 0 to 1 reach only the filled part.
	EXPECT_FLOAT_EQ(transform[0], 0.5859375f);
	EXPECT_FLOAT_EQ(transform[5], 0.78125f);

	// A size that is already a power of two is kept unchanged, so its effective width stays 1.0.
	tovan::DirectX9_Texture* square = this->newTexture(256, 128, Texture::MANAGED);
	EXPECT_FLOAT_EQ(square->getEffectiveWidth(), 1.0f);
	EXPECT_EQ(square->getD3DTexture()->getWidth(), 256);
}

TEST_F(RenderDx9, LowMemoryWarnsOnceAndNeverRecurses)
{
	RenderLogListener log;
	// The limit is 1024 bytes. The 64 x 64 RGBA texture needs 64 * 64 * 4 = 16384, so creating it
	// exceeds the limit.
	kelmd3d9::TestSwitches::setTextureMemoryLimit(1024);
	int nestedResult = -1;
	// The callback runs inside the low-memory warning and creates another texture of the same size
	// while the first creation is still failing.
	this->platformWindow->onLowMemory = [&]()
	{
		// A texture made by the low-memory handling itself fails at once.
		Texture* nested = this->system->_deviceCreateTexture(false);
		nestedResult = nested->create(64, 64, Color(0, 0, 0), Image::RGBA, Texture::VOLATILE) ? 1 : 0;
		delete nested;
	};
	Texture* texture = this->system->_deviceCreateTexture(false);
	EXPECT_FALSE(texture->create(64, 64, Color(0, 0, 0), Image::RGBA, Texture::VOLATILE));
	EXPECT_EQ(this->platformWindow->lowMemoryWarnings, 1);
	EXPECT_EQ(nestedResult, 0);
	// The message is logged twice, once for the nested texture and once for the outer one. The
	// warning count stays at 1, so the nested failure raises no second warning.
	EXPECT_EQ(log.count("Failed to create DX9 texture: Not enough VRAM!"), 2);
	EXPECT_FALSE(texture->isLoaded());
	kelmd3d9::TestSwitches::setTextureMemoryLimit(0);
	// With the limit set back to 0, the same texture loads.
	EXPECT_TRUE(texture->load());
}

TEST_F(RenderDx9, ResetUnloadsTexturesAndRestoresTheStates)
{
	RenderLogListener log;
	tovan::DirectX9_Texture* texture = this->newTexture(8, 8, Texture::MANAGED);
	this->system->setTextureBlendMode(BlendMode::ADD);
	this->system->translate(5.0f, 0.0f, 0.0f);
	this->system->reset();
	EXPECT_EQ(log.count("Resetting rendersystem."), 1);
	EXPECT_EQ(log.count("Direct3D9 Device restored."), 1);
	EXPECT_FALSE(texture->isLoaded());
	// Reset restores the default blend state: DestBlend returns to InvSrcAlpha after ADD had set
	// it to One.
	EXPECT_EQ(this->device->getRenderState(RenderState::DestBlend), (uint32_t)kelmd3d9::BlendInvSrcAlpha);
	float view[16];
	this->device->getTransform(kelmd3d9::TransformType::View, view);
	// The translation made before the reset survives it. Element 12 of the view matrix holds the x
	// translation, here 5.
	EXPECT_FLOAT_EQ(view[12], 5.0f);
	// The texture comes back on its next bind, with its pixels (a managed copy).
	this->system->bindTexture(texture);
	EXPECT_TRUE(texture->isLoaded());
}

TEST_F(RenderDx9, DeviceLossUnloadsTexturesUntilTheyAreBoundAgain)
{
	RenderLogListener log;
	tovan::DirectX9_Texture* first = this->newTexture(8, 8, Texture::MANAGED);
	tovan::DirectX9_Texture* second = this->newTexture(8, 8, Texture::VOLATILE);
	this->system->simulateDeviceLoss();
	EXPECT_EQ(log.count("Direct3D9 Device lost, attempting to restore..."), 1);
	EXPECT_EQ(log.count("Direct3D9 Device restored."), 1);
	EXPECT_FALSE(first->isLoaded());
	EXPECT_FALSE(second->isLoaded());
	this->system->bindTexture(first);
	EXPECT_TRUE(first->isLoaded());
	// Only the texture that is bound again is reloaded; the volatile one stays unloaded until its
	// own bind.
	EXPECT_FALSE(second->isLoaded());
}

TEST_F(RenderDx9, ResolutionChangesNeedASize)
{
	RenderLogListener log;
	// A zero width is refused with a log message, and no reset is started.
	this->system->_setResolution(0, 600, false);
	EXPECT_EQ(log.count("Cannot set resolution to: 0 x 600"), 1);
	EXPECT_EQ(log.count("Resetting"), 0);
	// A valid size resets the device, and the back buffer width takes the new value.
	this->system->_setResolution(Width, Height, false);
	EXPECT_EQ(this->system->getPresentParameters()->backBufferWidth, Width);
	EXPECT_EQ(log.count("Direct3D9 Device restored."), 1);
}

TEST_F(RenderDx9, ScreenshotsAreTakenInTheRequestedFormat)
{
	this->beginFrame();
	// Only the 4 x 4 corner at the origin is filled with (200, 100, 50), so the first pixel of the
	// screenshot carries that colour.
	this->system->clear(false, vekta::Rectangle(0.0f, 0.0f, 4.0f, 4.0f), Color(200, 100, 50));
	std::unique_ptr<Image> shot(this->system->takeScreenshot(Image::RGB));
	ASSERT_NE(shot, nullptr);
	EXPECT_EQ(shot->width, Width);
	EXPECT_EQ(shot->format, Image::RGB);
	// RGB has no alpha byte, so the first pixel's red and blue are bytes 0 and 2, each within 2 of
	// the colour.
	EXPECT_NEAR(shot->data[0], 200, 2);
	EXPECT_NEAR(shot->data[2], 50, 2);
	RenderLogListener log;
	// Format 0 cannot be converted from the 4-byte back buffer read, so the screenshot is null and
	// the conversion is logged.
	EXPECT_EQ(this->system->takeScreenshot((Image::Format)0), nullptr);
	EXPECT_GE(log.count("Conversion from 4 BPP to 0 BPP is not supported!"), 1);
}

TEST_F(RenderDx9, ShadersAreReadButRefusedByTheDevice)
{
	RenderLogListener log;
	tovan::PixelShader* pixel = this->system->createPixelShader();
	EXPECT_FALSE(pixel->loadFile("no/such/shader.pso"));
	EXPECT_EQ(log.count("Shader file not found: no/such/shader.pso"), 1);
	std::string folder = testFolder("shader");
	std::ofstream(folder + "/blur.pso", std::ios::binary) << "\x01\x02\xff\xff";
	// The file is found and read, but the device refuses its contents, so loading fails with a
	// creation message instead of a not-found one.
	EXPECT_FALSE(pixel->loadFile(folder + "/blur.pso"));
	EXPECT_EQ(log.count("Failed to create pixel shader!"), 1);
	// Constants go to the device even without a device shader; selecting it is harmless.
	const float constants[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	// Twelve floats are three vectors of four.
	pixel->setConstantsF(constants, 3);
	this->system->setPixelShader(pixel);
	this->system->setPixelShader(nullptr);
	// The resource is missing, yet a vertex shader object is still returned, and binding it below
	// is allowed.
	tovan::VertexShader* vertex = this->system->createVertexShaderFromResource("missing.vso");
	ASSERT_NE(vertex, nullptr);
	EXPECT_EQ(log.count("Shader file not found: missing.vso"), 1);
	this->system->setVertexShader(vertex);
	delete pixel;
	delete vertex;
}
