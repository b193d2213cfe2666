// Decoding through tovan::Image against the bare libpng and libjpeg calls on the
// same files (counter "ratio": ours / bare), and pixel-format conversion speed.

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <quarn/Stream.h>
#include <tovan/Image.h>

#include "../lib/tovan/tests/image_encoders.h"

using imagefixtures::Bytes;
using tovan::Image;

namespace
{
	// Both enums travel as benchmark integer arguments and are cast back in BM_Decode, so their
	// explicit values must stay as they are and match what decodeArguments passes.
	enum Content { PHOTO = 0, FLAT = 1 };
	enum Codec { PNG_RGB = 0, PNG_RGBA = 1, JPEG = 2 };

	// Photo-like: smooth gradients with noise. Flat game art: a few shapes of
	// solid colour with soft alpha edges.
	Bytes makePixels(int side, Content content, int channels)
	{
		// The product is taken in size_t. For example, 2048 × 2048 × 4 gives 16,777,216 bytes.
		Bytes pixels((size_t)side * side * channels);
		// The seed depends only on side and content, so every call with the same pair yields the
		// same pixels, and the RGB and RGBA files of one content share a picture.
		std::mt19937 random(side * 7 + content);
		for (int y = 0; y < side; ++y)
			for (int x = 0; x < side; ++x)
			{
				unsigned char* p = &pixels[((size_t)y * side + x) * channels];
				int r, g, b, a;
				if (content == PHOTO)
				{
					// Each channel is a gradient plus noise from 0 to 15, wrapped into a byte. For
					// side 256 at x = 255: 255 × 255 / 256 = 254, and with noise 15 that gives
					// 269, which & 255 wraps to 13.
					r = (x * 255 / side + (int)(random() % 16)) & 255;
					g = (y * 255 / side + (int)(random() % 16)) & 255;
					b = ((x + y) * 127 / side + (int)(random() % 16)) & 255;
					a = 255;
				}
				else
				{
					// The circle has a radius of about side / 3, since r2 is side² / 9. The bars
					// are bands of side / 8 rows, with every third band filled. For side 256 those
					// are rows 0–31, 96–127 and 192–223. A side under 8 would divide by zero.
					const int cx = x - side / 2, cy = y - side / 2;
					const int d2 = cx * cx + cy * cy, r2 = side * side / 9;
					const bool inCircle = d2 < r2;
					const bool inBar = (y / (side / 8)) % 3 == 0;
					r = inCircle ? 230 : (inBar ? 40 : 0);
					g = inCircle ? 180 : (inBar ? 90 : 0);
					b = inCircle ? 20 : (inBar ? 200 : 0);
					a = (inCircle || inBar) ? 255 : 0;
				}
				p[0] = (unsigned char)r;
				// One channel writes only red, three write RGB, and four add alpha.
				if (channels >= 3)
				{
					p[1] = (unsigned char)g;
					p[2] = (unsigned char)b;
				}
				if (channels == 4)
					p[3] = (unsigned char)a;
			}
		return pixels;
	}

	// Encoded files are cached for the program's life. The std::map keeps references to its
	// elements valid across later inserts, so callers may hold the result. Encoding happens on the
	// first call, before any timed loop.
	const Bytes& fileFor(int side, Content content, Codec codec)
	{
		static std::map<int, Bytes> files;
		// The key stays unique per case because content × 4 + codec is at most 6, which is below
		// 16.
		const int key = side * 16 + content * 4 + codec;
		auto found = files.find(key);
		if (found != files.end())
			return found->second;
		Bytes file;
		if (codec == JPEG)
			file = imagefixtures::encodeJpeg(side, side, 3, makePixels(side, content, 3), 90);
		else if (codec == PNG_RGB)
			file = imagefixtures::encodePng8(side, side, PNG_COLOR_TYPE_RGB, makePixels(side, content, 3));
		else
			file = imagefixtures::encodePng8(side, side, PNG_COLOR_TYPE_RGBA, makePixels(side, content, 4));
		return files[key] = file;
	}

	// The bare library calls: what any program must do to get 8-bit pixels.
	struct MemoryReader { const unsigned char* data; size_t size, position; };

	// This is libpng's read callback over the in-memory file. A request past the end raises
	// png_error, which longjmps back to the setjmp in bareDecodePng.
	void readMemory(png_structp png, png_bytep out, png_size_t count)
	{
		MemoryReader* reader = (MemoryReader*)png_get_io_ptr(png);
		if (count > reader->size - reader->position)
			png_error(png, "short");
		memcpy(out, reader->data + reader->position, count);
		reader->position += count;
	}

	unsigned char* bareDecodePng(const Bytes& file)
	{
		png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		MemoryReader reader = { file.data(), file.size(), 0 };
		// The pointers are volatile because they change after setjmp and are read again in the
		// longjmp branch. Non-volatile locals would have indeterminate values there.
		unsigned char* volatile pixels = nullptr;
		png_bytep* volatile rows = nullptr;
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_read_struct(&png, &info, nullptr);
			delete[] rows;
			delete[] pixels;
			return nullptr;
		}
		png_set_read_fn(png, &reader, &readMemory);
		png_read_info(png, info);
		// Interlace handling lets png_read_image fill every pass. png_read_update_info must follow
		// it so the rowbytes value reflects the output.
		png_set_interlace_handling(png);
		png_read_update_info(png, info);
		const size_t rowBytes = png_get_rowbytes(png, info);
		const png_uint_32 height = png_get_image_height(png, info);
		pixels = new unsigned char[rowBytes * height];
		rows = new png_bytep[height];
		for (png_uint_32 y = 0; y < height; ++y)
			rows[y] = pixels + y * rowBytes;
		png_read_image(png, rows);
		png_read_end(png, nullptr);
		png_destroy_read_struct(&png, &info, nullptr);
		delete[] rows;
		return pixels;
	}

	unsigned char* bareDecodeJpeg(const Bytes& file)
	{
		jpeg_decompress_struct info;
		jpeg_error_mgr errors;
		info.err = jpeg_std_error(&errors);
		jpeg_create_decompress(&info);
		jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
		jpeg_read_header(&info, TRUE);
		// The output colour space must be set between reading the header and starting
		// decompression.
		info.out_color_space = JCS_RGB;
		jpeg_start_decompress(&info);
		const size_t stride = (size_t)info.output_width * 3;
		unsigned char* pixels = new unsigned char[stride * info.output_height];
		// Scanlines are read in batches of up to 16. Row pointers are rebuilt from output_scanline
		// on each pass, so a call that returns fewer lines is simply continued. A height of 2048
		// takes at least 128 calls.
		JSAMPROW rows[16];
		while (info.output_scanline < info.output_height)
		{
			JDIMENSION count = 0;
			for (; count < 16 && info.output_scanline + count < info.output_height; ++count)
				rows[count] = pixels + (info.output_scanline + count) * stride;
			jpeg_read_scanlines(&info, rows, count);
		}
		jpeg_finish_decompress(&info);
		jpeg_destroy_decompress(&info);
		return pixels;
	}

	double seconds(std::chrono::steady_clock::time_point since)
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
	}

	// Each iteration decodes the file both ways, alternating which goes first.
	void BM_Decode(benchmark::State& state)
	{
		const int side = (int)state.range(0);
		const Content content = (Content)state.range(1);
		const Codec codec = (Codec)state.range(2);
		const Bytes& file = fileFor(side, content, codec);
		const char* name = (codec == JPEG ? ".jpg" : ".png");
		double ours = 0, bare = 0;
		long long n = 0;
		for (auto _ : state)
		{
			// The parity of turn + n flips every iteration: iteration 0 decodes ours first and
			// iteration 1 decodes bare first. This splits cache-warming effects evenly between the
			// two sides.
			for (int turn = 0; turn < 2; ++turn)
			{
				if ((turn + n) % 2 == 0)
				{
					const auto start = std::chrono::steady_clock::now();
					quarn::Stream stream(file.data(), (int)file.size());
					std::unique_ptr<Image> image(Image::createFromStream(stream, name));
					benchmark::DoNotOptimize(image->data);
					ours += seconds(start);
				}
				else
				{
					const auto start = std::chrono::steady_clock::now();
					// unique_ptr<unsigned char[]> frees with delete[], which matches the new[] in
					// both bare decoders.
					std::unique_ptr<unsigned char[]> pixels(codec == JPEG ? bareDecodeJpeg(file) : bareDecodePng(file));
					benchmark::DoNotOptimize(pixels.get());
					bare += seconds(start);
				}
			}
			++n;
		}
		// Each side decodes once per iteration, so the totals divided by n give the milliseconds
		// per decode.
		state.counters["ours_ms"] = ours * 1000 / n;
		state.counters["bare_ms"] = bare * 1000 / n;
		state.counters["ratio"] = ours / bare;
		state.counters["file_kB"] = file.size() / 1024.0;
		state.SetLabel(std::string(codec == JPEG ? "jpeg" : (codec == PNG_RGB ? "png-rgb" : "png-rgba")) +
			(content == PHOTO ? " photo" : " flat"));
	}

	void decodeArguments(benchmark::internal::Benchmark* b)
	{
		// The loops give 3 sides × 2 contents × 3 codecs, which is 18 cases.
		for (int side : { 256, 1024, 2048 })
			for (int content : { PHOTO, FLAT })
				for (int codec : { PNG_RGB, PNG_RGBA, JPEG })
					b->Args({ side, content, codec });
	}

	// Whole-image conversion of 2048 x 2048 pixels; bytes read plus written per second.
	void BM_Convert(benchmark::State& state)
	{
		const Image::Format from = (Image::Format)state.range(0);
		const Image::Format to = (Image::Format)state.range(1);
		const int side = 2048;
		const size_t pixels = (size_t)side * side;
		// The buffers are sized by the bytes per pixel of each format. For RGBA to RGB that is
		// 16,777,216 bytes plus 12,582,912 bytes, or 29,360,128 bytes counted per iteration.
		std::vector<unsigned char> src(pixels * Image::getFormatBpp(from), 7);
		std::vector<unsigned char> dst(pixels * Image::getFormatBpp(to));
		// out is passed by address, so the conversion writes through a pointer to the buffer made
		// here, outside the timed loop.
		unsigned char* out = dst.data();
		for (auto _ : state)
		{
			Image::convertToFormat(side, side, src.data(), from, &out, to, false);
			benchmark::ClobberMemory();
		}
		state.SetBytesProcessed(state.iterations() * (int64_t)(src.size() + dst.size()));
	}

	// The memory-speed yardstick: a plain copy of a 2048 x 2048 RGBA buffer.
	void BM_Memcpy(benchmark::State& state)
	{
		const size_t bytes = (size_t)2048 * 2048 * 4;
		std::vector<unsigned char> src(bytes, 7), dst(bytes);
		for (auto _ : state)
		{
			memcpy(dst.data(), src.data(), bytes);
			benchmark::ClobberMemory();
		}
		// Read and written bytes are both counted, matching BM_Convert's measure so the two
		// throughputs compare directly.
		state.SetBytesProcessed(state.iterations() * (int64_t)bytes * 2);
	}
}

BENCHMARK(BM_Decode)->Apply(decodeArguments)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(0.5));
BENCHMARK(BM_Convert)
	->Args({ Image::RGBA, Image::BGRA })
	->Args({ Image::RGBA, Image::RGBA })
	->Args({ Image::RGBA, Image::XRGB })
	->Args({ Image::BGRX, Image::RGBA })
	->Args({ Image::RGB, Image::BGRA })
	->Args({ Image::RGB, Image::BGRX })
	->Args({ Image::RGBA, Image::RGB })
	->Args({ Image::GRAYSCALE, Image::BGRA })
	->Args({ Image::BGRA, Image::ALPHA })
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
