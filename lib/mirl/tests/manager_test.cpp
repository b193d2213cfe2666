/*
 * Tests the AudioManager's registry of categories, sounds, link files and folders, and how sounds
 * are destroyed around players. Further tests cover the volume and frequency set from gain and
 * pitch, fades, pause and resume, the streamed chunk ring, suspension, the start kinds, and real
 * output through the SDL disk driver. RegistryTest starts a manual manager with fx as MANAGED and
 * music as STREAMED. Time advances only through step() and update().
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "LogCapture.h"
#include "ManagerFixture.h"
#include "SoundLevels.h"
#include "WaitFor.h"
#include "quarn/exception.h"

using namespace mirltest;

namespace
{
	class RegistryTest : public ManagerTest
	{
	protected:
		void SetUp() override
		{
			ManagerTest::SetUp();
			this->startManual();
			mirl::manager->createCategory("fx", mirl::MANAGED, 0);
			mirl::manager->createCategory("music", mirl::STREAMED, 0);
		}
	};

	// The message of a thrown quarn::exception, or an empty string when none is thrown; other
	// exceptions pass through.
	std::string thrown(const std::function<void()>& action)
	{
		try
		{
			action();
		}
		catch (quarn::exception& e)
		{
			return e.getMessage();
		}
		return "";
	}

	size_t playerCount()
	{
		// Locked because _getPlayers() is the body that expects the caller to hold the mutex.
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		return mirl::manager->_getPlayers().size();
	}

	// Frames of a raw output file from the first that holds sound (a left sample not 0) to its
	// end, 0 while none does: the driver writes silence until the mix has sound, for as long as
	// a busy machine keeps the sound from it.
	size_t soundingFrames(const std::string& path)
	{
		const std::vector<int16_t> samples = soundtest::readRawStereo(path);
		return samples.size() / 2 - soundtest::soundingSpan(samples).first;
	}
}

TEST_F(RegistryTest, SoundNamesLinksAndRejections)
{
	const std::string wav = wavFile(2, RATE, 16, bytesOf(sine(100, 2, RATE, 440, 0.5)));
	this->put("music/theme.ogg", oggFile(sineFloat(1000, 2, RATE, 440, 0.5), 2, RATE));
	this->put("fx/door.OGG", wav);
	this->put("shared/door.ogg", wav);
	// Link files hold a path relative to their own folder; a trailing CR LF or spaces are
	// accepted.
	this->put("fx/door.xln", "../shared/door");
	this->put("fx/knock.xln", "../shared/door\r\n");
	this->put("fx/bell.xln", "../shared/door  \n");
	this->put("fx/lost.xln", "../shared/nothing");
	this->put("fx/readme.txt", "text");
	struct Case
	{
		const char* file;
		const char* category;
		const char* prefix;
		const char* name; // null: rejected
		const char* real;
	} cases[] = {
		{"music/theme.ogg", "music", "ch1.", "ch1.theme", "music/theme.ogg"},
		{"fx/door.OGG", "fx", "", nullptr, nullptr},
		{"fx/door.xln", "fx", "", "door", "shared/door.ogg"},
		{"fx/knock.xln", "fx", "", "knock", "shared/door.ogg"},
		{"fx/bell.xln", "fx", "", "bell", "shared/door.ogg"},
		{"fx/lost.xln", "fx", "", nullptr, nullptr},
		{"fx/readme.txt", "fx", "", nullptr, nullptr},
		{"shared/door.ogg", "fx", "", nullptr, nullptr}, // same name as the link's sound
	};
	// Names are the prefix plus the base name without its extension. Links take the link file's
	// name and keep the target as the real file, so shared/door.ogg collides with the "door"
	// already made from the link.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.file);
		mirl::Sound* sound = mirl::manager->createSound(c.file, c.category, c.prefix);
		if (c.name == nullptr)
		{
			EXPECT_EQ(sound, nullptr);
			continue;
		}
		ASSERT_NE(sound, nullptr);
		EXPECT_EQ(sound->getName(), c.name);
		EXPECT_EQ(sound->getRealFileName(), c.real);
		EXPECT_EQ(mirl::manager->getSound(c.name), sound);
	}
	EXPECT_EQ(thrown([] { mirl::manager->getCategory("voice"); }), "[AudioManager:249] Audio Manager: Category 'voice' does not exist!");
	EXPECT_EQ(thrown([] { mirl::manager->getSound("x"); }), "[AudioManager:288] Audio Manager: Sound 'x' does not exist!");
	EXPECT_EQ(thrown([] { mirl::manager->createPlayer("x"); }), "[AudioManager:422] Audio Manager: Sound 'x' does not exist!");
	EXPECT_EQ(thrown([] { mirl::manager->createSound("a.wav", "nope", ""); }), "[AudioManager:249] Audio Manager: Category 'nope' does not exist!");
	// The existing category comes back unchanged, so mode and the other argument are ignored.
	EXPECT_EQ(mirl::manager->createCategory("fx", mirl::FULL, 1)->getBufferMode(), mirl::MANAGED) << "an existing category is kept";
}

TEST_F(RegistryTest, FindAudioFileOrderAndCase)
{
	for (const char* file : {"a/b.ogg", "c/d.flac", "c/d.ogg", "e/f.wav", "g/h.x.wav"})
	{
		this->put(file, "x");
	}
	struct Case
	{
		const char* name;
		const char* found;
	} cases[] = {
		{"a/b.wav", "a/b.ogg"}, {"a/b", "a/b.ogg"}, {"c/d", "c/d.flac"}, {"e/f.wav", "e/f.wav"},
		{"E/F.wav", ""}, {"a/B", ""}, {"g/h.x", "g/h.x.wav"}, {"g/h", ""}, {"nothing", ""},
	};
	// The rows show that the given extension is set aside, so a/b.wav finds a/b.ogg. c/d finds
	// .flac ahead of .ogg. Case must match. In g/h.x the ".x" stays part of the name, so g/h finds
	// nothing.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		EXPECT_EQ(mirl::manager->findAudioFile(c.name), c.found);
	}
}

TEST_F(RegistryTest, WholeFoldersAndDestructionByPrefix)
{
	const std::string wav = wavFile(1, RATE, 16, bytesOf(sine(100, 1, RATE, 440, 0.5)));
	this->put("sounds/fx/a.wav", wav);
	this->put("sounds/fx/b.wav", wav);
	this->put("sounds/fx/deeper/c.wav", wav);
	this->put("sounds/voice/d.wav", wav);
	this->put("sounds/loose.wav", wav);
	mirl::manager->createCategory("voice", mirl::STREAMED, 1);
	// First-level folders become categories, and voice keeps the STREAMED mode it was given. Files
	// inside become sounds. Deeper folders and loose files are skipped.
	qarray<qstr> names = mirl::manager->createSoundsFromPath("sounds", "ch.");
	EXPECT_EQ(names.joined(","), "ch.a,ch.b,ch.d");
	EXPECT_EQ(mirl::manager->getCategory("fx")->getBufferMode(), mirl::MANAGED);
	EXPECT_EQ(mirl::manager->getCategory("voice")->getBufferMode(), mirl::STREAMED);
	EXPECT_THROW(mirl::manager->getCategory("deeper"), quarn::exception) << "sub-folders of sub-folders are not categories";
	EXPECT_EQ(mirl::manager->getSounds().size(), 3u);

	mirl::Player* held = mirl::manager->createPlayer("ch.b");
	mirl::manager->play("ch.a", 0, true);
	kelmtest::LogCapture log;
	// The sounds without manual players go first; the exception then names only those still held.
	EXPECT_EQ(thrown([] { mirl::manager->destroySoundsWithPrefix("ch."); }),
		"[AudioManager:363] Audio Manager: Following sounds cannot be destroyed (there are one or more manually created players that haven't been destroyed): ch.b");
	EXPECT_TRUE(log.contains("Destroying sounds with prefix: ch."));
	EXPECT_EQ(mirl::manager->getSounds().keys().joined(","), "ch.b");
	EXPECT_EQ(playerCount(), 1u) << "the managed player of ch.a went with it";

	// A single sound: refused while a manual player remains, then destroyed.
	EXPECT_FALSE(mirl::manager->destroySound(held->getSound()));
	EXPECT_TRUE(log.contains("Cannot destroy sound 'ch.b'"));
	mirl::Sound* sound = held->getSound();
	EXPECT_TRUE(mirl::manager->hasManualPlayersOf(sound));
	mirl::manager->destroyPlayer(held);
	EXPECT_FALSE(mirl::manager->hasManualPlayersOf(sound));
	EXPECT_TRUE(mirl::manager->destroySound(sound));
	EXPECT_TRUE(log.contains("Destroying sound: ch.b"));
}

TEST_F(RegistryTest, DestroyingASoundTakesItsManagedPlayersFirst)
{
	mirl::Sound* sound = mirl::manager->createSound(this->sineWav("fx/a.wav", 44100), "fx", "");
	// Each play() makes a managed player.
	mirl::manager->play("a", 0, true);
	mirl::manager->play("a", 0.5f, false);
	EXPECT_EQ(playerCount(), 2u);
	EXPECT_FALSE(mirl::manager->hasManualPlayersOf(sound)) << "managed players do not hold the sound";
	EXPECT_TRUE(mirl::manager->destroySound(sound));
	EXPECT_EQ(playerCount(), 0u);
	this->step(3); // no step may touch what is gone
}

TEST_F(RegistryTest, GainPitchAndTheirLimits)
{
	mirl::manager->createSound(this->sineWav("fx/a.wav", 44100), "fx", "");
	mirl::Player* player = mirl::manager->createPlayer("a");
	player->play(0, true);
	struct Case
	{
		float player, category, global;
		long volume;
	} cases[] = {
		{1.0f, 1.0f, 1.0f, 0}, {0.5f, 1.0f, 1.0f, -752}, {1.0f, 0.5f, 1.0f, -752}, {1.0f, 1.0f, 0.5f, -752},
		{1.0f, 2.0f, 1.5f, 0}, {0.0f, 1.0f, 1.0f, -10000}, {-0.5f, 1.0f, 1.0f, -10000}, {1.0f, 1.0f, 0.00001f, -10000},
	};
	// Volume is 2500 * log10 of player * category * global gain, capped at 1 and cut to an
	// integer. 0.5 gives -752.6, so -752. 2 * 1.5 = 3 caps to 0. A product of 0 or less, or
	// 0.00001 (2500 * -5 = -12500), gives the floor of -10000.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.volume);
		player->setGain(c.player);
		mirl::manager->getCategory("fx")->setGain(c.category);
		mirl::manager->setGlobalGain(c.global);
		EXPECT_EQ(this->volumeOf(player), c.volume);
		EXPECT_EQ(mirl::manager->getCategory("fx")->getGain(), c.category) << "stored unclamped";
		EXPECT_EQ(mirl::manager->getGlobalGain(), c.global);
	}
	player->setGain(-0.5f);
	EXPECT_EQ(player->getGain(), 0.0f);
	struct PitchCase
	{
		float pitch, stored;
		uint32_t frequency;
	} pitches[] = {{2.0f, 2.0f, 88200}, {0.0f, 0.01f, 441}, {500.0f, 100.0f, kelmaudio::FrequencyMax}, {1.0f, 1.0f, 44100}};
	// Pitch is clamped to 0.01..100 and multiplies the 44100 Hz rate: 2 gives 88200, 0 becomes
	// 0.01 and gives 441, and 500 becomes 100 and hits FrequencyMax.
	for (const PitchCase& c : pitches)
	{
		player->setPitch(c.pitch);
		EXPECT_FLOAT_EQ(player->getPitch(), c.stored);
		EXPECT_EQ(this->frequencyOf(player), c.frequency);
	}
	mirl::manager->destroyPlayer(player);
}

TEST_F(RegistryTest, BodiesServeCallersThatHoldTheMutex)
{
	mirl::manager->createSound(this->sineWav("fx/a.wav", 4410), "fx", "");
	mirl::Player* player = mirl::manager->createPlayer("a");
	player->play(0, true);
	{
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		// A second lock on the same thread fails loudly instead of hanging.
		EXPECT_THROW(player->setPitch(2.0f), quarn::exception);
		EXPECT_THROW(mirl::manager->getCategory("fx")->setGain(0.5f), quarn::exception);
		// The underscore bodies take no lock, so they work while the caller holds it.
		player->_setPitch(2.0f);
		player->_setGain(0.5f);
		mirl::manager->_getCategory("fx")->_setGain(0.5f);
		EXPECT_EQ(player->_getSamplePosition(), 0u);
		EXPECT_TRUE(player->_isPlaying());
	}
	EXPECT_EQ(this->frequencyOf(player), 88200u);
	// Player 0.5 times category 0.5 is 0.25: 2500 * log10(0.25) = -1505.
	EXPECT_EQ(this->volumeOf(player), (long)(2500 * std::log10(0.25f)));
	mirl::manager->destroyPlayer(player);
}

TEST_F(RegistryTest, FadesPauseAndResume)
{
	mirl::manager->createSound(this->sineWav("fx/a.wav", 44100 * 3), "fx", "");
	mirl::Player* player = mirl::manager->createPlayer("a");
	player->play(2.0f, false);
	EXPECT_EQ(this->volumeOf(player), -10000) << "silent at first";
	EXPECT_TRUE(player->isPlaying());
	// 100 steps are 1 s of the 2 s fade-in: gain 0.5, about -752.
	this->step(100);
	EXPECT_NEAR(this->volumeOf(player), -752, 12) << "half way";
	EXPECT_TRUE(player->isPlaying());
	this->step(101);
	EXPECT_EQ(this->volumeOf(player), 0);
	EXPECT_EQ(player->getFadeSpeed(), 0.0f);

	// Pause with a fade, then play on from where it paused, at full volume.
	player->pause(0.5f);
	EXPECT_FALSE(player->isPlaying());
	EXPECT_FALSE(player->isPaused()) << "not while the fade runs";
	// 51 steps of 0.01 s outlast the 0.5 s fade; the position is about 2.0 s of fade-in plus 0.5 s
	// of fade-out.
	this->step(51);
	EXPECT_TRUE(player->isPaused());
	const unsigned int pausedAt = player->getSamplePosition();
	EXPECT_NEAR(pausedAt, 44100 * 2.5, 441 * 2);
	this->step(20);
	player->play(0.0f, true);
	EXPECT_FALSE(player->isLooping()) << "a paused player keeps its looping flag";
	EXPECT_EQ(player->getSamplePosition(), pausedAt);
	EXPECT_EQ(this->volumeOf(player), 0);
	this->step(10);
	// 10 steps of 441 frames.
	EXPECT_EQ(player->getSamplePosition(), pausedAt + 4410);

	// A play during a fade-out cancels it without a restart.
	player->stop(1.0f);
	EXPECT_FALSE(player->isPlaying());
	EXPECT_EQ(player->getOffset(), 0.0f);
	this->step(10);
	player->play(0.0f, false);
	EXPECT_EQ(this->volumeOf(player), 0);
	// 20 steps of 441 since the resume, because the fade-out never moved the position back.
	EXPECT_EQ(player->getSamplePosition(), pausedAt + 8820);

	// Stop with a fade: the back-end stops when the fade ends; then position 0.
	player->stop(0.2f);
	// The 0.2 s fade needs 20 steps: still playing after 19, stopped after 21.
	this->step(19);
	EXPECT_TRUE(this->dsPlayer(player)->systemIsPlaying());
	this->step(2);
	EXPECT_FALSE(this->dsPlayer(player)->systemIsPlaying());
	EXPECT_EQ(player->getSamplePosition(), 0u);

	kelmtest::LogCapture log;
	player->pause(0.0f);
	EXPECT_TRUE(log.contains("WARNING: Player cannot be paused, it's not playing: a"));
	EXPECT_FALSE(player->isPaused());
	mirl::manager->destroyPlayer(player);
}

TEST_F(RegistryTest, StreamedSoundsThroughTheRing)
{
	// Between one and two chunks, not looping: 2 data chunks (the second partly zero), 6 of silence.
	mirl::manager->createSound(this->sineWav("music/short.wav", 12000), "music", "");
	mirl::Player* shortPlayer = mirl::manager->createPlayer("short");
	shortPlayer->play();
	mirl::DirectSound_Player* ds = this->dsPlayer(shortPlayer);
	// 12000 frames are 48000 bytes: one full 32768-byte chunk, 15232 bytes in the second, and 8
	// chunks filled in all.
	EXPECT_EQ(ds->getQueuedDataChunks(), 2);
	EXPECT_EQ(ds->getFilledChunks(), 8);
	EXPECT_EQ(ds->getRingIndex(), 0);
	// 2 chunks are 16384 frames: 37.2 steps; it stops within one step after.
	this->step(37);
	EXPECT_TRUE(shortPlayer->isPlaying());
	this->step(2);
	EXPECT_FALSE(shortPlayer->isPlaying());
	mirl::manager->destroyPlayer(shortPlayer);

	// A long sound: refilled chunk by chunk, positions go on past the ring.
	const int frames = 44100 * 3;
	mirl::manager->createSound(this->sineOgg("music/long.ogg", frames), "music", "");
	mirl::Player* player = mirl::manager->createPlayer("long");
	player->play();
	ds = this->dsPlayer(player);
	// 3 s of frames fill the whole ring of 8 chunks.
	EXPECT_EQ(ds->getQueuedDataChunks(), 8);
	this->step(100);
	// 100 steps * 441 = 44100 frames, 5.38 chunks of 8192 frames, so 5 chunks were played and
	// refilled.
	EXPECT_EQ(player->getSamplePosition(), 44100u);
	EXPECT_EQ(ds->getRingIndex(), 5) << "5 chunks played and refilled";
	EXPECT_EQ(player->getPlayedBytes(), 5 * 32768);

	// Pause counts the chunks played since the last refill; play refills only those.
	// One chunk mixed with no update step in between.
	this->device()->mix(8192);
	player->pause();
	const unsigned int pausedAt = player->getSamplePosition();
	const int filled = ds->getFilledChunks();
	// The chunk mixed without a step is counted as played and waits for its refill.
	EXPECT_EQ(filled, 7);
	const int ringIndex = ds->getRingIndex();
	player->play();
	EXPECT_EQ(ds->getFilledChunks(), 8);
	EXPECT_EQ(ds->getRingIndex(), ringIndex) << "the chunk under the cursor is not written";
	EXPECT_EQ(player->getSamplePosition(), pausedAt);
	// The data goes on without a jump: the next step's frames follow the paused ones.
	this->step(1);
	EXPECT_EQ(player->getSamplePosition(), pausedAt + 441);
	// 250 steps are 2.5 s beyond a position of about 1.2 s, past the 3 s file.
	this->step(250);
	EXPECT_FALSE(player->isPlaying()) << "ended by itself";
	mirl::manager->destroyPlayer(player);

	// Looping wraps the file and keeps counting.
	mirl::Player* looping = mirl::manager->createPlayer("long");
	looping->play(0, true);
	// 400 steps, 4 s, wrap the 3 s file.
	this->step(400);
	EXPECT_TRUE(looping->isPlaying());
	EXPECT_EQ(looping->getSamplePosition(), (unsigned int)frames) << "capped at the sound's length";
	mirl::manager->destroyPlayer(looping);
}

TEST_F(RegistryTest, SuspendAndResume)
{
	mirl::manager->createSound(this->sineWav("fx/a.wav", 44100), "fx", "");
	mirl::Player* player = mirl::manager->createPlayer("a");
	player->play(0, true);
	mirl::manager->play("a", 0, false);
	this->step(10);
	mirl::manager->suspendAudio();
	EXPECT_TRUE(mirl::manager->isSuspended());
	EXPECT_FALSE(player->isPlaying());
	const unsigned int at = player->getSamplePosition();
	mirl::manager->play("a", 0, false);
	// The manual player and the managed one from before the suspension; the suspended play() adds
	// none.
	EXPECT_EQ(playerCount(), 2u) << "no player while suspended";
	this->step(10);
	mirl::manager->resumeAudio();
	EXPECT_TRUE(player->isPlaying());
	EXPECT_TRUE(player->isLooping());
	EXPECT_EQ(player->getSamplePosition(), at);
	EXPECT_TRUE(mirl::manager->isAnyPlaying("a"));
	mirl::manager->stop("a", 0);
	EXPECT_FALSE(mirl::manager->isAnyPlaying("a"));
	EXPECT_TRUE(player->isPlaying()) << "stop without a fade leaves manual players";
	mirl::manager->stop("a", 0.5f);
	EXPECT_FALSE(player->isPlaying()) << "with a fade it takes them too";
	mirl::manager->destroyPlayer(player);
}

TEST_F(ManagerTest, StartKindsAndTheSilentBackEnd)
{
	kelmtest::LogCapture log;
	// Kind 3 has no back-end, so init() falls back to the silent one.
	this->startKind(3);
	EXPECT_EQ(mirl::manager->getName(), "Disabled");
	EXPECT_TRUE(log.contains("WARNING: Could not create given audio system!"));
	EXPECT_TRUE(log.contains("WARNING: Audio is disabled."));
	mirl::destroy();
	EXPECT_EQ(mirl::manager, nullptr);

	this->startKind(1);
	EXPECT_EQ(mirl::manager->getName(), "Disabled");
	EXPECT_FALSE(mirl::manager->isThreadRunning());
	mirl::manager->createCategory("fx", mirl::FULL, 0);
	this->put("fx/a.OGG", "x");
	// The file holds one byte, yet the silent back-end makes a sound of it.
	mirl::Sound* sound = mirl::manager->createSound("fx/a.OGG", "fx", "");
	ASSERT_NE(sound, nullptr) << "the silent back-end skips the extension test";
	mirl::Player* player = mirl::manager->createPlayer("a");
	player->play();
	EXPECT_FALSE(player->isPlaying());
	mirl::manager->destroyPlayer(player);
	mirl::destroy();

	this->startKind(0);
	EXPECT_EQ(mirl::manager->getName(), "DirectSound");
	EXPECT_TRUE(mirl::manager->isThreadRunning());
	EXPECT_TRUE(log.contains("DirectSound device caps: { maxSampleRate = 200000 }"));
	// The engine's own update call does nothing while the thread object exists.
	mirl::manager->update(100.0f);
}

TEST_F(ManagerTest, FireAndForgetLeavesNothingBehindWithoutSound)
{
	for (bool muted : {true, false})
	{
		SCOPED_TRACE(muted ? "muted" : "no device");
		// Rate 0 hands the device to SDL, and the unknown driver keeps it from opening. "dummy" is
		// set back right after the start so that later starts open.
		kelmaudio::Device::setManualRate(0);
		setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
		this->startKind(muted ? 1 : 0);
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		EXPECT_FALSE(mirl::manager->isEnabled());
		mirl::manager->createCategory("fx", mirl::MANAGED, 0);
		mirl::manager->createSound(this->sineWav("fx/a.wav", 100), "fx", "");
		for (int i = 0; i < 10000; ++i)
		{
			mirl::manager->play("a", 0, false);
			if (i % 7 == 0)
			{
				mirl::manager->stop("a", 0);
			}
		}
		// 10000 plays, with a stop every 7th, leave no players on either disabled manager.
		EXPECT_EQ(playerCount(), 0u);
		EXPECT_THROW(mirl::manager->play("missing"), quarn::exception);
		mirl::destroy();
	}
}

TEST_F(ManagerTest, TwoCategoriesComeOutOfTheDiskDriver)
{
	kelmaudio::Device::setManualRate(0);
	// 300 Hz in the music at pitch 1, 400 Hz played at pitch 2 (800 Hz) in fx.
	const std::string low = this->sineOgg("music/low.ogg", 44100 * 2, 2, 44100, 300);
	const std::string highFile = this->sineWav("fx/high.wav", 22050, 1, 22050, 400, 0.5);
	const std::string path = std::string(KELM_TEST_OUTPUT) + "/mirl_disk.raw";
	std::remove(path.c_str());
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
	this->startKind(0);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	ASSERT_TRUE(mirl::manager->isEnabled());
	mirl::manager->createCategory("music", mirl::STREAMED, 0);
	mirl::manager->createCategory("fx", mirl::FULL, 0);
	mirl::manager->createSound(low.c_str(), "music", "");
	mirl::manager->createSound(highFile.c_str(), "fx", "");
	mirl::manager->getCategory("fx")->setGain(0.5f); // amplitude 0.5^1.25
	mirl::Player* high = mirl::manager->createPlayer("high");
	// The 22050 Hz file at pitch 2 plays its 400 Hz as 800 Hz at the 44100 Hz output.
	high->setPitch(2.0f);
	// 0.6 s of both on the disk, then 0.6 s more after the music's gain went to 0.
	{
		// Both start in the same mix period.
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		mirl::manager->_play("low", 0, true, 1.0f);
		high->_play(0, true);
	}
	// 26460 frames are 0.6 s at 44100 Hz, counted from the first sounding frame.
	ASSERT_TRUE(kelmtest::waitFor("0.6 s of both on the disk", [&]() { return soundingFrames(path) >= 26460; }));
	mirl::manager->getCategory("music")->setGain(0.0f);
	ASSERT_TRUE(kelmtest::waitFor("0.6 s of fx alone on the disk", soundtest::rawStereoReaches(path, soundtest::rawStereoFrames(path) + 26460)));
	mirl::manager->destroyPlayer(high);
	mirl::destroy();

	const std::vector<int16_t> out = soundtest::readRawStereo(path);
	const soundtest::Span sounding = soundtest::soundingSpan(out);
	const size_t first = sounding.first;
	const size_t last = sounding.last;
	ASSERT_GT(last, first + 44100) << "a second of sound at least";
	// The first 0.4 s hold both; the last 0.4 s only fx, the music's gain being 0.
	std::vector<int16_t> both(out.begin() + 2 * (first + 2205), out.begin() + 2 * (first + 17640));
	// Both slices skip 0.05 s (2205 frames) at their edge and span 15435 frames.
	std::vector<int16_t> fxOnly(out.begin() + 2 * (last - 17640), out.begin() + 2 * (last - 2205));
	// The amplitude-0.5 sines peak at 16384; the fx category's 0.5 gain scales that by 0.5^1.25,
	// about 6889.
	const double fxLevel = 16384.0 * std::pow(0.5, 1.25);
	EXPECT_NEAR(amplitudeAt(both, 0, 44100, 300), 16384.0, 1500.0);
	EXPECT_NEAR(amplitudeAt(both, 0, 44100, 800), fxLevel, 1000.0);
	// The 300 Hz music is gone once its gain is 0.
	EXPECT_LT(amplitudeAt(fxOnly, 0, 44100, 300), 300.0);
	EXPECT_NEAR(amplitudeAt(fxOnly, 1, 44100, 800), fxLevel, 1000.0);
	EXPECT_NEAR(pitchOf(fxOnly, 1, 44100), 800.0, 10.0);
}
