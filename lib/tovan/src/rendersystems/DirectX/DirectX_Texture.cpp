/*
 * Writes a source rectangle into the texture by locking the device area, converting the pixels
 * with Image::writeRect and unlocking with update.
 */
#include "DirectX_Texture.h"

namespace tovan
{
	bool DirectX_Texture::_deviceWrite(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* srcData,
		int srcWidth, int srcHeight, Image::Format srcFormat)
	{
		Lock lock = this->_deviceLock(dx, dy, sw, sh);
		if (lock.failed)
		{
			return false;
		}
		bool ok = true;
		// When the caller already wrote into the lock's own buffer, there is nothing to copy, but
		// the unlock still uploads it.
		if (srcData != lock.data)
		{
			ok = Image::writeRect(sx, sy, sw, sh, lock.dx, lock.dy, srcData, srcWidth, srcHeight, srcFormat, lock.data,
				lock.dataWidth, lock.dataHeight, lock.format);
		}
		this->_deviceUnlock(lock, true);
		return ok;
	}
}
