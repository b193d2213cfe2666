#pragma once
// Background reading and decoding of textures; the main thread uploads the results.

namespace tovan
{
	namespace AsyncTextureLoader
	{
		// The per-frame step on the main thread: uploads at most one decoded texture.
		void update();
	}
}
