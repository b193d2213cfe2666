#pragma once
// A compiled vertex shader that replaces the fixed-function vertex stage while it is set on the
// render system. Made by the render system's factories. Main thread only.

#include <quarn/qstr.h>

namespace tovan
{
	class VertexShader
	{
	public:
		VertexShader() = default;
		virtual ~VertexShader() = default;
		VertexShader(const VertexShader&) = delete;
		VertexShader& operator=(const VertexShader&) = delete;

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
