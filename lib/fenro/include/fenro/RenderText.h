#pragma once
// The finished quads of a drawn text: shadows go under borders, borders under the text.

#include <quarn/qarray.h>

#include "fenro/RenderSequence.h"

namespace fenro
{
	struct RenderText
	{
		qarray<RenderSequence> textSequences;
		qarray<RenderSequence> shadowSequences;
		qarray<RenderSequence> borderSequences;
	};
}
