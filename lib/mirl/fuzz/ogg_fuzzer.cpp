// The Ogg Vorbis source over arbitrary bytes.

#include <sys/stat.h>

#include "mirl/OGG_Source.h"
#include "source_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	mirlfuzz::run<mirl::OGG_Source>(data, size, ".ogg");
	return 0;
}
