// Theora decoding plus conversion to B G R X (libyuv's ARGB) of a 1280x720 clip through the
// playback library, with as many frames held ahead as the video object asks for, against
// bare libtheora + libyuv I420ToARGB into one buffer on the same packets, in the same run
// (counter "ratio": library fps / bare fps in wall time, "ratio_cpu" in CPU time; the aim is
// at least 1 / 1.1). The library's side runs twice: on the calling thread, and on the
// workers the engine starts (max(2, cores)) from the clip's creation to its last frame
// ("ready_when_taken": frames ready, on average, when one is taken). And four clips decoded
// by 1, 2 and 4 workers (counters "scaling_2" and "scaling_4": fps against one worker).

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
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
	// Frames held ahead, as the video object asks for them on a machine of 1 GB or more.
	const int precached = 16;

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

	VideoClip* openClip(VideoManager& manager, const std::vector<unsigned char>& bytes)
	{
		return manager.createVideoClip(new MemoryFileDataSource(copyOf(bytes), (unsigned)bytes.size(), "bench"), TH_BGRX,
		                               precached);
	}

	// Takes the front frame when it is ready, as the player lets a shown frame go; the
	// frames that were ready then, or 0 when none was.
	int takeReadyFrame(VideoClip* clip)
	{
		FrameQueue* queue = clip->getFrameQueue();
		queue->lock();
		VideoFrame* front = queue->_front();
		const int ready = front != nullptr && front->ready ? queue->_getReadyCount() : 0;
		if (ready > 0)
		{
			benchmark::DoNotOptimize(front->getBuffer()[0]);
		}
		queue->unlock();
		if (ready > 0)
		{
			clip->popFrame();
		}
		return ready;
	}

	// The library's way: a clip from memory, every frame decoded and converted on this
	// thread through a worker's turns.
	int decodeThroughLibrary(VideoManager& manager, WorkerThread& worker, const std::vector<unsigned char>& bytes)
	{
		VideoClip* clip = openClip(manager, bytes);
		int frames = 0;
		while (!clip->isDone())
		{
			// The frame ready is taken before the next is decoded, as the bare loop's is.
			frames += takeReadyFrame(clip) > 0 ? 1 : 0;
			worker.decodeTurn();
		}
		manager.destroyVideoClip(clip);
		return frames;
	}

	double processCpuSeconds()
	{
		timespec t;
		clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
		return t.tv_sec + t.tv_nsec * 1e-9;
	}

	// The library's side of one pass: frames decoded, wall and CPU seconds.
	struct Pass
	{
		long long frames = 0;
		double wall = 0.0;
		double cpu = 0.0;
		// Ready frames summed over the frames taken.
		long long ahead = 0;
	};

	// The same clip decoded by the manager's own workers while this thread takes every
	// frame as soon as it is ready. CPU is the workers' and the clip's creation's: the
	// process's less this thread's waiting.
	Pass decodeOnWorkers(VideoManager& manager, const std::vector<unsigned char>& bytes)
	{
		Pass pass;
		const auto start = std::chrono::steady_clock::now();
		const double startCpu = processCpuSeconds();
		VideoClip* clip = openClip(manager, bytes);
		const double waitStart = benchsupport::threadCpuSeconds();
		while (!clip->isDone())
		{
			const int ready = takeReadyFrame(clip);
			if (ready > 0)
			{
				pass.ahead += ready;
				++pass.frames;
			}
			else
			{
				// A player looks once a frame; looking far more often only wakes this thread
				// onto the worker's core.
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
		}
		const double waited = benchsupport::threadCpuSeconds() - waitStart;
		pass.wall = seconds(start);
		pass.cpu = processCpuSeconds() - startCpu - waited;
		manager.destroyVideoClip(clip);
		return pass;
	}

	// Library and bare taking turns, so that both meet the same machine load.
	void compareWithBare(benchmark::State& state, const std::function<Pass()>& library)
	{
		const std::vector<unsigned char>& bytes = clip720p();
		theoraplayback_test::BareTheora bare(bytes);
		const th_info& info = bare.getInfo();
		std::vector<unsigned char> argb((size_t)info.frame_width * info.frame_height * 4);

		Pass ours, theirs;
		long long n = 0;
		for (auto _ : state)
		{
			for (int turn = 0; turn < 2; ++turn)
			{
				if ((turn + n) % 2 == 0)
				{
					const Pass pass = library();
					ours.frames += pass.frames;
					ours.wall += pass.wall;
					ours.cpu += pass.cpu;
					ours.ahead += pass.ahead;
				}
				else
				{
					const auto start = std::chrono::steady_clock::now();
					const double startCpu = benchsupport::threadCpuSeconds();
					theirs.frames += bare.decode([&](th_ycbcr_buffer& planes) {
						libyuv::I420ToARGB(planes[0].data, planes[0].stride, planes[1].data, planes[1].stride, planes[2].data,
						                   planes[2].stride, argb.data(), (int)info.frame_width * 4, (int)info.frame_width,
						                   (int)info.frame_height);
						benchmark::DoNotOptimize(argb[0]);
						return true;
					});
					theirs.wall += seconds(start);
					theirs.cpu += benchsupport::threadCpuSeconds() - startCpu;
				}
			}
			++n;
		}
		const double oursFps = ours.frames / ours.wall;
		const double bareFps = theirs.frames / theirs.wall;
		state.counters["library_fps"] = oursFps;
		state.counters["bare_fps"] = bareFps;
		state.counters["library_ms_per_frame"] = ours.wall * 1000.0 / ours.frames;
		state.counters["bare_ms_per_frame"] = theirs.wall * 1000.0 / theirs.frames;
		state.counters["ratio"] = oursFps / bareFps;
		state.counters["ratio_cpu"] = (ours.frames / ours.cpu) / (theirs.frames / theirs.cpu);
		state.counters["frames"] = (double)ours.frames / n;
		state.counters["ready_when_taken"] = (double)ours.ahead / ours.frames;
		state.counters["clip_kB"] = bytes.size() / 1024.0;
	}

	// On the calling thread: every frame decoded and converted through a worker's turns.
	void BM_Decode720p(benchmark::State& state)
	{
		setLogFunction(quiet);
		const std::vector<unsigned char>& bytes = clip720p();
		VideoManager manager(1);
		manager.destroyWorkerThreads();
		WorkerThread worker(&manager);
		compareWithBare(state, [&]() {
			Pass pass;
			const auto start = std::chrono::steady_clock::now();
			const double startCpu = benchsupport::threadCpuSeconds();
			pass.frames = decodeThroughLibrary(manager, worker, bytes);
			pass.wall = seconds(start);
			pass.cpu = benchsupport::threadCpuSeconds() - startCpu;
			return pass;
		});
	}
	BENCHMARK(BM_Decode720p)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(3.0))->UseRealTime();

	// On the workers, as many as the engine starts.
	void BM_Decode720pWorkers(benchmark::State& state)
	{
		setLogFunction(quiet);
		const std::vector<unsigned char>& bytes = clip720p();
		const int workers = std::max(2, (int)std::thread::hardware_concurrency());
		VideoManager manager(workers);
		compareWithBare(state, [&]() { return decodeOnWorkers(manager, bytes); });
		state.counters["workers"] = workers;
	}
	BENCHMARK(BM_Decode720pWorkers)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(3.0))->UseRealTime();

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
