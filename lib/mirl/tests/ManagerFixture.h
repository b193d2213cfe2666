#pragma once
// A started audio library over a manual device: the test steps time itself,
// mixing the device's frames and running the manager's update step in turn.

#include "AudioFiles.h"
#include "kelmaudio/Device.h"
#include "mirl/mirl.h"

namespace mirltest
{
	class ManagerTest : public ResourceTest
	{
	protected:
		static constexpr int RATE = 44100;

		void SetUp() override;
		void TearDown() override;

		// The DirectSound back-end on a manual device, with no update thread running.
		void startManual();
		// The library as the engine starts it (kind 1: muted).
		void startKind(int kind);
		mirl::DirectSound_AudioManager* directSound() const;
		kelmaudio::Device* device() const;
		// Mixes one update period of frames, then runs one update step; the mixed
		// frames are appended to the recording when one is given.
		void step(int count = 1, std::vector<int16_t>* recording = nullptr);
		// Runs update steps without mixing.
		void update(float seconds);
		// A 16-bit WAV file of a sine; its relative name back.
		std::string sineWav(const std::string& name, int frames, int channels = 2, int rate = RATE, double frequency = 440.0, double amplitude = 0.5);
		// An Ogg file of a sine.
		std::string sineOgg(const std::string& name, int frames, int channels = 2, int rate = RATE, double frequency = 440.0);
		mirl::DirectSound_Player* dsPlayer(mirl::Player* player) const { return static_cast<mirl::DirectSound_Player*>(player); }
		long volumeOf(mirl::Player* player) const;
		uint32_t frequencyOf(mirl::Player* player) const;
	};

	// Estimated level (RMS) and rising zero crossings per second of one side of a recording.
	double rmsOf(const std::vector<int16_t>& stereo, int channel, size_t from = 0);
	double pitchOf(const std::vector<int16_t>& stereo, int channel, int rate, size_t from = 0);
	// Amplitude of one frequency in a recording (a single-bin Fourier transform).
	double amplitudeAt(const std::vector<int16_t>& stereo, int channel, int rate, double frequency, size_t from = 0);
}
