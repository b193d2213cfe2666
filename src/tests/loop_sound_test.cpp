// Loop sounds: fades over fixed steps (a zero fade or a zero frame never gives NaN), the
// take-over of a fading sound by the next scene's loop sound, loop delays, the pause, the
// ways the entry list is emptied, and the start thread's end and join. Over double players,
// and once over the manual audio device for what comes out.

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/DirectSound_AudioManager.h>
#include <mirl/Player.h>
#include <mirl/mirlMain.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qdir.h>
#include <tovanui/Dataset.h>
#include <tovanui/tovanuiMain.h>

#include "Session.h"
#include "TestFiles.h"
#include "WaitFor.h"
#include "objects/LoopSound.h"
#include "sound_support.h"

namespace
{
	// Each test gets its own folder with three sine WAV files and points the resource working
	// directory at it. TearDown undoes this in order: loop sounds are detached and freed, then
	// LoopSound::destroyAll runs, then the hook is cleared, then the audio library is torn down.
	// Finally the manual rate, the pause flag and the working directory are restored.
	class LoopSoundTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			this->folder = kelmtest::testFolder("loop_sound");
			qdir::create(this->folder + "/audio");
			// The hum and the wind both last one second and differ only in frequency. The 0.1 s
			// beep is short enough to end well inside the delayed-loop tests' waits.
			this->write("audio/hum.wav", soundtest::sineWav(1.0));
			this->write("audio/wind.wav", soundtest::sineWav(1.0, 44100, 220.0));
			this->write("audio/beep.wav", soundtest::sineWav(0.1));
			this->oldCwd = quarn::Resource::getCwd();
			quarn::Resource::setCwd(this->folder);
			// Cleared in both SetUp and TearDown, so a paused game left by one test cannot fade
			// the sounds of the next.
			Session::paused = false;
		}

		void TearDown() override
		{
			// Each child is removed from the root before its unique_ptr frees it, so the root
			// never holds a pointer to a destroyed loop sound.
			for (auto& loop : this->loops)
			{
				this->root->removeChild(loop.get());
			}
			this->loops.clear();
			this->root.reset();
			// Runs after the owners are gone and before mirl::destroy, so entries still fading or
			// detached give up their players while the manager exists.
			LoopSound::destroyAll();
			LoopSound::exitDecisionHook = nullptr;
			mirl::destroy();
			// Undoes the 44100 set by the device test.
			kelmaudio::Device::setManualRate(0);
			Session::paused = false;
			quarn::Resource::setCwd(this->oldCwd);
		}

		void write(const std::string& name, const std::string& bytes) const
		{
			// A fatal assertion in a helper only returns from the helper, so SetUp goes on after a
			// failed write; the failure still marks the test.
			ASSERT_TRUE(quarn::File::writeAtomically(this->folder + "/" + name, bytes.data(), bytes.size()));
		}

		// The double back-end with "intro.hum", "intro.beep" and "forest.wind".
		void useDoubles()
		{
			// Written straight into the global; TearDown's mirl::destroy is what clears it.
			mirl::manager = new soundtest::DoubleManager();
			this->addSounds();
		}

		// Kept apart from useDoubles so the device test can register the same three sounds on a
		// DirectSound manager.
		void addSounds()
		{
			mirl::manager->createCategory("fx", mirl::LAZY, 0);
			mirl::manager->createSound("audio/hum.wav", "fx", "intro.");
			mirl::manager->createSound("audio/beep.wav", "fx", "intro.");
			mirl::manager->createSound("audio/wind.wav", "fx", "forest.");
		}

		// A loop sound with the properties, attached under the root.
		LoopSound* attach(const std::vector<std::pair<const char*, const char*>>& properties)
		{
			// The root is made on the first attach. Loop sounds are named after the current size
			// of loops, so a name can recur after destroy has shrunk the vector.
			if (this->root == nullptr)
			{
				this->root = std::make_unique<tovanui::Object>("root");
			}
			auto loop = std::make_unique<LoopSound>("loop" + std::to_string(this->loops.size()));
			for (const auto& property : properties)
			{
				loop->setProperty(property.first, property.second);
			}
			// Giving the loop sound a parent is what makes it active; without one it never starts,
			// as the properties test checks.
			this->root->addChild(loop.get());
			this->loops.push_back(std::move(loop));
			return this->loops.back().get();
		}

		// Destroys the loop sound as a dataset would.
		void destroy(LoopSound* loop)
		{
			// Unhooking from the root first, then erasing the unique_ptr, runs the LoopSound
			// destructor. In the take-over test the sound keeps fading after this call. In the
			// chapter test nothing is released by it once the entries are gone.
			this->root->removeChild(loop);
			for (auto it = this->loops.begin(); it != this->loops.end(); ++it)
			{
				if (it->get() == loop)
				{
					this->loops.erase(it);
					return;
				}
			}
		}

		// Starts the loop sound and waits until the start thread has played it.
		mirl::Player* started(LoopSound* loop)
		{
			// update(0) queues the sound without advancing any fade. A missing sound or audio
			// library leaves the entry null, and then there is nothing to wait for.
			loop->update(0.0f);
			if (loop->getEntry() == nullptr)
			{
				return nullptr;
			}
			// Blocks until the start thread has played the entry, so the player's gain and looping
			// state are settled before the test reads them.
			LoopSound::waitUntilStarted(loop->getEntry());
			return loop->getEntry()->player;
		}

		// Unchecked cast: only valid while mirl::manager is a DoubleManager.
		static soundtest::DoublePlayer* doubleOf(mirl::Player* player) { return static_cast<soundtest::DoublePlayer*>(player); }

		std::string folder;
		qstr oldCwd;
		std::unique_ptr<tovanui::Object> root;
		// Owns the loop sounds; the root only points at them.
		std::vector<std::unique_ptr<LoopSound>> loops;
	};
}

TEST_F(LoopSoundTest, PropertiesAsTextAndTheCloneStartsAfresh)
{
	LoopSound loop("hum");
	loop.setProperty("fadeInTime", "1");
	loop.setProperty("fadeOutTime", "2");
	// fadeTime reads as the mean of the two fades: (1 + 2) / 2 = 1.5, printed with six decimals.
	EXPECT_EQ(std::string(loop.getProperty("fadeTime")), "1.500000");
	loop.setProperty("fadeTime", "0.25");
	// Writing fadeTime sets both fades; the clone's fadeInTime of 0.25 below shows the fade-in
	// changed too.
	EXPECT_EQ(std::string(loop.getProperty("fadeOutTime")), "0.250000");
	loop.setProperty("gain", "nan");
	EXPECT_EQ(std::string(loop.getProperty("gain")), "0.000000") << "a gain that is no number is silence, not NaN";
	loop.setProperty("gain", "0.5");
	loop.setProperty("pausable", "true");
	// Text that is no number reads back as 0, as with the gain.
	loop.setProperty("loopDelay", "x");
	EXPECT_EQ(std::string(loop.getProperty("loopDelay")), "0.000000");
	EXPECT_EQ(std::string(loop.getProperty("pausable")), "1");
	EXPECT_EQ(std::string(loop.getProperty("category")), "");
	loop.setProperty("sound", "hum");
	EXPECT_FALSE(loop.isActive()) << "no parent yet";
	// With no dataset the prefix is empty, so only the dot is left before the name.
	EXPECT_EQ(std::string(loop.getFullSoundName()), ".hum");
	tovanui::Dataset dataset("none.dts", "intro");
	dataset.registerObjects(&loop);
	EXPECT_EQ(std::string(loop.getFullSoundName()), "intro.hum");
	// A name that already holds a dot is taken whole, not prefixed.
	loop.setProperty("sound", "forest.wind");
	EXPECT_EQ(std::string(loop.getFullSoundName()), "forest.wind");
	// The clone keeps gain, fades and pausable but not the sound name.
	std::unique_ptr<LoopSound> copy(loop.clone());
	EXPECT_EQ(std::string(copy->getProperty("sound")), "");
	EXPECT_EQ(std::string(copy->getProperty("gain")), "0.500000");
	EXPECT_EQ(std::string(copy->getProperty("fadeInTime")), "0.250000");
	EXPECT_EQ(std::string(copy->getProperty("pausable")), "1");
	EXPECT_EQ(std::string(copy->getClassName()), "kelm.LoopSound");
	dataset.unregisterObjects(&loop);
}

// The gain moves by step / fadeInTime of full scale per update, capped at the target. For the
// first case, 0.1 / 0.5 gives 0.2 per update: 0.0, 0.2, 0.4, 0.6, 0.8, then held at 0.8. A fade of
// 0 or below jumps straight to the target. A step of 0 leaves a real fade where it started.
TEST_F(LoopSoundTest, FadesFollowFixedStepsAndNeverTurnNaN)
{
	this->useDoubles();
	const struct
	{
		const char* fadeIn;
		float step;
		// Right after the start, then after each update.
		std::vector<float> gains;
	} cases[] = {
		{ "0.5", 0.1f, { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.8f } },
		{ "0", 0.1f, { 0.8f, 0.8f, 0.8f } },
		// A frame of 0 (the window lost the focus) with an instant fade: no inf x 0.
		{ "0", 0.0f, { 0.8f, 0.8f } },
		{ "-1", 0.0f, { 0.8f, 0.8f } },
		{ "0.5", 0.0f, { 0.0f, 0.0f, 0.0f } },
	};
	for (const auto& c : cases)
	{
		LoopSound* loop = this->attach({ { "sound", "intro.hum" }, { "fadeInTime", c.fadeIn }, { "gain", "0.8" } });
		mirl::Player* player = this->started(loop);
		ASSERT_NE(player, nullptr);
		EXPECT_TRUE(player->isPlaying());
		for (size_t i = 0; i < c.gains.size(); ++i)
		{
			if (i > 0)
			{
				LoopSound::updateAll(c.step);
			}
			const float gain = player->getGain();
			EXPECT_FALSE(std::isnan(gain));
			EXPECT_NEAR(gain, c.gains[i], 1e-5f) << "fade " << c.fadeIn << ", step " << c.step << ", update " << i;
		}
		// Empties the entry list before the owner is destroyed, so each case starts without a
		// sound left over from the last.
		LoopSound::destroyAll();
		EXPECT_EQ(loop->getEntry(), nullptr);
		this->destroy(loop);
	}
}

TEST_F(LoopSoundTest, TheNextSceneTakesOverAFadingSoundInsteadOfRestartingIt)
{
	this->useDoubles();
	LoopSound* first = this->attach({ { "sound", "intro.hum" }, { "fadeTime", "0" } });
	mirl::Player* player = this->started(first);
	ASSERT_NE(player, nullptr);
	// With no gain property set, the gain is 1.0, and a fade of 0 reaches it at once.
	ASSERT_FLOAT_EQ(player->getGain(), 1.0f);
	// Set after the start, so only the release uses the one-second fade-out.
	first->setProperty("fadeOutTime", "1");
	this->destroy(first);
	// The first update after the release is skipped, then 0.1 per step.
	for (float expected : { 1.0f, 0.9f, 0.8f })
	{
		LoopSound::updateAll(0.1f);
		EXPECT_NEAR(player->getGain(), expected, 1e-5f);
	}
	// Same full name as the released entry, so the second loop sound picks up that entry while it
	// is still fading.
	LoopSound* second = this->attach({ { "sound", "intro.hum" }, { "fadeInTime", "0.5" }, { "gain", "0.5" } });
	second->update(0.1f);
	ASSERT_NE(second->getEntry(), nullptr);
	EXPECT_EQ(second->getEntry()->player, player) << "the same entry goes on";
	EXPECT_EQ(LoopSound::entries.size(), 1);
	// Down to the new gain over its fade-in (2 per second), then held: never removed.
	for (float expected : { 0.7f, 0.6f, 0.5f, 0.5f, 0.5f })
	{
		LoopSound::updateAll(0.05f);
		EXPECT_NEAR(player->getGain(), expected, 1e-5f);
	}
	EXPECT_EQ(doubleOf(player)->starts, 1) << "never restarted";
	EXPECT_EQ(LoopSound::entries.size(), 1);
	// The category comes from the sound registered under "fx", not from a property.
	EXPECT_EQ(std::string(second->getProperty("category")), "fx");
}

TEST_F(LoopSoundTest, ADelayedLoopPlaysOnceWaitsAndPlaysAgainAtFullGain)
{
	this->useDoubles();
	LoopSound* loop = this->attach({ { "sound", "intro.beep" }, { "loopDelay", "3" }, { "gain", "0.4" }, { "fadeTime", "0" } });
	mirl::Player* player = this->started(loop);
	ASSERT_NE(player, nullptr);
	EXPECT_FALSE(player->isLooping());
	EXPECT_EQ(doubleOf(player)->starts, 1);
	{
		// The underscore call runs under the manager's mutex, as _update does in the device test.
		// _end makes the double report that the single play has ended.
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		doubleOf(player)->_end();
	}
	// 3 s of silence in steps of 0.5 s: the countdown starts with the first step.
	for (int i = 0; i < 5; ++i)
	{
		LoopSound::updateAll(0.5f);
		EXPECT_EQ(doubleOf(player)->starts, 1) << "step " << i;
	}
	// The sixth step reaches 3 s and queues the restart, so the test waits for the start thread
	// before counting starts.
	LoopSound::updateAll(0.5f);
	LoopSound::waitUntilStarted(loop->getEntry());
	EXPECT_EQ(doubleOf(player)->starts, 2);
	// After the restart the player is at 1.0 although the gain property is 0.4.
	EXPECT_FLOAT_EQ(player->getGain(), 1.0f);

	// Delay to 0 while playing: it loops from now on; back to a delay: it plays once.
	loop->setProperty("loopDelay", "0");
	EXPECT_TRUE(player->isLooping());
	// A negative delay is taken by its size: -2 gives 2 s, and the player stops looping.
	loop->setProperty("loopDelay", "-2");
	EXPECT_FALSE(player->isLooping());
	EXPECT_FLOAT_EQ(loop->getEntry()->getLoopDelay(), 2.0f) << "taken as its size";
	EXPECT_TRUE(player->isPlaying());
}

TEST_F(LoopSoundTest, APausableLoopFadesOutWhileTheGameIsPaused)
{
	this->useDoubles();
	for (bool pausable : { true, false })
	{
		LoopSound* loop = this->attach({ { "sound", "intro.hum" }, { "gain", "0.8" }, { "fadeTime", "0" }, { "pausable", pausable ? "1" : "0" } });
		mirl::Player* player = this->started(loop);
		ASSERT_NE(player, nullptr);
		// Each step calls both the owner's update and updateAll, as a frame would.
		Session::paused = true;
		for (int i = 0; i < 5; ++i)
		{
			loop->update(0.1f);
			LoopSound::updateAll(0.1f);
		}
		// While paused, a pausable sound goes to 0 but keeps playing, and a sound that is not
		// pausable stays at 0.8.
		EXPECT_NEAR(player->getGain(), pausable ? 0.0f : 0.8f, 1e-5f) << "within 0.5 s, pausable " << pausable;
		EXPECT_TRUE(player->isPlaying());
		// A gain set while paused waits for the game to go on.
		loop->setProperty("gain", "0.6");
		LoopSound::updateAll(0.1f);
		// With no fade, a sound that is not pausable takes the new gain at once, while a pausable
		// one stays silent.
		EXPECT_NEAR(player->getGain(), pausable ? 0.0f : 0.6f, 1e-5f) << "pausable " << pausable;
		Session::paused = false;
		for (int i = 0; i < 5; ++i)
		{
			loop->update(0.1f);
			LoopSound::updateAll(0.1f);
		}
		EXPECT_NEAR(player->getGain(), 0.6f, 1e-5f) << "pausable " << pausable;
		// Clears the entries so the second round, which is not pausable, starts its own.
		LoopSound::destroyAll();
		this->destroy(loop);
	}
}

TEST_F(LoopSoundTest, FadeOutAllLetsGoOfTheOwnerToo)
{
	this->useDoubles();
	LoopSound* steady = this->attach({ { "sound", "intro.hum" }, { "fadeTime", "0" }, { "pausable", "1" } });
	LoopSound* fading = this->attach({ { "sound", "forest.wind" }, { "fadeInTime", "1" } });
	mirl::Player* steadyPlayer = this->started(steady);
	mirl::Player* fadingPlayer = this->started(fading);
	ASSERT_NE(steadyPlayer, nullptr);
	ASSERT_NE(fadingPlayer, nullptr);
	LoopSound::updateAll(0.1f);
	// The steady sound is detached from its owner and fades out over 0.2 s. The fading one, only
	// 0.1 s into a one-second fade-in, is not touched.
	LoopSound::fadeOutAll(nullptr, 0.2f);
	EXPECT_EQ(steady->getEntry(), nullptr) << "detached on both sides";
	EXPECT_NE(fading->getEntry(), nullptr) << "a sound still fading is left alone";
	// Four steps of 0.1 s are 0.4 s, past the 0.2 s fade-out, after which the detached entry is
	// removed.
	for (int i = 0; i < 4; ++i)
	{
		LoopSound::updateAll(0.1f);
	}
	EXPECT_EQ(LoopSound::entries.size(), 1) << "the detached one is gone";
	// Its former owner goes on without it: the pause and its destruction touch no entry.
	Session::paused = true;
	steady->update(0.1f);
	steady->setProperty("gain", "0.3");
	this->destroy(steady);
	EXPECT_EQ(LoopSound::entries.size(), 1);
}

TEST_F(LoopSoundTest, ChapterUnloadAndShutdownStopAtOnce)
{
	this->useDoubles();
	LoopSound* hum = this->attach({ { "sound", "intro.hum" } });
	LoopSound* wind = this->attach({ { "sound", "forest.wind" } });
	ASSERT_NE(this->started(hum), nullptr);
	ASSERT_NE(this->started(wind), nullptr);
	EXPECT_EQ(mirl::manager->_getPlayers().size(), 2);
	tovanui::Dataset intro("none.dts", "intro");
	// A time of 0 means the chapter's sounds end now, without a fade.
	LoopSound::fadeOutAll(&intro, 0.0f);
	EXPECT_EQ(hum->getEntry(), nullptr);
	ASSERT_EQ(LoopSound::entries.size(), 1);
	EXPECT_EQ(std::string(LoopSound::entries[0]->name), "forest.wind");
	EXPECT_EQ(mirl::manager->_getPlayers().size(), 1);
	// Stops the rest at once too, taking the players out of the manager.
	LoopSound::destroyAll();
	EXPECT_EQ(wind->getEntry(), nullptr);
	EXPECT_EQ(LoopSound::entries.size(), 0);
	EXPECT_EQ(mirl::manager->_getPlayers().size(), 0);
	// Destroying the owners afterwards releases nothing.
	this->destroy(hum);
	this->destroy(wind);
}

TEST_F(LoopSoundTest, AnEntryQueuedWhileTheStartThreadDecidesToEndStillStarts)
{
	this->useDoubles();
	std::atomic<int> decisions{0};
	// Holds the thread at its first decision to end, as a slow scheduler might.
	LoopSound::exitDecisionHook = [&decisions]()
	{
		if (decisions.fetch_add(1) == 0)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
	};
	LoopSound* first = this->attach({ { "sound", "intro.hum" } });
	first->update(0.0f);
	// The first sound has been played and the queue found empty. The thread is now inside the 100
	// ms window.
	ASSERT_TRUE(kelmtest::waitFor("the start thread to decide to end", [&decisions]() { return decisions.load() > 0; }));
	ASSERT_EQ(decisions.load(), 1);
	LoopSound* second = this->attach({ { "sound", "forest.wind" } });
	// Queued inside that window; the player must still start, which here takes a new start thread.
	second->update(0.0f);
	ASSERT_NE(second->getEntry(), nullptr);
	mirl::Player* player = second->getEntry()->player;
	ASSERT_TRUE(kelmtest::waitFor("the second sound started by a new thread", [player]() { return player->isPlaying(); }));
	LoopSound::waitUntilStarted(second->getEntry());
}

TEST_F(LoopSoundTest, ShutdownWaitsForTheStartThread)
{
	this->useDoubles();
	// Each decision to end takes 50 ms, so destroyAll runs while the thread is still busy.
	LoopSound::exitDecisionHook = []() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
	for (int i = 0; i < 8; ++i)
	{
		// Each owner gets its own entry even when four share a sound name, which gives eight
		// entries.
		this->attach({ { "sound", i % 2 == 0 ? "intro.hum" : "forest.wind" } })->update(0.0f);
	}
	EXPECT_EQ(LoopSound::entries.size(), 8);
	// Returns only once the thread has ended, with the queue, the entries and the manager's
	// players all empty.
	LoopSound::destroyAll();
	EXPECT_FALSE(LoopSound::isStartThreadRunning());
	EXPECT_EQ(LoopSound::startQueue.size(), 0);
	EXPECT_EQ(LoopSound::entries.size(), 0);
	EXPECT_EQ(mirl::manager->_getPlayers().size(), 0);
}

TEST_F(LoopSoundTest, AMissingSoundOrAudioLibraryStaysSilent)
{
	// mirl::manager is not set yet, so update leaves no entry.
	LoopSound* early = this->attach({ { "sound", "intro.hum" } });
	early->update(0.0f);
	EXPECT_EQ(early->getEntry(), nullptr) << "no audio library yet";
	this->useDoubles();
	// A name that no sound has been registered under also gives no entry, and none is added to the
	// list.
	LoopSound* loop = this->attach({ { "sound", "intro.nothing" } });
	loop->update(0.0f);
	EXPECT_EQ(loop->getEntry(), nullptr);
	EXPECT_EQ(LoopSound::entries.size(), 0);
}

// Over the manual device: the beep (0.1 s) comes out, 0.3 s of silence follow, then it
// comes out again.
TEST_F(LoopSoundTest, ADelayedLoopIsSilentBetweenPlaysOnTheDevice)
{
	// With a manual rate, the device produces samples only when mix is called, so the output
	// follows the test's steps exactly.
	kelmaudio::Device::setManualRate(44100);
	mirl::manager = new mirl::DirectSound_AudioManager(0.01f, nullptr, "");
	ASSERT_TRUE(mirl::manager->isEnabled());
	this->addSounds();
	auto* device = dynamic_cast<mirl::DirectSound_AudioManager*>(mirl::manager)->getDevice();
	LoopSound* loop = this->attach({ { "sound", "intro.beep" }, { "loopDelay", "0.3" }, { "fadeTime", "0" } });
	ASSERT_NE(this->started(loop), nullptr);
	std::vector<int16_t> out;
	// Each round mixes 441 frames, 10 ms at 44100 Hz, then advances the manager and the loop
	// sounds by the same 0.01 s; 60 rounds give 600 ms.
	for (int i = 0; i < 60; ++i)
	{
		std::vector<int16_t> mixed = device->mix(441);
		out.insert(out.end(), mixed.begin(), mixed.end());
		{
			qmutex::ScopeLock lock(&mirl::manager->getMutex());
			mirl::manager->_update(0.01f);
		}
		LoopSound::updateAll(0.01f);
		if (loop->getEntry() != nullptr)
		{
			// A restart queued by the delay is played before the next mix, so the second play is
			// not shifted by the start thread's timing.
			LoopSound::waitUntilStarted(loop->getEntry());
		}
	}
	// 44 samples per millisecond, a little under 44.1, so windows sit slightly early: 500 ms maps
	// to sample 22000, not 22050. The beep plays at 0–100 ms and the pause runs to 400 ms. The
	// second play runs from 400 to 500 ms.
	const size_t ms = 44;
	EXPECT_GT(soundtest::levelOf(out, 10 * ms, 90 * ms), 0.2) << "the first play";
	EXPECT_LT(soundtest::levelOf(out, 150 * ms, 350 * ms), 0.01) << "the pause";
	EXPECT_GT(soundtest::levelOf(out, 450 * ms, 500 * ms), 0.2) << "the second play";
}

// For the thread checker: loop sounds made, taken over and destroyed on the main thread while
// the start thread plays them and the audio update thread mixes.
TEST_F(LoopSoundTest, ThreadsCreateAndDestroyLoopSoundsWhileTheAudioThreadRuns)
{
	// A real device with its own update thread; without one the test is skipped.
	mirl::init(mirl::DIRECTSOUND, nullptr, 0.005f, "");
	if (!mirl::manager->isEnabled() || !mirl::manager->isThreadRunning())
	{
		GTEST_SKIP() << "no audio device";
	}
	this->addSounds();
	const char* names[] = { "intro.hum", "forest.wind", "intro.beep" };
	// The rounds vary the name, the fade (0 or 0.02 s) and the loop delay (0.01 s every fourth
	// round). Every third round fades all sounds out, and odd rounds destroy the owner at once.
	// The 2 ms sleep lets the threads run in between.
	for (int round = 0; round < 30; ++round)
	{
		LoopSound* loop = this->attach({ { "sound", names[round % 3] }, { "fadeTime", round % 2 == 0 ? "0" : "0.02" },
			{ "loopDelay", round % 4 == 0 ? "0.01" : "0" } });
		loop->update(0.01f);
		LoopSound::updateAll(0.01f);
		if (round % 3 == 2)
		{
			LoopSound::fadeOutAll(nullptr, 0.01f);
		}
		if (round % 2 == 1)
		{
			this->destroy(loop);
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	// Twenty steps of 0.01 s let the 0.02 s fades finish before destroyAll.
	for (int i = 0; i < 20; ++i)
	{
		LoopSound::updateAll(0.01f);
	}
	LoopSound::destroyAll();
	EXPECT_EQ(LoopSound::entries.size(), 0);
}
