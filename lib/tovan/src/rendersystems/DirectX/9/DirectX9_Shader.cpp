/*
 * Reads compiled shader code through readShaderCode and turns it into a device shader for the
 * stage fixed by the template parameter, using the device of the DirectX9 render system. Constant
 * uploads go through the same device, one register at a time. Loading and uploading both need that
 * device, which stays null until the render system has a window.
 */
#include "DirectX9_Shader.h"

#include <vector>

#include <kelmd3d9/Device.h>
#include <quarn/qlog.h>

#include "DirectX9_RenderSystem.h"
#include "ShaderCode.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	template <class Interface, kelmd3d9::ShaderType Stage>
	DirectX9_Shader<Interface, Stage>::DirectX9_Shader()
	{
	}

	template <class Interface, kelmd3d9::ShaderType Stage>
	DirectX9_Shader<Interface, Stage>::~DirectX9_Shader()
	{
	}

	template <class Interface, kelmd3d9::ShaderType Stage>
	bool DirectX9_Shader<Interface, Stage>::loadFile(const qstr& filename)
	{
		return this->_load(filename, false);
	}

	template <class Interface, kelmd3d9::ShaderType Stage>
	bool DirectX9_Shader<Interface, Stage>::loadResource(const qstr& filename)
	{
		return this->_load(filename, true);
	}

	template <class Interface, kelmd3d9::ShaderType Stage>
	bool DirectX9_Shader<Interface, Stage>::_load(const qstr& filename, bool fromResource)
	{
		std::vector<unsigned char> code;
		if (!readShaderCode(filename, fromResource, code))
		{
			qlog::error(logTag, "Shader file not found: " + filename);
			return false;
		}
		// The device is null when there is no render system or before assignWindow has run; either
		// case ends in the creation-failure branch below.
		kelmd3d9::Device* device = (renderSystem != nullptr ? static_cast<DirectX9_RenderSystem*>(renderSystem)->getDevice() : nullptr);
		// The old shader is dropped before creating the new one, so a failed load leaves this
		// object with no shader at all.
		this->shader.reset();
		const bool pixel = (Stage == kelmd3d9::ShaderType::Pixel);
		if (device == nullptr || (pixel ? device->createPixelShader(code.data(), code.size(), this->shader) :
			device->createVertexShader(code.data(), code.size(), this->shader)) != kelmd3d9::Result::Ok)
		{
			qlog::error(logTag, pixel ? "Failed to create pixel shader!" : "Failed to create vertex shader!");
			return false;
		}
		return true;
	}

	template <class Interface, kelmd3d9::ShaderType Stage>
	void DirectX9_Shader<Interface, Stage>::_setConstants(int kind, const void* quads, unsigned int count)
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
			// Example: count 3 writes registers 0, 1 and 2 from byte offsets 0, 16 and 32.
			// Registers always start at 0, so a call cannot target a later register.
			device->setShaderConstants(Stage, (kelmd3d9::ShaderConstantType)kind, (int)i, bytes + 16 * (size_t)i, 1);
		}
	}

	template <class Interface, kelmd3d9::ShaderType Stage>
	void DirectX9_Shader<Interface, Stage>::setConstantsB(const int* quads, unsigned int count)
	{
		// Bool and int constants use the same 16-byte stride, so count is a number of quads of
		// four values, not of single values.
		this->_setConstants((int)kelmd3d9::ShaderConstantType::Bool, quads, count);
	}

	template <class Interface, kelmd3d9::ShaderType Stage>
	void DirectX9_Shader<Interface, Stage>::setConstantsI(const int* quads, unsigned int count)
	{
		this->_setConstants((int)kelmd3d9::ShaderConstantType::Int, quads, count);
	}

	template <class Interface, kelmd3d9::ShaderType Stage>
	void DirectX9_Shader<Interface, Stage>::setConstantsF(const float* quads, unsigned int count)
	{
		this->_setConstants((int)kelmd3d9::ShaderConstantType::Float, quads, count);
	}

	// Explicit instantiation lets these out-of-header definitions serve both shader stages.
	template class DirectX9_Shader<PixelShader, kelmd3d9::ShaderType::Pixel>;
	template class DirectX9_Shader<VertexShader, kelmd3d9::ShaderType::Vertex>;
}
