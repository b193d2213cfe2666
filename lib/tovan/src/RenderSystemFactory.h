#pragma once

namespace tovan
{
	class RenderSystem;

	// A new render system of this build's one implementation; null when none can be made.
	RenderSystem* newRenderSystem();
}
