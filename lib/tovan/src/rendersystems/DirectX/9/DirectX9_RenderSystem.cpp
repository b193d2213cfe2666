/*
 * Draws through a Direct3D 9 style device: it makes the device for the game window, sets its
 * render, stage and sampler states, draws vertex arrays from client memory and copies screenshots
 * out of the back buffer. A scene stays open between frames: presentFrame ends it, presents and
 * begins the next one. A lost device is handled inside presentFrame, and size or mode changes go
 * through _setResolution into reset. Both paths release texture resources, wait with the window's
 * messages pumped, and rebuild device state in _restoreDevice. The filter and address mode are
 * remembered so that bindTexture changes sampler state only when a texture differs.
 */
#include "DirectX9_RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <kelmd3d9/Device.h>
#include <kelmd3d9/Direct3D.h>
#include <kelmd3d9/Surface.h>
#include <kelmwin/Window.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>

#include "DirectX9_PixelShader.h"
#include "DirectX9_Texture.h"
#include "DirectX9_VertexShader.h"
#include "RenderState.h"
#include "tovan/SystemInfo.h"
#include "tovan/Win32_Window.h"
#include "tovan/Window.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	// Source name of the exceptions raised here.
	static const char* const exceptionSource = "DirectX9_RenderSystem";

	// Conversion arrays that live as long as the program, so that coloured draws up to this
	// size allocate nothing.
	static const int conversionSize = 65536;
	// Static and shared, so each draw of the same kind overwrites the previous conversion; _draw
	// uses it before returning.
	static ColoredVertex coloredConversion[conversionSize];
	static ColoredTexturedVertex coloredTexturedConversion[conversionSize];

	// Every state change costs the device a round of driver calls: only changes are passed on.
	static void setRenderState(kelmd3d9::Device* device, kelmd3d9::RenderState state, uint32_t value)
	{
		if (device->getRenderState(state) != value)
		{
			device->setRenderState(state, value);
		}
	}

	static void setStageState(kelmd3d9::Device* device, kelmd3d9::StageState state, uint32_t value)
	{
		// Only texture stage 0 is ever set, here and by the sampler helper below.
		if (device->getTextureStageState(0, state) != value)
		{
			device->setTextureStageState(0, state, value);
		}
	}

	static void setSamplerState(kelmd3d9::Device* device, kelmd3d9::SamplerState state, uint32_t value)
	{
		if (device->getSamplerState(0, state) != value)
		{
			device->setSamplerState(0, state, value);
		}
	}

	// A resizable window's back buffer: the display's size, so that the picture can take any size
	// up to it without a reset, grown to a picture larger than the display, which the window
	// shows whole, scaled: only what the back buffer holds can be shown.
	static void resizableBackBuffer(int pictureWidth, int pictureHeight, int& width, int& height)
	{
		SystemInfo info = getSystemInfo();
		// Example: on a 1920 x 1080 display, a 1280 x 720 picture gets a 1920 x 1080 back buffer
		// and a 2560 x 1440 picture gets 2560 x 1440.
		width = std::max((int)info.displayResolution.x, pictureWidth);
		height = std::max((int)info.displayResolution.y, pictureHeight);
	}

	static kelmd3d9::PrimitiveType primitiveType(RenderOperation operation)
	{
		// RenderOperation values are cast straight across, so their numbers must match the
		// device's primitive types.
		return (kelmd3d9::PrimitiveType)(int)operation;
	}

	DirectX9_RenderSystem::DirectX9_RenderSystem() : DirectX_RenderSystem(), boundTexture(nullptr), renderTarget(nullptr),
		backBuffer(nullptr), presentParameters(nullptr), mainWindow(nullptr), useChild(false), a8SurfacesSupported(false)
	{
		this->name = "DirectX9";
		this->state = new RenderState();
	}

	DirectX9_RenderSystem::~DirectX9_RenderSystem()
	{
		DirectX9_RenderSystem::destroy();
		// destroy has already dropped the device; the cached mode list goes only now.
		this->displayModes.clear();
	}

	bool DirectX9_RenderSystem::create(Options options)
	{
		// The base create runs first; if it refuses, no Direct3D object is made.
		if (!RenderSystem::create(options))
		{
			return false;
		}
		this->boundTexture = nullptr;
		this->renderTarget = nullptr;
		this->backBuffer = nullptr;
		this->d3d = kelmd3d9::Direct3D::create();
		if (this->d3d == nullptr)
		{
			// Undoes the base create before throwing, so the object is left uncreated.
			this->destroy();
			throw quarn::exception("Unable to create Direct3D9 object!", exceptionSource, 90);
		}
		// Allocated here but filled only in assignWindow, which must follow before anything is
		// drawn.
		this->presentParameters = new kelmd3d9::PresentParameters();
		return true;
	}

	bool DirectX9_RenderSystem::destroy()
	{
		if (!RenderSystem::destroy())
		{
			return false;
		}
		// Release order: parameters, then the device, then the Direct3D object that made it.
		delete this->presentParameters;
		this->presentParameters = nullptr;
		this->boundTexture = nullptr;
		this->renderTarget = nullptr;
		this->backBuffer = nullptr;
		this->device.reset();
		this->d3d.reset();
		return true;
	}

	void DirectX9_RenderSystem::assignWindow(Window* target)
	{
		// Without a target the global game window is used.
		Window* main = (target != nullptr ? target : window);
		if (main == nullptr || this->d3d == nullptr || this->presentParameters == nullptr)
		{
			throw quarn::exception("Unable to create Direct3D Device!", exceptionSource, 222);
		}
		this->mainWindow = main->getNativeHandle();
		*this->presentParameters = kelmd3d9::PresentParameters();
		// useChild selects the display-sized back buffer of resizableBackBuffer, and only for
		// resizable windows on Win32.
		this->useChild = (getWindowSystemName() == "Win32" && main->getOptions().resizable);
		kelmd3d9::PresentParameters& params = *this->presentParameters;
		params.windowed = !main->isFullscreen();
		// The back buffer starts at the window's size in either mode.
		params.backBufferWidth = main->getWidth();
		params.backBufferHeight = main->getHeight();
		// The window owns how its picture is shown, the picture's size included: the device is
		// handed that, and says there whether it can scale.
		Win32_Window* platformWindow = dynamic_cast<Win32_Window*>(main);
		if (platformWindow != nullptr && platformWindow->getPlatformWindow() != nullptr)
		{
			params.presentation = &platformWindow->getPlatformWindow()->presentation();
		}
		if (this->useChild)
		{
			resizableBackBuffer(main->getWidth(), main->getHeight(), params.backBufferWidth, params.backBufferHeight);
		}
		params.backBufferFormat = kelmd3d9::Format::X8R8G8B8;
		params.vsync = this->verticalSync;
		params.deviceWindow = this->mainWindow;
		params.autoDepthStencil = this->options.depthBuffer;
		// A null device with an Ok result counts as failure too.
		if (this->d3d->createDevice(params, this->device) != kelmd3d9::Result::Ok || this->device == nullptr)
		{
			// The device asks the window system for the window as it is made: gone, it is no fault.
			if (main->isKnownGone())
			{
				throw quarn::exception("Unable to create Direct3D Device: the window is gone!", exceptionSource, 222);
			}
			qlog::error(logTag, "Device creation failed: " + qstr(this->d3d->getLastError()));
			throw quarn::exception("Unable to create Direct3D Device!", exceptionSource, 222);
		}
		// Probed only until it succeeds once, with a 16 x 16 A8 surface in system memory; the
		// probe surface is freed at the end of the block.
		if (!this->a8SurfacesSupported)
		{
			std::unique_ptr<kelmd3d9::Surface> probe;
			if (this->device->createOffscreenPlainSurface(16, 16, kelmd3d9::Format::A8, kelmd3d9::Pool::SystemMem, probe) ==
				kelmd3d9::Result::Ok)
			{
				this->a8SurfacesSupported = true;
			}
		}
		// The first clear and present show a blank picture before anything is drawn. The back
		// buffer is fetched and a scene begun afterward, which is the open-scene state
		// presentFrame expects.
		this->clear(true, false);
		this->presentFrame();
		this->device->getRenderTarget(0, &this->backBuffer);
		this->device->beginScene();
		this->_configureDevice();
		this->clear(true, false);
		// Viewport and ortho projection follow the window's size, not the back buffer, which may
		// be larger.
		this->setViewport(vekta::Rectangle(0.0f, 0.0f, (float)main->getWidth(), (float)main->getHeight()));
		this->orthoProjection.width = (float)main->getWidth();
		this->orthoProjection.height = (float)main->getHeight();
		// Drawing starts in the back buffer.
		this->renderTarget = nullptr;
		this->_checkScaling();
	}

	void DirectX9_RenderSystem::_checkScaling()
	{
		// A device that cannot scale only draws a warning; drawing goes on.
		if (this->device != nullptr && !this->device->scalesToWindow())
		{
			const kelmd3d9::PresentParameters& params = this->device->getPresentParameters();
			qlog::warnf(logTag, "The picture of %d x %d is drawn into the window as it is: it cannot be scaled to the window.",
				params.backBufferWidth, params.backBufferHeight);
		}
	}

	void DirectX9_RenderSystem::_configureDevice()
	{
		if (this->device == nullptr)
		{
			return;
		}
		kelmd3d9::Device* d = this->device.get();
		// Color blends as source times source alpha plus destination times one minus source alpha.
		// Alpha blends as source alpha plus destination alpha times one minus source alpha.
		// Culling is off, so triangles draw whichever way they are wound.
		setRenderState(d, kelmd3d9::RenderState::Lighting, 0);
		setRenderState(d, kelmd3d9::RenderState::CullMode, kelmd3d9::CullNone);
		setRenderState(d, kelmd3d9::RenderState::AlphaBlendEnable, 1);
		setRenderState(d, kelmd3d9::RenderState::BlendOp, kelmd3d9::BlendOpAdd);
		setRenderState(d, kelmd3d9::RenderState::SrcBlend, kelmd3d9::BlendSrcAlpha);
		setRenderState(d, kelmd3d9::RenderState::DestBlend, kelmd3d9::BlendInvSrcAlpha);
		setRenderState(d, kelmd3d9::RenderState::SeparateAlphaBlendEnable, 1);
		setRenderState(d, kelmd3d9::RenderState::BlendOpAlpha, kelmd3d9::BlendOpAdd);
		setRenderState(d, kelmd3d9::RenderState::SrcBlendAlpha, kelmd3d9::BlendOne);
		setRenderState(d, kelmd3d9::RenderState::DestBlendAlpha, kelmd3d9::BlendInvSrcAlpha);
		setStageState(d, kelmd3d9::StageState::AlphaOp, kelmd3d9::TopModulate);
		setStageState(d, kelmd3d9::StageState::ColorOp, kelmd3d9::TopModulate);
		this->setTextureBlendMode(BlendMode::DEFAULT);
		this->setTextureColorMode(ColorMode::DEFAULT, 1.0f);
		// Set to the largest int so that, unless a texture carries that value, the next bind sets
		// the sampler states again rather than trusting old ones.
		this->textureFilter = (Texture::Filter)2147483647;
		this->textureAddressMode = (Texture::AddressMode)2147483647;
		RenderSystem::Caps caps = this->getCaps();
		if (!caps.npotTexturesLimited && !caps.npotTextures)
		{
			// Without any non-power-of-two support, texture coordinates go through a two-component
			// transform whose scale bindTexture sets.
			setStageState(d, kelmd3d9::StageState::TextureTransformFlags, kelmd3d9::TextureTransformCount2);
		}
	}

	int DirectX9_RenderSystem::getVRam()
	{
		// Bytes shifted down by 20 give whole megabytes, rounded down; 536870912 becomes 512.
		return (this->device != nullptr ? (int)(this->device->getAvailableTextureMem() >> 20) : 0);
	}

	qarray<RenderSystem::DisplayMode> DirectX9_RenderSystem::getSupportedDisplayModes()
	{
		// Listed once and cached, so later calls return the stored list. If no Direct3D object
		// exists yet, a temporary one is made and freed when the block ends.
		if (this->displayModes.size() == 0)
		{
			std::unique_ptr<kelmd3d9::Direct3D> temporary;
			kelmd3d9::Direct3D* object = this->d3d.get();
			if (object == nullptr)
			{
				temporary = kelmd3d9::Direct3D::create();
				if (temporary == nullptr)
				{
					throw quarn::exception("Unable to create Direct3D9 object!", exceptionSource, 310);
				}
				object = temporary.get();
			}
			int count = object->getAdapterModeCount(kelmd3d9::Format::X8R8G8B8);
			for (int i = 0; i < count; ++i)
			{
				kelmd3d9::DisplayMode mode;
				// Modes that fail to enumerate are skipped without a message.
				if (object->enumAdapterModes(kelmd3d9::Format::X8R8G8B8, i, mode) == kelmd3d9::Result::Ok)
				{
					DisplayMode entry;
					entry.width = mode.width;
					entry.height = mode.height;
					entry.refreshRate = mode.refreshRate;
					this->displayModes.push_back(entry);
				}
			}
		}
		return this->displayModes;
	}

	void DirectX9_RenderSystem::setViewport(const vekta::Rectangle& rect)
	{
		RenderSystem::setViewport(rect);
		if (this->device == nullptr)
		{
			return;
		}
		kelmd3d9::Viewport viewport;
		// Fractions are cut off; depth spans the full 0 to 1.
		viewport.x = (int)rect.x;
		viewport.y = (int)rect.y;
		viewport.width = (int)rect.width;
		viewport.height = (int)rect.height;
		viewport.minZ = 0.0f;
		viewport.maxZ = 1.0f;
		this->device->setViewport(viewport);
	}

	void DirectX9_RenderSystem::setTextureBlendMode(BlendMode mode)
	{
		// Each mode starts from ALPHA and changes only what differs. ADD adds the destination at
		// full weight, SUBTRACT takes the destination minus the alpha-weighted source, and
		// OVERWRITE writes the source and drops the destination's color and alpha.
		uint32_t destBlendAlpha = kelmd3d9::BlendInvSrcAlpha;
		uint32_t blendOp = kelmd3d9::BlendOpAdd;
		uint32_t srcBlend = kelmd3d9::BlendSrcAlpha;
		uint32_t destBlend = kelmd3d9::BlendInvSrcAlpha;
		switch (mode)
		{
		case BlendMode::DEFAULT:
		case BlendMode::ALPHA:
			break;
		case BlendMode::ADD:
			destBlend = kelmd3d9::BlendOne;
			break;
		case BlendMode::SUBTRACT:
			blendOp = kelmd3d9::BlendOpRevSubtract;
			destBlend = kelmd3d9::BlendOne;
			break;
		case BlendMode::OVERWRITE:
			destBlendAlpha = kelmd3d9::BlendZero;
			srcBlend = kelmd3d9::BlendOne;
			destBlend = kelmd3d9::BlendZero;
			break;
		default:
			// An unknown mode warns and leaves the device as it was.
			qlog::warn(logTag, "Trying to set unsupported texture blend mode!");
			return;
		}
		if (this->device == nullptr)
		{
			return;
		}
		kelmd3d9::Device* d = this->device.get();
		// Alpha always adds the full source alpha; only OVERWRITE drops the destination's.
		setRenderState(d, kelmd3d9::RenderState::BlendOpAlpha, kelmd3d9::BlendOpAdd);
		setRenderState(d, kelmd3d9::RenderState::SrcBlendAlpha, kelmd3d9::BlendOne);
		setRenderState(d, kelmd3d9::RenderState::DestBlendAlpha, destBlendAlpha);
		setRenderState(d, kelmd3d9::RenderState::BlendOp, blendOp);
		setRenderState(d, kelmd3d9::RenderState::SrcBlend, srcBlend);
		setRenderState(d, kelmd3d9::RenderState::DestBlend, destBlend);
	}

	void DirectX9_RenderSystem::setTextureColorMode(ColorMode mode, float factor)
	{
		// The mode is checked before the device, so a bad mode warns even with no device.
		if (mode != ColorMode::DEFAULT && mode != ColorMode::MULTIPLY && mode != ColorMode::LERP && mode != ColorMode::ALPHA_MAP)
		{
			qlog::warn(logTag, "Trying to set unsupported texture color mode!");
			return;
		}
		if (this->device == nullptr)
		{
			return;
		}
		kelmd3d9::Device* d = this->device.get();
		switch (mode)
		{
		case ColorMode::LERP:
		{
			float scaled = factor * 255.0f;
			// Clamped to 0 to 255 and put into all three color bytes with full alpha. Example:
			// factor 0.5 gives 127.5, cut to 127, so 0xFF7F7F7F.
			uint32_t a = (scaled <= 0.0f ? 0 : (scaled >= 255.0f ? 255 : (uint32_t)scaled));
			setRenderState(d, kelmd3d9::RenderState::TextureFactor, 0xFF000000u + a * 0x010101u);
			setStageState(d, kelmd3d9::StageState::ColorOp, kelmd3d9::TopLerp);
			setStageState(d, kelmd3d9::StageState::ColorArg0, kelmd3d9::TaTFactor);
			setStageState(d, kelmd3d9::StageState::ColorArg1, kelmd3d9::TaDiffuse);
			setStageState(d, kelmd3d9::StageState::ColorArg2, kelmd3d9::TaTexture);
			break;
		}
		case ColorMode::ALPHA_MAP:
			// Color comes from the vertices alone; the texture only adds alpha below.
			setStageState(d, kelmd3d9::StageState::ColorOp, kelmd3d9::TopSelectArg1);
			setStageState(d, kelmd3d9::StageState::ColorArg1, kelmd3d9::TaDiffuse);
			setStageState(d, kelmd3d9::StageState::ColorArg2, kelmd3d9::TaDiffuse);
			break;
		default:
			setStageState(d, kelmd3d9::StageState::ColorOp, kelmd3d9::TopModulate);
			setStageState(d, kelmd3d9::StageState::ColorArg1, kelmd3d9::TaTexture);
			setStageState(d, kelmd3d9::StageState::ColorArg2, kelmd3d9::TaDiffuse);
			break;
		}
		// Alpha is texture alpha times vertex alpha in every color mode.
		setStageState(d, kelmd3d9::StageState::AlphaOp, kelmd3d9::TopModulate);
		setStageState(d, kelmd3d9::StageState::AlphaArg1, kelmd3d9::TaTexture);
		setStageState(d, kelmd3d9::StageState::AlphaArg2, kelmd3d9::TaDiffuse);
	}

	void DirectX9_RenderSystem::setTextureFilter(Texture::Filter filter)
	{
		// Stored before it is checked, so an unsupported filter is remembered and warned about but
		// not applied.
		this->textureFilter = filter;
		uint32_t value = 0;
		switch (filter)
		{
		case Texture::NEAREST:	value = kelmd3d9::FilterPoint;	break;
		case Texture::LINEAR:	value = kelmd3d9::FilterLinear;	break;
		default:
			qlog::warn(logTag, "Trying to set unsupported texture filter!");
			return;
		}
		if (this->device != nullptr)
		{
			setSamplerState(this->device.get(), kelmd3d9::SamplerState::MinFilter, value);
			setSamplerState(this->device.get(), kelmd3d9::SamplerState::MagFilter, value);
		}
	}

	void DirectX9_RenderSystem::setTextureAddressMode(Texture::AddressMode mode)
	{
		// Stored before the check, like the filter above.
		this->textureAddressMode = mode;
		uint32_t value = 0;
		switch (mode)
		{
		case Texture::WRAP:		value = kelmd3d9::AddressWrap;	break;
		case Texture::CLAMP:	value = kelmd3d9::AddressClamp;	break;
		default:
			qlog::warn(logTag, "Trying to set unsupported texture address mode!");
			return;
		}
		if (this->device != nullptr)
		{
			setSamplerState(this->device.get(), kelmd3d9::SamplerState::AddressU, value);
			setSamplerState(this->device.get(), kelmd3d9::SamplerState::AddressV, value);
		}
	}

	void DirectX9_RenderSystem::bindTexture(Texture* texture)
	{
		RenderSystem::Caps caps = this->getCaps();
		// Without any non-power-of-two support, the texture matrix scales coordinates by the
		// texture's effective size; a null texture puts back the identity.
		bool scaleCoordinates = (!caps.npotTexturesLimited && !caps.npotTextures);
		this->boundTexture = texture;
		vekta::Matrix4 transform;
		if (texture != nullptr)
		{
			if (texture->filter != this->textureFilter)
			{
				this->setTextureFilter(texture->filter);
			}
			if (texture->addressMode != this->textureAddressMode)
			{
				this->setTextureAddressMode(texture->addressMode);
			}
			// load is called on each bind, after the sampler states are settled.
			texture->load();
			if (this->device != nullptr)
			{
				this->device->setTexture(0, static_cast<DirectX9_Texture*>(texture)->getD3DTexture());
				if (scaleCoordinates)
				{
					transform.scale(texture->getEffectiveWidth(), texture->getEffectiveHeight(), 1.0f);
					this->device->setTransform(kelmd3d9::TransformType::Texture0, transform.data);
				}
			}
		}
		else if (this->device != nullptr)
		{
			this->device->setTexture(0, nullptr);
			if (scaleCoordinates)
			{
				this->device->setTransform(kelmd3d9::TransformType::Texture0, transform.data);
			}
		}
	}

	void DirectX9_RenderSystem::_forgetTexture(Texture* texture)
	{
		if (this->renderTarget == texture)
		{
			// Drawing continues into the window rather than into a texture that is gone.
			this->setRenderTarget(nullptr);
		}
		if (this->boundTexture == texture)
		{
			// Clears the binding so later draws do not reach the device with it.
			this->boundTexture = nullptr;
			if (this->device != nullptr)
			{
				this->device->setTexture(0, nullptr);
			}
		}
	}

	void DirectX9_RenderSystem::setRenderTarget(Texture* texture)
	{
		if (this->device == nullptr)
		{
			return;
		}
		// A null texture means the back buffer.
		kelmd3d9::Surface* target = this->backBuffer;
		if (texture != nullptr)
		{
			texture->load();
			target = static_cast<DirectX9_Texture*>(texture)->getSurface();
			// On failure the render target stays as it was.
			if (target == nullptr)
			{
				qlog::error(logTag, "Cannot draw into texture " + texture->getDescription() + ", it has no device texture!");
				return;
			}
		}
		// endScene is called only when leaving a texture target, and beginScene only when entering
		// one.
		if (this->renderTarget != nullptr)
		{
			this->device->endScene();
		}
		this->device->setRenderTarget(0, target);
		this->renderTarget = texture;
		if (texture != nullptr)
		{
			this->device->beginScene();
		}
	}

	void DirectX9_RenderSystem::setVertexShader(VertexShader* shader)
	{
		if (this->device != nullptr)
		{
			// A null shader unsets the device's vertex shader.
			this->device->setVertexShader(shader != nullptr ? static_cast<DirectX9_VertexShader*>(shader)->getDeviceShader() : nullptr);
		}
	}

	void DirectX9_RenderSystem::setPixelShader(PixelShader* shader)
	{
		if (this->device != nullptr)
		{
			this->device->setPixelShader(shader != nullptr ? static_cast<DirectX9_PixelShader*>(shader)->getDeviceShader() : nullptr);
		}
	}

	void DirectX9_RenderSystem::setDepthBuffer(bool enabled, bool writeEnabled)
	{
		RenderSystem::setDepthBuffer(enabled, writeEnabled);
		// Without a depth buffer in the options only the base class records the request.
		if (!this->options.depthBuffer || this->device == nullptr)
		{
			return;
		}
		kelmd3d9::Device* d = this->device.get();
		setRenderState(d, kelmd3d9::RenderState::ZEnable, enabled ? 1 : 0);
		setRenderState(d, kelmd3d9::RenderState::ZWriteEnable, (enabled && writeEnabled) ? 1 : 0);
		// With depth on, alpha testing drops pixels of alpha 0, so they write no depth.
		setRenderState(d, kelmd3d9::RenderState::AlphaTestEnable, enabled ? 1 : 0);
		setRenderState(d, kelmd3d9::RenderState::AlphaRef, 0);
		setRenderState(d, kelmd3d9::RenderState::AlphaFunc, kelmd3d9::CmpGreater);
	}

	PixelShader* DirectX9_RenderSystem::createPixelShaderFromResource(const qstr& filename)
	{
		DirectX9_PixelShader* shader = new DirectX9_PixelShader();
		// The shader is returned whether or not it loaded, and the caller owns it.
		shader->loadResource(filename);
		return shader;
	}

	PixelShader* DirectX9_RenderSystem::createPixelShader()
	{
		return new DirectX9_PixelShader();
	}

	VertexShader* DirectX9_RenderSystem::createVertexShaderFromResource(const qstr& filename)
	{
		DirectX9_VertexShader* shader = new DirectX9_VertexShader();
		shader->loadResource(filename);
		return shader;
	}

	VertexShader* DirectX9_RenderSystem::createVertexShader()
	{
		return new DirectX9_VertexShader();
	}

	void DirectX9_RenderSystem::clear(bool useColor, bool depth)
	{
		if (this->device == nullptr)
		{
			return;
		}
		// With neither color nor depth requested, the device is not called. Color clears to 0 and
		// depth to 1.
		uint32_t flags = (useColor ? (uint32_t)kelmd3d9::ClearTarget : 0u);
		if (depth && this->options.depthBuffer)
		{
			flags |= kelmd3d9::ClearZBuffer;
		}
		if (flags != 0)
		{
			this->device->clear(0, nullptr, flags, 0, 1.0f, 0);
		}
	}

	void DirectX9_RenderSystem::clear(bool depth, const vekta::Rectangle& rect, Color color)
	{
		if (this->device == nullptr)
		{
			return;
		}
		kelmd3d9::Rect area;
		area.left = (int)rect.x;
		area.top = (int)rect.y;
		// Edges are cut to whole pixels. Example: x 10.7 and width 20 give left 10 and right 30.
		area.right = (int)(rect.x + rect.width);
		area.bottom = (int)(rect.y + rect.height);
		uint32_t flags = kelmd3d9::ClearTarget;
		if (depth && this->options.depthBuffer)
		{
			flags |= kelmd3d9::ClearZBuffer;
		}
		this->device->clear(1, &area, flags, this->getNativeColorUInt(color), 1.0f, 0);
	}

	void DirectX9_RenderSystem::_draw(RenderOperation operation, const void* vertices, int n, uint32_t fvf, int stride)
	{
		// getPrimitiveCount turns the vertex count into primitives; zero primitives, no vertices
		// or no device draw nothing.
		int count = getPrimitiveCount(operation, n);
		if (count <= 0 || vertices == nullptr || this->device == nullptr)
		{
			return;
		}
		this->device->setFVF(fvf);
		this->device->drawPrimitiveUP(primitiveType(operation), count, vertices, stride);
	}

	void DirectX9_RenderSystem::render(RenderOperation operation, ColoredTexturedVertex* v, int n)
	{
		this->_draw(operation, v, n, kelmd3d9::FvfXyz | kelmd3d9::FvfDiffuse | kelmd3d9::FvfTex1, sizeof(ColoredTexturedVertex));
	}

	void DirectX9_RenderSystem::render(RenderOperation operation, ColoredVertex* v, int n)
	{
		if (this->boundTexture != nullptr)
		{
			// Vertices without texture coordinates are drawn with no texture bound.
			this->bindTexture(nullptr);
		}
		this->_draw(operation, v, n, kelmd3d9::FvfXyz | kelmd3d9::FvfDiffuse, sizeof(ColoredVertex));
	}

	void DirectX9_RenderSystem::render(RenderOperation operation, TexturedVertex* v, int n, Color color)
	{
		if (n <= 0 || v == nullptr)
		{
			return;
		}
		// Up to conversionSize vertices use the static array; a larger batch gets a temporary one,
		// freed after the draw.
		ColoredTexturedVertex* converted = (n <= conversionSize ? coloredTexturedConversion : new ColoredTexturedVertex[n]);
		uint32_t nativeColor = this->getNativeColorUInt(color);
		for (int i = 0; i < n; ++i)
		{
			converted[i].x = v[i].x;
			converted[i].y = v[i].y;
			converted[i].z = v[i].z;
			converted[i].color = nativeColor;
			converted[i].u = v[i].u;
			converted[i].v = v[i].v;
		}
		this->_draw(operation, converted, n, kelmd3d9::FvfXyz | kelmd3d9::FvfDiffuse | kelmd3d9::FvfTex1,
			sizeof(ColoredTexturedVertex));
		if (converted != coloredTexturedConversion)
		{
			delete[] converted;
		}
	}

	void DirectX9_RenderSystem::render(RenderOperation operation, TexturedVertex* v, int n)
	{
		// Drawn without a color component, with the bound texture left in place.
		this->_draw(operation, v, n, kelmd3d9::FvfXyz | kelmd3d9::FvfTex1, sizeof(TexturedVertex));
	}

	void DirectX9_RenderSystem::render(RenderOperation operation, PlainVertex* v, int n, Color color)
	{
		if (this->boundTexture != nullptr)
		{
			this->bindTexture(nullptr);
		}
		if (n <= 0 || v == nullptr)
		{
			return;
		}
		ColoredVertex* converted = (n <= conversionSize ? coloredConversion : new ColoredVertex[n]);
		uint32_t nativeColor = this->getNativeColorUInt(color);
		for (int i = 0; i < n; ++i)
		{
			converted[i].x = v[i].x;
			converted[i].y = v[i].y;
			converted[i].z = v[i].z;
			converted[i].color = nativeColor;
		}
		this->_draw(operation, converted, n, kelmd3d9::FvfXyz | kelmd3d9::FvfDiffuse, sizeof(ColoredVertex));
		if (converted != coloredConversion)
		{
			delete[] converted;
		}
	}

	void DirectX9_RenderSystem::render(RenderOperation operation, PlainVertex* v, int n)
	{
		if (this->boundTexture != nullptr)
		{
			this->bindTexture(nullptr);
		}
		this->_draw(operation, v, n, kelmd3d9::FvfXyz, sizeof(PlainVertex));
	}

	Image::Format DirectX9_RenderSystem::getNativeTextureFormat(Image::Format format)
	{
		switch (format)
		{
		case Image::RGBA:
		case Image::ARGB:
		case Image::BGRA:
		case Image::ABGR:
			// Every format with alpha becomes BGRA and every one without becomes BGRX; one-channel
			// and device formats pass unchanged.
			return Image::BGRA;
		case Image::RGBX:
		case Image::XRGB:
		case Image::BGRX:
		case Image::XBGR:
		case Image::RGB:
		case Image::BGR:
			return Image::BGRX;
		case Image::ALPHA:
		case Image::GRAYSCALE:
		case Image::DEVICE:
			return format;
		}
		// A format outside the switch maps to 0.
		return (Image::Format)0;
	}

	uint32_t DirectX9_RenderSystem::getNativeColorUInt(const Color& color)
	{
		// Packed A, R, G, B from high byte to low. Example: r 255, g 128, b 0, a 255 give
		// 0xFFFF8000.
		return ((uint32_t)color.a << 24) | ((uint32_t)color.r << 16) | ((uint32_t)color.g << 8) | (uint32_t)color.b;
	}

	Image* DirectX9_RenderSystem::takeScreenshot(Image::Format format)
	{
		if (this->device == nullptr || this->backBuffer == nullptr)
		{
			qlog::error(logTag, "Failed to grab screenshot, no device.");
			return nullptr;
		}
		kelmd3d9::Format backFormat = this->backBuffer->getFormat();
		// Only a 4-byte X8R8G8B8 back buffer is read.
		if (backFormat != kelmd3d9::Format::X8R8G8B8)
		{
			qlog::error(logTag, "Failed to grab screenshot, backbuffer format not supported, expected X8R8G8B8, got: " +
				qsprintf("%d", (int)backFormat));
			return nullptr;
		}
		int width = this->backBuffer->getWidth();
		int height = this->backBuffer->getHeight();
		std::unique_ptr<kelmd3d9::Surface> surface;
		// The back buffer is copied into a system-memory surface, which can then be locked for
		// reading.
		if (this->device->createOffscreenPlainSurface(width, height, kelmd3d9::Format::X8R8G8B8, kelmd3d9::Pool::SystemMem,
			surface) != kelmd3d9::Result::Ok)
		{
			qlog::error(logTag, "Failed to grab screenshot, CreateOffscreenPlainSurface() call failed.");
			return nullptr;
		}
		if (this->device->getRenderTargetData(this->backBuffer, surface.get()) != kelmd3d9::Result::Ok)
		{
			qlog::error(logTag, "Failed to grab screenshot, GetRenderTargetData() call failed.");
			return nullptr;
		}
		kelmd3d9::LockedRect locked;
		if (surface->lockRect(locked, nullptr, kelmd3d9::LockDoNotWait) != kelmd3d9::Result::Ok)
		{
			qlog::error(logTag, "Failed to grab screenshot, surface lock failed.");
			return nullptr;
		}
		// Rows may be padded: gather them tightly before converting.
		int rowBytes = width * 4;
		const unsigned char* source = (const unsigned char*)locked.bits;
		unsigned char* packed = nullptr;
		if (locked.pitch != rowBytes)
		{
			packed = new unsigned char[(size_t)rowBytes * height];
			for (int row = 0; row < height; ++row)
			{
				memcpy(packed + (size_t)row * rowBytes, source + (size_t)row * locked.pitch, rowBytes);
			}
			source = packed;
		}
		unsigned char* converted = nullptr;
		Image* image = nullptr;
		// Read as BGRX and converted to the requested format; converted is freed here once the
		// image is made.
		if (!Image::convertToFormat(width, height, source, Image::BGRX, &converted, format))
		{
			qlog::errorf(logTag, "Conversion from %d BPP to %d BPP is not supported!", 4, Image::getFormatBpp(format));
		}
		else
		{
			image = Image::create(width, height, converted, format);
			delete[] converted;
		}
		// Unlocked only after all reads; packed is null when no repacking was needed, and delete[]
		// then does nothing.
		delete[] packed;
		surface->unlockRect();
		return image;
	}

	void DirectX9_RenderSystem::presentFrame()
	{
		if (this->device == nullptr)
		{
			// Without a device the base class presents.
			RenderSystem::presentFrame();
			return;
		}
		this->device->endScene();
		kelmd3d9::Result result = this->device->present();
		if (result == kelmd3d9::Result::DeviceLost)
		{
			// A lost device skips the retries below; _handleDeviceLoss ends with a new scene begun
			// in _restoreDevice.
			this->_handleDeviceLoss();
			return;
		}
		// While the device is still drawing, present is retried every millisecond, at most 100
		// times. The next scene then begins whatever the result.
		for (int i = 0; i < 100 && result == kelmd3d9::Result::WasStillDrawing; ++i)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
			result = this->device->present();
		}
		this->device->beginScene();
	}

	void DirectX9_RenderSystem::_releaseDeviceResources()
	{
		// A copy of the list is walked, so the loop does not depend on textures staying unchanged
		// while each texture unloads.
		qarray<Texture*> current = this->textures;
		for (Texture* texture : current)
		{
			texture->unload();
		}
		if (this->renderTarget != nullptr && this->device != nullptr)
		{
			// The back buffer is set back as target before its pointer is dropped.
			this->device->setRenderTarget(0, this->backBuffer);
		}
		this->renderTarget = nullptr;
		this->boundTexture = nullptr;
		this->backBuffer = nullptr;
	}

	void DirectX9_RenderSystem::_waitBetweenAttempts()
	{
		// About a second: ten rounds of pumped window messages, each followed by a 100 ms sleep.
		for (int i = 0; i < 10; ++i)
		{
			if (window != nullptr)
			{
				window->checkEvents();
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
	}

	void DirectX9_RenderSystem::_handleDeviceLoss()
	{
		qlog::write(logTag, "Direct3D9 Device lost, attempting to restore...");
		this->_releaseDeviceResources();
		// Retries only while the window runs; once it stops, the wait ends and restoration is
		// tried anyway.
		while (window != nullptr && window->isRunning())
		{
			this->_waitBetweenAttempts();
			// Ok means the device works again without a reset. DeviceNotReset means a reset can be
			// tried now. Any other result waits another round.
			kelmd3d9::Result result = this->device->testCooperativeLevel();
			if (result == kelmd3d9::Result::Ok)
			{
				break;
			}
			if (result == kelmd3d9::Result::DeviceNotReset)
			{
				qlog::write(logTag, "Resetting device...");
				result = this->device->reset(*this->presentParameters);
				if (result == kelmd3d9::Result::Ok)
				{
					break;
				}
				if (result == kelmd3d9::Result::DriverInternalError)
				{
					throw quarn::exception("Unable to reset Direct3D device, Driver Internal Error!", exceptionSource, 884);
				}
				if (result == kelmd3d9::Result::OutOfVideoMemory)
				{
					throw quarn::exception("Unable to reset Direct3D device, Out of Video Memory!", exceptionSource, 888);
				}
				// Other reset failures are logged and retried after the next wait.
				qlog::error(logTag, "Failed to reset device!");
			}
			else if (result == kelmd3d9::Result::DriverInternalError)
			{
				throw quarn::exception("Unable to reset Direct3D device, Driver Internal Error!", exceptionSource, 897);
			}
		}
		this->_restoreDevice();
		qlog::write(logTag, "Direct3D9 Device restored.");
	}

	void DirectX9_RenderSystem::_restoreDevice()
	{
		// Fetches the back buffer again and reapplies the states the release lost: scene, fixed
		// states, viewport, ortho projection, then both matrices.
		this->device->getRenderTarget(0, &this->backBuffer);
		this->device->beginScene();
		this->_configureDevice();
		this->setViewport(this->viewport);
		this->setOrthoProjection(this->orthoProjection);
		this->_setDeviceModelviewMatrix(this->modelviewMatrix);
		this->_setDeviceProjectionMatrix(this->projectionMatrix);
	}

	void DirectX9_RenderSystem::reset()
	{
		RenderSystem::reset();
		if (this->device == nullptr)
		{
			return;
		}
		// The open scene is ended before the reset.
		this->device->endScene();
		this->_releaseDeviceResources();
		kelmd3d9::PresentParameters& params = *this->presentParameters;
		bool gone = false;
		// At least one attempt; further ones only while the window runs, with the messages
		// pumped in between so that a device that stays lost does not freeze the program.
		for (bool first = true; first || (window != nullptr && window->isRunning()); first = false)
		{
			qlog::write(logTag, "Resetting device...");
			// Checked on every attempt; a zero size throws instead of reaching the device.
			if (params.backBufferWidth == 0 || params.backBufferHeight == 0)
			{
				throw quarn::exception(qsprintf("Backbuffer size is invalid: %d x %d", params.backBufferWidth,
					params.backBufferHeight), exceptionSource, 142);
			}
			kelmd3d9::Result result = this->device->reset(params);
			if (result == kelmd3d9::Result::Ok)
			{
				break;
			}
			// The device asks the window system for the window as it is reset: nothing more is
			// drawn for one another program destroyed, and the device keeps what it had.
			if (window != nullptr && window->isKnownGone())
			{
				gone = true;
				break;
			}
			if (result == kelmd3d9::Result::DriverInternalError)
			{
				throw quarn::exception("Unable to reset Direct3D device, Driver Internal Error!", exceptionSource, 151);
			}
			if (result == kelmd3d9::Result::OutOfVideoMemory)
			{
				throw quarn::exception("Unable to reset Direct3D device, Out of Video Memory!", exceptionSource, 155);
			}
			qlog::error(logTag, "Failed to reset device!");
			this->_waitBetweenAttempts();
		}
		// Restored even when the window is gone, so the open-scene state presentFrame expects
		// holds.
		this->_restoreDevice();
		if (gone)
		{
			return;
		}
		qlog::write(logTag, "Direct3D9 Device restored.");
		this->_checkScaling();
		if (window != nullptr)
		{
			// Runs one update with a zero step right away, before the next turn of the loop.
			window->performUpdate(0.0f);
		}
	}

	void DirectX9_RenderSystem::_showChildWindow()
	{
		// This platform draws into the main window itself; the back buffer keeps the
		// display size and only the viewport follows the picture.
	}

	void DirectX9_RenderSystem::_setResolution(int width, int height, bool fullscreen)
	{
		// Before assignWindow has fetched the back buffer, nothing happens.
		if (this->backBuffer == nullptr || this->presentParameters == nullptr)
		{
			return;
		}
		if (width <= 0 || height <= 0)
		{
			qlog::warnf(logTag, "Cannot set resolution to: %d x %d", width, height);
			return;
		}
		kelmd3d9::PresentParameters& params = *this->presentParameters;
		this->useChild = (window != nullptr && getWindowSystemName() == "Win32" && window->getOptions().resizable);
		bool wasFullscreen = !params.windowed;
		params.windowed = !fullscreen;
		// Otherwise the back buffer takes the picture's size exactly and the device is reset.
		int backWidth = width;
		int backHeight = height;
		if (fullscreen == wasFullscreen)
		{
			if (this->useChild)
			{
				this->_showChildWindow();
				this->setViewport(vekta::Rectangle(0.0f, 0.0f, (float)width, (float)height));
				// Example: with a 1920 x 1080 back buffer, 1600 x 900 only moves the viewport.
				// 2560 x 1440 grows the back buffer to 2560 x 1440 and resets.
				if (width <= params.backBufferWidth && height <= params.backBufferHeight)
				{
					return;
				}
				// A picture larger than the back buffer would lose its right and bottom parts.
				resizableBackBuffer(width, height, backWidth, backHeight);
			}
		}
		else if (this->useChild)
		{
			if (!fullscreen)
			{
				this->_showChildWindow();
			}
			this->setViewport(vekta::Rectangle(0.0f, 0.0f, (float)width, (float)height));
			// A mode change on such a window resets the device, with a back buffer of at least the
			// display's size.
			resizableBackBuffer(width, height, backWidth, backHeight);
		}
		// The picture may have another size: the viewport follows it here too.
		this->setViewport(vekta::Rectangle(0.0f, 0.0f, (float)width, (float)height));
		params.backBufferWidth = backWidth;
		params.backBufferHeight = backHeight;
		// reset applies the new parameters and rebuilds device state.
		this->reset();
	}

	Texture* DirectX9_RenderSystem::_deviceCreateTexture(bool fromResource)
	{
		return new DirectX9_Texture(fromResource);
	}

	void DirectX9_RenderSystem::_setDeviceModelviewMatrix(const vekta::Matrix4& matrix)
	{
		if (this->device != nullptr)
		{
			this->device->setTransform(kelmd3d9::TransformType::View, matrix.data);
		}
	}

	void DirectX9_RenderSystem::_setDeviceProjectionMatrix(const vekta::Matrix4& matrix)
	{
		if (this->device != nullptr)
		{
			this->device->setTransform(kelmd3d9::TransformType::Projection, matrix.data);
		}
	}

	void DirectX9_RenderSystem::_setupCaps()
	{
		if (this->device == nullptr)
		{
			return;
		}
		kelmd3d9::Caps deviceCaps = this->device->getDeviceCaps();
		this->caps.maxTextureSize = deviceCaps.maxTextureWidth;
		bool pow2 = deviceCaps.texturePow2;
		bool conditional = deviceCaps.textureNonPow2Conditional;
		// With neither the pow2 nor the conditional flag set, sizes count as free. With both set,
		// support counts as limited. Pow2 alone gives neither flag, which is the case where
		// bindTexture scales coordinates.
		this->caps.npotTextures = (!pow2 && !conditional);
		this->caps.npotTexturesLimited = (this->caps.npotTextures || (pow2 && conditional));
	}
}
