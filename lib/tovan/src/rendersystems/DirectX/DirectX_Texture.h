#pragma once
// The level shared by the DirectX textures: writing pixels through a device lock.

#include "tovan/Texture.h"

namespace tovan
{
	class DirectX_Texture : public Texture
	{
	public:
		explicit DirectX_Texture(bool fromResource) : Texture(fromResource) { }
		~DirectX_Texture() override = default;

	protected:
		// Copies the source rectangle into a device lock of (dx, dy, sw, sh), converting formats.
		bool _deviceWrite(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* srcData, int srcWidth,
			int srcHeight, Image::Format srcFormat) override;
	};
}
