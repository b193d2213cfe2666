// Mixing 32 playing voices with resampling and volume on the device layer: CPU time
// per second of 44.1 kHz output (counter "cpu_percent": of one core; the goal is under 1).

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <kelmaudio/Device.h>
#include <kelmaudio/SoundBuffer.h>

#include "support/ThreadCpu.h"

namespace
{
	void BM_Mix32Voices(benchmark::State& state)
	{
		const uint32_t rate = 44100;
		std::unique_ptr<kelmaudio::Device> device = kelmaudio::Device::createManual(rate);
		std::vector<std::unique_ptr<kelmaudio::SoundBuffer>> voices;
		// Voice formats cycle with the index: even voices are stereo, every fourth (v % 4 == 3) is
		// 8-bit, and the rates rotate 22050, 44100, 48000. v = 0 gives stereo 16-bit 22050 with
		// blockAlign 4 and 88200 bytes; v = 3 gives mono 8-bit 22050 with 22050 bytes.
		for (int v = 0; v < 32; ++v)
		{
			kelmaudio::WaveFormat format;
			format.formatTag = kelmaudio::FormatPcm;
			format.channels = (uint16_t)(v % 2 == 0 ? 2 : 1);
			format.bitsPerSample = (uint16_t)(v % 4 == 3 ? 8 : 16);
			format.samplesPerSec = (v % 3 == 0 ? 22050 : (v % 3 == 1 ? 44100 : 48000));
			format.blockAlign = (uint16_t)(format.channels * format.bitsPerSample / 8);
			format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
			kelmaudio::BufferDesc desc;
			desc.bufferBytes = format.blockAlign * format.samplesPerSec; // one second
			desc.format = &format;
			std::unique_ptr<kelmaudio::SoundBuffer> buffer;
			device->createSoundBuffer(desc, buffer);
			void* p1;
			void* p2;
			uint32_t n1, n2;
			buffer->lock(0, desc.bufferBytes, &p1, &n1, &p2, &n2);
			for (uint32_t i = 0; i < n1; ++i)
			{
				// A byte ramp offset by the voice index, so no voice holds silence.
				static_cast<uint8_t*>(p1)[i] = (uint8_t)(i * 7 + v);
			}
			buffer->unlock(p1, n1, p2, n2);
			buffer->setVolume(-100 * v);
			// Pitches that are not whole ratios of the device rate: every voice resamples.
			buffer->setFrequency((uint32_t)(format.samplesPerSec * (0.77 + 0.013 * v)));
			buffer->play(kelmaudio::PlayLooping);
			voices.push_back(std::move(buffer));
		}
		// Room for 1024 frames of two 16-bit samples, the block each mix call fills.
		std::vector<int16_t> out(1024 * 2);
		double cpu = 0;
		double outputSeconds = 0;
		for (auto _ : state)
		{
			const double start = benchsupport::threadCpuSeconds();
			// Mixes in whole 1024-frame blocks until at least one second is done: 44 blocks, 45056
			// frames, for 44100.
			for (uint32_t done = 0; done < rate; done += 1024)
			{
				device->mix(out.data(), 1024);
			}
			cpu += benchsupport::threadCpuSeconds() - start;
			// Counts the frames actually mixed, rounded up to whole blocks: 45056 / 44100, about
			// 1.022 s per iteration.
			outputSeconds += (double)((rate + 1023) / 1024 * 1024) / rate;
			benchmark::DoNotOptimize(out.data());
		}
		state.counters["cpu_ms_per_s"] = cpu * 1000 / outputSeconds;
		state.counters["cpu_percent"] = cpu * 100 / outputSeconds;
	}
	BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(2.0));
}
