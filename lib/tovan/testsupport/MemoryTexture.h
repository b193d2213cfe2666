#pragma once
// A texture whose device is a buffer in memory. It can write every device call as one line
// of text, keep its device in BGRA whatever its own format, and be told to fail its device
// creation.

#include <string>
#include <vector>

#include <tovan/Texture.h>

namespace kelmtest
{
	class MemoryTexture : public tovan::Texture
	{
	public:
		// calls: where the device calls are written, or null. bgraDevice: the device holds
		// 4 bytes a pixel in BGRA; otherwise the texture's own format and size.
		MemoryTexture(bool fromResource, std::vector<std::string>* calls = nullptr, bool bgraDevice = false);
		~MemoryTexture() override;

		// The device's pixels; empty while none exists.
		std::vector<unsigned char> device;
		int deviceWidth = 0;
		int deviceHeight = 0;
		std::vector<std::string>* calls;
		bool failCreation = false;
		int deviceCreations = 0;

	protected:
		bool bgraDevice;

		bool _deviceCreateTexture(unsigned char* data, int size, Type type) override;
		void _deviceDestroyTexture() override;
		void _assignFormat() override { }
		Lock _deviceLock(int x, int y, int width, int height) override;
		bool _deviceUnlock(Lock lock, bool update) override;
		bool _deviceWrite(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* srcData, int srcWidth, int srcHeight,
			tovan::Image::Format srcFormat) override;

		tovan::Image::Format deviceFormat() const { return (this->bgraDevice ? tovan::Image::BGRA : this->format); }
		void record(const std::string& call);
	};
}
