#include "tovan/AsyncTextureLoader.h"

namespace tovan
{
	namespace AsyncTextureLoader
	{
		void update()
		{
			// Nothing is queued until textures load in the background.
		}
	}
}
