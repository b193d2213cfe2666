// 200 PNG textures decoded by the background loader with one decoder thread, then with one
// per core, without vertical sync; prints the speed-up (goal: 0.7 x the core count).

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <tovan/AsyncTextureLoader.h>
#include <tovan/RenderSystem.h>
#include <tovan/SystemInfo.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>

#include "../lib/tovan/tests/image_encoders.h"
#include "support/Stage.h"

namespace
{
	const int TextureCount = 200;
	const int Side = 256;

	std::string dataFolder()
	{
		return (std::filesystem::temp_directory_path() / "kelm_texture_async_bench").string();
	}

	// Game-art-like pictures: gradients, noise and soft alpha, so decoding has work to do.
	void writeFiles()
	{
		std::filesystem::create_directories(dataFolder());
		unsigned int seed = 7;
		for (int n = 0; n < TextureCount; ++n)
		{
			std::string path = dataFolder() + "/t" + std::to_string(n) + ".png";
			if (std::filesystem::exists(path))
			{
				continue;
			}
			imagefixtures::PngPicture picture;
			picture.width = Side;
			picture.height = Side;
			picture.colorType = PNG_COLOR_TYPE_RGBA;
			picture.samples.reserve((size_t)Side * Side * 4);
			for (int y = 0; y < Side; ++y)
			{
				for (int x = 0; x < Side; ++x)
				{
					seed = seed * 1103515245u + 12345u;
					int noise = (seed >> 16) % 24;
					picture.samples.push_back((x + n + noise) & 255);
					picture.samples.push_back((y * 2 + noise) & 255);
					picture.samples.push_back(((x ^ y) + noise) & 255);
					picture.samples.push_back(x < 16 || y < 16 ? x * y : 255);
				}
			}
			imagefixtures::Bytes bytes = imagefixtures::encodePng(picture);
			std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
		}
	}

	std::map<int, double> secondsPerBatch;
}

// Queues every file, then waits until the loader is idle: all read and decoded. The
// textures load on demand, so the time is the background work alone.
static void BM_DecodeInBackground(benchmark::State& state)
{
	writeFiles();
	int decoders = (int)state.range(0);
	tovan::AsyncTextureLoader::setMaxDecoders(decoders);
	benchsupport::Stage stage("texture_async", 320, 240);
	double total = 0.0;
	for (auto _ : state)
	{
		std::vector<tovan::Texture*> textures;
		auto start = std::chrono::steady_clock::now();
		for (int n = 0; n < TextureCount; ++n)
		{
			textures.push_back(stage.system->createTexture(false, dataFolder() + "/t" + std::to_string(n) + ".png",
				tovan::Texture::ASYNC_ON_DEMAND));
		}
		tovan::AsyncTextureLoader::waitForIdle(0.0f);
		total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		state.PauseTiming();
		for (tovan::Texture* texture : textures)
		{
			delete texture;
		}
		state.ResumeTiming();
	}
	secondsPerBatch[decoders] = total / state.iterations();
	state.counters["textures_per_s"] = TextureCount / (total / state.iterations());
	state.counters["decoders"] = decoders;
	tovan::AsyncTextureLoader::setMaxDecoders(0);
}

int main(int argc, char** argv)
{
	// Registered here: the core count is not known before main runs.
	int cores = tovan::getSystemInfo().cpuCores;
	benchmark::RegisterBenchmark("BM_DecodeInBackground", BM_DecodeInBackground)->Arg(1)->Arg(cores)
		->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	if (secondsPerBatch.count(1) && secondsPerBatch.count(cores) && secondsPerBatch[cores] > 0.0)
	{
		double speedUp = secondsPerBatch[1] / secondsPerBatch[cores];
		printf("Background decoding of %d textures: 1 decoder %.1f ms, %d decoders %.1f ms, speed-up %.2f (goal %.1f, %d cores reported)\n",
			TextureCount, 1000.0 * secondsPerBatch[1], cores, 1000.0 * secondsPerBatch[cores], speedUp, 0.7 * cores, cores);
	}
	return 0;
}
