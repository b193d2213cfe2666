#pragma once
// The render system over the Direct3D 9 style device: draws every frame into the main
// window, maps blend, colour, filter and address modes onto fixed-function states, survives
// device loss and resolution changes, and takes screenshots. Main thread only.

#include <memory>

#include "../DirectX_RenderSystem.h"

namespace kelmd3d9
{
	class Device;
	class Direct3D;
	class Surface;
	struct PresentParameters;
}

namespace tovan
{
	class DirectX9_RenderSystem : public DirectX_RenderSystem
	{
	public:
		DirectX9_RenderSystem();
		~DirectX9_RenderSystem() override;

		bool create(Options options) override;
		bool destroy() override;
		void assignWindow(Window* window) override;
		void reset() override;
		float getPixelOffset() override { return 0.5f; }
		int getVRam() override;
		qarray<DisplayMode> getSupportedDisplayModes() override;
		void setViewport(const vekta::Rectangle& rect) override;
		void setTextureBlendMode(BlendMode mode) override;
		void setTextureColorMode(ColorMode mode, float factor) override;
		void setTextureFilter(Texture::Filter filter) override;
		void setTextureAddressMode(Texture::AddressMode mode) override;
		void bindTexture(Texture* texture) override;
		Texture* getRenderTarget() override { return this->renderTarget; }
		void setRenderTarget(Texture* texture) override;
		void setVertexShader(VertexShader* shader) override;
		void setPixelShader(PixelShader* shader) override;
		void setDepthBuffer(bool enabled, bool writeEnabled) override;
		PixelShader* createPixelShaderFromResource(const qstr& filename) override;
		PixelShader* createPixelShader() override;
		VertexShader* createVertexShaderFromResource(const qstr& filename) override;
		VertexShader* createVertexShader() override;
		void clear(bool depth, const vekta::Rectangle& rect, Color color) override;
		void clear(bool useColor, bool depth) override;
		void render(RenderOperation operation, ColoredTexturedVertex* v, int n) override;
		void render(RenderOperation operation, ColoredVertex* v, int n) override;
		void render(RenderOperation operation, TexturedVertex* v, int n, Color color) override;
		void render(RenderOperation operation, TexturedVertex* v, int n) override;
		void render(RenderOperation operation, PlainVertex* v, int n, Color color) override;
		void render(RenderOperation operation, PlainVertex* v, int n) override;
		Image::Format getNativeTextureFormat(Image::Format format) override;
		uint32_t getNativeColorUInt(const Color& color) override;
		Image* takeScreenshot(Image::Format format) override;
		void presentFrame() override;
		Texture* _deviceCreateTexture(bool fromResource) override;
		void _setDeviceModelviewMatrix(const vekta::Matrix4& matrix) override;
		void _setDeviceProjectionMatrix(const vekta::Matrix4& matrix) override;
		void _setupCaps() override;
		void _setResolution(int width, int height, bool fullscreen) override;

		// The device; null before assignWindow.
		kelmd3d9::Device* getDevice() const { return this->device.get(); }
		Texture* getBoundTexture() const { return this->boundTexture; }
		bool isA8SurfacesSupported() const { return this->a8SurfacesSupported; }
		// The presentation the device was last created or reset with.
		const kelmd3d9::PresentParameters* getPresentParameters() const { return this->presentParameters; }
		// Whether presents wait for the vertical retrace (on by default); read when the
		// device is created.
		void setVerticalSync(bool value) { this->verticalSync = value; }
		// A texture's device texture is going away: stop binding or drawing into it.
		void _forgetTexture(Texture* texture);

	protected:
		std::unique_ptr<kelmd3d9::Direct3D> d3d;
		std::unique_ptr<kelmd3d9::Device> device;
		Texture* boundTexture;
		Texture* renderTarget;
		kelmd3d9::Surface* backBuffer;
		qarray<DisplayMode> displayModes;
		kelmd3d9::PresentParameters* presentParameters;
		// The device window: the main window's; this platform draws into it directly.
		void* mainWindow;
		bool useChild;
		bool a8SurfacesSupported;
		bool verticalSync = true;

		// The fixed-function states every frame starts from; after creation and every reset.
		void _configureDevice();
		// Unloads every texture (they reload on demand) and forgets the back buffer.
		void _releaseDeviceResources();
		// Brings the device back after a loss reported by present.
		void _handleDeviceLoss();
		// Back buffer, states, viewport and matrices again after a loss or reset.
		void _restoreDevice();
		// The device window shows the back buffer at the display size (resizable windows).
		void _showChildWindow();
		// Says in the log when the device cannot scale its picture to the window.
		void _checkScaling();
		// Pumps the window's messages for about a second between recovery attempts.
		void _waitBetweenAttempts();
		// Draws n vertices of the layout; nothing for an unknown kind.
		void _draw(RenderOperation operation, const void* vertices, int n, uint32_t fvf, int stride);
	};
}
