#include "RenderSystemFactory.h"

namespace tovan
{
	RenderSystem* newRenderSystem()
	{
		// No drawing implementation is linked into this build yet.
		return nullptr;
	}
}
