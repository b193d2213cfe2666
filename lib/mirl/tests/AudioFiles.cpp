/*
 * Builds test audio in memory and on disk. sine() and bytesOf() give interleaved 16-bit samples as
 * little-endian bytes, and fmtChunk(), dataChunk() and wavBytes() wrap them in RIFF. oggFile()
 * encodes float samples through libvorbisenc and can overwrite the header's rate.
 * withLastGranule() rewrites a finished stream's last page. ResourceTest points the resource
 * working folder at a per-test folder and restores it afterwards.
 */
#include "AudioFiles.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include <vorbis/vorbisenc.h>

#include "FileBytes.h"
#include "TestFiles.h"
#include "quarn/Resource.h"
#include "quarn/qdir.h"
#include "quarn/qrdir.h"

namespace mirltest
{
	std::vector<int16_t> sine(int frames, int channels, int rate, double frequency, double amplitude)
	{
		std::vector<int16_t> result((size_t)frames * channels);
		for (int i = 0; i < frames; ++i)
		{
			// Every channel gets the same value, rounded: amplitude 0.5 peaks at 0.5 * 32767 =
			// 16383.5, which lround makes 16384.
			const double value = amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate);
			for (int c = 0; c < channels; ++c)
			{
				result[(size_t)i * channels + c] = (int16_t)std::lround(value);
			}
		}
		return result;
	}

	std::vector<unsigned char> bytesOf(const std::vector<int16_t>& samples)
	{
		std::vector<unsigned char> result(samples.size() * 2);
		for (size_t i = 0; i < samples.size(); ++i)
		{
			result[i * 2] = (unsigned char)(samples[i] & 0xFF);
			// The cast to uint16_t before the shift gives negative samples their two's-complement
			// high byte: -2 becomes FE FF.
			result[i * 2 + 1] = (unsigned char)((uint16_t)samples[i] >> 8);
		}
		return result;
	}

	static std::string le(uint64_t value, int bytes)
	{
		std::string result;
		for (int i = 0; i < bytes; ++i)
		{
			result.push_back((char)((value >> (8 * i)) & 0xFF));
		}
		return result;
	}

	Chunk fmtChunk(int channels, int rate, int bits, int tag)
	{
		// Bytes per frame: 16 bits in 2 channels give 4, so the byte rate at 44100 Hz is 176400.
		// The payload is 2+2+4+4+2+2 = 16 bytes.
		const int align = bits * channels / 8;
		return {"fmt ", le(tag, 2) + le(channels, 2) + le(rate, 4) + le((uint64_t)align * rate, 4) + le(align, 2) + le(bits, 2)};
	}

	Chunk dataChunk(const std::vector<unsigned char>& bytes)
	{
		return {"data", std::string(bytes.begin(), bytes.end())};
	}

	std::string wavBytes(const std::vector<Chunk>& chunks)
	{
		std::string body = "WAVE";
		for (const Chunk& chunk : chunks)
		{
			// A given statedSize is written as is and suppresses the pad byte, so tests can state
			// sizes that differ from the bytes that follow.
			const uint64_t stated = (chunk.statedSize >= 0 ? (uint64_t)chunk.statedSize : chunk.payload.size());
			body += chunk.id + le(stated, 4) + chunk.payload;
			if (chunk.payload.size() % 2 == 1 && chunk.statedSize < 0)
			{
				body.push_back('\0');
			}
		}
		// The RIFF size counts the body, which includes the "WAVE" form type.
		return "RIFF" + le(body.size(), 4) + body;
	}

	std::string wavFile(int channels, int rate, int bits, const std::vector<unsigned char>& data)
	{
		return wavBytes({fmtChunk(channels, rate, bits), dataChunk(data)});
	}

	std::vector<float> sineFloat(int frames, int channels, int rate, double frequency, double amplitude)
	{
		std::vector<float> result((size_t)frames * channels);
		for (int i = 0; i < frames; ++i)
		{
			for (int c = 0; c < channels; ++c)
			{
				result[(size_t)i * channels + c] = (float)(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
			}
		}
		return result;
	}

	std::string oggFile(const std::vector<float>& samples, int channels, int rate, uint32_t statedRate, int serial)
	{
		vorbis_info info;
		vorbis_info_init(&info);
		vorbis_encode_init_vbr(&info, channels, rate, 0.4f);
		vorbis_comment comment;
		vorbis_comment_init(&comment);
		vorbis_dsp_state dsp;
		vorbis_analysis_init(&dsp, &info);
		vorbis_block block;
		vorbis_block_init(&dsp, &block);
		ogg_stream_state stream;
		ogg_stream_init(&stream, serial);
		std::string out;
		ogg_page page;
		ogg_packet header, commentPacket, codePacket;
		vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
		// The identification header: type, "vorbis", version (4 bytes), channels, then the rate.
		std::vector<unsigned char> identification(header.packet, header.packet + header.bytes);
		// Bytes 12 to 15 of the identification header hold the rate little-endian. The patched
		// copy lives in identification until the packet is submitted below.
		if (statedRate != 0 && identification.size() >= 16)
		{
			for (int i = 0; i < 4; ++i)
			{
				identification[12 + i] = (unsigned char)(statedRate >> (8 * i));
			}
			header.packet = identification.data();
		}
		ogg_stream_packetin(&stream, &header);
		ogg_stream_packetin(&stream, &commentPacket);
		ogg_stream_packetin(&stream, &codePacket);
		// The three header packets are flushed to pages of their own before any audio.
		while (ogg_stream_flush(&stream, &page) != 0)
		{
			out.append((const char*)page.header, page.header_len);
			out.append((const char*)page.body, page.body_len);
		}
		const int frames = (int)(samples.size() / channels);
		const int step = 1024;
		// Frames go to the encoder 1024 at a time, split from interleaved order into one array per
		// channel.
		for (int done = 0;; done += step)
		{
			const int count = std::max(0, std::min(step, frames - done));
			if (count > 0)
			{
				float** buffer = vorbis_analysis_buffer(&dsp, count);
				for (int i = 0; i < count; ++i)
				{
					for (int c = 0; c < channels; ++c)
					{
						buffer[c][i] = samples[(size_t)(done + i) * channels + c];
					}
				}
				vorbis_analysis_wrote(&dsp, count);
			}
			else
			{
				// A write of 0 frames marks the end of the stream, so the blockout loop after it
				// drains the last blocks before the loop breaks.
				vorbis_analysis_wrote(&dsp, 0);
			}
			while (vorbis_analysis_blockout(&dsp, &block) == 1)
			{
				vorbis_analysis(&block, nullptr);
				vorbis_bitrate_addblock(&block);
				ogg_packet packet;
				while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
				{
					ogg_stream_packetin(&stream, &packet);
					while (ogg_stream_pageout(&stream, &page) != 0)
					{
						out.append((const char*)page.header, page.header_len);
						out.append((const char*)page.body, page.body_len);
					}
				}
			}
			if (count <= 0)
			{
				break;
			}
		}
		while (ogg_stream_flush(&stream, &page) != 0)
		{
			out.append((const char*)page.header, page.header_len);
			out.append((const char*)page.body, page.body_len);
		}
		ogg_stream_clear(&stream);
		vorbis_block_clear(&block);
		vorbis_dsp_clear(&dsp);
		vorbis_comment_clear(&comment);
		vorbis_info_clear(&info);
		return out;
	}

	std::string withLastGranule(std::string ogg, int64_t granule)
	{
		// The last "OggS" is taken as the start of the last page. A page header holds the granule
		// little-endian at bytes 6 to 13 and the segment count at byte 26 after 27 fixed bytes.
		// The body runs to the string's end.
		const size_t last = ogg.rfind("OggS");
		unsigned char* header = (unsigned char*)&ogg[last];
		for (int i = 0; i < 8; ++i)
		{
			header[6 + i] = (unsigned char)((uint64_t)granule >> (8 * i));
		}
		const long headerLength = 27 + header[26];
		ogg_page page = {header, headerLength, header + headerLength, (long)(ogg.size() - last) - headerLength};
		ogg_page_checksum_set(&page);
		return ogg;
	}

	bool writeFile(const std::string& path, const std::string& bytes)
	{
		qdir::create(qrdir::baseDir(path));
		return kelmtest::writeFileBytes(path, bytes);
	}

	std::string readFile(const std::string& path)
	{
		const std::string bytes = kelmtest::readFileBytes(path);
		// The reader's "<missing>" marker becomes an empty string.
		return (bytes == "<missing>" ? std::string() : bytes);
	}

	void ResourceTest::SetUp()
	{
		this->root = kelmtest::testFolder("mirl");
		// The previous folder is kept so that TearDown can restore it for the next test.
		this->previousCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(this->root);
	}

	void ResourceTest::TearDown()
	{
		quarn::Resource::setCwd(this->previousCwd);
	}

	std::string ResourceTest::put(const std::string& relative, const std::string& bytes)
	{
		EXPECT_TRUE(writeFile(this->full(relative), bytes));
		return relative;
	}
}
