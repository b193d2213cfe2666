#pragma once
// Levels of recorded sound, for tests that check what came out of the mixer or an audio
// driver: signed 16-bit interleaved stereo, as the disk driver writes it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace soundtest
{
	// Stereo frames in a raw output file so far, 0 before it exists; what a driver writes may
	// wait in a buffer for a moment before it counts.
	inline size_t rawStereoFrames(const std::string& path)
	{
		std::error_code error;
		const std::uintmax_t bytes = std::filesystem::file_size(path, error);
		return (error ? 0 : (size_t)(bytes / 4));
	}

	// Whether the raw output file holds that many frames yet: a condition to wait for.
	inline std::function<bool()> rawStereoReaches(const std::string& path, size_t frames)
	{
		return [path, frames]() { return rawStereoFrames(path) >= frames; };
	}

	// The samples of a raw output file; empty when it cannot be read.
	inline std::vector<int16_t> readRawStereo(const std::string& path)
	{
		std::ifstream file(path, std::ios::binary);
		const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		std::vector<int16_t> out(raw.size() / 2);
		std::memcpy(out.data(), raw.data(), out.size() * 2);
		return out;
	}

	// The frames from the first whose left sample is not 0 to just after the last such: the
	// drivers write silence until the mix has sound, and after it. Empty (first == last) when
	// no frame holds sound.
	struct Span
	{
		size_t first = 0;
		size_t last = 0;
	};
	inline Span soundingSpan(const std::vector<int16_t>& stereo)
	{
		Span span;
		span.last = stereo.size() / 2;
		while (span.first < span.last && stereo[span.first * 2] == 0)
		{
			++span.first;
		}
		while (span.last > span.first && stereo[(span.last - 1) * 2] == 0)
		{
			--span.last;
		}
		return span;
	}

	// Root mean square of interleaved stereo samples in [from, to) frames, 0 to 1.
	inline double levelOf(const std::vector<int16_t>& stereo, size_t from, size_t to)
	{
		to = std::min(to, stereo.size() / 2);
		if (to <= from)
		{
			return 0.0;
		}
		double sum = 0.0;
		for (size_t i = from; i < to; ++i)
		{
			const double v = stereo[i * 2] / 32768.0;
			sum += v * v;
		}
		return std::sqrt(sum / (double)(to - from));
	}

	// Amplitude of one frequency in the left channel of interleaved stereo samples (a single
	// bin of a Fourier transform), 0 to 1.
	inline double amplitudeAt(const std::vector<int16_t>& stereo, int rate, double frequency, size_t from, size_t to)
	{
		to = std::min(to, stereo.size() / 2);
		if (to <= from)
		{
			return 0.0;
		}
		double re = 0.0;
		double im = 0.0;
		for (size_t i = from; i < to; ++i)
		{
			const double v = stereo[i * 2] / 32768.0;
			const double phase = 2.0 * M_PI * frequency * (double)i / rate;
			re += v * std::cos(phase);
			im += v * std::sin(phase);
		}
		return 2.0 * std::sqrt(re * re + im * im) / (double)(to - from);
	}
}
