/*
 * Tests how each buffer mode decodes and frees sample data, how background loads end, how streamed
 * windows fill, and which header values a buffer answers without decoding. BufferTest starts a
 * manual manager with one category per mode, m0 to m5, and sound() creates a sound in the category
 * of the given mode.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LogCapture.h"
#include "ManagerFixture.h"

using namespace mirltest;

namespace
{
	class BufferTest : public ManagerTest
	{
	protected:
		void SetUp() override
		{
			ManagerTest::SetUp();
			this->startManual();
			for (int mode = 0; mode <= 5; ++mode)
			{
				mirl::manager->createCategory("m" + qstr(mode), mode, 0);
			}
		}

		mirl::Sound* sound(const std::string& file, int mode, const qstr& prefix = "")
		{
			return mirl::manager->createSound(file.c_str(), "m" + qstr(mode), prefix);
		}
	};
}

TEST_F(BufferTest, ModesDecodeAndFreeWhenTheySay)
{
	const std::string file = this->sineWav("a.wav", 4410);
	struct Case
	{
		int mode;
		bool loadedAtCreation;
		bool loadedAfterStop; // after one player played and stopped
	} cases[] = {
		{mirl::FULL, true, true},
		{mirl::LAZY, false, true},
		{mirl::MANAGED, false, true},
		{mirl::DISPOSABLE, false, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.mode);
		// A prefix per mode gives the one file a distinct sound name in each pass.
		mirl::Sound* s = this->sound(file, c.mode, "p" + qstr(c.mode) + ".");
		ASSERT_NE(s, nullptr);
		EXPECT_EQ(s->getBuffer()->isLoaded(), c.loadedAtCreation);
		mirl::Player* player = mirl::manager->createPlayer(s->getName());
		player->play();
		EXPECT_TRUE(s->getBuffer()->isLoaded());
		// 4410 stereo 16-bit frames are 4410 * 2 * 2 = 17640 bytes.
		EXPECT_EQ(s->getBuffer()->getDataSize(), 4410 * 4);
		player->stop();
		EXPECT_EQ(s->getBuffer()->isLoaded(), c.loadedAfterStop);
		mirl::manager->destroyPlayer(player);
	}
}

TEST_F(BufferTest, ManagedDataIsFreedOnlyAfterAMinuteWithoutPlayers)
{
	mirl::Sound* s = this->sound(this->sineWav("a.wav", 4410), mirl::MANAGED);
	mirl::Player* player = mirl::manager->createPlayer(s->getName());
	player->play(0, true);
	player->pause();
	this->update(120.0f);
	EXPECT_TRUE(s->getBuffer()->isLoaded()) << "a paused player keeps it";
	player->stop();
	// After the stop, 58 s still keep the data, and 59.5 s in all free it.
	this->update(58.0f);
	EXPECT_TRUE(s->getBuffer()->isLoaded());
	this->update(1.5f);
	EXPECT_FALSE(s->getBuffer()->isLoaded());
	player->play();
	EXPECT_TRUE(s->getBuffer()->isLoaded()) << "decoded again by the next play";
	player->stop();
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{"mirl", false, true});
	// clearMemory() frees at once, without the wait.
	mirl::manager->clearMemory();
	EXPECT_FALSE(s->getBuffer()->isLoaded());
	EXPECT_TRUE(log.contains("Found 1 buffers for memory clearing."));
	mirl::manager->destroyPlayer(player);
}

TEST_F(BufferTest, DisposableDataStaysWhileAnyPlayerHoldsIt)
{
	mirl::Sound* s = this->sound(this->sineWav("a.wav", 4410), mirl::DISPOSABLE);
	mirl::Player* a = mirl::manager->createPlayer(s->getName());
	mirl::Player* b = mirl::manager->createPlayer(s->getName());
	a->play(0, true);
	b->play(0, true);
	a->stop();
	EXPECT_TRUE(s->getBuffer()->isLoaded());
	// With a stopped, b still holds the data, and a pause keeps it too; only the last stop frees
	// it.
	b->pause();
	EXPECT_TRUE(s->getBuffer()->isLoaded()) << "pausing keeps it";
	b->stop();
	EXPECT_FALSE(s->getBuffer()->isLoaded());
	mirl::manager->destroyPlayer(a);
	mirl::manager->destroyPlayer(b);
}

TEST_F(BufferTest, BackgroundLoadsFinishFailOrGoAway)
{
	// Many at once: the loader opens them in order, decoders work in parallel.
	qarray<mirl::Sound*> sounds;
	for (int i = 0; i < 12; ++i)
	{
		sounds.push_back(this->sound(this->sineOgg("s" + std::to_string(i) + ".ogg", 22050), mirl::ASYNC));
	}
	// Played before its decode ended: the play waits and starts from the first frame.
	mirl::Player* player = mirl::manager->createPlayer(sounds[11]->getName());
	player->play();
	EXPECT_TRUE(sounds[11]->getBuffer()->isLoaded());
	// 22050 stereo frames at 4 bytes each.
	EXPECT_EQ(sounds[11]->getBuffer()->getDataSize(), 22050 * 4);
	EXPECT_EQ(player->getSamplePosition(), 0u);
	mirl::manager->destroyPlayer(player);
	mirl::AsyncLoader::waitForIdle();
	for (mirl::Sound* s : sounds)
	{
		EXPECT_TRUE(s->getBuffer()->isLoaded());
		EXPECT_FALSE(s->getBuffer()->isAsyncQueued());
	}
	EXPECT_FALSE(mirl::AsyncLoader::prioritize(sounds[0]->getBuffer()));

	// A file the loader cannot open ends the wait instead of hanging it.
	this->put("gone.wav", "x");
	mirl::Sound* gone = this->sound("gone.wav", mirl::ASYNC);
	ASSERT_NE(gone, nullptr);
	mirl::Player* silent = mirl::manager->createPlayer(gone->getName());
	silent->play();
	EXPECT_FALSE(silent->isPlaying());
	mirl::manager->destroyPlayer(silent);

	// Destroyed while queued or decoding: taken off the queue, never touched again.
	for (int round = 0; round < 20; ++round)
	{
		mirl::Sound* s = this->sound("s0.ogg", mirl::ASYNC, "r" + qstr(round) + ".");
		// A duplicate name is rejected after its buffer was queued.
		EXPECT_EQ(this->sound("s0.ogg", mirl::ASYNC, "r" + qstr(round) + "."), nullptr);
		if (round % 2 == 1)
		{
			// Odd rounds wait 300 * round microseconds, up to 5700, so the destroy meets the
			// buffer at different stages of loading; even rounds destroy at once.
			std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
		}
		EXPECT_TRUE(mirl::manager->destroySound(s));
	}
	mirl::AsyncLoader::waitForIdle();
	EXPECT_EQ(mirl::AsyncLoader::getThreadCount(), 0);
}

TEST_F(BufferTest, StreamedWindowsZeroFillOrLoop)
{
	// 100000 bytes of data after the first window's worth.
	const int frames = (262144 + 100000) / 4;
	// (262144 + 100000) / 4 = 90536 stereo frames, 362144 bytes: one full window of 262144 bytes
	// and 100000 more.
	mirl::Sound* s = this->sound(this->sineWav("long.wav", frames), mirl::STREAMED);
	mirl::Player* player = mirl::manager->createPlayer(s->getName());
	mirl::Buffer* buffer = player->getBuffer();
	ASSERT_NE(buffer, s->getBuffer()) << "each streamed player has its own window";
	qmutex::ScopeLock lock(&mirl::manager->getMutex());
	buffer->prepare();
	EXPECT_EQ(buffer->load(false, 262144), 262144);
	// The second load copies the last 100000 bytes and zero-fills the rest; the window keeps its
	// full size.
	EXPECT_EQ(buffer->load(false, 262144), 100000);
	quarn::Stream& window = buffer->getStream();
	EXPECT_EQ(window.size(), 262144);
	EXPECT_EQ(window[100000], 0);
	EXPECT_EQ(window[262143], 0);
	buffer->getSource()->rewind();
	// After a rewind and one window, the looping load takes the 100000 tail bytes and then wraps
	// to the file's start, which lands at window offset 100000.
	buffer->load(false, 262144);
	std::string start((const char*)&window[0], 64);
	EXPECT_EQ(buffer->load(true, 262144), 262144);
	EXPECT_EQ(std::string((const char*)&window[100000], 64), start) << "looping goes on from the file's start";
	lock.release();

	// A looping stream over a file with no samples zero-fills instead of spinning.
	mirl::Sound* empty = this->sound(this->put("empty.wav", wavFile(2, RATE, 16, {})), mirl::STREAMED);
	mirl::Player* emptyPlayer = mirl::manager->createPlayer(empty->getName());
	lock.acquire(&mirl::manager->getMutex());
	emptyPlayer->getBuffer()->prepare();
	// No bytes come back, but the window is still sized and filled.
	EXPECT_EQ(emptyPlayer->getBuffer()->load(true, 65536), 0);
	EXPECT_EQ(emptyPlayer->getBuffer()->getStream().size(), 65536);
	lock.release();
	mirl::manager->destroyPlayer(player);
	mirl::manager->destroyPlayer(emptyPlayer);
}

TEST_F(BufferTest, HeaderValuesAreReadOnDemand)
{
	mirl::Sound* s = this->sound(this->sineWav("m.wav", 22050, 1, 22050), mirl::LAZY);
	mirl::Buffer* buffer = s->getBuffer();
	EXPECT_FALSE(buffer->isLoaded());
	EXPECT_EQ(buffer->getChannels(), 1);
	EXPECT_EQ(buffer->getSamplingRate(), 22050);
	// 22050 mono 16-bit frames are 44100 bytes, and at 44100 bytes per second they last 1.0 s.
	EXPECT_EQ(buffer->getSize(), 44100);
	EXPECT_FLOAT_EQ(buffer->getDuration(), 1.0f);
	EXPECT_FALSE(buffer->getSource()->isOpen()) << "closed again after reading the header";
	EXPECT_EQ(mirl::formatCodeOf("a.flac"), 0);
	EXPECT_EQ(mirl::formatCodeOf("a.ogg"), 2);
	EXPECT_EQ(mirl::formatCodeOf("a.wav"), 4);
	// The extension's case changes the code.
	EXPECT_EQ(mirl::formatCodeOf("a.WAV"), 5);
}
