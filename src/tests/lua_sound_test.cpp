// The sound table on the test game with generated sounds, with audio on (the dummy driver),
// muted (the silent back-end) and without a device: names, volumes, deferred and immediate
// plays and the pending list, background sounds, failures that leave the audio threads
// running, and one run through the disk driver.

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <mirl/AudioManager.h>

#include "LogCapture.h"
#include "WaitFor.h"
#include "game_support.h"
#include "sound_support.h"

namespace
{
	enum class Audio
	{
		On,
		Muted,
		NoDevice
	};

	const char* audioName(Audio audio)
	{
		return (audio == Audio::On ? "on" : audio == Audio::Muted ? "muted" : "no device");
	}

	class SoundTableTest : public GameTest
	{
	protected:
		void SetUp() override
		{
			GameTest::SetUp();
			this->writeFile("data/chapters/intro/audio/fx/hum.wav", soundtest::sineWav(0.5));
			this->writeFile("data/chapters/intro/audio/fx/beep.wav", soundtest::sineWav(0.1, 44100, 880.0));
			this->writeFile("data/chapters/intro/audio/fx/it's \"odd\".wav", soundtest::sineWav(0.5));
		}

		void TearDown() override
		{
			LoopSound::destroyAll();
			GameTest::TearDown();
			setenv("SDL_AUDIODRIVER", "dummy", 1);
		}

		// Replaces the game's audio back-end, then enters the hall of the intro chapter.
		void start(Audio audio, bool enter = true)
		{
			mirl::destroy();
			if (audio == Audio::NoDevice)
			{
				setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
			}
			mirl::init(audio == Audio::Muted ? mirl::NOAUDIO : mirl::DIRECTSOUND, nullptr, 0.01f, "");
			setenv("SDL_AUDIODRIVER", "dummy", 1);
			if (enter)
			{
				this->switchTo("intro.hall");
				ASSERT_EQ(this->active(), "intro.hall");
			}
		}

		// Every result of the code as text, joined by ",".
		std::string results(const std::string& code) const
		{
			qarray<qstr> values;
			try
			{
				LuaInterface::evaluate(LuaInterface::luaState, code, "", values);
			}
			catch (const quarn::exception& e)
			{
				return "error: " + std::string(e.getMessage());
			}
			std::string joined;
			for (int i = 0; i < (int)values.size(); ++i)
			{
				joined += (i > 0 ? "," : "") + std::string(values[i]);
			}
			return joined;
		}

		// The raw error text of the code run through pcall, "" when it runs through.
		std::string pcallError(const std::string& code) const
		{
			return this->results("local ok, e = pcall(function() " + code + " end) return ok and '' or e");
		}

		// One frame with the event queue run first, as the main loop runs it.
		void tick(float seconds = 0.1f)
		{
			tovanui::processEvents();
			this->frame(seconds);
		}

		// Frames until the condition holds.
		::testing::AssertionResult framesUntil(const std::function<bool()>& condition, const std::string& what)
		{
			return kelmtest::waitFor(what, [&]() {
				this->tick(0.02f);
				return condition();
			});
		}

		// Frames until the code answers the text.
		::testing::AssertionResult waitFor(const std::string& code, const std::string& answer)
		{
			return this->framesUntil([&]() { return this->results(code) == answer; }, "'" + code + "' to answer " + answer);
		}
	};
}

TEST_F(SoundTableTest, CallsAnswerAlikeWithAudioOnMutedAndWithoutADevice)
{
	for (Audio audio : { Audio::On, Audio::Muted, Audio::NoDevice })
	{
		this->start(audio);
		// The silent back-end finds no sound files, so the chapter has no sounds or categories.
		const bool silent = (audio == Audio::Muted);
		// Nor does a back-end without a device.
		const bool noSounds = (audio != Audio::On);
		const std::string missing = "Audio Manager: Sound 'intro.hum' does not exist!";
		const struct
		{
			const char* code;
			std::string expected;
		} cases[] = {
			{ "return sound.isEnabled()", silent ? "false" : "true" },
			{ "return sound.exists('hum'), sound.exists('intro.hum'), sound.exists('nothing')", noSounds ? "false,false,false" : "true,true,false" },
			{ "return math.floor(sound.getDuration('hum') * 100 + 0.5)", noSounds ? missing : "50" },
			{ "sound.setCategoryVolume('master', 0.5) return sound.getMasterVolume(), sound.getCategoryVolume('master')", "0.500000,0.500000" },
			{ "sound.setMasterVolume(1) return sound.getMasterVolume()", "1" },
			{ "sound.setCategoryVolume('fx', 0.25) return sound.getCategoryVolume('fx')", noSounds ? "Audio Manager: Category 'fx' does not exist!" : "0.250000" },
			{ "return sound.isSuspended()", "false" },
			// A plain play is pending until its delayed call runs (never listed when muted);
			// stopping in the same frame does not cancel it.
			{ "sound.play('beep') sound.stop('beep') return sound.isPlaying('beep')", silent ? "false" : "true" },
			{ "sound.play('ghost') return sound.exists('ghost')", silent ? "false" : "true" },
			{ "return select('#', sound.getBackgroundSounds())", "0" },
		};
		for (const auto& c : cases)
		{
			const std::string result = this->results(c.code);
			if (result.rfind("error: ", 0) == 0)
			{
				EXPECT_NE(result.find(c.expected), std::string::npos) << c.code << " (" << audioName(audio) << "): " << result;
			}
			else
			{
				EXPECT_EQ(result, c.expected) << c.code << " (" << audioName(audio) << ")";
			}
		}
		// The deferred plays run and leave nothing pending before the next back-end.
		for (int i = 0; i < 3; ++i)
		{
			this->tick();
		}
		EXPECT_EQ(this->results("return sound.isPlaying('ghost'), sound.exists('ghost')"), "false,false") << audioName(audio);
	}
}

TEST_F(SoundTableTest, ErrorsComeBackAsScriptErrors)
{
	this->start(Audio::On);
	const struct
	{
		const char* code;
		const char* error;
	} cases[] = {
		{ "sound.getCategoryVolume('nope')", "Audio Manager: Category 'nope' does not exist!" },
		{ "sound.setCategoryVolume('nope', 1)", "Audio Manager: Category 'nope' does not exist!" },
		{ "sound.getDuration('nope')", "Audio Manager: Sound 'intro.nope' does not exist!" },
		{ "sound.getDuration({})", "bad argument #1" },
		{ "sound.play()", "Error calling sound.play(string, [number], [boolean]) with 0 arguments" },
		{ "sound.isPlaying('a', 'b')", "function expects 1 arguments" },
		{ "sound.setMasterVolume('loud')", "sound.setMasterVolume" },
	};
	for (const auto& c : cases)
	{
		const std::string error = this->pcallError(c.code);
		EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
	}
	// An immediate play of a missing sound is a warning.
	{
		kelmtest::LogCapture log;
		EXPECT_EQ(this->pcallError("sound.play('nope', 0, true)"), "");
		EXPECT_TRUE(log.contains("Audio Manager: Sound 'intro.nope' does not exist!"));
	}

	// The manager's lock is free after every failure and its thread goes on mixing.
	ASSERT_TRUE(mirl::manager->isThreadRunning());
	auto locked = std::async(std::launch::async, []()
	{
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		return true;
	});
	ASSERT_TRUE(kelmtest::waitFor("the audio lock", [&locked]() {
		return locked.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
	})) << "the audio lock was left held";
	EXPECT_EQ(this->results("sound.play('beep', 0, true) return sound.isPlaying('beep')"), "true");
	EXPECT_TRUE(this->waitFor("return sound.isPlaying('beep')", "false")) << "the update thread ends the played sound";
}

TEST_F(SoundTableTest, NamesNeedAnActiveSceneUnlessTheyNameTheirChapter)
{
	this->start(Audio::On, false);
	const struct
	{
		const char* code;
		const char* error;
	} cases[] = {
		{ "sound.play('hum')", "Unable to find sound 'hum', no active scene" },
		{ "sound.isPlaying('hum')", "Unable to find sound 'hum', no active scene" },
		{ "sound.addBackgroundSound('intro.hum')", "Unable to add background sound, no chapter loaded!" },
		{ "sound.removeBackgroundSound('intro.hum')", "no active scene" },
		{ "sound.getBackgroundSounds()", "no active scene" },
		{ "return sound.isPlaying('intro.hum')", "" },
	};
	for (const auto& c : cases)
	{
		const std::string error = this->pcallError(c.code);
		if (std::string(c.error).empty())
		{
			EXPECT_EQ(error, "") << c.code;
		}
		else
		{
			EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
		}
	}
}

TEST_F(SoundTableTest, APendingPlayEndsWhenItsCallRunsOrGoes)
{
	this->start(Audio::On);
	// Deferred again while loading: still one entry, which goes when it finally plays.
	this->ui->loading = true;
	EXPECT_EQ(this->results("sound.play('beep') return sound.isPlaying('beep')"), "true");
	for (int i = 0; i < 3; ++i)
	{
		tovanui::processEvents();
		tovanui::update(0.1f);
	}
	this->ui->loading = false;
	EXPECT_EQ(this->results("return sound.isPlaying('beep')"), "true");
	EXPECT_TRUE(this->waitFor("return sound.isPlaying('beep')", "false")) << "played, ended, and no longer pending";

	// A delayed call destroyed before it ran takes its entry with it.
	EXPECT_EQ(this->results("sound.play('beep') return sound.isPlaying('beep')"), "true");
	for (tovanui::Object* child : this->ui->root->getChildObjects())
	{
		if (child->getName().startsWith("DelayedCall"))
		{
			this->uiChapter->destroyObjects(child);
		}
	}
	EXPECT_EQ(this->results("return sound.isPlaying('beep'), sound.exists('beep')"), "false,true");

	// Two plays of one name: one entry each.
	EXPECT_EQ(this->results("sound.play('hum') sound.play('hum') sound.play('hum', 0, true) return sound.isPlaying('hum')"), "true");
	EXPECT_TRUE(this->waitFor("return sound.isPlaying('hum')", "false"));
}

TEST_F(SoundTableTest, ADeferredPlayCarriesAnyNameIntact)
{
	this->start(Audio::On);
	kelmtest::LogCapture log;
	EXPECT_EQ(this->results("sound.play('it\\'s \"odd\"') return sound.isPlaying('it\\'s \"odd\"')"), "true");
	this->tick();
	this->tick();
	EXPECT_EQ(this->results("return sound.isPlaying('it\\'s \"odd\"')"), "true") << "started by the delayed call";
	EXPECT_FALSE(log.contains("Scripting Error"));
	// A name that would be code stays a name.
	EXPECT_EQ(this->results("sound.play('x\") note(\"ran') return 1"), "1");
	this->tick();
	this->tick();
	for (const std::string& line : gametest::journal())
	{
		EXPECT_EQ(line.find("lua:ran"), std::string::npos);
	}
}

TEST_F(SoundTableTest, BackgroundSoundsAreLoopSoundsOfTheScene)
{
	this->start(Audio::On);
	EXPECT_EQ(this->results("local a = sound.addBackgroundSound('hum') return a.__name ~= nil"), "true");
	this->results("sound.addBackgroundSound('hum') sound.addBackgroundSound('intro.beep')");
	EXPECT_EQ(this->results("return sound.getBackgroundSounds()"), "intro.hum,intro.hum,intro.beep");
	this->tick();
	EXPECT_EQ(LoopSound::entries.size(), 3) << "one entry per loop sound that holds it";
	EXPECT_EQ(this->results("return sound.removeBackgroundSound('hum')"), "2");
	EXPECT_EQ(this->results("return sound.removeBackgroundSound('hum')"), "0");
	EXPECT_EQ(this->results("return sound.getBackgroundSounds()"), "intro.beep");

	// More results than the interpreter's stack can hold: an error, not a crash.
	Scene* scene = Session::activeScene;
	for (int i = 0; i < 8200; ++i)
	{
		LoopSound* loop = new LoopSound(qsprintf("many%d", i));
		scene->getChapter()->registerObjects(loop);
		scene->attachObject(loop);
	}
	EXPECT_NE(this->pcallError("sound.getBackgroundSounds()").find("Too many background sounds"), std::string::npos);
}

// Through SDL's disk driver: the background loop sound (440 Hz) and a played beep (880 Hz)
// both come out.
TEST_F(SoundTableTest, TheDiskDriverHearsTheLoopAndThePlayedSound)
{
	const std::string path = std::string(KELM_TEST_OUTPUT) + "/lua_sound_disk.raw";
	qdir::create(KELM_TEST_OUTPUT);
	std::remove(path.c_str());
	setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
	mirl::destroy();
	setenv("SDL_AUDIODRIVER", "disk", 1);
	mirl::init(mirl::DIRECTSOUND, nullptr, 0.01f, "");
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	ASSERT_TRUE(mirl::manager->isEnabled());
	this->switchTo("intro.hall");
	this->results("sound.addBackgroundSound('hum')");
	this->tick(0.01f);
	LoopSound::waitUntilStarted(LoopSound::entries[0]);
	// Half a second of loop on the disk, then the beep over it, played to its end, and a
	// quarter of a second more, the device's buffers out.
	const size_t begin = soundtest::rawStereoFrames(path);
	ASSERT_TRUE(this->framesUntil(soundtest::rawStereoReaches(path, begin + 44100 / 2), "half a second of the loop on the disk"));
	this->results("sound.play('beep', 0, true)");
	ASSERT_TRUE(this->waitFor("return sound.isPlaying('beep')", "false"));
	ASSERT_TRUE(this->framesUntil(soundtest::rawStereoReaches(path, soundtest::rawStereoFrames(path) + 44100 / 4),
		"the beep's end on the disk"));
	LoopSound::destroyAll();
	mirl::destroy();
	unsetenv("SDL_DISKAUDIOFILE");

	const std::vector<int16_t> out = soundtest::readRawStereo(path);
	ASSERT_GT(out.size() / 2, (size_t)44100 / 2) << "half a second of output at least";
	const size_t frames = out.size() / 2;
	EXPECT_GT(soundtest::amplitudeAt(out, 44100, 440.0, 0, frames), 0.05) << "the loop sound";
	EXPECT_GT(soundtest::amplitudeAt(out, 44100, 880.0, 0, frames), 0.01) << "the played beep";
}
