#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include <vorbis/vorbisfile.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "AudioFiles.h"
#include "FailingRead.h"
#include "FileBytes.h"
#include "LogCapture.h"
#include "mirl/mirl.h"

using namespace mirltest;

namespace
{
	class SourceTest : public ResourceTest
	{
	protected:
		// Puts a file the Ogg fuzzer starts from among the resources; its name back.
		std::string putOggSeed(const std::string& seed)
		{
			const std::string data = KELM_TEST_DATA;
			const std::string bytes = readFile(data.substr(0, data.rfind("tests/data")) + "fuzz/seeds/ogg/" + seed);
			EXPECT_FALSE(bytes.empty()) << seed;
			return this->put(seed, bytes);
		}
	};

	std::string contents(quarn::Stream& stream, int from, int count)
	{
		std::string result;
		for (int i = 0; i < count; ++i)
		{
			result.push_back((char)stream[from + i]);
		}
		return result;
	}

	std::string all(const std::vector<unsigned char>& bytes)
	{
		return std::string(bytes.begin(), bytes.end());
	}

	// What is allocated meanwhile is not reported as lost: for the decoder library's own losses.
	struct LibraryLossIgnored
	{
		LibraryLossIgnored()
		{
#if defined(__SANITIZE_ADDRESS__)
			__lsan_disable();
#endif
		}
		~LibraryLossIgnored()
		{
#if defined(__SANITIZE_ADDRESS__)
			__lsan_enable();
#endif
		}
	};

	// An Ogg source that counts what its decoder reads and seeks.
	class WatchedOggSource : public mirl::OGG_Source
	{
	public:
		using mirl::OGG_Source::OGG_Source;

		int64_t bytesRead = 0;
		int seeks = 0;

		void restartCount()
		{
			this->bytesRead = 0;
			this->seeks = 0;
		}
		// The links the source counted; -1 when no call needed them.
		int links() const { return this->input.links; }

	protected:
		size_t _readData(void* buffer, size_t bytes) override
		{
			const size_t got = mirl::OGG_Source::_readData(buffer, bytes);
			this->bytesRead += (int64_t)got;
			return got;
		}
		int _seekData(int64_t offset, int origin) override
		{
			++this->seeks;
			return mirl::OGG_Source::_seekData(offset, origin);
		}
	};

	// The source refuses to open its file, and says why once, naming the file.
	void expectRefused(mirl::Source& source, const kelmtest::LogCapture& log, const std::string& reason)
	{
		EXPECT_FALSE(source.open());
		EXPECT_FALSE(source.isOpen());
		EXPECT_EQ(source.getSize(), 0);
		EXPECT_EQ(log.count("ERROR: " + reason + ": " + std::string(source.getFileName().c_str())), 1);
	}

	// Every PCM byte of an Ogg file as libvorbisfile gives it when read directly.
	std::string decodeDirectly(const std::string& path)
	{
		OggVorbis_File file;
		std::string result;
		if (ov_fopen(path.c_str(), &file) != 0)
		{
			return result;
		}
		char piece[4096];
		int bitstream = 0;
		long got;
		while ((got = ov_read(&file, piece, sizeof(piece), 0, 2, 1, &bitstream)) != 0)
		{
			if (got > 0)
			{
				result.append(piece, (size_t)got);
			}
			else if (got != OV_HOLE)
			{
				break;
			}
		}
		ov_clear(&file);
		return result;
	}
}

TEST_F(SourceTest, WavFilesOpenWithTheirHeaderAndData)
{
	const std::vector<unsigned char> stereo = bytesOf(sine(1000, 2, 22050, 440, 0.5));
	const std::vector<unsigned char> odd = {1, 2, 3};
	const std::vector<unsigned char> first = {10, 0, 20, 0};
	const std::vector<unsigned char> second = {30, 0, 40, 0};
	struct Case
	{
		const char* name;
		std::string file;
		int channels, rate, bits, size;
		std::string data; // the decoded bytes
	} cases[] = {
		{"plain stereo", wavFile(2, 22050, 16, stereo), 2, 22050, 16, 4000, all(stereo)},
		{"8-bit mono", wavFile(1, 8000, 8, {0x80, 0xFF, 0x00}), 1, 8000, 8, 3, std::string("\x80\xFF\x00", 3)},
		{"odd LIST chunk before data is padded", wavBytes({fmtChunk(1, 8000, 16), {"LIST", "abc"}, dataChunk(first)}), 1, 8000, 16, 4, all(first)},
		{"odd data chunk then another", wavBytes({fmtChunk(1, 8000, 8), dataChunk(odd), dataChunk({7})}), 1, 8000, 8, 4, "\x01\x02\x03\x07"},
		{"two data chunks add up without the header between", wavBytes({fmtChunk(1, 8000, 16), dataChunk(first), {"junk", "xy"}, dataChunk(second)}), 1, 8000, 16, 8, all(first) + all(second)},
		{"no fmt chunk keeps the defaults", wavBytes({dataChunk(first)}), 2, 44100, 16, 4, all(first)},
		{"data size beyond the file ends at the file", wavBytes({fmtChunk(1, 8000, 16), {"data", all(first), 0xFFFFFFFF}}), 1, 8000, 16, 4, all(first)},
		{"no data chunk", wavBytes({fmtChunk(1, 8000, 16)}), 1, 8000, 16, 0, ""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string name = this->put("case.wav", c.file);
		mirl::WAV_Source source(name.c_str(), mirl::DISK, 0);
		ASSERT_TRUE(source.open());
		EXPECT_EQ(source.getChannels(), c.channels);
		EXPECT_EQ(source.getSamplingRate(), c.rate);
		EXPECT_EQ(source.getBitsPerSample(), c.bits);
		EXPECT_EQ(source.getSize(), c.size);
		quarn::Stream out;
		out.writeRaw("pre", 3);
		EXPECT_EQ(source.load(out), c.size > 0);
		EXPECT_EQ(out.position(), 3) << "left where the written bytes begin";
		EXPECT_EQ(contents(out, 3, out.size() - 3), c.data);
	}
}

TEST_F(SourceTest, WavDurationAndChunksFollowTheData)
{
	const std::vector<unsigned char> data = bytesOf(sine(44100, 2, 44100, 440, 0.5));
	const std::string name = this->put("s.wav", wavFile(2, 44100, 16, data));
	mirl::WAV_Source source(name.c_str(), mirl::DISK, 5);
	ASSERT_TRUE(source.open());
	EXPECT_FLOAT_EQ(source.getDuration(), 1.0f);
	quarn::Stream out;
	std::string read;
	int got;
	while ((got = source.loadChunk(out, 30000)) > 0)
	{
		read += contents(out, out.position(), got);
		out.seek(got, quarn::StreamBase::Current);
	}
	EXPECT_EQ(read, all(data));
	source.rewind();
	out.clear(16);
	ASSERT_EQ(source.loadChunk(out, 4), 4);
	EXPECT_EQ(contents(out, 0, 4), all(data).substr(0, 4)) << "rewind goes back to the first sample";
}

TEST_F(SourceTest, HostileWavHeadersAreRefusedWithoutACrash)
{
	struct Case
	{
		const char* name;
		std::string file;
		const char* line; // expected log text, or null for a silent refusal
	} cases[] = {
		{"fmt of 18 bytes", wavBytes({{"fmt ", fmtChunk(1, 8000, 16).payload + "xx"}, dataChunk({1, 2})}), nullptr},
		{"ADPCM tag", wavBytes({fmtChunk(1, 8000, 4, 2), dataChunk({1, 2})}), nullptr},
		{"zero channels", wavBytes({fmtChunk(0, 8000, 16), dataChunk({1, 2})}), "no channels"},
		{"zero rate", wavBytes({fmtChunk(1, 0, 16), dataChunk({1, 2})}), "no channels"},
		{"zero bits", wavBytes({fmtChunk(1, 8000, 0), dataChunk({1, 2})}), "no channels"},
		{"six channels", wavBytes({fmtChunk(6, 8000, 16), dataChunk({1, 2})}), "more than two channels"},
		{"fmt cut short by the file", std::string("RIFF\x10\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24), "cut short"},
		{"a rate below what the device plays", wavBytes({fmtChunk(1, 1, 4), dataChunk({1})}), "WAV: sampling rate of 1 Hz"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		kelmtest::LogCapture log;
		const std::string name = this->put("bad.wav", c.file);
		mirl::WAV_Source source(name.c_str(), mirl::DISK, 0);
		EXPECT_FALSE(source.open());
		EXPECT_FALSE(source.isOpen());
		quarn::Stream out;
		EXPECT_EQ(source.loadChunk(out, 100), 0);
		if (c.line != nullptr)
		{
			EXPECT_TRUE(log.contains(c.line));
		}
	}
	// Files that are no WAV at all open with nothing in them.
	for (const std::string& bytes : {std::string(), std::string("RIFF"), std::string(100, '\xff')})
	{
		const std::string name = this->put("junk.wav", bytes);
		mirl::WAV_Source source(name.c_str(), mirl::DISK, 0);
		source.open();
		EXPECT_EQ(source.getSize(), 0);
	}
}

TEST_F(SourceTest, RealFilesFromOtherWriters)
{
	const std::string alsa = readFile("/usr/share/sounds/alsa/Front_Center.wav");
	const std::string adpcm = readFile("/usr/libexec/installed-tests/SDL2/sample.wav");
	if (alsa.empty() || adpcm.empty())
	{
		GTEST_SKIP() << "alsa-utils or libsdl2-tests sample missing";
	}
	mirl::WAV_Source mono(this->put("alsa.wav", alsa).c_str(), mirl::DISK, 0);
	ASSERT_TRUE(mono.open());
	EXPECT_EQ(mono.getChannels(), 1);
	EXPECT_EQ(mono.getSamplingRate(), 48000);
	EXPECT_EQ(mono.getBitsPerSample(), 16);
	EXPECT_EQ(mono.getSize(), (int)alsa.size() - 44);
	quarn::Stream out;
	ASSERT_TRUE(mono.load(out));
	EXPECT_EQ(contents(out, 0, out.size()), alsa.substr(44));

	mirl::WAV_Source refused(this->put("adpcm.wav", adpcm).c_str(), mirl::DISK, 0);
	EXPECT_FALSE(refused.open());
}

TEST_F(SourceTest, MissingAndClosedSourcesSayWhy)
{
	kelmtest::LogCapture log;
	for (int format = 0; format < 3; ++format)
	{
		std::unique_ptr<mirl::Source> source;
		if (format == 0)
			source.reset(new mirl::WAV_Source("none.wav", mirl::DISK, 0));
		else if (format == 1)
			source.reset(new mirl::OGG_Source("none.ogg", mirl::DISK, 0));
		else
			source.reset(new mirl::Source("none.mp3", mirl::RAM, 0));
		EXPECT_FALSE(source->open());
		quarn::Stream out;
		EXPECT_FALSE(source->load(out));
		EXPECT_EQ(source->loadChunk(out, 10), 0);
		EXPECT_EQ(out.size(), 0);
	}
	EXPECT_EQ(log.count("ERROR: Unable to open: none."), 3);
	EXPECT_EQ(log.count("ERROR: File not open: none."), 6);
}

TEST_F(SourceTest, RamSourceKeepsItsCopyAcrossReopening)
{
	const std::string name = this->put("r.wav", wavFile(1, 8000, 8, {1, 2, 3, 4}));
	for (int mode : {mirl::DISK, mirl::RAM})
	{
		this->put("r.wav", wavFile(1, 8000, 8, {1, 2, 3, 4}));
		mirl::WAV_Source source(name.c_str(), mode, 0);
		ASSERT_TRUE(source.open());
		source.close();
		// Shorter content: only a fresh read of the file sees it.
		this->put("r.wav", wavFile(1, 8000, 8, {9}));
		ASSERT_TRUE(source.open());
		EXPECT_EQ(source.getSize(), mode == mirl::RAM ? 4 : 1);
	}
}

TEST_F(SourceTest, OggDecodesLikeVorbisfileItself)
{
	const std::string ogg = oggFile(sineFloat(44100, 2, 44100, 440, 0.5), 2, 44100);
	const std::string name = this->put("tone.ogg", ogg);
	for (int mode : {mirl::DISK, mirl::RAM})
	{
		mirl::OGG_Source source(name.c_str(), mode, 0);
		ASSERT_TRUE(source.open());
		EXPECT_EQ(source.getChannels(), 2);
		EXPECT_EQ(source.getSamplingRate(), 44100);
		EXPECT_EQ(source.getSize(), 44100 * 4);
		EXPECT_FLOAT_EQ(source.getDuration(), 1.0f);
		quarn::Stream out;
		ASSERT_TRUE(source.load(out));
		EXPECT_EQ(contents(out, 0, out.size()), decodeDirectly(this->full(name)));

		// The last 1000 bytes: a 32768-byte chunk gets them and zeros after.
		source.rewind();
		out.clear(16);
		EXPECT_EQ(source.loadChunk(out, 44100 * 4 - 1000), 44100 * 4 - 1000);
		out.clear(16);
		out.writeRaw("\x55\x55", 2);
		EXPECT_EQ(source.loadChunk(out, 32768), 1000);
		EXPECT_EQ(out.position(), 2);
		EXPECT_EQ(out.size(), 2 + 32768);
		EXPECT_EQ(contents(out, 2 + 1000, 32768 - 1000), std::string(32768 - 1000, '\0'));
	}
}

TEST_F(SourceTest, RealOggFilesAndBrokenOnes)
{
	const std::string bell = readFile("/usr/share/sounds/freedesktop/stereo/bell.oga");
	if (bell.empty())
	{
		GTEST_SKIP() << "sound-theme-freedesktop missing";
	}
	const std::string name = this->put("bell.ogg", bell);
	mirl::OGG_Source source(name.c_str(), mirl::DISK, 0);
	ASSERT_TRUE(source.open());
	EXPECT_EQ(source.getChannels(), 2);
	EXPECT_EQ(source.getSamplingRate(), 44100);
	quarn::Stream out;
	ASSERT_TRUE(source.load(out));
	const std::string reference = decodeDirectly(this->full(name));
	EXPECT_EQ((int)reference.size(), source.getSize());
	EXPECT_EQ(contents(out, 0, out.size()), reference);

	kelmtest::LogCapture log;
	struct Case
	{
		const char* name;
		std::string bytes;
		bool opens;
	} cases[] = {
		{"empty", "", false},
		{"not ogg", std::string(5000, 'x'), false},
		{"headers only", bell.substr(0, 4000), true},
		{"cut in the middle", bell.substr(0, bell.size() / 2), true},
		{"damaged middle", bell.substr(0, bell.size() / 3) + std::string(bell.size() / 3, '\x5a') + bell.substr(bell.size() * 2 / 3), true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string broken = this->put("broken.ogg", c.bytes);
		mirl::OGG_Source bad(broken.c_str(), mirl::DISK, 0);
		const bool opened = bad.open();
		if (!c.opens)
		{
			EXPECT_FALSE(opened);
			continue;
		}
		if (!opened)
		{
			continue; // a cut file may lose its headers; refusing is fine
		}
		quarn::Stream window;
		const int got = bad.loadChunk(window, 262144);
		EXPECT_GE(got, 0);
		EXPECT_LE(got, 262144);
		EXPECT_EQ(window.size(), 262144);
	}
	EXPECT_TRUE(log.contains("ERROR: OGG: error reading data!"));
}

TEST_F(SourceTest, OggWithBytesAfterItsLastPage)
{
	// libvorbisfile looks for the last page from the end back, reading up to the end again at
	// every step: 64 MB of trailing zeros stalled the open for most of a minute. Bytes past
	// the search's reach are refused at once; fewer are skipped and the sound plays as it is.
	const std::string ogg = oggFile(sineFloat(22050, 2, 44100, 440, 0.5), 2, 44100);
	const std::string clean = this->put("clean.ogg", ogg);
	const std::string reference = decodeDirectly(this->full(clean));
	ASSERT_FALSE(reference.empty());
	const int reach = mirl::OGG_Source::maxTrailingBytes;
	struct Case
	{
		const char* name;
		std::string tail;
		// Zero bytes added after the tail without writing them (a sparse file).
		off_t zeros;
		bool opens;
	} cases[] = {
		{"nothing after", "", 0, true},
		{"a tag", "TAG" + std::string(125, 'x'), 0, true},
		{"a page cut short", ogg.substr(ogg.rfind("OggS"), 100), 0, true},
		{"a false capture pattern", "OggS" + std::string(60000, '\x01'), 0, true},
		{"as many zeros as the search reaches", "", reach, true},
		{"one zero more", "", reach + 1, false},
		{"64 MB of zeros", "", 64 << 20, false},
	};
	for (const Case& c : cases)
	{
		for (int mode : {mirl::DISK, mirl::RAM})
		{
			SCOPED_TRACE(std::string(c.name) + (mode == mirl::RAM ? " in memory" : " from disk"));
			const std::string name = this->put("tail.ogg", ogg + c.tail);
			ASSERT_EQ(truncate(this->full(name).c_str(), (off_t)(ogg.size() + c.tail.size()) + c.zeros), 0);
			kelmtest::LogCapture log;
			WatchedOggSource source(name.c_str(), mode, 0);
			const long long before = kelmtest::bytesReadByProcess();
			const bool opened = source.open();
			const long long read = kelmtest::bytesReadByProcess() - before;
			EXPECT_EQ(opened, c.opens);
			// The search reads the tail once at most, the decoder never.
			EXPECT_LE(source.bytesRead, 4 * (int64_t)ogg.size());
			if (mode == mirl::DISK)
			{
				EXPECT_LE(read, (long long)(2 * reach + (512 << 10) + 4 * ogg.size()));
			}
			if (!c.opens)
			{
				EXPECT_EQ(log.count(qsprintf("ERROR: OGG: more than %d bytes after its last page: %s", reach, name.c_str())), 1);
				EXPECT_FALSE(source.isOpen());
				continue;
			}
			ASSERT_TRUE(opened);
			const off_t ignored = (off_t)c.tail.size() + c.zeros;
			EXPECT_EQ(log.count(qsprintf("WARNING: OGG: ignored %lld bytes after the last page: %s", (long long)ignored, name.c_str())),
				ignored > 0 ? 1 : 0);
			EXPECT_EQ(source.getSize(), (int)reference.size());
			EXPECT_FLOAT_EQ(source.getDuration(), 0.5f);
			quarn::Stream out;
			ASSERT_TRUE(source.load(out));
			EXPECT_EQ(contents(out, 0, out.size()), reference);
			// Streamed: to the end, then back to the start for the next loop.
			source.rewind();
			out.clear(16);
			EXPECT_EQ(source.loadChunk(out, (int)reference.size() + 4096), (int)reference.size());
			source.rewind();
			out.clear(16);
			EXPECT_EQ(source.loadChunk(out, 4096), 4096);
			EXPECT_EQ(contents(out, 0, 4096), reference.substr(0, 4096));
		}
	}
}

TEST_F(SourceTest, DamagedOggWhosePageSearchGoesInCirclesStillEnds)
{
	// Found by the fuzzer: the decoder's seek to the first sample never ended on these bytes.
	const std::string name = this->putOggSeed("seek_in_circles.ogg");
	const int64_t size = (int64_t)readFile(this->full(name)).size();
	for (int mode : {mirl::DISK, mirl::RAM})
	{
		kelmtest::LogCapture log;
		WatchedOggSource source(name.c_str(), mode, 0);
		EXPECT_FALSE(source.open());
		// Its offsets lie far past the end, from where it stepped back a block per seek.
		EXPECT_LE(source.seeks, 8);
		EXPECT_LE(source.bytesRead, 2 * size);
		EXPECT_EQ(log.count("ERROR: OGG: no way back to the first sample (damaged data?): " + name), 1);
	}
}

TEST_F(SourceTest, ChainedOggOpensWhateverItsLinks)
{
	// Opening a chain costs the decoder about 200 KB of reading per link, many times a chain
	// of short links; the allowance against damaged data turned such files away.
	std::string chain;
	std::string expected;
	for (int link = 0; link < 100; ++link)
	{
		const std::string one = oggFile(sineFloat(500 + link, 2, 22050, 220 + 5 * link, 0.5), 2, 22050, 0, 100 + link);
		chain += one;
		expected += decodeDirectly(this->full(this->put("link.ogg", one)));
	}
	const std::string name = this->put("chain.ogg", chain);
	for (int mode : {mirl::DISK, mirl::RAM})
	{
		SCOPED_TRACE(mode == mirl::RAM ? "in memory" : "from disk");
		kelmtest::LogCapture log;
		WatchedOggSource source(name.c_str(), mode, 0);
		ASSERT_TRUE(source.open());
		EXPECT_GT(source.bytesRead, 4 * (int64_t)chain.size() + (4 << 20)) << "beyond the allowance of a single link";
		EXPECT_EQ(source.links(), 100);
		EXPECT_EQ(source.getSize(), (int)expected.size());
		quarn::Stream out;
		ASSERT_TRUE(source.load(out));
		EXPECT_TRUE(contents(out, 0, out.size()) == expected);
		source.rewind();
		out.clear(16);
		EXPECT_EQ(source.loadChunk(out, 4096), 4096);
		EXPECT_TRUE(contents(out, 0, 4096) == expected.substr(0, 4096));
		EXPECT_FALSE(log.contains("ERROR"));
	}
}

TEST_F(SourceTest, OggDataTheDecoderRefusedIsNotHandedToItAgain)
{
	// Found by the fuzzer: a chain with a damaged link. The decoder library loses memory at
	// every failed open of it, and a streamed sound is opened again at every play.
	const std::string name = this->putOggSeed("damaged_link.ogg");
	for (int mode : {mirl::DISK, mirl::RAM})
	{
		kelmtest::LogCapture log;
		WatchedOggSource source(name.c_str(), mode, 0);
		{
			LibraryLossIgnored once;
			EXPECT_FALSE(source.open());
		}
		EXPECT_GT(source.bytesRead, 0);
		for (int play = 0; play < 3; ++play)
		{
			source.restartCount();
			EXPECT_FALSE(source.open());
			EXPECT_EQ(source.bytesRead, 0);
		}
		EXPECT_EQ(log.count("ERROR: OGG: error reading data!"), 4);
	}
}

TEST_F(SourceTest, OggLengthsBeyondWhatASoundHoldsAreRefused)
{
	// The length is the last page's granule position: any 64-bit value, in samples per channel.
	// Audio on more than one page: the first one's granule position says where the sound starts.
	const std::string ogg = oggFile(sineFloat(80000, 2, 8000, 440, 0.5), 2, 8000);
	const struct
	{
		int64_t granule;
		bool opens;
	} cases[] = {
		{INT64_MAX, false},
		{(int64_t)INT_MAX / 2, false},
		{(int64_t)INT_MAX / 4 + 1, false},
		{(int64_t)INT_MAX / 4, true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.granule);
		const std::string name = this->put("long.ogg", withLastGranule(ogg, c.granule));
		kelmtest::LogCapture log;
		mirl::OGG_Source source(name.c_str(), mirl::RAM, 0);
		EXPECT_EQ(source.open(), c.opens);
		if (c.opens)
		{
			EXPECT_EQ(source.getSize(), INT_MAX / 4 * 4);
			continue;
		}
		EXPECT_FALSE(source.isOpen());
		EXPECT_EQ(source.getSize(), 0);
		EXPECT_EQ(log.count(qsprintf("ERROR: OGG: length of %lld frames beyond 2147483647 bytes of samples: %s", (long long)c.granule,
			name.c_str())), 1);
	}
}

TEST_F(SourceTest, ChainedOggLinksOfDifferentFormatsAreRefused)
{
	// A sound has one format: the decoder hands each link over in its own, while the length
	// was counted in the first link's, so such a chain played at the wrong speed and length.
	const auto link = [](int channels, int rate, int serial)
	{
		return oggFile(sineFloat(4000, channels, rate, 440, 0.5), channels, rate, 0, serial);
	};
	const struct
	{
		const char* name;
		std::string file;
		const char* formats; // in the refusal; nullptr: the chain opens
	} cases[] = {
		{"channels differ", link(2, 22050, 1) + link(1, 22050, 2), "stereo at 22050 Hz, then mono at 22050 Hz in link 2 of 2"},
		{"a later link's rate differs", link(1, 22050, 1) + link(1, 22050, 2) + link(1, 44100, 3),
			"mono at 22050 Hz, then mono at 44100 Hz in link 3 of 3"},
		{"one format throughout", link(1, 22050, 1) + link(1, 22050, 2), nullptr},
	};
	const std::string oneFormat = decodeDirectly(this->full(this->put("first.ogg", link(1, 22050, 1)))) +
		decodeDirectly(this->full(this->put("second.ogg", link(1, 22050, 2))));
	for (const auto& c : cases)
	{
		for (int mode : {mirl::DISK, mirl::RAM})
		{
			SCOPED_TRACE(std::string(c.name) + (mode == mirl::RAM ? " in memory" : " from disk"));
			const std::string name = this->put("chain.ogg", c.file);
			kelmtest::LogCapture log;
			mirl::OGG_Source source(name.c_str(), mode, 0);
			if (c.formats == nullptr)
			{
				ASSERT_TRUE(source.open());
				EXPECT_EQ(source.getSize(), (int)oneFormat.size());
				quarn::Stream out;
				ASSERT_TRUE(source.load(out));
				EXPECT_TRUE(contents(out, 0, out.size()) == oneFormat);
				EXPECT_FALSE(log.contains("ERROR"));
				continue;
			}
			expectRefused(source, log, std::string("OGG: links of different formats (") + c.formats + ")");
		}
	}
}

TEST_F(SourceTest, OggLengthsThatAreNoSaneTotalAreRefused)
{
	// The decoder's total is its links' lengths added up, each any 63-bit value: two long links
	// wrapped it round to a negative total, and the sound opened silent with a size of 0, or
	// three to the length of the last link alone. A last page that says no audio gives 0 too.
	const auto link = [](int serial, int64_t lastGranule)
	{
		// Audio on more than one page: the first one's granule position says where the link starts.
		const std::string ogg = oggFile(sineFloat(80000, 2, 8000, 440, 0.5), 2, 8000, 0, serial);
		return (lastGranule < 0 ? ogg : withLastGranule(ogg, lastGranule));
	};
	const int64_t longest = INT64_MAX;
	const int64_t most = INT_MAX / 4; // stereo frames in a sound
	const struct
	{
		const char* name;
		std::string file;
		const char* reason; // nullptr: the file opens
	} cases[] = {
		{"a link of the longest length after another", link(1, -1) + link(2, longest),
			"length of 9223372036854855807 frames beyond 2147483647 bytes of samples"},
		{"three links adding up to the last one's length less 2", link(1, longest) + link(2, longest) + link(3, -1),
			"length of over 9223372036854775807 frames beyond 2147483647 bytes of samples"},
		{"links each within a sound, together beyond", link(1, -1) + link(2, most),
			"length of 536950911 frames beyond 2147483647 bytes of samples"},
		{"a last page that says no audio", link(1, 0), "length of 0 frames, though it holds audio (damaged data?)"},
		{"no audio at all", oggFile({}, 2, 8000), nullptr},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string name = this->put("total.ogg", c.file);
		kelmtest::LogCapture log;
		mirl::OGG_Source source(name.c_str(), mirl::RAM, 0);
		if (c.reason == nullptr)
		{
			ASSERT_TRUE(source.open());
			EXPECT_EQ(source.getSize(), 0);
			EXPECT_FALSE(log.contains("ERROR"));
			continue;
		}
		expectRefused(source, log, std::string("OGG: ") + c.reason);
	}
}

TEST_F(SourceTest, RatesTheDeviceCannotPlayAreRefusedAtOpen)
{
	// A header rate is 32 bits unsigned in both formats; the device plays 100..200000 Hz.
	const std::vector<float> samples = sineFloat(2000, 1, 8000, 440, 0.5);
	const struct
	{
		uint32_t rate;
		bool opens;
	} cases[] = {
		{0xFFFFFFFFu, false}, // would read as -1 Hz
		{0x80000000u, false}, // would read as INT_MIN
		{200001, false},
		{99, false},
		{200000, true},
		{100, true},
	};
	for (const auto& c : cases)
	{
		for (const char* format : {"OGG", "WAV"})
		{
			SCOPED_TRACE(std::string(format) + " at " + std::to_string(c.rate) + " Hz");
			const bool ogg = std::strcmp(format, "OGG") == 0;
			const std::string bytes = ogg ? oggFile(samples, 1, 8000, c.rate) :
				wavBytes({{"fmt ", fmtChunk(1, 8000, 16).payload.replace(4, 4, std::string((const char*)&c.rate, 4))},
					dataChunk(bytesOf(sine(2000, 1, 8000, 440, 0.5)))});
			const std::string name = this->put(ogg ? "rate.ogg" : "rate.wav", bytes);
			std::unique_ptr<mirl::Source> source;
			if (ogg)
				source.reset(new mirl::OGG_Source(name.c_str(), mirl::RAM, 0));
			else
				source.reset(new mirl::WAV_Source(name.c_str(), mirl::RAM, 0));
			kelmtest::LogCapture log;
			EXPECT_EQ(source->open(), c.opens);
			if (c.opens)
			{
				EXPECT_EQ(source->getSamplingRate(), (int)c.rate);
				EXPECT_FLOAT_EQ(source->getDuration(), 2000.0f / (float)c.rate);
				continue;
			}
			EXPECT_FALSE(source->isOpen());
			EXPECT_EQ(source->getSize(), 0);
			EXPECT_EQ(log.count(qsprintf("ERROR: %s: sampling rate of %u Hz outside 100..200000 Hz: %s", format, c.rate,
				name.c_str())), 1);
			quarn::Stream out;
			EXPECT_EQ(source->loadChunk(out, 100), 0);
		}
	}
}

TEST_F(SourceTest, FlacAndUnknownFormatsYieldNothing)
{
	const std::string name = this->put("a.flac", "fLaC....");
	mirl::FLAC_Source flac(name.c_str(), mirl::DISK, 0);
	ASSERT_TRUE(flac.open());
	EXPECT_EQ(flac.getSize(), 0);
	quarn::Stream out;
	EXPECT_EQ(flac.loadChunk(out, 100), 0);
	flac.close();
	EXPECT_FALSE(flac.isOpen());
	EXPECT_TRUE(flac.open());
}

TEST_F(SourceTest, ASoundWhoseReadsFailIsRefusedWithTheCause)
{
	// Files of many blocks: what the C library reads ahead when the file is measured is
	// given, and the failure comes partway.
	const std::vector<unsigned char> samples = bytesOf(sine(80000, 1, 8000, 440, 0.5));
	this->put("failing.wav", wavFile(1, 8000, 16, samples));
	this->put("failing.ogg", oggFile(sineFloat(441000, 2, 44100, 440, 0.5), 2, 44100));
	ASSERT_GT(readFile(this->full("failing.ogg")).size(), 16384u);
	for (const char* name : {"failing.wav", "failing.ogg"})
	{
		for (int mode : {mirl::DISK, mirl::RAM})
		{
			SCOPED_TRACE(std::string(name) + (mode == mirl::DISK ? " from the disk" : " in memory"));
			kelmtest::FailingReads failing(this->full(name));
			kelmtest::LogCapture log;
			std::unique_ptr<mirl::Source> source;
			if (qstr(name).endsWith(".wav"))
				source.reset(new mirl::WAV_Source(name, mode, 0));
			else
				source.reset(new mirl::OGG_Source(name, mode, 0));
			EXPECT_FALSE(source->open());
			EXPECT_FALSE(source->isOpen());
			EXPECT_EQ(source->getSize(), 0);
			EXPECT_EQ(log.count(std::string(name) + "' could not be read! System error: " + strerror(EIO)), 1);
			EXPECT_EQ(failing.reached(), 1);
		}
	}
}
