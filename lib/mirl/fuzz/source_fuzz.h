/*
 * Writes the input bytes to one file in a per-process folder under /tmp, then drives a fresh
 * source over that file once for each source mode. Any open that fails is skipped. After a
 * successful open, a header value out of range traps. A whole load is tried only for small enough
 * sizes. Up to 64 fixed-size chunks are then read after a rewind, and a chunk count above what was
 * asked for traps.
 */
#pragma once
// Runs a source over arbitrary file bytes: open (its header values checked), whole load,
// chunked load, rewind.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "kelmaudio/Types.h"
#include "mirl/Source.h"
#include "quarn/Resource.h"
#include "quarn/qlog.h"

namespace mirlfuzz
{
	template <class SourceClass>
	void run(const uint8_t* data, size_t size, const char* extension)
	{
		// Static, so the folder is made and the resource working directory set only once per
		// process; later inputs overwrite the same file.
		static std::string folder;
		if (folder.empty())
		{
			qlog::tagFilter.push_back("none");
			folder = "/tmp/mirl_fuzz_" + std::to_string(getpid());
			mkdir(folder.c_str(), 0700);
			quarn::Resource::setCwd(folder.c_str());
		}
		const std::string name = std::string("input") + extension;
		FILE* file = fopen((folder + "/" + name).c_str(), "wb");
		if (file == nullptr)
		{
			return;
		}
		fwrite(data, 1, size, file);
		fclose(file);
		for (int mode : {mirl::DISK, mirl::RAM})
		{
			// A new source per mode, so the DISK run leaves no state behind for the RAM run.
			SourceClass source(name.c_str(), mode, 0);
			if (!source.open())
			{
				continue;
			}
			// An open source's header values are ones the device can play.
			if (source.getSamplingRate() < (int)kelmaudio::FrequencyMin ||
			    source.getSamplingRate() > (int)kelmaudio::FrequencyMax || !(source.getDuration() >= 0.0f))
			{
				__builtin_trap();
			}
			quarn::Stream whole;
			// The whole load is capped at 1 << 24 = 16,777,216 bytes.
			if (source.getSize() <= (1 << 24))
			{
				source.load(whole);
			}
			source.rewind();
			quarn::Stream window;
			// At most 64 x 32768 bytes (2 MiB) are read. The loop stops early on no data, a short
			// chunk or a window not exactly 32768 bytes long.
			for (int i = 0; i < 64; ++i)
			{
				window.clear(16);
				const int got = source.loadChunk(window, 32768);
				if (got <= 0 || got > 32768 || window.size() != 32768)
				{
					if (got > 32768)
					{
						__builtin_trap();
					}
					break;
				}
			}
			source.close();
		}
	}
}
