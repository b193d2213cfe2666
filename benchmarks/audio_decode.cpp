// Vorbis decoding through the audio library's Ogg source against a bare ov_read loop
// over the same file (counter "ratio": ours / bare; the goal is at most 1.05).

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <cstdio>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include <mirl/OGG_Source.h>
#include <quarn/Resource.h>
#include <quarn/Stream.h>
#include <quarn/qlog.h>

#include "support/ThreadCpu.h"

namespace
{
	const char* SAMPLE = "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga";

	// The sample copied under an ".ogg" name, as the library accepts only that.
	std::string sampleFile()
	{
		static std::string path;
		if (path.empty())
		{
			qlog::tagFilter.push_back("audio_decode");
			path = "/tmp/kelm_audio_decode_bench.ogg";
			FILE* in = fopen(SAMPLE, "rb");
			FILE* out = fopen(path.c_str(), "wb");
			if (in != nullptr && out != nullptr)
			{
				char block[4096];
				size_t n;
				while ((n = fread(block, 1, sizeof(block), in)) > 0)
				{
					fwrite(block, 1, n, out);
				}
			}
			if (in != nullptr)
				fclose(in);
			if (out != nullptr)
				fclose(out);
		}
		return path;
	}

	long bareDecode(const std::string& path, std::vector<char>& pcm)
	{
		OggVorbis_File file;
		if (ov_fopen(path.c_str(), &file) != 0)
		{
			return 0;
		}
		const long bytes = (long)ov_pcm_total(&file, -1) * ov_info(&file, -1)->channels * 2;
		pcm.resize((size_t)bytes);
		long done = 0;
		int bitstream = 0;
		while (done < bytes)
		{
			const long got = ov_read(&file, pcm.data() + done, (int)(bytes - done), 0, 2, 1, &bitstream);
			if (got <= 0)
			{
				break;
			}
			done += got;
		}
		ov_clear(&file);
		return done;
	}

	long ourDecode(const std::string& path, quarn::Stream& pcm)
	{
		// Game files are resources: named relative to the resource folder.
		quarn::Resource::setCwd("/tmp");
		mirl::OGG_Source source(path.substr(5).c_str(), mirl::DISK, 0);
		if (!source.open())
		{
			return 0;
		}
		pcm.clear(source.getSize());
		source.load(pcm);
		source.close();
		return pcm.size();
	}

	void BM_VorbisDecode(benchmark::State& state)
	{
		const std::string path = sampleFile();
		std::vector<char> barePcm;
		quarn::Stream ourPcm;
		double ours = 0;
		double bare = 0;
		long bytes = 0;
		int n = 0;
		for (auto _ : state)
		{
			// Alternate the order so that neither profits from a warm cache alone.
			for (int pass = 0; pass < 2; ++pass)
			{
				const double start = benchsupport::threadCpuSeconds();
				if ((pass + n) % 2 == 0)
				{
					bytes = ourDecode(path, ourPcm);
					ours += benchsupport::threadCpuSeconds() - start;
				}
				else
				{
					bareDecode(path, barePcm);
					bare += benchsupport::threadCpuSeconds() - start;
				}
			}
			++n;
		}
		state.counters["ours_ms"] = ours * 1000 / n;
		state.counters["bare_ms"] = bare * 1000 / n;
		state.counters["ratio"] = ours / bare;
		state.counters["pcm_kB"] = bytes / 1024.0;
	}
	BENCHMARK(BM_VorbisDecode)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(3.0));
}
