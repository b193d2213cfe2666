#pragma once
// Start and stop of the audio library, and its globals.

#include "quarn/qstr.h"

namespace mirl
{
	// The tag of every log line of the library.
	extern const qstr logTag;
}
