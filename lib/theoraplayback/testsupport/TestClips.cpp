/*
 * Builds small Ogg clips in memory for tests: makeClip encodes numbered Theora frames, optionally
 * interleaved with a Vorbis soundtrack, and makeAudioOnly writes sound alone. Frames come either
 * from a caller's painter or from flat levels from which frameOf reads the frame number back. Both
 * streams write through the same page helpers, and each stream's first header reaches the output
 * before any stream's other headers. VorbisWriter's calls run in a fixed order: first header,
 * other headers, sound, then finish.
 */
#include "TestClips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

namespace theoraplayback_test
{
	namespace
	{
		void appendPage(std::vector<unsigned char>& out, const ogg_page& page)
		{
			out.insert(out.end(), page.header, page.header + page.header_len);
			out.insert(out.end(), page.body, page.body + page.body_len);
		}

		// Forces out every page, full or not, so the packets so far end on a page boundary.
		void flushPages(std::vector<unsigned char>& out, ogg_stream_state& stream)
		{
			ogg_page page;
			while (ogg_stream_flush(&stream, &page) > 0)
			{
				appendPage(out, page);
			}
		}

		// Emits only pages libogg counts as full; the rest stay buffered for a later call.
		void pageOut(std::vector<unsigned char>& out, ogg_stream_state& stream)
		{
			ogg_page page;
			while (ogg_stream_pageout(&stream, &page) > 0)
			{
				appendPage(out, page);
			}
		}

		// Writes a coded frame and a picture of that size, at offset 0, into a Theora
		// identification header (big-endian fields after the 7-byte id and the version).
		void stateFrameSize(std::vector<unsigned char>& header, int width, int height)
		{
			// Writes value big-endian over the given number of bytes; e.g. a width of 320 puts 20
			// blocks of 16 at offset 10 as the bytes 0 and 20.
			const auto put = [&header](int at, unsigned value, int bytes) {
				for (int i = 0; i < bytes; ++i)
				{
					header[(size_t)(at + i)] = (unsigned char)(value >> (8 * (bytes - 1 - i)));
				}
			};
			put(10, (unsigned)width / 16, 2);
			put(12, (unsigned)height / 16, 2);
			put(14, (unsigned)width, 3);
			put(17, (unsigned)height, 3);
			put(20, 0, 1);
			put(21, 0, 1);
		}

		// A mono 22050 Hz soundtrack (a sine unless given), encoded block by block.
		class VorbisWriter
		{
		public:
			explicit VorbisWriter(int serial, std::function<float(int)> source = nullptr) : source(std::move(source))
			{
				vorbis_info_init(&this->info);
				vorbis_encode_init_vbr(&this->info, 1, 22050, 0.1f);
				vorbis_comment_init(&this->comment);
				vorbis_analysis_init(&this->dsp, &this->info);
				vorbis_block_init(&this->dsp, &this->block);
				ogg_stream_init(&this->stream, serial);
			}

			~VorbisWriter()
			{
				ogg_stream_clear(&this->stream);
				vorbis_block_clear(&this->block);
				vorbis_dsp_clear(&this->dsp);
				vorbis_comment_clear(&this->comment);
				vorbis_info_clear(&this->info);
			}

			void writeFirstHeader(std::vector<unsigned char>& out)
			{
				// The comment and setup headers wait in members until writeOtherHeaders, so that
				// call must come after this one.
				vorbis_analysis_headerout(&this->dsp, &this->comment, &this->header, &this->commentHeader, &this->codeHeader);
				ogg_stream_packetin(&this->stream, &this->header);
				flushPages(out, this->stream);
			}

			void writeOtherHeaders(std::vector<unsigned char>& out)
			{
				ogg_stream_packetin(&this->stream, &this->commentHeader);
				ogg_stream_packetin(&this->stream, &this->codeHeader);
				flushPages(out, this->stream);
			}

			void writeSeconds(std::vector<unsigned char>& out, double seconds)
			{
				// One second gives 22050 samples; any fraction of a sample is dropped on each
				// call.
				const int count = (int)(seconds * 22050);
				if (count > 0)
				{
					float** buffer = vorbis_analysis_buffer(&this->dsp, count);
					for (int i = 0; i < count; ++i)
					{
						// Samples are indexed from the stream's start, so a sine or a given sound
						// runs on unbroken across calls.
						buffer[0][i] = (this->source ? this->source(this->written + i) :
							0.25f * (float)std::sin(2.0 * M_PI * 440.0 * (double)(this->written + i) / 22050.0));
					}
					vorbis_analysis_wrote(&this->dsp, count);
					this->written += count;
				}
				this->drain(out);
			}

			void finish(std::vector<unsigned char>& out)
			{
				// Writing zero samples tells the encoder the sound has ended, so the last blocks
				// come out before the final flush.
				vorbis_analysis_wrote(&this->dsp, 0);
				this->drain(out);
				flushPages(out, this->stream);
			}

		private:
			std::function<float(int)> source;
			vorbis_info info;
			vorbis_comment comment;
			vorbis_dsp_state dsp;
			vorbis_block block;
			ogg_stream_state stream;
			ogg_packet header, commentHeader, codeHeader;
			long written = 0;

			void drain(std::vector<unsigned char>& out)
			{
				// Each finished block is analysed and its packets queued; only full pages go out
				// here.
				while (vorbis_analysis_blockout(&this->dsp, &this->block) == 1)
				{
					vorbis_analysis(&this->block, nullptr);
					vorbis_bitrate_addblock(&this->block);
					ogg_packet packet;
					while (vorbis_bitrate_flushpacket(&this->dsp, &packet))
					{
						ogg_stream_packetin(&this->stream, &packet);
					}
				}
				pageOut(out, this->stream);
			}
		};

		void paintDefault(const ClipOptions& options, int frame, Picture& picture)
		{
			// Flat planes carry the frame number: luma by levelOf, Cb by chromaLevelOf, while Cr
			// stays 128.
			std::fill(picture.y.begin(), picture.y.end(), (unsigned char)levelOf(frame));
			std::fill(picture.u.begin(), picture.u.end(), (unsigned char)chromaLevelOf(frame));
			std::fill(picture.v.begin(), picture.v.end(), (unsigned char)128);
			if (options.alphaHalf)
			{
				const int half = picture.width / 2;
				for (int row = 0; row < picture.height; ++row)
				{
					for (int x = half; x < picture.width; ++x)
					{
						picture.y[(size_t)row * picture.width + x] = (unsigned char)alphaRampLevel(x - half, half);
					}
				}
			}
		}
	}

	void paintMoving(int frame, Picture& p)
	{
		for (int y = 0; y < p.height; ++y)
		{
			for (int x = 0; x < p.width; ++x)
			{
				// Unsigned, so that the products wrap rather than overflow.
				const unsigned hash = ((unsigned)x * 73856093u) ^ ((unsigned)y * 19349663u);
				// Luma runs from 16 to 228: a diagonal stripe moving 6 levels a frame, plus a
				// fixed per-pixel texture of up to 23.
				p.y[(size_t)y * p.width + x] = (unsigned char)(16 + (x * 3 + y * 2 + frame * 6) % 190 + hash % 24);
			}
		}
		for (int y = 0; y < p.chromaHeight; ++y)
		{
			for (int x = 0; x < p.chromaWidth; ++x)
			{
				p.u[(size_t)y * p.chromaWidth + x] = (unsigned char)(40 + (x + frame * 2) % 170);
				p.v[(size_t)y * p.chromaWidth + x] = (unsigned char)(50 + (y + frame) % 150);
			}
		}
	}

	int levelOf(int frame)
	{
		// Steps of 8 from 16 to 224, repeating every 27 frames.
		return 16 + 8 * (frame % 27);
	}

	int chromaLevelOf(int frame)
	{
		// Counts the rounds of 27 frames, from 16 to 232, so this and levelOf together tell apart
		// 27 × 28 = 756 frames.
		return 16 + 8 * ((frame / 27) % 28);
	}

	int frameOf(int luma, int cb)
	{
		// Rounding to the nearest step of 8 absorbs coding error under 4 levels; e.g. luma 40 and
		// Cb 24 give 3 + 1 × 27 = frame 30.
		const int low = (int)std::lround((luma - 16) / 8.0);
		const int high = (int)std::lround((cb - 16) / 8.0);
		return high * 27 + low;
	}

	int alphaRampLevel(int x, int w)
	{
		// Runs from 8 at x = 0 to 248 at x = w - 1; e.g. w = 4 gives 8, 88, 168, 248. A width of 0
		// or 1 gives 128.
		return w > 1 ? 8 + x * 240 / (w - 1) : 128;
	}

	std::vector<unsigned char> makeClip(const ClipOptions& options)
	{
		std::vector<unsigned char> out;
		th_info info;
		th_info_init(&info);
		// The coded frame covers the picture plus its offset, rounded up to a multiple of 16: a
		// width of 100 at x 0 gives 112.
		info.frame_width = (unsigned)((options.pictureX + options.width + 15) & ~15);
		info.frame_height = (unsigned)((options.pictureY + options.height + 15) & ~15);
		info.pic_width = (unsigned)options.width;
		info.pic_height = (unsigned)options.height;
		info.pic_x = (unsigned)options.pictureX;
		info.pic_y = (unsigned)options.pictureY;
		info.colorspace = TH_CS_UNSPECIFIED;
		info.pixel_fmt = (th_pixel_fmt)options.pixelFormat;
		info.target_bitrate = 0;
		info.quality = options.quality;
		info.fps_numerator = (ogg_uint32_t)options.fpsNumerator;
		info.fps_denominator = (ogg_uint32_t)options.fpsDenominator;
		info.aspect_numerator = 1;
		info.aspect_denominator = 1;
		th_enc_ctx* encoder = th_encode_alloc(&info);
		if (encoder == nullptr)
		{
			th_info_clear(&info);
			return out;
		}
		int keyframeInterval = options.keyframeInterval;
		// Sets the largest gap between keyframes to the options' interval.
		th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframeInterval, sizeof(keyframeInterval));

		th_comment comment;
		th_comment_init(&comment);
		ogg_stream_state stream;
		ogg_stream_init(&stream, 0x5e0);
		std::unique_ptr<VorbisWriter> vorbis;
		if (options.withVorbis)
		{
			vorbis = std::make_unique<VorbisWriter>(0x5e1, options.soundtrack);
		}

		// Every stream's first header on its own page first, then the other headers.
		ogg_packet packet;
		// The Theora identification header goes onto a page of its own before the Vorbis one, as
		// Ogg wants every stream's opening page ahead of any other page.
		if (th_encode_flushheader(encoder, &comment, &packet) > 0)
		{
			std::vector<unsigned char> identification(packet.packet, packet.packet + packet.bytes);
			// A declared size rewrites only the header and leaves the encoded frames at their real
			// size; 22 bytes cover every field written.
			if (options.declaredWidth > 0 && options.declaredHeight > 0 && identification.size() >= 22)
			{
				stateFrameSize(identification, options.declaredWidth, options.declaredHeight);
				packet.packet = identification.data();
			}
			ogg_stream_packetin(&stream, &packet);
			flushPages(out, stream);
		}
		if (vorbis)
		{
			vorbis->writeFirstHeader(out);
		}
		while (th_encode_flushheader(encoder, &comment, &packet) > 0)
		{
			ogg_stream_packetin(&stream, &packet);
		}
		flushPages(out, stream);
		if (vorbis)
		{
			vorbis->writeOtherHeaders(out);
		}

		// Bit 0 of the pixel format keeps full chroma width and bit 1 keeps full height. So 4:2:0
		// (0) halves both, 4:2:2 (2) halves only the width, and 4:4:4 (3) halves neither.
		const int xShift = (options.pixelFormat & 1) ? 0 : 1;
		const int yShift = (options.pixelFormat & 2) ? 0 : 1;
		const int frameWidth = (int)info.frame_width;
		const int frameHeight = (int)info.frame_height;
		std::vector<unsigned char> planes[3];
		th_ycbcr_buffer buffer;
		for (int i = 0; i < 3; ++i)
		{
			buffer[i].width = i == 0 ? frameWidth : frameWidth >> xShift;
			buffer[i].height = i == 0 ? frameHeight : frameHeight >> yShift;
			buffer[i].stride = buffer[i].width;
			planes[i].assign((size_t)buffer[i].width * buffer[i].height, i == 0 ? 16 : 128);
			buffer[i].data = planes[i].data();
		}
		Picture picture;
		picture.width = options.width;
		picture.height = options.height;
		// Rounded up, so an odd width of 101 has 51 chroma columns.
		picture.chromaWidth = (options.width + xShift) >> xShift;
		picture.chromaHeight = (options.height + yShift) >> yShift;
		picture.y.resize((size_t)picture.width * picture.height);
		picture.u.resize((size_t)picture.chromaWidth * picture.chromaHeight);
		picture.v.resize(picture.u.size());

		for (int n = 0; n < options.frames; ++n)
		{
			if (options.painter)
			{
				options.painter(n, picture);
			}
			else
			{
				paintDefault(options, n, picture);
			}
			// The picture into its place; the padding takes the picture's first levels.
			std::fill(planes[0].begin(), planes[0].end(), picture.y.empty() ? 16 : picture.y[0]);
			std::fill(planes[1].begin(), planes[1].end(), picture.u.empty() ? 128 : picture.u[0]);
			std::fill(planes[2].begin(), planes[2].end(), picture.v.empty() ? 128 : picture.v[0]);
			for (int row = 0; row < picture.height; ++row)
			{
				std::memcpy(&planes[0][(size_t)(options.pictureY + row) * frameWidth + options.pictureX],
				            &picture.y[(size_t)row * picture.width], (size_t)picture.width);
			}
			for (int row = 0; row < picture.chromaHeight; ++row)
			{
				// Chroma rows start at the picture offset, shifted down to chroma resolution.
				const size_t at = (size_t)((options.pictureY >> yShift) + row) * buffer[1].stride + (options.pictureX >> xShift);
				std::memcpy(&planes[1][at], &picture.u[(size_t)row * picture.chromaWidth], (size_t)picture.chromaWidth);
				std::memcpy(&planes[2][at], &picture.v[(size_t)row * picture.chromaWidth], (size_t)picture.chromaWidth);
			}
			th_encode_ycbcr_in(encoder, buffer);
			// The last frame's flag marks the end of the Theora stream; the loop takes every
			// packet a frame gives.
			while (th_encode_packetout(encoder, n == options.frames - 1, &packet) > 0)
			{
				ogg_stream_packetin(&stream, &packet);
			}
			// With a page per frame, each frame's packets end on a page boundary; otherwise pages
			// fill across frames.
			if (options.pagePerFrame)
			{
				flushPages(out, stream);
			}
			else
			{
				pageOut(out, stream);
			}
			if (vorbis)
			{
				// One frame's length of sound follows each frame, so the two streams interleave in
				// time.
				vorbis->writeSeconds(out, (double)options.fpsDenominator / options.fpsNumerator);
			}
		}
		// Puts out what remains of the video before the soundtrack's tail.
		flushPages(out, stream);
		if (vorbis)
		{
			vorbis->finish(out);
		}
		ogg_stream_clear(&stream);
		th_comment_clear(&comment);
		th_encode_free(encoder);
		th_info_clear(&info);
		return out;
	}

	std::vector<unsigned char> makeAudioOnly(float seconds, std::function<float(int)> sound, int serial)
	{
		std::vector<unsigned char> out;
		VorbisWriter vorbis(serial, std::move(sound));
		vorbis.writeFirstHeader(out);
		vorbis.writeOtherHeaders(out);
		vorbis.writeSeconds(out, seconds);
		vorbis.finish(out);
		return out;
	}

	bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
	{
		FILE* file = std::fopen(path.c_str(), "wb");
		if (file == nullptr)
		{
			return false;
		}
		const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
		// Succeeds only if every byte was written and the close, which may flush, also succeeded.
		return std::fclose(file) == 0 && ok;
	}

	unsigned char* copyToNew(const std::vector<unsigned char>& bytes)
	{
		// At least one byte is allocated, so an empty vector still gets an array from new[] for
		// the caller to own.
		unsigned char* data = new unsigned char[bytes.size() > 0 ? bytes.size() : 1];
		if (!bytes.empty())
		{
			std::memcpy(data, bytes.data(), bytes.size());
		}
		return data;
	}
}
