#pragma once
// A vertex shader on the Direct3D 9 style device.

#include "DirectX9_Shader.h"

namespace tovan
{
	using DirectX9_VertexShader = DirectX9_Shader<VertexShader, kelmd3d9::ShaderType::Vertex>;
}
