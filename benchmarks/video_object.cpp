// A 1280x720 video object played for 300 frames at 25 frames per second on the real render
// system: the main thread's CPU time per frame (update, frame upload, drawing; the goal is
// under 1 ms) while two workers decode. Counters: "main_ms_per_frame" ("update_ms_per_frame"
// of it before drawing, "paused_ms_per_frame" for the same drawing without uploads), "shown"
// (frames uploaded) and "dropped". And the framework's share:
// one frame's write into a volatile texture ("main_ms_per_write"). And the engine's video
// object against the library's on the same clip in the same run, taking turns: "ratio" is
// the engine's main-thread CPU per frame over the library's (the goal is at most 1.05).

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <quarn/Resource.h>
#include <theoraplayback/VideoClip.h>
#include <tovanui/tovanui.h>
#include <tovanvideo/tovanvideo.h>

#include "TestClips.h"
#include "objects/KelmVideoObject.h"
#include "support/Stage.h"
#include "support/ThreadCpu.h"

namespace
{
	// The 1280x720 test clip "ui/video/hd" and a dataset "ui" whose root holds a library
	// video object "video" playing it; the working folder is the clip's until the end.
	struct HdStage
	{
		benchsupport::Stage stage{ "video_object", 1280, 720 };
		qstr savedCwd;
		tovanui::Dataset* dataset = nullptr;
		tovanui::Object* root = nullptr;
		tovanvideo::VideoObject* video = nullptr;

		HdStage()
		{
			const std::string folder = (std::filesystem::temp_directory_path() / "kelm_video_object_bench").string();
			std::filesystem::create_directories(folder + "/ui/video");
			theoraplayback_test::ClipOptions options;
			options.width = 1280;
			options.height = 720;
			options.frames = 50;
			options.quality = 40;
			options.keyframeInterval = 25;
			options.pagePerFrame = false;
			options.painter = theoraplayback_test::paintMoving;
			theoraplayback_test::writeFile(folder + "/ui/video/hd.ogv", theoraplayback_test::makeClip(options));
			std::ofstream(folder + "/ui/ui.dts") <<
				"<Dataset><Object type='Container' name='root' rect='0,0,1280,720' center='0,0'>"
				"<Object type='tovanvideo.VideoObject' name='video' rect='0,0,1280,720' center='0,0' video='hd'/>"
				"</Object></Dataset>";
			this->savedCwd = quarn::Resource::getCwd();
			quarn::Resource::setCwd(folder);
			tovanui::init();
			tovanvideo::init(2);
			this->dataset = new tovanui::Dataset("ui/ui.dts", "ui");
			this->dataset->load();
			this->root = this->dataset->getObject("root");
			this->video = dynamic_cast<tovanvideo::VideoObject*>(this->dataset->getObject("video"));
			this->video->createClip(true);
			this->stage.system->setViewport(vekta::Rectangle(0, 0, 1280, 720));
			this->stage.system->setOrthoProjection(vekta::Rectangle(0, 0, 1280, 720));
		}

		~HdStage()
		{
			tovanvideo::destroy();
			tovanui::destroy();
			quarn::Resource::setCwd(this->savedCwd);
		}

		// Main-thread CPU seconds of the frames at 25 per second: all of each frame, and its
		// update before the drawing.
		struct Cpu
		{
			double frame = 0.0;
			double update = 0.0;
		};
		Cpu play(int frames)
		{
			const float step = 0.04f;
			Cpu cpu;
			auto next = std::chrono::steady_clock::now();
			for (int i = 0; i < frames; ++i)
			{
				const double start = benchsupport::threadCpuSeconds();
				this->dataset->update(step);
				this->dataset->processEvents();
				cpu.update += benchsupport::threadCpuSeconds() - start;
				this->stage.system->clear(true, false);
				this->root->drawTree();
				cpu.frame += benchsupport::threadCpuSeconds() - start;
				this->stage.system->presentFrame();
				next += std::chrono::milliseconds(40);
				std::this_thread::sleep_until(next);
			}
			return cpu;
		}
	};

	void BM_VideoObject720p(benchmark::State& state)
	{
		HdStage hd;
		double cpu = 0.0;
		double updateCpu = 0.0;
		int frames = 0;
		for (auto _ : state)
		{
			HdStage::Cpu played = hd.play(300);
			cpu += played.frame;
			updateCpu += played.update;
			frames += 300;
		}
		// The same frames with the video paused: drawing the picture without uploads.
		hd.video->setProperty("state", "paused");
		const double pausedCpu = hd.play(50).frame;
		state.counters["paused_ms_per_frame"] = pausedCpu * 1000.0 / 50;
		state.counters["main_ms_per_frame"] = cpu * 1000.0 / frames;
		state.counters["update_ms_per_frame"] = updateCpu * 1000.0 / frames;
		state.counters["shown"] = hd.video->getClip()->getNumDisplayedFrames();
		state.counters["dropped"] = hd.video->getClip()->getNumDroppedFrames();
	}
	BENCHMARK(BM_VideoObject720p)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(1))->UseRealTime();

	// The engine's video object and the library's on the same clip, one shown at a time and
	// taking turns of 100 frames, so that both meet the same machine load.
	void BM_EngineVideoObjectAgainstLibrary720p(benchmark::State& state)
	{
		HdStage hd;
		auto* engine = new KelmVideoObject("engine");
		engine->setRect(0, 0, 1280, 720);
		hd.dataset->registerObjects(engine);
		hd.root->addChild(engine);
		engine->setProperty("video", "hd");
		engine->createClip(true);
		tovanvideo::VideoObject* both[] = { hd.video, engine };
		double cpu[2] = { 0.0, 0.0 };
		int frames = 0;
		const int turn = (benchsupport::smokeRun() ? 5 : 50);
		int round = 0;
		for (auto _ : state)
		{
			// Every other round the engine's goes first, so neither always follows the other.
			for (int k = 0; k < 2; ++k)
			{
				const int i = (k + round) % 2;
				both[i]->setVisible(true);
				// A hidden video holds still.
				both[1 - i]->setVisible(false);
				cpu[i] += hd.play(turn).frame;
			}
			frames += turn;
			++round;
		}
		state.counters["library_ms_per_frame"] = cpu[0] * 1000.0 / frames;
		state.counters["engine_ms_per_frame"] = cpu[1] * 1000.0 / frames;
		state.counters["ratio"] = cpu[1] / cpu[0];
	}
	BENCHMARK(BM_EngineVideoObjectAgainstLibrary720p)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(6))->UseRealTime();

	// The framework's share of a frame: one 1280x720 write into a volatile texture in the
	// native format, as the video object does for every new frame.
	void BM_TextureWrite720p(benchmark::State& state)
	{
		benchsupport::Stage stage("video_object", 1280, 720);
		tovan::Texture* texture = stage.system->_deviceCreateTexture(false);
		const tovan::Image::Format format = stage.system->getNativeTextureFormat(tovan::Image::RGBX);
		texture->create(1280, 720, tovan::Color(), format, tovan::Texture::VOLATILE);
		std::vector<unsigned char> pixels((size_t)1280 * 720 * 4, 128);
		double cpu = 0.0;
		int writes = 0;
		for (auto _ : state)
		{
			const double start = benchsupport::threadCpuSeconds();
			texture->write(0, 0, 1280, 720, 0, 0, pixels.data(), 1280, 720, format);
			cpu += benchsupport::threadCpuSeconds() - start;
			++writes;
		}
		state.counters["main_ms_per_write"] = cpu * 1000.0 / writes;
		delete texture;
	}
	BENCHMARK(BM_TextureWrite720p)->Unit(benchmark::kMillisecond)->UseRealTime();
}
