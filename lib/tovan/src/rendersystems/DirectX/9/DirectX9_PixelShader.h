#pragma once
// A pixel shader on the Direct3D 9 style device. The device accepts no byte code, so loading
// reports the refusal; the shader then selects the fixed-function pipeline when set.

#include <memory>

#include "tovan/PixelShader.h"

namespace kelmd3d9
{
	class Shader;
}

namespace tovan
{
	class DirectX9_PixelShader : public PixelShader
	{
	public:
		DirectX9_PixelShader();
		~DirectX9_PixelShader() override;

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
}
