#pragma once
// The primitive kinds a vertex list is drawn as.

namespace tovan
{
	enum RenderOperation : int
	{
		TRIANGLE_LIST = 1,
		TRIANGLE_STRIP = 2,
		TRIANGLE_FAN = 3,
		LINE_LIST = 4,
		LINE_STRIP = 5,
		POINT_LIST = 6
	};

	// The number of primitives drawn from vertexCount vertices; 0 for an unknown kind and
	// for too few vertices to make one.
	int getPrimitiveCount(RenderOperation operation, int vertexCount);
}
