#pragma once
// Reading compiled shader byte code from a plain file or from game data.

#include <vector>

#include <quarn/qstr.h>

namespace tovan
{
	// The whole file; false when it does not exist (case-sensitive) or cannot be read.
	bool readShaderCode(const qstr& filename, bool fromResource, std::vector<unsigned char>& code);
}
