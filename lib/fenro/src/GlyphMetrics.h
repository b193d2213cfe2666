#pragma once
// How far a glyph moves the pen and how far it reaches, shared by every pass that measures.

#include <algorithm>

#include "fenro/CharacterDefinition.h"

namespace fenro
{
	// Advance and extent of a glyph at the pen, scaled; a glyph that would start left of
	// the word's edge is pulled in by its bearing. The extent is never below the advance.
	inline void measureGlyph(const CharacterDefinition& definition, float scale, float pen, float& advance, float& extent)
	{
		if (pen + definition.bx * scale < 0.0f)
		{
			advance = (definition.advance - definition.bx) * scale;
			extent = definition.rect.width * scale;
		}
		else
		{
			advance = definition.advance * scale;
			extent = (definition.rect.width + definition.bx) * scale;
		}
		extent = std::max(extent, advance);
	}
}
