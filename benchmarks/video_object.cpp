// A 1280x720 video object played for 300 frames at 25 frames per second on the real render
// system: the main thread's CPU time per frame (update, frame upload, drawing; the goal is
// under 1 ms) while two workers decode. Counters: "main_ms_per_frame" ("update_ms_per_frame"
// of it before drawing, "paused_ms_per_frame" for the same drawing without uploads), "shown"
// (frames uploaded) and "dropped". And the framework's share:
// one frame's write into a volatile texture ("main_ms_per_write").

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
#include "support/Stage.h"
#include "support/ThreadCpu.h"

namespace
{
	void BM_VideoObject720p(benchmark::State& state)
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

		benchsupport::Stage stage("video_object", 1280, 720);
		const qstr savedCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(folder);
		tovanui::init();
		tovanvideo::init(2);
		auto* dataset = new tovanui::Dataset("ui/ui.dts", "ui");
		dataset->load();
		tovanui::Object* root = dataset->getObject("root");
		auto* video = dynamic_cast<tovanvideo::VideoObject*>(dataset->getObject("video"));
		video->createClip(true);
		stage.system->setViewport(vekta::Rectangle(0, 0, 1280, 720));
		stage.system->setOrthoProjection(vekta::Rectangle(0, 0, 1280, 720));

		const float step = 0.04f;
		double cpu = 0.0;
		double updateCpu = 0.0;
		int frames = 0;
		for (auto _ : state)
		{
			auto next = std::chrono::steady_clock::now();
			for (int i = 0; i < 300; ++i)
			{
				const double start = benchsupport::threadCpuSeconds();
				dataset->update(step);
				dataset->processEvents();
				updateCpu += benchsupport::threadCpuSeconds() - start;
				stage.system->clear(true, false);
				root->drawTree();
				cpu += benchsupport::threadCpuSeconds() - start;
				stage.system->presentFrame();
				++frames;
				next += std::chrono::milliseconds(40);
				std::this_thread::sleep_until(next);
			}
		}
		// The same frames with the video paused: drawing the picture without uploads.
		video->setProperty("state", "paused");
		double pausedCpu = 0.0;
		auto next = std::chrono::steady_clock::now();
		for (int i = 0; i < 50; ++i)
		{
			const double start = benchsupport::threadCpuSeconds();
			dataset->update(step);
			dataset->processEvents();
			stage.system->clear(true, false);
			root->drawTree();
			pausedCpu += benchsupport::threadCpuSeconds() - start;
			stage.system->presentFrame();
			next += std::chrono::milliseconds(40);
			std::this_thread::sleep_until(next);
		}
		state.counters["paused_ms_per_frame"] = pausedCpu * 1000.0 / 50;
		state.counters["main_ms_per_frame"] = cpu * 1000.0 / frames;
		state.counters["update_ms_per_frame"] = updateCpu * 1000.0 / frames;
		state.counters["shown"] = video->getClip()->getNumDisplayedFrames();
		state.counters["dropped"] = video->getClip()->getNumDroppedFrames();
		tovanvideo::destroy();
		tovanui::destroy();
		quarn::Resource::setCwd(savedCwd);
	}
	BENCHMARK(BM_VideoObject720p)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(1))->UseRealTime();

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
