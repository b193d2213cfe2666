// Decoding image files: the decoder follows the name's extension.

#include "tovan/Image.h"

#include <quarn/File.h>
#include <quarn/Resource.h>

#include "StreamBytes.h"

namespace tovan
{
	namespace
	{
		enum class Decoder { NONE, PNG, JPEG, JPT };

		// Matching ignores case because the name is lowered first: "Photo.JPEG" gives JPEG, and a
		// name with no known ending gives NONE.
		Decoder decoderFor(const qstr& name)
		{
			const qstr lower = name.lowered();
			if (lower.endsWith(".png"))
				return Decoder::PNG;
			if (lower.endsWith(".jpg") || lower.endsWith(".jpeg"))
				return Decoder::JPEG;
			if (lower.endsWith(".jpt"))
				return Decoder::JPT;
			return Decoder::NONE;
		}

		// Each decoder gets every byte still left in the stream, and JPT measures that itself.
		// NONE reads nothing and returns nullptr.
		Image* decode(quarn::StreamBase& stream, Decoder decoder)
		{
			switch (decoder)
			{
			case Decoder::PNG:
				return Image::_loadPng(stream, StreamBytes::bytesLeft(stream));
			case Decoder::JPEG:
				return Image::_loadJpg(stream, StreamBytes::bytesLeft(stream));
			case Decoder::JPT:
				return Image::_loadJpt(stream);
			default:
				return nullptr;
			}
		}

		// Gives the image the wanted format when its pixels need converting; on
		// failure (logged by the conversion) it keeps the decoded ones.
		Image* convert(Image* image, Image::Format format)
		{
			// The buffer and the format are swapped only after a successful conversion, so the
			// image never holds a buffer that disagrees with its format.
			if (image != nullptr && Image::needsConversion(format, image->format))
			{
				unsigned char* converted = nullptr;
				if (Image::convertToFormat(image->width, image->height, image->data, image->format, &converted, format, true))
				{
					delete[] image->data;
					image->data = converted;
					image->format = format;
				}
			}
			return image;
		}
	}

	Image* Image::createFromResource(const qstr& filename)
	{
		const Decoder decoder = decoderFor(filename);
		// An unknown extension returns nullptr before the resource is opened.
		if (decoder == Decoder::NONE)
		{
			return nullptr;
		}
		quarn::Resource resource;
		resource.open(filename);
		return decode(resource, decoder);
	}

	Image* Image::createFromResource(const qstr& filename, Format format)
	{
		// A null result from decoding passes through convert unchanged.
		return convert(createFromResource(filename), format);
	}

	Image* Image::createFromFile(const qstr& filename)
	{
		const Decoder decoder = decoderFor(filename);
		if (decoder == Decoder::NONE)
		{
			return nullptr;
		}
		quarn::File file;
		file.open(filename, quarn::File::Read);
		return decode(file, decoder);
	}

	Image* Image::createFromFile(const qstr& filename, Format format)
	{
		return convert(createFromFile(filename), format);
	}

	Image* Image::createFromStream(quarn::StreamBase& stream, const qstr& name)
	{
		// Unlike the file and resource overloads, this one does not check the name first. An
		// unknown extension reaches decode, which reads nothing and returns nullptr.
		return decode(stream, decoderFor(name));
	}

	Image* Image::createFromStream(quarn::StreamBase& stream, const qstr& name, Format format)
	{
		return convert(createFromStream(stream, name), format);
	}
}
