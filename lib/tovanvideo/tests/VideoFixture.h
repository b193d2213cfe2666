#pragma once
// Fixture of the video object tests: the GUI library over a render system whose textures
// live in memory (BGRA, as the real device), the video library with two workers, the
// audio library on a manual device that the test steps itself, a millisecond clock the
// test moves, and game data in a fresh folder of the test's own.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <kelmaudio/Device.h>
#include <mirl/mirl.h>
#include <quarn/qlog.h>
#include <quarn/qmutex.h>
#include <theoraplayback/FrameQueue.h>
#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>
#include <tovan/tovanMain.h>
#include <tovanui/CallbackEvent.h>
#include <tovanui/tovanui.h>
#include <tovanvideo/tovanvideo.h>

#include "AudioFiles.h"
#include "LogCapture.h"
#include "MemoryTexture.h"
#include "NullRenderSystem.h"
#include "TestClips.h"
#include "WaitFor.h"
#include "support.h"

namespace videotest
{
	// Textures in memory; native formats as the real render system's (BGRA, BGRX).
	class MemoryRenderSystem : public NullRenderSystem
	{
	public:
		bool powerOfTwoOnly = false;

		void setPowerOfTwoOnly(bool value)
		{
			this->powerOfTwoOnly = value;
			this->caps.maxTextureSize = 0;
		}
		MemoryRenderSystem() : NullRenderSystem("memory") { }
		tovan::Image::Format getNativeTextureFormat(tovan::Image::Format format) override
		{
			return format == tovan::Image::RGBA ? tovan::Image::BGRA : tovan::Image::BGRX;
		}
		tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new kelmtest::MemoryTexture(fromResource); }
		void _setupCaps() override
		{
			this->caps.maxTextureSize = 4096;
			this->caps.npotTextures = !this->powerOfTwoOnly;
		}
	};

	// The test's clock for the audio timer.
	inline unsigned int& ticks()
	{
		static unsigned int value = 1000;
		return value;
	}
	inline unsigned int tickSource() { return ticks(); }

	// "PlaybackDone" events run so far.
	inline int& playbackDoneCount()
	{
		static int count = 0;
		return count;
	}
	inline void countPlaybackDone(tovanui::EventArgs*) { ++playbackDoneCount(); }

	// Decoding in lockstep with the test's frames while in scope: what is shown then depends
	// on the clock alone, not on how soon a worker thread gets a core.
	struct Lockstep
	{
		Lockstep() { tovanvideo::setLockstep(true); }
		~Lockstep() { tovanvideo::setLockstep(false); }
		Lockstep(const Lockstep&) = delete;
		Lockstep& operator=(const Lockstep&) = delete;
	};

	class VideoTest : public mirltest::ResourceTest
	{
	protected:
		static constexpr int RATE = 44100;
		TestWindow window;
		MemoryRenderSystem* renderSystem = nullptr;
		tovanui::Dataset* dataset = nullptr;

		void SetUp() override
		{
			mirltest::ResourceTest::SetUp();
			tovan::window = &this->window;
			this->renderSystem = new MemoryRenderSystem();
			tovan::renderSystem = this->renderSystem;
			tovanui::init();
			tovanvideo::setSystemMemoryOverride(2048);
			tovanvideo::init(2);
			tovanvideo::setTickSource(&tickSource);
			ticks() = 1000;
			playbackDoneCount() = 0;
		}

		void TearDown() override
		{
			// The engine's order: the manager goes before the datasets holding the objects.
			tovanvideo::destroy();
			tovanui::destroy();
			mirl::destroy();
			kelmaudio::Device::setManualRate(0);
			tovanvideo::setTickSource(nullptr);
			tovanvideo::setSystemMemoryOverride(0);
			tovan::renderSystem = nullptr;
			delete this->renderSystem;
			tovan::window = nullptr;
			mirltest::ResourceTest::TearDown();
		}

		// The audio library on a manual device (no update thread): step() plays it.
		void startAudio()
		{
			kelmaudio::Device::setManualRate(RATE);
			mirl::manager = new mirl::DirectSound_AudioManager(0.01f, nullptr, "");
		}

		// A clip of flat frames in data/video/<name>.
		void putClip(const std::string& name, int frames, int fps = 25, int width = 64, int height = 48)
		{
			theoraplayback_test::ClipOptions options;
			options.frames = frames;
			options.fpsNumerator = fps;
			options.width = width;
			options.height = height;
			const std::vector<unsigned char> bytes = theoraplayback_test::makeClip(options);
			this->put("data/video/" + name, std::string(bytes.begin(), bytes.end()));
		}

		// A stereo WAV sine of that many seconds in data/video/<name>.
		void putSound(const std::string& name, float seconds)
		{
			const int frames = (int)(seconds * RATE);
			this->put("data/video/" + name,
				mirltest::wavFile(2, RATE, 16, mirltest::bytesOf(mirltest::sine(frames, 2, RATE, 440.0, 0.3))));
		}

		// Loads data/ui.dts holding the objects inside a root container.
		void loadDataset(const std::string& objects)
		{
			this->put("data/ui.dts", "<Dataset><Object type='Container' name='root' rect='0,0,400,300' center='0,0'>" + objects +
				"</Object></Dataset>");
			this->dataset = new tovanui::Dataset("data/ui.dts", "ui");
			this->dataset->load();
		}

		tovanvideo::VideoObject* video(const char* name = "video")
		{
			return dynamic_cast<tovanvideo::VideoObject*>(this->dataset->getObject(name));
		}

		void countEvents(tovanvideo::VideoObject* object)
		{
			object->registerEvent("PlaybackDone", new tovanui::CallbackEvent(&countPlaybackDone));
		}

		// Mixes audio for the time (in 10 ms periods, each followed by an update step).
		void playAudio(float seconds)
		{
			kelmaudio::Device* device = kelmaudio::Device::lastManual();
			for (int i = 0; i < (int)(seconds * 100.0f + 0.5f); ++i)
			{
				if (device != nullptr)
				{
					device->mix(RATE / 100);
				}
				qmutex::ScopeLock lock(&mirl::manager->getMutex());
				mirl::manager->_update(0.01f);
			}
		}

		// One frame of the game: the clock moves, the sound plays, the dataset updates and
		// its events run, the tree is drawn.
		void frame(float seconds, bool withAudio = true)
		{
			ticks() += (unsigned int)(seconds * 1000.0f + 0.5f);
			if (withAudio && mirl::manager != nullptr)
			{
				this->playAudio(seconds);
			}
			this->dataset->update(seconds);
			this->dataset->processEvents();
			this->dataset->getObject("root")->drawTree();
		}

		// The frame number the shown texture holds, read from its colour (-1 when it matches none).
		static int shownFrame(tovanvideo::VideoObject* object);

		// The clip's data ended or its queue is full: the workers have nothing more to do.
		static bool filled(theoraplayback::VideoClip* clip)
		{
			return clip->isEndOfFile() || clip->getNumReadyFrames() >= clip->getFrameQueue()->getSize();
		}

		// Waits until the workers filled the clip's queue or its data ended.
		static void waitForWorkers(theoraplayback::VideoClip* clip)
		{
			EXPECT_TRUE(kelmtest::waitFor("the workers to fill the clip's queue", [clip]() { return filled(clip); }));
		}
	};
}
