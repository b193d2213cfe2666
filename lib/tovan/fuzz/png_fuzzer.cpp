// PNG decoding of arbitrary bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	fuzzsupport::quietLog();
	fuzzsupport::checkImage(tovan::Image::_loadPng(data, size));
	return 0;
}
