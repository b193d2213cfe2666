#pragma once
// Glyph quads drawn with one page texture and one colour.

#include <quarn/qarray.h>
#include <tovan/Color.h>
#include <tovan/Vertex.h>

namespace tovan
{
	class Texture;
}

namespace fenro
{
	struct RenderSequence
	{
		// The glyph page; null for a sequence that never received a quad.
		tovan::Texture* texture = nullptr;
		tovan::Color color;
		// Six vertices per quad, z always 0.
		qarray<tovan::TexturedVertex> vertices;
	};
}
