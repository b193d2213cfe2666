#pragma once
// The vertex records every drawing client fills. They are handed to the device as they
// lie in memory, so their layouts are fixed.

#include <cstdint>

namespace tovan
{
	struct PlainVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
	};

	struct ColoredVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
		// The device colour word of RenderSystem::getNativeColorUInt.
		uint32_t color = 0xFFFFFFFF;
	};

	struct TexturedVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
		float u = 0.0f;
		float v = 0.0f;
	};

	struct ColoredTexturedVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
		uint32_t color = 0xFFFFFFFF;
		float u = 0.0f;
		float v = 0.0f;
	};

	static_assert(sizeof(PlainVertex) == 12, "PlainVertex layout");
	static_assert(sizeof(ColoredVertex) == 16, "ColoredVertex layout");
	static_assert(sizeof(TexturedVertex) == 20, "TexturedVertex layout");
	static_assert(sizeof(ColoredTexturedVertex) == 24, "ColoredTexturedVertex layout");
}
