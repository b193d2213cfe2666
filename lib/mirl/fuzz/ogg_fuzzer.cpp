// The Ogg Vorbis source over arbitrary bytes.

#include <sys/stat.h>

#include "mirl/OGG_Source.h"
#include "source_fuzz.h"

// libvorbisfile 1.3.7 itself loses memory when opening a chained file fails on a damaged link,
// whoever calls it (the source asks it once per file). The unit tests run the source under the
// leak checker without this, so a decoder the source forgets to clear still shows there.
extern "C" const char* __lsan_default_suppressions()
{
	return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	mirlfuzz::run<mirl::OGG_Source>(data, size, ".ogg");
	return 0;
}
