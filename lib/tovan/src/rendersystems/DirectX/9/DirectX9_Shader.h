#pragma once
// A shader on the Direct3D 9 style device. The device accepts no byte code, so loading
// reports the refusal; the shader then selects the fixed-function pipeline when set.
// Pixel and vertex shaders differ only in the device stage they are made for.

#include <memory>

#include <kelmd3d9/Shader.h>

#include "tovan/PixelShader.h"
#include "tovan/VertexShader.h"

namespace tovan
{
	template <class Interface, kelmd3d9::ShaderType Stage>
	class DirectX9_Shader : public Interface
	{
	public:
		DirectX9_Shader();
		~DirectX9_Shader() override;

		bool loadFile(const qstr& filename) override;
		bool loadResource(const qstr& filename) override;
		void setConstantsB(const int* quads, unsigned int count) override;
		void setConstantsI(const int* quads, unsigned int count) override;
		void setConstantsF(const float* quads, unsigned int count) override;

		// The device shader; null until loaded.
		kelmd3d9::Shader* getDeviceShader() const { return this->shader.get(); }

	protected:
		std::unique_ptr<kelmd3d9::Shader> shader;

		bool _load(const qstr& filename, bool fromResource);
		void _setConstants(int kind, const void* quads, unsigned int count);
	};

	// Both are instantiated once, in the shader's source file.
	extern template class DirectX9_Shader<PixelShader, kelmd3d9::ShaderType::Pixel>;
	extern template class DirectX9_Shader<VertexShader, kelmd3d9::ShaderType::Vertex>;
}
