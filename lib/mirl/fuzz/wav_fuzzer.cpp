// The WAV reader over arbitrary bytes.

#include <sys/stat.h>

#include "mirl/WAV_Source.h"
#include "source_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	mirlfuzz::run<mirl::WAV_Source>(data, size, ".wav");
	return 0;
}
