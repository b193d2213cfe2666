// JPT: a JPEG for the colour and a one-channel PNG for the alpha, in one file:
// 4 header bytes, uint32 L1, L1 bytes of JPEG, uint32 L2, L2 bytes of PNG
// (lengths little-endian).

#include "tovan/Image.h"

#include <memory>

#include <quarn/qlog.h>

#include "StreamBytes.h"

namespace tovan
{
	namespace
	{
		unsigned int readLength(const unsigned char* p)
		{
			return (unsigned int)p[0] | ((unsigned int)p[1] << 8) | ((unsigned int)p[2] << 16) | ((unsigned int)p[3] << 24);
		}
	}

	Image* Image::_loadJpt(quarn::StreamBase& stream)
	{
		StreamBytes bytes(stream, StreamBytes::bytesLeft(stream));
		return _loadJpt(bytes.data(), bytes.size());
	}

	Image* Image::_loadJpt(const unsigned char* bytes, size_t size)
	{
		// The header's four bytes carry nothing the decoder needs.
		if (bytes == nullptr || size < 8)
		{
			qlog::error("tovan", "JPT file too short!");
			return nullptr;
		}
		const size_t colorLength = readLength(bytes + 4);
		if (colorLength > size - 8)
		{
			qlog::errorf("tovan", "JPT colour part of %zu bytes exceeds the %zu bytes left!", colorLength, size - 8);
			return nullptr;
		}
		const size_t alphaStart = 8 + colorLength;
		if (size - alphaStart < 4)
		{
			qlog::error("tovan", "JPT file has no alpha part!");
			return nullptr;
		}
		const size_t alphaLength = readLength(bytes + alphaStart);
		if (alphaLength > size - alphaStart - 4)
		{
			qlog::errorf("tovan", "JPT alpha part of %zu bytes exceeds the %zu bytes left!", alphaLength, size - alphaStart - 4);
			return nullptr;
		}
		std::unique_ptr<Image> color(_loadJpg(bytes + 8, colorLength));
		if (color == nullptr)
		{
			return nullptr;
		}
		std::unique_ptr<Image> alpha(_loadPng(bytes + alphaStart + 4, alphaLength));
		if (alpha == nullptr)
		{
			return nullptr;
		}
		if (alpha->format != ALPHA)
		{
			// An alpha part saved in colour: its grey (red) value is the alpha.
			unsigned char* values = nullptr;
			if (!convertToFormat(alpha->width, alpha->height, alpha->data, alpha->format, &values, ALPHA, true))
			{
				return nullptr;
			}
			delete[] alpha->data;
			alpha->data = values;
			alpha->format = ALPHA;
		}
		Image* image = create(color->width, color->height, Color::Transparent);
		if (image == nullptr)
		{
			return nullptr;
		}
		image->write(0, 0, color->width, color->height, 0, 0, color.get());
		image->write(0, 0, alpha->width, alpha->height, 0, 0, alpha.get());
		return image;
	}
}
