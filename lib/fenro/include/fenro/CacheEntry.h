#pragma once
// The entry types of the text caches: a key followed by the cached value.

#include <quarn/qarray.h>

#include "fenro/CacheKey.h"
#include "fenro/RenderLine.h"
#include "fenro/RenderText.h"

namespace fenro
{
	// Finished quads of drawn text.
	struct CacheEntryText
	{
		TextKey key;
		RenderText value;
	};

	// Laid-out lines of a text.
	struct CacheEntryLines
	{
		TextKey key;
		qarray<RenderLine> value;
	};

	// One measured line.
	struct CacheEntryLine
	{
		LineKey key;
		RenderLine value;
	};
}
