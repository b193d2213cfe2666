/*
 * Keeps a texture's device as a std::vector. Creation sizes the buffer, locks hand out a pointer
 * into it, writes copy pixels in through Image::writeRect, and destruction empties it. An empty
 * buffer stands for no device, so locks and writes fail until a creation succeeds. Each device
 * call can be appended as text to the caller's list.
 */
#include "MemoryTexture.h"

namespace kelmtest
{
	MemoryTexture::MemoryTexture(bool fromResource, std::vector<std::string>* calls, bool bgraDevice) :
		tovan::Texture(fromResource), calls(calls), bgraDevice(bgraDevice)
	{
	}

	MemoryTexture::~MemoryTexture()
	{
		this->unload();
	}

	void MemoryTexture::record(const std::string& call)
	{
		if (this->calls != nullptr)
		{
			this->calls->push_back(call);
		}
	}

	bool MemoryTexture::_deviceCreateTexture(unsigned char*, int size, Type type)
	{
		// Counted and recorded before the failure check, so a refused creation still shows.
		++this->deviceCreations;
		this->record("create " + std::to_string(this->width) + "x" + std::to_string(this->height) + " type " +
			std::to_string((int)type) + " size " + std::to_string(size));
		if (this->failCreation)
		{
			return false;
		}
		this->deviceWidth = this->width;
		this->deviceHeight = this->height;
		// Example: a 3x2 texture with bgraDevice gets 3*2*4 = 24 bytes whatever size was passed;
		// otherwise the buffer takes the passed size. The data pointer is ignored and the buffer
		// starts zeroed.
		this->device.assign(this->bgraDevice ? (size_t)this->width * this->height * 4 : (size_t)size, 0);
		return true;
	}

	void MemoryTexture::_deviceDestroyTexture()
	{
		// Recorded only when a device existed, so a second destroy, or one after a refused
		// creation, leaves no line.
		if (!this->device.empty())
		{
			this->record("destroy");
		}
		this->device.clear();
	}

	tovan::Texture::Lock MemoryTexture::_deviceLock(int x, int y, int width, int height)
	{
		Lock lock;
		if (this->device.empty())
		{
			// With no device, the default Lock is returned and nothing is recorded.
			return lock;
		}
		this->record("lock " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
			std::to_string(height));
		// Setting systemBuffer to this is what _deviceUnlock later accepts as a real lock.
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
		lock.format = this->deviceFormat();
		lock.locked = true;
		lock.failed = false;
		return lock;
	}

	bool MemoryTexture::_deviceUnlock(Lock lock, bool update)
	{
		if (lock.systemBuffer == nullptr)
		{
			// A lock returned with no device is refused and not recorded.
			return false;
		}
		this->record(std::string("unlock") + (update ? " update" : ""));
		return true;
	}

	bool MemoryTexture::_deviceWrite(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* srcData, int srcWidth,
		int srcHeight, tovan::Image::Format srcFormat)
	{
		if (this->device.empty())
		{
			return false;
		}
		this->record("write " + std::to_string(dx) + "," + std::to_string(dy) + "," + std::to_string(sw) + "," +
			std::to_string(sh));
		// writeRect converts from the source format into the device's format, which is BGRA when
		// bgraDevice is set.
		return tovan::Image::writeRect(sx, sy, sw, sh, dx, dy, srcData, srcWidth, srcHeight, srcFormat, this->device.data(),
			this->deviceWidth, this->deviceHeight, this->deviceFormat());
	}
}
