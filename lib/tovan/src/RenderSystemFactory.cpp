/*
 * Constructs, with new, the single render system implementation this build links.
 */
#include "RenderSystemFactory.h"
#include "rendersystems/DirectX/9/DirectX9_RenderSystem.h"

namespace tovan
{
	RenderSystem* newRenderSystem()
	{
		return new DirectX9_RenderSystem();
	}
}
