#pragma once
// A texture on the Direct3D 9 style device: created in a pool chosen by its type, retried
// once after a low-memory warning, enlarged to power-of-two sides where the device needs
// them, written through system-memory surfaces. Main thread only.

#include <memory>

#include <kelmd3d9/Types.h>

#include "../DirectX_Texture.h"

namespace kelmd3d9
{
	class Surface;
	class Texture;
}

namespace tovan
{
	class DirectX9_Texture : public DirectX_Texture
	{
	public:
		explicit DirectX9_Texture(bool fromResource);
		// Unloads first.
		~DirectX9_Texture() override;

		// The device texture; null while not loaded.
		kelmd3d9::Texture* getD3DTexture() const { return this->d3dTexture.get(); }
		// Level 0 of the device texture, fetched once; null while not loaded.
		kelmd3d9::Surface* getSurface();
		kelmd3d9::Format getD3DFormat() const { return this->d3dFormat; }
		kelmd3d9::Pool getPool() const { return this->pool; }
		uint32_t getUsage() const { return this->usage; }
		bool isRenderTarget() const { return this->renderTarget; }

	protected:
		kelmd3d9::Surface* surface;
		std::unique_ptr<kelmd3d9::Texture> d3dTexture;
		kelmd3d9::Format d3dFormat;
		kelmd3d9::Pool pool;
		uint32_t usage;
		bool renderTarget;

		bool _deviceCreateTexture(unsigned char* data, int size, Type type) override;
		void _deviceDestroyTexture() override;
		void _assignFormat() override;
		Lock _deviceLock(int x, int y, int width, int height) override;
		bool _deviceUnlock(Lock lock, bool update) override;

		// CreateTexture with the low-memory retry; logs the memory failure itself.
		kelmd3d9::Result _createWithRetry(int width, int height);
	};
}
