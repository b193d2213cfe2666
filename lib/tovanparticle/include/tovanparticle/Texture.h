#pragma once
// One particle texture: the framework texture and the path it was made from.

#include <quarn/qstr.h>

namespace tovan
{
	class Texture;
}

namespace tovanparticle
{
	class Texture
	{
	public:
		Texture(tovan::Texture* texture, const qstr& filename, bool cached) : texture(texture), filename(filename), cached(cached) { }
		// Deletes the framework texture.
		~Texture();
		Texture(const Texture&) = delete;
		Texture& operator=(const Texture&) = delete;

		// Owned by the record.
		tovan::Texture* texture;
		qstr filename;
		// The record lives in the library's texture cache, which deletes it; systems do not.
		bool cached;
	};
}
