#pragma once
// A compiled pixel shader that replaces the fixed-function pixel stage while it is set on the
// render system. Made by the render system's factories. Main thread only.

#include <quarn/qstr.h>

namespace tovan
{
	class PixelShader
	{
	public:
		PixelShader() = default;
		virtual ~PixelShader() = default;
		PixelShader(const PixelShader&) = delete;
		PixelShader& operator=(const PixelShader&) = delete;

		// Loads compiled byte code from a plain file or from game data; false (logged) when
		// the file is missing or the device refuses the code.
		virtual bool loadFile(const qstr& filename) = 0;
		virtual bool loadResource(const qstr& filename) = 0;
		// Set count constant registers from register 0, one per 16 bytes of the values
		// (for booleans only the first 4 bytes of each 16 count).
		virtual void setConstantsB(const int* quads, unsigned int count) = 0;
		virtual void setConstantsI(const int* quads, unsigned int count) = 0;
		virtual void setConstantsF(const float* quads, unsigned int count) = 0;
	};
}
