#pragma once
// A pixel shader on the Direct3D 9 style device.

#include "DirectX9_Shader.h"

namespace tovan
{
	using DirectX9_PixelShader = DirectX9_Shader<PixelShader, kelmd3d9::ShaderType::Pixel>;
}
