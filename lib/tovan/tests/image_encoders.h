/*
 * Builds PNG and JPEG files in memory. encodePng packs a PngPicture's samples into rows at its bit
 * depth and writes them through a callback that appends to a byte vector. encodeJpeg compresses
 * rows of raw pixels into a libjpeg memory buffer. packJpt joins a JPEG and a PNG into one JPT
 * container. Both encoders turn a library error into an empty result through setjmp and longjmp
 * rather than letting the library end the process.
 */
#pragma once
// Small encoders that make image fixtures in memory with libpng and libjpeg:
// used by the image tests, the decode benchmark and the fuzzers' seed corpus.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace imagefixtures
{
	typedef std::vector<unsigned char> Bytes;

	// With its defaults this describes a 1 x 1, 8-bit, non-interlaced RGB picture.
	struct PngPicture
	{
		int width = 1;
		int height = 1;
		int colorType = PNG_COLOR_TYPE_RGB;
		int bitDepth = 8;
		bool interlaced = false;
		// One value per sample, rows from the top (palette images: indices).
		std::vector<int> samples;
		// Palette entries as r, g, b triples.
		std::vector<int> palette;
		// Palette images: alpha per entry; grey: { value }; RGB: { r, g, b }.
		std::vector<int> transparency;
		// The zlib level handed to png_set_compression_level.
		int compression = 6;
	};

	namespace detail
	{
		// libpng's write callback: the io pointer is the output vector given to png_set_write_fn,
		// and each block written is appended to it.
		inline void appendBytes(png_structp png, png_bytep data, png_size_t length)
		{
			Bytes* out = (Bytes*)png_get_io_ptr(png);
			out->insert(out->end(), data, data + length);
		}
		// A memory buffer has nothing to flush.
		inline void flushNothing(png_structp) { }

		// Samples per pixel; any colour type not listed counts as four.
		inline int channelsOf(int colorType)
		{
			switch (colorType)
			{
			case PNG_COLOR_TYPE_GRAY: case PNG_COLOR_TYPE_PALETTE: return 1;
			case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
			case PNG_COLOR_TYPE_RGB: return 3;
			default: return 4;
			}
		}
	}

	// Encodes a PNG; an empty result when libpng refuses the description.
	inline Bytes encodePng(const PngPicture& picture)
	{
		Bytes out;
		// With null error handlers libpng reports errors by jumping to png_jmpbuf, which the
		// setjmp below catches.
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		const int channels = detail::channelsOf(picture.colorType);
		// Rounds bits up to whole bytes. For example, a grey row 3 pixels wide at 2 bits holds 6
		// bits, and (6 + 7) / 8 = 1 byte.
		const size_t rowBytes = ((size_t)picture.width * channels * picture.bitDepth + 7) / 8;
		std::vector<Bytes> rows(picture.height, Bytes(rowBytes, 0));
		// Packed rows, most significant bits first, 16-bit samples big-endian.
		for (int y = 0; y < picture.height; ++y)
		{
			for (int i = 0; i < picture.width * channels; ++i)
			{
				const size_t index = (size_t)y * picture.width * channels + i;
				// Samples past the end of the list are written as 0, so a short list leaves the
				// rest of the picture zeroed.
				const int v = index < picture.samples.size() ? picture.samples[index] : 0;
				if (picture.bitDepth == 16)
				{
					rows[y][2 * i] = (unsigned char)(v >> 8);
					rows[y][2 * i + 1] = (unsigned char)v;
				}
				else if (picture.bitDepth == 8)
				{
					rows[y][i] = (unsigned char)v;
				}
				else
				{
					// Depths below 8 pack several samples into a byte, starting at the high bits.
					// At depth 2, perByte is 4; sample i = 1 gets shift 8 - 2 * 2 = 4 and lands in
					// bits 5 and 4 of byte 0. The mask keeps only the low bitDepth bits of v.
					const int perByte = 8 / picture.bitDepth;
					const int shift = 8 - picture.bitDepth * (i % perByte + 1);
					rows[y][i / perByte] |= (unsigned char)((v & ((1 << picture.bitDepth) - 1)) << shift);
				}
			}
		}
		std::vector<png_bytep> pointers;
		for (Bytes& row : rows)
			pointers.push_back(row.data());
		// Set before the first libpng call that can fail; any error after this point returns an
		// empty vector.
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_write_struct(&png, &info);
			return Bytes();
		}
		png_set_write_fn(png, &out, &detail::appendBytes, &detail::flushNothing);
		png_set_compression_level(png, picture.compression);
		png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
			picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		std::vector<png_color> palette;
		// Reads whole r, g, b triples only; a trailing incomplete triple is ignored.
		for (size_t i = 0; i + 2 < picture.palette.size(); i += 3)
			palette.push_back(png_color{ (png_byte)picture.palette[i], (png_byte)picture.palette[i + 1], (png_byte)picture.palette[i + 2] });
		if (!palette.empty())
			png_set_PLTE(png, info, palette.data(), (int)palette.size());
		std::vector<png_byte> alphas;
		png_color_16 transparent = {};
		if (!picture.transparency.empty())
		{
			if (picture.colorType == PNG_COLOR_TYPE_PALETTE)
			{
				for (int a : picture.transparency)
					alphas.push_back((png_byte)a);
				png_set_tRNS(png, info, alphas.data(), (int)alphas.size(), nullptr);
			}
			else
			{
				// A single value serves as both the grey key and the red one; green and blue are
				// set only when three values are given.
				transparent.gray = (png_uint_16)picture.transparency[0];
				transparent.red = (png_uint_16)picture.transparency[0];
				if (picture.transparency.size() >= 3)
				{
					transparent.green = (png_uint_16)picture.transparency[1];
					transparent.blue = (png_uint_16)picture.transparency[2];
				}
				png_set_tRNS(png, info, nullptr, 0, &transparent);
			}
		}
		// Header, then every row, then the end chunk; libpng needs this order.
		png_write_info(png, info);
		png_write_image(png, pointers.data());
		png_write_end(png, info);
		png_destroy_write_struct(&png, &info);
		return out;
	}

	// Raw 8-bit pixels as a PNG of the given colour type (1, 2, 3 or 4 channels).
	inline Bytes encodePng8(int width, int height, int colorType, const Bytes& pixels, int compression = 6)
	{
		// Each byte becomes one 8-bit sample, with no palette, transparency or interlace.
		PngPicture picture;
		picture.width = width;
		picture.height = height;
		picture.colorType = colorType;
		picture.samples.assign(pixels.begin(), pixels.end());
		picture.compression = compression;
		return encodePng(picture);
	}

	namespace detail
	{
		// The error manager is the first member, so the err pointer libjpeg passes back can be
		// cast to the whole struct to reach jump.
		struct JpegFailure
		{
			jpeg_error_mgr manager;
			jmp_buf jump;
		};
		inline void jpegFail(j_common_ptr info)
		{
			// Replaces libjpeg's default error_exit, which would end the process, with a jump back
			// into encodeJpeg.
			longjmp(((JpegFailure*)info->err)->jump, 1);
		}
	}

	// Encodes width x height pixels of 1 (grey), 3 (RGB) or 4 (CMYK) components.
	inline Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels, int quality = 90, bool progressive = false)
	{
		jpeg_compress_struct info;
		detail::JpegFailure failure;
		info.err = jpeg_std_error(&failure.manager);
		failure.manager.error_exit = &detail::jpegFail;
		// libjpeg's memory destination allocates this buffer; it is freed with free on both the
		// success and the error path.
		unsigned char* buffer = nullptr;
		unsigned long size = 0;
		// Set before jpeg_create_compress, so a failure in any later libjpeg call lands here.
		if (setjmp(failure.jump))
		{
			jpeg_destroy_compress(&info);
			free(buffer);
			return Bytes();
		}
		jpeg_create_compress(&info);
		jpeg_mem_dest(&info, &buffer, &size);
		info.image_width = (JDIMENSION)width;
		info.image_height = (JDIMENSION)height;
		info.input_components = components;
		// One component means grey, three mean RGB, and any other count is treated as CMYK.
		info.in_color_space = (components == 1 ? JCS_GRAYSCALE : (components == 3 ? JCS_RGB : JCS_CMYK));
		jpeg_set_defaults(&info);
		// TRUE limits the quantisation tables to baseline (8-bit) values.
		jpeg_set_quality(&info, quality, TRUE);
		if (progressive)
			jpeg_simple_progression(&info);
		jpeg_start_compress(&info, TRUE);
		while (info.next_scanline < info.image_height)
		{
			// Takes one row at a time from pixels, which must hold width * height * components
			// bytes.
			JSAMPROW row = (JSAMPROW)&pixels[(size_t)info.next_scanline * width * components];
			jpeg_write_scanlines(&info, &row, 1);
		}
		jpeg_finish_compress(&info);
		jpeg_destroy_compress(&info);
		// Copies the result out before freeing libjpeg's buffer.
		Bytes out(buffer, buffer + size);
		free(buffer);
		return out;
	}

	// Four bytes, least significant first; 0x01020304 is written as 04 03 02 01.
	inline void appendLength(Bytes& out, uint32_t value)
	{
		for (int i = 0; i < 4; ++i)
			out.push_back((unsigned char)(value >> (8 * i)));
	}

	// A JPT file: four header bytes, then each part behind its little-endian length.
	inline Bytes packJpt(const Bytes& jpeg, const Bytes& png)
	{
		// The four magic bytes, then the colour part and the alpha part, each behind its 32-bit
		// length.
		Bytes out = { 'J', 'P', 'T', '1' };
		appendLength(out, (uint32_t)jpeg.size());
		out.insert(out.end(), jpeg.begin(), jpeg.end());
		appendLength(out, (uint32_t)png.size());
		out.insert(out.end(), png.begin(), png.end());
		return out;
	}
}
