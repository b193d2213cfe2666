#pragma once
// The framework's abstract drawing interface; exactly one exists while the framework runs,
// reached through tovan::renderSystem. The base keeps what every implementation shares:
// options, the list of live textures, viewport, projection and model-view matrices, caps,
// texture creation by name and three rectangle drawing helpers. Main thread only.

#include <cstdint>

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <vekta/Matrix4.h>
#include <vekta/Rectangle.h>

#include "tovan/BlendMode.h"
#include "tovan/Color.h"
#include "tovan/ColorMode.h"
#include "tovan/Image.h"
#include "tovan/RenderOperation.h"
#include "tovan/Texture.h"
#include "tovan/Vertex.h"

namespace tovan
{
	class PixelShader;
	class VertexShader;
	class Window;
	struct RenderState;

	class RenderSystem
	{
	public:
		// Creation options.
		struct Options
		{
			bool depthBuffer = false;

			// The names of the options that are on, joined with ","; "none" when none is.
			qstr toString() const;
		};

		struct DisplayMode
		{
			int width = 0;
			int height = 0;
			int refreshRate = 0;
		};

		// Device capabilities; maxTextureSize 0 means not read yet.
		struct Caps
		{
			int maxTextureSize = 0;
			// Textures with sides that are not powers of two can be made, maybe with restrictions.
			bool npotTexturesLimited = false;
			// Such textures are fully supported.
			bool npotTextures = false;
		};

		RenderSystem();
		// Drains the background loader of the textures still queued, then destroys.
		virtual ~RenderSystem();

		// Marks the render system created with the options; false (nothing changes) when
		// it already was.
		virtual bool create(Options options);
		// Deletes every texture; false when it was not created.
		virtual bool destroy();
		// Builds the device for the window.
		virtual void assignWindow(Window* window) = 0;
		// Recovers the device after a resolution or presentation change.
		virtual void reset();
		// Offset of pixel centres from integer coordinates.
		virtual float getPixelOffset() = 0;
		// Megabytes of free texture memory.
		virtual int getVRam() = 0;
		// The display modes; the base gives the desktop size at 60 Hz.
		virtual qarray<DisplayMode> getSupportedDisplayModes();
		// The device capabilities, read once.
		virtual Caps getCaps();
		virtual void setViewport(const vekta::Rectangle& rect);
		virtual void setTextureBlendMode(BlendMode mode) = 0;
		virtual void setTextureColorMode(ColorMode mode, float factor) = 0;
		virtual void setTextureFilter(Texture::Filter filter) = 0;
		virtual void setTextureAddressMode(Texture::AddressMode mode) = 0;
		// Makes the texture the one drawn with (loading it when needed); null for none.
		virtual void bindTexture(Texture* texture) = 0;
		// The texture drawn into; null while drawing to the window.
		virtual Texture* getRenderTarget();
		// Draws into a render-target texture from now on; null returns to the window.
		virtual void setRenderTarget(Texture* texture);
		// Null returns to the fixed-function pipeline.
		virtual void setVertexShader(VertexShader* shader);
		virtual void setPixelShader(PixelShader* shader);
		// Only with the depth-buffer option; otherwise logs an error and changes nothing.
		virtual void setDepthBuffer(bool enabled, bool writeEnabled);
		// Shader factories; the caller owns the result, null where shaders do not exist.
		virtual PixelShader* createPixelShaderFromResource(const qstr& filename);
		virtual PixelShader* createPixelShader();
		virtual VertexShader* createVertexShaderFromResource(const qstr& filename);
		virtual VertexShader* createVertexShader();
		// Clears a rectangle to a colour.
		virtual void clear(bool depth, const vekta::Rectangle& rect, Color color) = 0;
		// Clears the whole target to transparent black: its colours and/or its depth.
		virtual void clear(bool useColor, bool depth) = 0;
		// Draw n vertices as the primitive kind; the forms with a colour give every
		// vertex that colour, the others without a colour draw white (or the texel).
		virtual void render(RenderOperation operation, ColoredTexturedVertex* v, int n) = 0;
		virtual void render(RenderOperation operation, ColoredVertex* v, int n) = 0;
		virtual void render(RenderOperation operation, TexturedVertex* v, int n, Color color) = 0;
		virtual void render(RenderOperation operation, TexturedVertex* v, int n) = 0;
		virtual void render(RenderOperation operation, PlainVertex* v, int n, Color color) = 0;
		virtual void render(RenderOperation operation, PlainVertex* v, int n) = 0;
		// The format the device keeps pixels of that format in; 0 for an unknown one.
		virtual Image::Format getNativeTextureFormat(Image::Format format) = 0;
		// The colour as the device's vertex colour word.
		virtual uint32_t getNativeColorUInt(const Color& color) = 0;
		// A new image of the current target in the format; null when it cannot be taken.
		virtual Image* takeScreenshot(Image::Format format);
		// Shows the finished frame (the base asks the window to present it).
		virtual void presentFrame();
		// A new, empty texture of the implementation's class.
		virtual Texture* _deviceCreateTexture(bool fromResource) = 0;
		virtual void _setDeviceModelviewMatrix(const vekta::Matrix4& matrix) = 0;
		virtual void _setDeviceProjectionMatrix(const vekta::Matrix4& matrix) = 0;
		// Fills caps from the device.
		virtual void _setupCaps() = 0;
		// Follows a change of the window's resolution.
		virtual void _setResolution(int width, int height, bool fullscreen);

		// Name of the implementation ("Generic" for the base).
		qstr getName() const { return this->name; }
		bool isCreated() const { return this->created; }
		Options getOptions() const { return this->options; }
		bool isDepthBufferEnabled() const { return this->depthBufferEnabled; }
		bool isDepthBufferWriteEnabled() const { return this->depthBufferWriteEnabled; }
		// A copy of the list of live textures.
		qarray<Texture*> getTextures() const { return this->textures; }
		vekta::Rectangle getViewport() const { return this->viewport; }
		vekta::Rectangle getOrthoProjection() const { return this->orthoProjection; }
		// Projects the rectangle onto the target, shifted by the pixel offset so that
		// texel centres fall on pixel centres.
		void setOrthoProjection(const vekta::Rectangle& rect);
		// Puts a translation in front of the model-view transform and applies it.
		void translate(float x, float y, float z);
		// Outline, filled and textured (with the bound texture) rectangles.
		void drawRect(const vekta::Rectangle& rect, Color color);
		void drawFilledRect(const vekta::Rectangle& rect, Color color);
		void drawTexturedRect(const vekta::Rectangle& rect, const vekta::Rectangle& src);
		// A texture of the file found for the name (see findTextureResource), loaded as the
		// mode says; null when no file is found or it cannot be created or loaded. The
		// caller owns it.
		Texture* createTexture(bool fromResource, const qstr& filename, Texture::LoadMode loadMode);
		// The name that exists for a texture request: the name itself, the name with each
		// texture extension, then the name without its extension with each; "" when none.
		qstr findTextureResource(const qstr& filename);
		qstr findTextureFile(const qstr& filename);

		// The model-view transform; callers may change it and apply it with
		// _setDeviceModelviewMatrix.
		vekta::Matrix4 modelviewMatrix;
		vekta::Matrix4 projectionMatrix;

	protected:
		friend class Texture;

		qstr name;
		bool created;
		Options options;
		// Every live texture; textures add and remove themselves.
		qarray<Texture*> textures;
		vekta::Rectangle viewport;
		bool depthBufferEnabled;
		bool depthBufferWriteEnabled;
		RenderState* state;
		// The values last applied to the device; no value yet at first.
		Texture::Filter textureFilter;
		Texture::AddressMode textureAddressMode;
		vekta::Rectangle orthoProjection;
		Caps caps;

		// The name search over either game data or plain files.
		qstr _findTextureName(const qstr& filename, bool fromResource);
	};
}
