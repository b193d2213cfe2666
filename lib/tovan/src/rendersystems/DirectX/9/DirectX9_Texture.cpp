/*
 * Creates, locks and writes device textures for the Direct3D 9 style render system. Creation picks
 * pool and usage from the texture type and format, then goes through _createWithRetry, which
 * retries once after the window's low-memory warning. When the device refuses a size and has no
 * non-power-of-two support, creation tries again with power-of-two sides. Managed textures are
 * locked in place; textures in other pools are locked through a fresh system-memory surface, which
 * _deviceUnlock copies into level 0 and frees. The static lowMemoryRetryActive flag is shared by
 * every texture.
 */
#include "DirectX9_Texture.h"

#include <kelmd3d9/Device.h>
#include <kelmd3d9/Surface.h>
#include <kelmd3d9/Texture.h>
#include <quarn/qlog.h>

#include "DirectX9_RenderSystem.h"
#include "tovan/Window.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	// Set while the low-memory handling runs, so that a texture it creates itself cannot
	// start another round.
	static bool lowMemoryRetryActive = false;

	// The cast is only valid while the active render system is the DirectX 9 one, and it is
	// unchecked, so callers must first test renderSystem for null, as dx9Device does.
	static DirectX9_RenderSystem* dx9()
	{
		return static_cast<DirectX9_RenderSystem*>(renderSystem);
	}

	// The device of the render system; null without either.
	static kelmd3d9::Device* dx9Device()
	{
		return (renderSystem != nullptr ? dx9()->getDevice() : nullptr);
	}

	DirectX9_Texture::DirectX9_Texture(bool fromResource) : DirectX_Texture(fromResource), surface(nullptr),
		d3dFormat(kelmd3d9::Format::Unknown), pool(kelmd3d9::Pool::Default), usage(0), renderTarget(false)
	{
	}

	DirectX9_Texture::~DirectX9_Texture()
	{
		this->unload();
	}

	kelmd3d9::Surface* DirectX9_Texture::getSurface()
	{
		// Fetched lazily and cached. _deviceDestroyTexture clears the cache, so a reloaded texture
		// fetches its new level 0.
		if (this->surface == nullptr && this->d3dTexture != nullptr)
		{
			this->d3dTexture->getSurfaceLevel(0, &this->surface);
		}
		return this->surface;
	}

	void DirectX9_Texture::_assignFormat()
	{
		if (renderSystem == nullptr)
		{
			return;
		}
		// A native format with no case leaves d3dFormat unchanged, which is Unknown for a fresh
		// texture. DEVICE gets the same format as BGRA.
		switch (renderSystem->getNativeTextureFormat(this->format))
		{
		case Image::BGRA:		this->d3dFormat = kelmd3d9::Format::A8R8G8B8;	break;
		case Image::BGRX:		this->d3dFormat = kelmd3d9::Format::X8R8G8B8;	break;
		case Image::ALPHA:		this->d3dFormat = kelmd3d9::Format::A8;			break;
		case Image::GRAYSCALE:	this->d3dFormat = kelmd3d9::Format::L8;			break;
		case Image::DEVICE:		this->d3dFormat = kelmd3d9::Format::A8R8G8B8;	break;
		default:																break;
		}
	}

	kelmd3d9::Result DirectX9_Texture::_createWithRetry(int width, int height)
	{
		kelmd3d9::Device* device = dx9Device();
		if (device == nullptr)
		{
			return kelmd3d9::Result::InvalidCall;
		}
		kelmd3d9::Result result = device->createTexture(width, height, this->usage, this->d3dFormat, this->pool, this->d3dTexture);
		// Every result except out-of-memory, success included, is returned at once.
		if (result != kelmd3d9::Result::OutOfVideoMemory)
		{
			return result;
		}
		// While the warning handler runs, a texture it creates that also runs short skips the
		// warning and the retry, and only logs and returns the failure.
		if (!lowMemoryRetryActive)
		{
			lowMemoryRetryActive = true;
			if (window != nullptr)
			{
				window->handleLowMemoryWarning();
			}
			lowMemoryRetryActive = false;
			result = device->createTexture(width, height, this->usage, this->d3dFormat, this->pool, this->d3dTexture);
		}
		// This is logged once, whether or not the retry ran.
		if (result == kelmd3d9::Result::OutOfVideoMemory)
		{
			qlog::error(logTag, "Failed to create DX9 texture: Not enough VRAM!");
		}
		return result;
	}

	bool DirectX9_Texture::_deviceCreateTexture(unsigned char* data, int, Type type)
	{
		if (dx9Device() == nullptr)
		{
			qlog::error(logTag, "Failed to create DX9 texture!");
			return false;
		}
		// Pool and usage are reset on each creation, so a reload does not inherit the settings of
		// an earlier type.
		this->pool = kelmd3d9::Pool::Default;
		this->usage = kelmd3d9::UsageNone;
		// A8 without A8 surface support goes to the managed pool without dynamic usage, because
		// _deviceLock locks that pool in place. Any other non-immutable texture gets dynamic
		// usage.
		if (!dx9()->isA8SurfacesSupported() && this->d3dFormat == kelmd3d9::Format::A8)
		{
			// Locked directly: no system-memory surface of this format exists.
			this->pool = kelmd3d9::Pool::Managed;
		}
		else if (type != IMMUTABLE)
		{
			this->usage = kelmd3d9::UsageDynamic;
		}
		// Render-target usage replaces whatever usage was chosen above.
		if (type == RENDER_TARGET)
		{
			this->usage = kelmd3d9::UsageRenderTarget;
			this->renderTarget = true;
		}
		kelmd3d9::Result result = this->_createWithRetry(this->width, this->height);
		if (result == kelmd3d9::Result::Ok)
		{
			return true;
		}
		// Already logged by _createWithRetry. The power-of-two retry is skipped, since its sides
		// are at least as large.
		if (result == kelmd3d9::Result::OutOfVideoMemory)
		{
			return false;
		}
		// Only a device with neither full nor limited non-power-of-two support gets the enlarged
		// retry; every other failure ends below.
		RenderSystem::Caps caps = renderSystem->getCaps();
		if (!caps.npotTexturesLimited && !caps.npotTextures)
		{
			int w2 = 0;
			int h2 = 0;
			this->_computePowerOfTwoSize(w2, h2);
			if (this->_createWithRetry(w2, h2) == kelmd3d9::Result::Ok)
			{
				// Without data, the enlarged texture is left unfilled and firstUpload stays as it
				// was.
				if (data != nullptr)
				{
					// The copy is owned here, written as a full w2 by h2 rectangle, and freed
					// right after the write.
					unsigned char* copy = this->_createPowerOfTwoCopy(w2, h2, data);
					this->_deviceWrite(0, 0, w2, h2, 0, 0, copy, w2, h2, this->format);
					delete[] copy;
					// The pixels are on the device already.
					this->firstUpload = false;
				}
				return true;
			}
		}
		qlog::error(logTag, "Failed to create DX9 texture!");
		return false;
	}

	void DirectX9_Texture::_deviceDestroyTexture()
	{
		// With nothing loaded there is nothing to do, so a second unload does nothing.
		if (this->d3dTexture == nullptr)
		{
			return;
		}
		if (renderSystem != nullptr)
		{
			// The render system is told to forget the texture before it is freed; this step is
			// skipped once the render system is gone.
			dx9()->_forgetTexture(this);
		}
		// The surface belongs to the device texture.
		this->surface = nullptr;
		this->d3dTexture.reset();
	}

	Texture::Lock DirectX9_Texture::_deviceLock(int x, int y, int width, int height)
	{
		Lock lock;
		kelmd3d9::Device* device = dx9Device();
		int bpp = kelmd3d9::bytesPerPixel(this->d3dFormat);
		// A missing texture or device, a format of zero bytes per pixel, or an empty rectangle
		// returns a default Lock without locking anything.
		if (this->d3dTexture == nullptr || device == nullptr || bpp == 0 || width <= 0 || height <= 0)
		{
			return lock;
		}
		kelmd3d9::LockedRect locked;
		if (this->pool == kelmd3d9::Pool::Managed)
		{
			kelmd3d9::Rect rect;
			rect.left = x;
			rect.top = y;
			rect.right = x + width;
			rect.bottom = y + height;
			if (this->d3dTexture->lockRect(0, locked, &rect, kelmd3d9::LockDiscard) != kelmd3d9::Result::Ok)
			{
				return lock;
			}
			// For this pool, systemBuffer only marks the lock as held; _deviceUnlock never treats
			// it as a surface.
			lock.systemBuffer = this->d3dTexture.get();
		}
		else
		{
			std::unique_ptr<kelmd3d9::Surface> buffer;
			// The buffer is exactly width by height, so the written pixels start at its corner. On
			// any failure below, the unique_ptr frees it.
			if (device->createOffscreenPlainSurface(width, height, this->d3dFormat, kelmd3d9::Pool::SystemMem, buffer) !=
				kelmd3d9::Result::Ok)
			{
				return lock;
			}
			if (buffer->lockRect(locked, nullptr, kelmd3d9::LockDiscard) != kelmd3d9::Result::Ok)
			{
				return lock;
			}
			// The lock owns the surface until it is handed back to _deviceUnlock.
			lock.systemBuffer = buffer.release();
		}
		// Both paths start the data at the locked rectangle's corner, so the offsets inside the
		// buffer are 0.
		lock.dx = 0;
		lock.dy = 0;
		lock.rectWidth = width;
		lock.rectHeight = height;
		lock.x = x;
		lock.y = y;
		lock.data = (unsigned char*)locked.bits;
		// Rows can be wider than the lock. A pitch of 512 bytes at 4 bytes per pixel gives 128
		// pixels per row, even for a lock 100 pixels wide.
		lock.dataWidth = locked.pitch / bpp;
		lock.dataHeight = height;
		// Reporting the native format makes writers convert their pixels into it.
		lock.format = renderSystem->getNativeTextureFormat(this->format);
		lock.locked = true;
		lock.failed = false;
		lock.renderTarget = this->renderTarget;
		return lock;
	}

	bool DirectX9_Texture::_deviceUnlock(Lock lock, bool update)
	{
		// A lock that never got a buffer has nothing to release and reports false.
		if (lock.systemBuffer == nullptr)
		{
			return false;
		}
		if (this->pool == kelmd3d9::Pool::Managed)
		{
			// Managed pixels are already in the texture, so update has no effect on this path.
			if (lock.locked && this->d3dTexture != nullptr)
			{
				this->d3dTexture->unlockRect(0);
			}
			return true;
		}
		// Takes back the surface released in _deviceLock, so it is freed on every return path.
		std::unique_ptr<kelmd3d9::Surface> buffer((kelmd3d9::Surface*)lock.systemBuffer);
		if (lock.locked)
		{
			buffer->unlockRect();
			kelmd3d9::Surface* target = this->getSurface();
			kelmd3d9::Device* device = dx9Device();
			// Without update, the written pixels are dropped with the buffer. With update, the
			// rectangle at (dx, dy) of the buffer is copied to (x, y) of level 0. The copy's
			// result is not checked, and true is returned either way.
			if (update && target != nullptr && device != nullptr)
			{
				kelmd3d9::Rect source;
				source.left = lock.dx;
				source.top = lock.dy;
				source.right = lock.dx + lock.rectWidth;
				source.bottom = lock.dy + lock.rectHeight;
				kelmd3d9::Point point;
				point.x = lock.x;
				point.y = lock.y;
				device->updateSurface(buffer.get(), &source, target, &point);
			}
		}
		return true;
	}
}
