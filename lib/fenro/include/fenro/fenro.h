#pragma once
// The text renderer library: start and stop, the renderer singleton and its log tag.

#include <quarn/qstr.h>

#include "fenro/Cache.h"
#include "fenro/CacheEntry.h"
#include "fenro/CacheKey.h"
#include "fenro/CharacterDefinition.h"
#include "fenro/CharacterTable.h"
#include "fenro/Font.h"
#include "fenro/FormatTag.h"
#include "fenro/Formatting.h"
#include "fenro/RenderLine.h"
#include "fenro/RenderRectangle.h"
#include "fenro/RenderSequence.h"
#include "fenro/RenderText.h"
#include "fenro/RenderWord.h"
#include "fenro/Renderer.h"

namespace fenro
{
	// The one renderer; null until init and again after destroy.
	extern Renderer* renderer;
	// Tag of every log line of this library.
	extern const qstr logTag;

	// Creates the renderer.
	void init();
	// Deletes the renderer (and every font it holds); nothing when there is none.
	void destroy();
}
