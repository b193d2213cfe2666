/*
 * Synthesises each sound additively. A buffer of silence of a fixed length is filled with decaying
 * harmonic notes and low-passed noise, and normalize runs last so the finished mix reaches a
 * chosen peak. Noise generators take fixed seeds, so each call gives the same samples.
 * encodeVorbis feeds the samples to the clip writer through a callback that returns silence past
 * the end.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Canvas.h"
#include "TestClips.h"

namespace demoassets
{
	namespace
	{
		const double pi = 3.14159265358979323846;

		Samples silence(float seconds)
		{
			return Samples((size_t)(seconds * soundRate), 0.0f);
		}

		double noteHz(int semitonesFromA4)
		{
			// Equal temperament from A4: 12 gives 880 Hz, -24 gives 110 Hz and 7 gives about 659
			// Hz.
			return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
		}

		// A plucked or bell-like note added at a start time: harmonics with a decay.
		void addNote(Samples& out, float start, float length, double hz, float gain, float decay, int harmonics = 3)
		{
			// Samples that would fall past the end of out are dropped, so a note may start near
			// the end and simply be cut off.
			size_t first = (size_t)(start * soundRate);
			size_t count = (size_t)(length * soundRate);
			for (size_t i = 0; i < count && first + i < out.size(); ++i)
			{
				double t = (double)i / soundRate;
				// The envelope has a 10 ms linear rise and a 30 ms linear fall before the note
				// ends, and between them exponential decay at rate decay per second. Harmonic h is
				// weighted 1/h², so the fundamental dominates.
				double attack = std::min(1.0, t / 0.01);
				double release = std::min(1.0, (double)(count - i) / (0.03 * soundRate));
				double env = attack * release * std::exp(-decay * t);
				double v = 0.0;
				for (int h = 1; h <= harmonics; ++h)
				{
					v += std::sin(2.0 * pi * hz * h * t) / (h * h);
				}
				out[first + i] += (float)(gain * env * v);
			}
		}

		// Low-passed noise whose loudness follows the envelope.
		void addNoise(Samples& out, uint32_t seed, float smoothing, const std::function<float(double)>& envelope)
		{
			Random random(seed);
			float state = 0.0f;
			for (size_t i = 0; i < out.size(); ++i)
			{
				// A one-pole low-pass: each step moves state by the fraction smoothing toward a
				// new random value. At 1 it follows the raw noise; smaller values give a duller
				// sound.
				state += (random.signedUnit() - state) * smoothing;
				out[i] += state * envelope((double)i / soundRate);
			}
		}

		void normalize(Samples& s, float peak)
		{
			float most = 0.0f;
			for (float v : s)
			{
				most = std::max(most, std::fabs(v));
			}
			// A silent buffer stays as it is rather than being divided by zero.
			if (most > 0.0f)
			{
				for (float& v : s)
				{
					v *= peak / most;
				}
			}
		}
	}

	Samples pickupChime()
	{
		Samples s = silence(0.6f);
		// Two notes at about 659 and 880 Hz, the second 80 ms after the first.
		addNote(s, 0.0f, 0.5f, noteHz(7), 0.5f, 6.0f);
		addNote(s, 0.08f, 0.5f, noteHz(12), 0.5f, 6.0f);
		normalize(s, 0.7f);
		return s;
	}

	Samples clickTick()
	{
		Samples s = silence(0.08f);
		addNote(s, 0.0f, 0.08f, noteHz(19), 0.5f, 60.0f, 2);
		addNoise(s, 3, 0.7f, [](double t) { return (float)(0.3 * std::exp(-120.0 * t)); });
		normalize(s, 0.5f);
		return s;
	}

	Samples doorUnlock()
	{
		Samples s = silence(0.7f);
		// Two noise bursts, one in the first 30 ms and one from 250 to 290 ms; the low 110 Hz note
		// starts with the second.
		addNoise(s, 11, 0.6f, [](double t) { return (t < 0.03 ? 1.0f : 0.0f) + (t > 0.25 && t < 0.29 ? 0.8f : 0.0f); });
		addNote(s, 0.25f, 0.4f, noteHz(-24), 0.8f, 9.0f, 5);
		normalize(s, 0.7f);
		return s;
	}

	Samples combineSparkle()
	{
		Samples s = silence(0.8f);
		const int steps[] = { 0, 3, 7, 12, 15 };
		for (int i = 0; i < 5; ++i)
		{
			// An arpeggio starting about 523 Hz, one note every 90 ms.
			addNote(s, i * 0.09f, 0.35f, noteHz(steps[i] + 3), 0.4f, 8.0f, 2);
		}
		normalize(s, 0.6f);
		return s;
	}

	Samples lampIgnite()
	{
		Samples s = silence(1.2f);
		addNoise(s, 23, 0.3f, [](double t) { return (float)(std::min(1.0, t / 0.05) * std::exp(-2.5 * t)); });
		addNote(s, 0.1f, 1.0f, noteHz(-9), 0.4f, 2.0f, 4);
		normalize(s, 0.7f);
		return s;
	}

	Samples seaWaves(float seconds)
	{
		Samples s = silence(seconds);
		// Swells with whole periods over the length, so the loop point is seamless.
		double period = seconds / 3.0;
		addNoise(s, 5, 0.08f, [period](double t) {
			double swell = 0.5 - 0.5 * std::cos(2.0 * pi * t / period);
			return (float)(0.25 + 0.75 * swell * swell);
		});
		// Cross-fade the last half second into the start.
		size_t fade = (size_t)(0.5f * soundRate);
		// seconds must be at least half a second, or this iterator moves before the start.
		// Blending the first half second toward the old tail, then cutting that tail off, leaves
		// the start of the buffer continuing straight from its new end.
		Samples tail(s.end() - (long)fade, s.end());
		for (size_t i = 0; i < fade; ++i)
		{
			float t = (float)i / (float)fade;
			s[i] = s[i] * t + tail[i] * (1.0f - t);
		}
		s.resize(s.size() - fade);
		normalize(s, 0.5f);
		return s;
	}

	Samples hutTheme()
	{
		// A minor pentatonic, eight bars of four beats at 96 beats a minute.
		const float beat = 60.0f / 96.0f;
		const int melody[] = { 0, 3, 5, 7, 5, 3, 0, -2, 0, 3, 7, 10, 7, 5, 3, 0,
		                       12, 10, 7, 5, 7, 5, 3, 0, 3, 5, 3, 0, -2, 0, -5, 0 };
		const int bass[] = { -24, -24, -19, -17, -24, -24, -21, -19 };
		// One beat is 0.625 s, so 32 beats last 20 s: one melody note per beat and one bass note
		// per four-beat bar.
		Samples s = silence(32 * beat);
		for (int i = 0; i < 32; ++i)
		{
			addNote(s, i * beat, beat * 0.95f, noteHz(melody[i]), 0.35f, 3.0f, 3);
		}
		for (int bar = 0; bar < 8; ++bar)
		{
			addNote(s, bar * 4 * beat, 4 * beat * 0.98f, noteHz(bass[bar]), 0.3f, 0.8f, 4);
		}
		normalize(s, 0.6f);
		return s;
	}

	Samples endingTheme()
	{
		const float beat = 0.45f;
		const int melody[] = { 0, 4, 7, 12, 11, 7, 9, 12, 14, 12 };
		// Length 6.9 s. The last melody note and the three-note chord all start at 4.05 s and hold
		// 2.5 s, ending at 6.55 s.
		Samples s = silence(12 * beat + 1.5f);
		for (int i = 0; i < 10; ++i)
		{
			addNote(s, i * beat, (i == 9 ? 2.5f : beat), noteHz(melody[i] + 3), 0.4f, 1.5f, 3);
		}
		for (int chord : { -9, -5, -2 })
		{
			addNote(s, 9 * beat, 2.5f, noteHz(chord), 0.25f, 1.0f, 2);
		}
		normalize(s, 0.6f);
		return s;
	}

	Samples crossingSoundtrack(float seconds)
	{
		Samples s = silence(seconds);
		addNoise(s, 41, 0.05f, [](double t) { return (float)(0.3 + 0.15 * std::sin(t * 1.7)); });
		// Oar strokes every 1.5 s.
		for (float t = 0.4f; t + 0.5f < seconds; t += 1.5f)
		{
			Samples splash = silence(0.4f);
			// The seed depends on the stroke time, so each splash has its own noise.
			addNoise(splash, 43 + (uint32_t)(t * 10), 0.5f, [](double u) { return (float)(std::exp(-12.0 * u)); });
			for (size_t i = 0; i < splash.size() && (size_t)(t * soundRate) + i < s.size(); ++i)
			{
				s[(size_t)(t * soundRate) + i] += splash[i] * 0.6f;
			}
		}
		const int tune[] = { 0, 3, 7, 5, 3, 2, 0, -2 };
		// The tune is an octave below the stated steps, with notes 0.75 s apart, and stops early
		// if the length is shorter.
		for (int i = 0; i < 8 && i * 0.75f < seconds; ++i)
		{
			addNote(s, i * 0.75f, 0.7f, noteHz(tune[i] - 12), 0.3f, 2.0f, 3);
		}
		normalize(s, 0.6f);
		return s;
	}

	std::vector<unsigned char> encodeVorbis(const Samples& samples, int serial)
	{
		auto sound = [&samples](int n) { return (n >= 0 && (size_t)n < samples.size() ? samples[(size_t)n] : 0.0f); };
		// A little more than the samples, so that rounding the length never cuts the last one.
		return theoraplayback_test::makeAudioOnly((float)(samples.size() + 1) / soundRate, sound, serial);
	}
}
