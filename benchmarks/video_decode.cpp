// Theora decoding plus conversion to B G R X (libyuv's ARGB) of a 1280x720 clip through the
// playback library against bare libtheora + libyuv I420ToARGB on the same packets, in the
// same run (counter "ratio": library fps / bare fps in wall time, "ratio_cpu" in the thread's
// CPU time; the aim is at least 0.9). And four
// clips decoded by 1, 2 and 4 workers (counters "scaling_2" and "scaling_4": fps against
// one worker).

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <libyuv.h>
#include <theoraplayback/theoraplayback.h>

#include "BareTheora.h"
#include "TestClips.h"
#include "support/ThreadCpu.h"

using namespace theoraplayback;

namespace
{
	const int frameCount = 48;

	void quiet(const std::string&)
	{
	}

	const std::vector<unsigned char>& clip720p()
	{
		static const std::vector<unsigned char> bytes = []() {
			theoraplayback_test::ClipOptions options;
			options.width = 1280;
			options.height = 720;
			options.frames = frameCount;
			options.quality = 40;
			options.keyframeInterval = 24;
			options.pagePerFrame = false;
			options.painter = theoraplayback_test::paintMoving;
			return theoraplayback_test::makeClip(options);
		}();
		return bytes;
	}

	double seconds(std::chrono::steady_clock::time_point since)
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
	}

	unsigned char* copyOf(const std::vector<unsigned char>& bytes)
	{
		return theoraplayback_test::copyToNew(bytes);
	}

	// The library's way: a clip from memory, every frame decoded and converted on this
	// thread through a worker's turns, and taken from the queue as the player does.
	int decodeThroughLibrary(VideoManager& manager, WorkerThread& worker, const std::vector<unsigned char>& bytes)
	{
		VideoClip* clip = manager.createVideoClip(new MemoryFileDataSource(copyOf(bytes), (unsigned)bytes.size(), "bench"),
		                                          TH_BGRX, 4);
		int frames = 0;
		while (!clip->isDone())
		{
			worker.decodeTurn();
			FrameQueue* queue = clip->getFrameQueue();
			queue->lock();
			VideoFrame* front = queue->_front();
			if (front != nullptr && front->ready)
			{
				benchmark::DoNotOptimize(front->getBuffer()[0]);
				queue->_pop(1);
				++frames;
			}
			queue->unlock();
		}
		manager.destroyVideoClip(clip);
		return frames;
	}

	void BM_Decode720p(benchmark::State& state)
	{
		setLogFunction(quiet);
		const std::vector<unsigned char>& bytes = clip720p();
		theoraplayback_test::BareTheora bare(bytes);
		VideoManager manager(1);
		manager.destroyWorkerThreads();
		WorkerThread worker(&manager);
		const th_info& info = bare.getInfo();
		std::vector<unsigned char> argb((size_t)info.frame_width * info.frame_height * 4);

		double ours = 0.0, theirs = 0.0;
		// The thread's CPU time too: the machine's other load does not count there.
		double oursCpu = 0.0, theirsCpu = 0.0;
		long long oursFrames = 0, bareFrames = 0, n = 0;
		for (auto _ : state)
		{
			for (int turn = 0; turn < 2; ++turn)
			{
				const auto start = std::chrono::steady_clock::now();
				const double startCpu = benchsupport::threadCpuSeconds();
				if ((turn + n) % 2 == 0)
				{
					oursFrames += decodeThroughLibrary(manager, worker, bytes);
					ours += seconds(start);
					oursCpu += benchsupport::threadCpuSeconds() - startCpu;
				}
				else
				{
					bareFrames += bare.decode([&](th_ycbcr_buffer& planes) {
						libyuv::I420ToARGB(planes[0].data, planes[0].stride, planes[1].data, planes[1].stride, planes[2].data,
						                   planes[2].stride, argb.data(), (int)info.frame_width * 4, (int)info.frame_width,
						                   (int)info.frame_height);
						benchmark::DoNotOptimize(argb[0]);
						return true;
					});
					theirs += seconds(start);
					theirsCpu += benchsupport::threadCpuSeconds() - startCpu;
				}
			}
			++n;
		}
		const double oursFps = oursFrames / ours;
		const double bareFps = bareFrames / theirs;
		state.counters["library_fps"] = oursFps;
		state.counters["bare_fps"] = bareFps;
		state.counters["ratio"] = oursFps / bareFps;
		state.counters["ratio_cpu"] = (oursFrames / oursCpu) / (bareFrames / theirsCpu);
		state.counters["frames"] = (double)oursFrames / n;
		state.counters["clip_kB"] = bytes.size() / 1024.0;
	}
	BENCHMARK(BM_Decode720p)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(3.0))->UseRealTime();

	// Frames per second four looping clips get from the given number of workers.
	double fourClipsOn(int workers, const std::vector<unsigned char>& bytes, int framesWanted)
	{
		VideoManager manager(1);
		manager.destroyWorkerThreads();
		std::vector<VideoClip*> clips;
		for (int i = 0; i < 4; ++i)
		{
			clips.push_back(manager.createVideoClip(new MemoryFileDataSource(copyOf(bytes), (unsigned)bytes.size(), "bench"),
			                                        TH_BGRX, 8));
			clips.back()->setAutoRestart(true);
		}
		const auto start = std::chrono::steady_clock::now();
		manager.createWorkerThreads(workers);
		int frames = 0;
		while (frames < framesWanted)
		{
			bool any = false;
			for (VideoClip* clip : clips)
			{
				FrameQueue* queue = clip->getFrameQueue();
				queue->lock();
				VideoFrame* front = queue->_front();
				if (front != nullptr && front->ready)
				{
					queue->_pop(1);
					++frames;
					any = true;
				}
				queue->unlock();
			}
			if (!any)
			{
				std::this_thread::sleep_for(std::chrono::microseconds(200));
			}
		}
		const double elapsed = seconds(start);
		manager.destroyWorkerThreads();
		return frames / elapsed;
	}

	void BM_FourClipsWorkers(benchmark::State& state)
	{
		setLogFunction(quiet);
		const std::vector<unsigned char>& bytes = clip720p();
		double fps[3] = {0.0, 0.0, 0.0};
		const int counts[3] = {1, 2, 4};
		long long n = 0;
		for (auto _ : state)
		{
			for (int i = 0; i < 3; ++i)
			{
				fps[i] += fourClipsOn(counts[i], bytes, 240);
			}
			++n;
		}
		state.counters["fps_1"] = fps[0] / n;
		state.counters["fps_2"] = fps[1] / n;
		state.counters["fps_4"] = fps[2] / n;
		state.counters["scaling_2"] = fps[1] / fps[0];
		state.counters["scaling_4"] = fps[2] / fps[0];
		state.counters["cores"] = std::thread::hardware_concurrency();
	}
	BENCHMARK(BM_FourClipsWorkers)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(2))->UseRealTime();
}
