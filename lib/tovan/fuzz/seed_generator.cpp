// Writes the fuzzers' seed corpus: small images of every kind the decoders take.
// Usage: seed_generator <folder>; makes <folder>/png, jpeg, jpt and convert.

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "../tests/image_encoders.h"

using imagefixtures::Bytes;
using imagefixtures::PngPicture;

namespace
{
	// Set by main from the command line before any save.
	std::string root;

	// Makes the kind's folder on every call and ignores the error when it already exists; a file
	// that cannot be opened is skipped silently.
	void save(const std::string& kind, const std::string& name, const Bytes& bytes)
	{
		const std::string folder = root + "/" + kind;
		mkdir(folder.c_str(), 0755);
		const std::string path = folder + "/" + name;
		FILE* f = fopen(path.c_str(), "wb");
		if (f == nullptr)
			return;
		fwrite(bytes.data(), 1, bytes.size(), f);
		fclose(f);
	}

	// Fixed bytes from the index and seed; for seed 1, i = 0 gives 11 and i = 8 gives (296 + 11) ^
	// 1 = 306, stored as 50.
	Bytes pattern(size_t count, int seed)
	{
		Bytes out(count);
		for (size_t i = 0; i < count; ++i)
			out[i] = (unsigned char)((i * 37 + seed * 11) ^ (i >> 3));
		return out;
	}
}

int main(int argc, char** argv)
{
	// Exits with 2 when no folder is given.
	if (argc < 2)
	{
		fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 2;
	}
	root = argv[1];
	mkdir(root.c_str(), 0755);

	// Each colour type with the bit depths PNG allows it; 0 only pads the shorter lists and is
	// skipped below.
	struct Kind { int colorType; int depths[5]; } kinds[] = {
		{ PNG_COLOR_TYPE_GRAY, { 1, 2, 4, 8, 16 } },
		{ PNG_COLOR_TYPE_PALETTE, { 1, 2, 4, 8, 0 } },
		{ PNG_COLOR_TYPE_GRAY_ALPHA, { 8, 16, 0, 0, 0 } },
		{ PNG_COLOR_TYPE_RGB, { 8, 16, 0, 0, 0 } },
		{ PNG_COLOR_TYPE_RGBA, { 8, 16, 0, 0, 0 } },
	};
	int n = 0;
	Bytes alphaPng;
	for (const Kind& kind : kinds)
		for (int depth : kind.depths)
		{
			if (depth == 0)
				continue;
			// Variant 0 is a plain 5 x 3 picture; variant 1 is 6 x 3, interlaced, and carries
			// transparency where the type allows it.
			for (int variant = 0; variant < 2; ++variant)
			{
				PngPicture picture;
				picture.width = 5 + variant;
				picture.height = 3;
				picture.colorType = kind.colorType;
				picture.bitDepth = depth;
				picture.interlaced = (variant == 1);
				// Sample range: 2 palette entries at depth 1, else 4; 2^depth for the other types,
				// e.g. 16 for grey at depth 4.
				const int values = (kind.colorType == PNG_COLOR_TYPE_PALETTE ? (depth == 1 ? 2 : 4) : (1 << depth));
				// Four samples per pixel are generated whatever the colour type.
				for (int i = 0; i < picture.width * picture.height * 4; ++i)
					picture.samples.push_back((i * 7) % values);
				if (kind.colorType == PNG_COLOR_TYPE_PALETTE)
				{
					picture.palette = { 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255 };
					// The four-colour palette is cut to 2 entries at depth 1.
					picture.palette.resize(values * 3);
					if (variant == 1)
						picture.transparency = { 0, 128 };
				}
				else if (variant == 1 && kind.colorType == PNG_COLOR_TYPE_GRAY)
					picture.transparency = { 1 };
				else if (variant == 1 && kind.colorType == PNG_COLOR_TYPE_RGB)
					picture.transparency = { 1, 2, 3 };
				const Bytes png = imagefixtures::encodePng(picture);
				save("png", "seed" + std::to_string(n++) + ".png", png);
				// The 8-bit grey, non-interlaced picture is kept as the PNG part of the first JPT
				// seed.
				if (kind.colorType == PNG_COLOR_TYPE_GRAY && depth == 8 && variant == 0)
					alphaPng = png;
			}
		}

	// Each pattern holds width x height x channels bytes of the JPEG it feeds, e.g. 16 x 12 x 3 =
	// 576.
	const Bytes rgb = pattern(16 * 12 * 3, 1);
	const Bytes grey = pattern(16 * 12, 2);
	const Bytes cmyk = pattern(8 * 8 * 4, 3);
	const Bytes jpegs[] = {
		imagefixtures::encodeJpeg(16, 12, 3, rgb, 90),
		imagefixtures::encodeJpeg(16, 12, 3, rgb, 50, true),
		imagefixtures::encodeJpeg(16, 12, 1, grey, 75),
		imagefixtures::encodeJpeg(8, 8, 4, cmyk, 80),
		imagefixtures::encodeJpeg(3, 2, 3, pattern(18, 4), 100),
	};
	for (size_t i = 0; i < sizeof(jpegs) / sizeof(jpegs[0]); ++i)
		save("jpeg", "seed" + std::to_string(i) + ".jpg", jpegs[i]);

	// Each JPT seed pairs one of the JPEGs above with a PNG.
	save("jpt", "seed0.jpt", imagefixtures::packJpt(jpegs[0], alphaPng));
	save("jpt", "seed1.jpt", imagefixtures::packJpt(jpegs[2], imagefixtures::encodePng8(4, 4, PNG_COLOR_TYPE_RGB, pattern(48, 5))));
	save("jpt", "seed2.jpt", imagefixtures::packJpt(jpegs[4], imagefixtures::encodePng8(8, 8, PNG_COLOR_TYPE_GRAY, pattern(64, 6))));

	// Raw convert seeds of 64, 161, … 743 bytes, read directly by the convert fuzzer's Reader.
	for (int i = 0; i < 8; ++i)
		save("convert", "seed" + std::to_string(i), pattern(64 + i * 97, i));
	return 0;
}
