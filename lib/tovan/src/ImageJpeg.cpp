// JPEG decoding through libjpeg.

#include "tovan/Image.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include <quarn/qlog.h>

#include "StreamBytes.h"

namespace tovan
{
	namespace
	{
		// The error context of one decode: libjpeg's error manager, where to leave
		// the decode to, and what its warnings said. Never shared between decodes.
		struct JpegErrors
		{
			jpeg_error_mgr manager;
			jmp_buf jump;
		};

		// Working memory libjpeg may take for one decode (progressive files keep
		// every coefficient); beyond it the decode fails instead of exhausting memory.
		const long JPEG_WORK_MEMORY = 512L * 1024 * 1024;

		void onFatalError(j_common_ptr info)
		{
			{
				char message[JMSG_LENGTH_MAX];
				(*info->err->format_message)(info, message);
				qlog::error("tovan", message);
			}
			// libjpeg must never get control back after a fatal error.
			longjmp(((JpegErrors*)info->err)->jump, 1);
		}

		void onMessage(j_common_ptr info, int level)
		{
			if (level >= 0)
			{
				return; // trace messages
			}
			const bool truncated = (info->err->msg_code == JWRN_JPEG_EOF);
			if (info->err->num_warnings++ == 0 || truncated)
			{
				char message[JMSG_LENGTH_MAX];
				(*info->err->format_message)(info, message);
				if (truncated)
					qlog::error("tovan", message);
				else
					qlog::warn("tovan", message);
			}
			if (truncated)
			{
				// The rest would be made up by the library: a cut file is refused at once.
				longjmp(((JpegErrors*)info->err)->jump, 1);
			}
		}

		struct JpegResult
		{
			unsigned char* pixels = nullptr;
			int width = 0;
			int height = 0;
		};

		void failDecode(j_decompress_ptr info, const char* message)
		{
			qlog::error("tovan", message);
			longjmp(((JpegErrors*)info->err)->jump, 1);
		}

		// Decodes into result; false on any error. Only plain data lives in this frame,
		// since the error handler leaves it with longjmp.
		bool decode(jpeg_decompress_struct* info, JpegErrors* errors, const unsigned char* bytes, size_t size, JpegResult* result)
		{
			if (setjmp(errors->jump))
			{
				return false;
			}
			jpeg_create_decompress(info);
			info->mem->max_memory_to_use = JPEG_WORK_MEMORY;
			jpeg_mem_src(info, bytes, (unsigned long)size);
			jpeg_read_header(info, TRUE);
			if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK)
			{
				failDecode(info, "CMYK JPEG images are not supported!");
			}
			if (info->image_width > (JDIMENSION)Image::MAX_SIDE || info->image_height > (JDIMENSION)Image::MAX_SIDE)
			{
				failDecode(info, "JPEG image too large!");
			}
			// Progressive files take their coefficient memory at the start of decompression.
			if (!Image::_fitsPixelBudget(info->image_width, info->image_height, "JPEG"))
			{
				longjmp(errors->jump, 1);
			}
			// Grey pictures come out as RGB too.
			info->out_color_space = JCS_RGB;
			jpeg_start_decompress(info);
			if (info->output_components != 3 || info->output_width == 0 || info->output_height == 0 ||
				info->output_width > (JDIMENSION)Image::MAX_SIDE || info->output_height > (JDIMENSION)Image::MAX_SIDE)
			{
				failDecode(info, "Unsupported JPEG pixel layout!");
			}
			const size_t stride = (size_t)info->output_width * 3;
			result->pixels = new (std::nothrow) unsigned char[stride * info->output_height];
			if (result->pixels == nullptr)
			{
				failDecode(info, "Out of memory for a JPEG image!");
			}
			JSAMPROW rows[16];
			while (info->output_scanline < info->output_height)
			{
				JDIMENSION count = 0;
				for (; count < 16 && info->output_scanline + count < info->output_height; ++count)
				{
					rows[count] = result->pixels + (info->output_scanline + count) * stride;
				}
				if (jpeg_read_scanlines(info, rows, count) == 0)
				{
					failDecode(info, "JPEG data ended early!");
				}
			}
			jpeg_finish_decompress(info);
			result->width = (int)info->output_width;
			result->height = (int)info->output_height;
			return true;
		}
	}

	Image* Image::_loadJpg(quarn::StreamBase& stream, int size)
	{
		StreamBytes bytes(stream, size);
		return _loadJpg(bytes.data(), bytes.size());
	}

	Image* Image::_loadJpg(const unsigned char* bytes, size_t size)
	{
		if (bytes == nullptr || size == 0)
		{
			qlog::error("tovan", "Empty JPEG data!");
			return nullptr;
		}
		jpeg_decompress_struct info;
		JpegErrors errors;
		info.err = jpeg_std_error(&errors.manager);
		errors.manager.error_exit = &onFatalError;
		errors.manager.emit_message = &onMessage;
		JpegResult result;
		const bool decoded = decode(&info, &errors, bytes, size, &result);
		jpeg_destroy_decompress(&info);
		if (!decoded)
		{
			delete[] result.pixels;
			return nullptr;
		}
		Image* image = new Image();
		image->data = result.pixels;
		image->width = result.width;
		image->height = result.height;
		image->format = RGB;
		return image;
	}
}
