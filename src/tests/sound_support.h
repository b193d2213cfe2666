#pragma once
// Sounds for the loop-sound and sound-table tests: WAV files of a sine written at test time,
// an audio back-end whose players are doubles the test can look into and end (the level of a
// stretch of mixed output is in SoundLevels.h).

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <mirl/NoAudio_AudioManager.h>
#include <mirl/NoAudio_Player.h>
#include <quarn/qmutex.h>

#include "SoundLevels.h"

namespace soundtest
{
	// A 16-bit stereo PCM WAV of a sine at half level; seconds of 0 give no samples.
	inline std::string sineWav(double seconds, int rate = 44100, double frequency = 440.0)
	{
		const int frames = (int)(seconds * rate);
		std::string data;
		data.reserve((size_t)frames * 4);
		for (int i = 0; i < frames; ++i)
		{
			const int16_t value = (int16_t)(std::sin(2.0 * M_PI * frequency * i / rate) * 16383.0);
			for (int channel = 0; channel < 2; ++channel)
			{
				data.push_back((char)(value & 0xFF));
				data.push_back((char)((value >> 8) & 0xFF));
			}
		}
		auto u32 = [](uint32_t v) { return std::string({ (char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)(v >> 24) }); };
		auto u16 = [](uint16_t v) { return std::string({ (char)(v & 0xFF), (char)(v >> 8) }); };
		std::string out = "RIFF" + u32((uint32_t)(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32((uint32_t)rate) +
			u32((uint32_t)rate * 4) + u16(4) + u16(16) + "data" + u32((uint32_t)data.size());
		return out + data;
	}

	// A player that counts its starts and plays until the test ends it.
	class DoublePlayer : public mirl::NoAudio_Player
	{
	public:
		explicit DoublePlayer(mirl::Sound* sound) : mirl::NoAudio_Player(sound) { }
		void systemPlay() override
		{
			++this->starts;
			this->playing = true;
		}
		// The sound has played to its end (manager lock held by the caller).
		void _end() { this->playing = false; }
		int starts = 0;
	};

	// The silent back-end switched on, with double players and no update thread.
	class DoubleManager : public mirl::NoAudio_AudioManager
	{
	public:
		DoubleManager() : mirl::NoAudio_AudioManager(0.01f, nullptr, "")
		{
			this->enabled = true;
			this->name = "Double";
		}
		mirl::Player* _createSystemPlayer(mirl::Sound* sound) override { return new DoublePlayer(sound); }
	};
}
