#pragma once
// The level shared by the DirectX render systems; it adds nothing of its own.

#include "tovan/RenderSystem.h"

namespace tovan
{
	class DirectX_RenderSystem : public RenderSystem
	{
	public:
		DirectX_RenderSystem() = default;
		~DirectX_RenderSystem() override = default;
	};
}
