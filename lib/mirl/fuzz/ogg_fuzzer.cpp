// The Ogg Vorbis source over arbitrary bytes.

#include <dlfcn.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/stat.h>

#include <cstddef>

#include <vorbis/vorbisfile.h>

#include "mirl/OGG_Source.h"
#include "source_fuzz.h"

// libvorbisfile 1.3.7 itself loses memory when opening a chained file fails on a damaged link,
// whoever calls it (the source asks it once per file). The library is stripped: its inner
// frames have no names, and the one that has, ov_open_callbacks, is on every block of an open
// decoder, those the source must free too. So instead of a suppression, the fuzzer stands in
// for ov_open_callbacks, notes the blocks the call allocates, and when the call fails has the
// leak checker ignore those still held. A decoder that opened and is never cleared is reported.
namespace
{
	// The blocks the running call holds. Calls allocate a few hundred; past this many the rest
	// go unnoted and, if lost, are reported.
	const size_t maxBlocks = 1 << 16;
	const volatile void* blocks[maxBlocks];
	size_t heldBlocks = 0;
	bool watching = false;

	void noteAllocation(const volatile void* block, size_t)
	{
		if (watching && heldBlocks < maxBlocks)
		{
			blocks[heldBlocks++] = block;
		}
	}

	void noteRelease(const volatile void* block)
	{
		if (!watching)
		{
			return;
		}
		for (size_t i = heldBlocks; i-- > 0;)
		{
			if (blocks[i] == block)
			{
				blocks[i] = blocks[--heldBlocks];
				return;
			}
		}
	}

	using OpenFunction = int (*)(void*, OggVorbis_File*, const char*, long, ov_callbacks);

	OpenFunction libraryOpen()
	{
		static OpenFunction open = [] {
			__sanitizer_install_malloc_and_free_hooks(noteAllocation, noteRelease);
			return reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "ov_open_callbacks"));
		}();
		return open;
	}
}

extern "C" int ov_open_callbacks(void* datasource, OggVorbis_File* vf, const char* initial, long ibytes,
	ov_callbacks callbacks)
{
	OpenFunction open = libraryOpen();
	if (open == nullptr)
	{
		__builtin_trap();
	}
	heldBlocks = 0;
	watching = true;
	const int result = open(datasource, vf, initial, ibytes, callbacks);
	watching = false;
	if (result != 0)
	{
		for (size_t i = 0; i < heldBlocks; ++i)
		{
			__lsan_ignore_object(const_cast<const void*>(blocks[i]));
		}
	}
	heldBlocks = 0;
	return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	mirlfuzz::run<mirl::OGG_Source>(data, size, ".ogg");
	return 0;
}
