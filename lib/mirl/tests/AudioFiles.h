#pragma once
// Sound files written by the tests, and a resource folder of their own per test.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quarn/qstr.h"

namespace mirltest
{
	// Interleaved 16-bit samples of a sine at the given amplitude (0..1).
	std::vector<int16_t> sine(int frames, int channels, int rate, double frequency, double amplitude);
	std::vector<unsigned char> bytesOf(const std::vector<int16_t>& samples);

	// One RIFF chunk: id, size as stated (the payload's length unless given), payload.
	struct Chunk
	{
		std::string id;
		std::string payload;
		int64_t statedSize = -1;
	};
	// The 16-byte PCM "fmt " chunk.
	Chunk fmtChunk(int channels, int rate, int bits, int tag = 1);
	Chunk dataChunk(const std::vector<unsigned char>& bytes);
	// "RIFF", size, "WAVE", then the chunks, each odd one padded.
	std::string wavBytes(const std::vector<Chunk>& chunks);
	// A PCM WAV file of the bytes.
	std::string wavFile(int channels, int rate, int bits, const std::vector<unsigned char>& data);

	// Ogg Vorbis of the samples (frames x channels, -1..1) through libvorbisenc. A stated
	// rate other than 0 replaces the rate in the identification header (any 32-bit value).
	// Links of a chained file need serial numbers of their own.
	std::string oggFile(const std::vector<float>& samples, int channels, int rate, uint32_t statedRate = 0, int serial = 1234);
	// The Ogg data with the granule position of its last page replaced, its checksum made anew.
	std::string withLastGranule(std::string ogg, int64_t granule);
	std::vector<float> sineFloat(int frames, int channels, int rate, double frequency, double amplitude);

	// Writes the file, creating its folders.
	bool writeFile(const std::string& path, const std::string& bytes);
	// The file's bytes; empty when it is missing.
	std::string readFile(const std::string& path);

	// A test whose game resources live in a fresh folder of its own.
	class ResourceTest : public ::testing::Test
	{
	protected:
		std::string root;
		qstr previousCwd;

		void SetUp() override;
		void TearDown() override;
		// Writes a file under the folder, creating its folders; the relative name back.
		std::string put(const std::string& relative, const std::string& bytes);
		std::string full(const std::string& relative) const { return this->root + "/" + relative; }
	};
}
