/*
 * Runs the audio manager over a manual kelmaudio device at RATE, with the test driving time.
 * step() mixes RATE / 100 = 441 frames, 0.01 s, and then runs one 0.01 s update under the
 * manager's mutex. The free functions measure level, rising-crossing pitch and single-frequency
 * amplitude in interleaved stereo recordings.
 */
#include "ManagerFixture.h"

#include <cmath>

namespace mirltest
{
	void ManagerTest::SetUp()
	{
		ResourceTest::SetUp();
		// Set before any manager is made; TearDown destroys the manager before clearing the rate.
		kelmaudio::Device::setManualRate(RATE);
	}

	void ManagerTest::TearDown()
	{
		mirl::destroy();
		kelmaudio::Device::setManualRate(0);
		ResourceTest::TearDown();
	}

	void ManagerTest::startManual()
	{
		// Made directly rather than through mirl::init(), so the manager's init() is never called.
		mirl::manager = new mirl::DirectSound_AudioManager(0.01f, nullptr, "");
	}

	void ManagerTest::startKind(int kind)
	{
		mirl::init(kind, nullptr, 0.01f, "");
	}

	mirl::DirectSound_AudioManager* ManagerTest::directSound() const
	{
		return dynamic_cast<mirl::DirectSound_AudioManager*>(mirl::manager);
	}

	kelmaudio::Device* ManagerTest::device() const
	{
		return this->directSound()->getDevice();
	}

	void ManagerTest::step(int count, std::vector<int16_t>* recording)
	{
		for (int i = 0; i < count; ++i)
		{
			// Mixing comes before the update, and the mutex is held only around _update().
			std::vector<int16_t> mixed = this->device()->mix(RATE / 100);
			if (recording != nullptr)
			{
				recording->insert(recording->end(), mixed.begin(), mixed.end());
			}
			qmutex::ScopeLock lock(&mirl::manager->getMutex());
			mirl::manager->_update(0.01f);
		}
	}

	void ManagerTest::update(float seconds)
	{
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		// Whole seconds at a time, with a shorter last step: 58.0 runs 58 steps of 1.0, and 1.5
		// runs 1.0 then 0.5. The 1e-4 margin keeps float error from adding a tiny extra step.
		for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f)
		{
			mirl::manager->_update(std::min(1.0f, seconds - t));
		}
	}

	std::string ManagerTest::sineWav(const std::string& name, int frames, int channels, int rate, double frequency, double amplitude)
	{
		return this->put(name, wavFile(channels, rate, 16, bytesOf(sine(frames, channels, rate, frequency, amplitude))));
	}

	std::string ManagerTest::sineOgg(const std::string& name, int frames, int channels, int rate, double frequency)
	{
		return this->put(name, oggFile(sineFloat(frames, channels, rate, frequency, 0.5), channels, rate));
	}

	long ManagerTest::volumeOf(mirl::Player* player) const
	{
		long volume = 1;
		this->dsPlayer(player)->getSoundBuffer()->getVolume(volume);
		return volume;
	}

	uint32_t ManagerTest::frequencyOf(mirl::Player* player) const
	{
		uint32_t frequency = 0;
		this->dsPlayer(player)->getSoundBuffer()->getFrequency(frequency);
		return frequency;
	}

	double rmsOf(const std::vector<int16_t>& stereo, int channel, size_t from)
	{
		double sum = 0;
		size_t count = 0;
		for (size_t i = from * 2 + channel; i < stereo.size(); i += 2, ++count)
		{
			sum += (double)stereo[i] * stereo[i];
		}
		return (count > 0 ? std::sqrt(sum / count) : 0.0);
	}

	double pitchOf(const std::vector<int16_t>& stereo, int channel, int rate, size_t from)
	{
		int crossings = 0;
		size_t frames = 0;
		// Starts one frame after from so that each sample has a previous one. 800 rising crossings
		// in 44100 frames give 800 Hz.
		for (size_t i = (from + 1) * 2 + channel; i < stereo.size(); i += 2, ++frames)
		{
			if (stereo[i - 2] < 0 && stereo[i] >= 0)
			{
				++crossings;
			}
		}
		return (frames > 0 ? crossings * (double)rate / frames : 0.0);
	}

	double amplitudeAt(const std::vector<int16_t>& stereo, int channel, int rate, double frequency, size_t from)
	{
		double re = 0;
		double im = 0;
		size_t n = 0;
		for (size_t i = from * 2 + channel; i < stereo.size(); i += 2, ++n)
		{
			const double phase = 2.0 * M_PI * frequency * (double)n / rate;
			re += stereo[i] * std::cos(phase);
			im += stereo[i] * std::sin(phase);
		}
		// A single-bin Fourier sum. Doubling and dividing by n turns it into the peak amplitude,
		// so a sine peaking at A reads close to A.
		return (n > 0 ? 2.0 * std::sqrt(re * re + im * im) / n : 0.0);
	}
}
