/*
 * Loads compiled pixel shader code from a file or a resource and hands it to the device of the
 * running DirectX9 render system, which also receives the shader's constants. Both load paths
 * share _load, and the three constant setters share _setConstants. Each needs the render system's
 * device to exist first: without one, loads fail and constants are skipped.
 */
#include "DirectX9_PixelShader.h"

#include <vector>

#include <kelmd3d9/Device.h>
#include <quarn/qlog.h>

#include "DirectX9_RenderSystem.h"
#include "ShaderCode.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	DirectX9_PixelShader::DirectX9_PixelShader()
	{
	}

	DirectX9_PixelShader::~DirectX9_PixelShader()
	{
	}

	bool DirectX9_PixelShader::loadFile(const qstr& filename)
	{
		return this->_load(filename, false);
	}

	bool DirectX9_PixelShader::loadResource(const qstr& filename)
	{
		return this->_load(filename, true);
	}

	bool DirectX9_PixelShader::_load(const qstr& filename, bool fromResource)
	{
		std::vector<unsigned char> code;
		if (!readShaderCode(filename, fromResource, code))
		{
			qlog::error(logTag, "Shader file not found: " + filename);
			return false;
		}
		kelmd3d9::Device* device = (renderSystem != nullptr ? static_cast<DirectX9_RenderSystem*>(renderSystem)->getDevice() : nullptr);
		// The old shader is dropped before the new one is created, so a failed load leaves no
		// shader rather than the previous one.
		this->shader.reset();
		if (device == nullptr || device->createPixelShader(code.data(), code.size(), this->shader) != kelmd3d9::Result::Ok)
		{
			qlog::error(logTag, "Failed to create pixel shader!");
			return false;
		}
		return true;
	}

	void DirectX9_PixelShader::_setConstants(int kind, const void* quads, unsigned int count)
	{
		kelmd3d9::Device* device = (renderSystem != nullptr ? static_cast<DirectX9_RenderSystem*>(renderSystem)->getDevice() : nullptr);
		if (device == nullptr || quads == nullptr)
		{
			return;
		}
		const unsigned char* bytes = (const unsigned char*)quads;
		// One register per call, each from its own 16 bytes.
		for (unsigned int i = 0; i < count; ++i)
		{
			// Register numbers start at 0 on every call, so the constants go to registers 0
			// through count - 1. Example: count 3 sends bytes 0, 16 and 32 to registers 0, 1 and
			// 2.
			device->setShaderConstants(kelmd3d9::ShaderType::Pixel, (kelmd3d9::ShaderConstantType)kind, (int)i, bytes + 16 * (size_t)i, 1);
		}
	}

	void DirectX9_PixelShader::setConstantsB(const int* quads, unsigned int count)
	{
		this->_setConstants((int)kelmd3d9::ShaderConstantType::Bool, quads, count);
	}

	void DirectX9_PixelShader::setConstantsI(const int* quads, unsigned int count)
	{
		this->_setConstants((int)kelmd3d9::ShaderConstantType::Int, quads, count);
	}

	void DirectX9_PixelShader::setConstantsF(const float* quads, unsigned int count)
	{
		this->_setConstants((int)kelmd3d9::ShaderConstantType::Float, quads, count);
	}
}
