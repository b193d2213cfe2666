// JPT decoding of arbitrary bytes, through a memory stream as textures read it.

#include <quarn/Stream.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	fuzzsupport::quietLog();
	if (size > 0x7FFFFFFF)
		return 0;
	quarn::Stream stream(data, (int)size);
	fuzzsupport::checkImage(tovan::Image::createFromStream(stream, "fuzz.jpt", tovan::Image::BGRX));
	return 0;
}
