/*
 * Tests Image's entry points for streams, files and resources. createFromStream picks a decoder
 * from the name's extension, in any case, and reads from the stream's current position. It can
 * convert the result to a wanted format and keeps the decoded image when the conversion fails.
 * createFromFile and createFromResource raise on a missing .png, .jpg or .jpt file; a name with no
 * matching decoder gives null. Results are compared with the known pixels of small fixtures.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/Stream.h>
#include <quarn/file_could_not_open.h>
#include <quarn/qdir.h>
#include <tovan/Image.h>

#include "image_encoders.h"
#include "LogCapture.h"

using imagefixtures::Bytes;
using tovan::Image;

namespace
{
	// Two RGBA pixels, (1, 2, 3, 4) and (5, 6, 7, 8).
	const Bytes RGBA_PIXELS = { 1, 2, 3, 4, 5, 6, 7, 8 };

	Bytes pngFile() { return imagefixtures::encodePng8(2, 1, PNG_COLOR_TYPE_RGBA, RGBA_PIXELS); }
	Bytes jpegFile() { return imagefixtures::encodeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 90)); }

	std::unique_ptr<Image> fromStream(const Bytes& file, const char* name)
	{
		quarn::Stream stream(file.data(), (int)file.size());
		// The name's extension is what picks the decoder.
		return std::unique_ptr<Image>(Image::createFromStream(stream, name));
	}

	qstr writeFile(const char* name, const Bytes& bytes)
	{
		// Writes under the test output folder, creating an images folder there, and returns the
		// full path.
		const qstr folder = qstr(KELM_TEST_OUTPUT) + "/images";
		qdir::create(folder);
		const qstr path = folder + "/" + name;
		FILE* f = fopen(path.c_str(), "wb");
		fwrite(bytes.data(), 1, bytes.size(), f);
		fclose(f);
		return path;
	}
}

TEST(ImageLoad, PicksTheDecoderByExtension)
{
	// png chooses which fixture is fed in; decodes says whether the name's extension should pick a
	// working decoder. The ".jpe", ".png.bak", extensionless and empty names give null.
	struct Case { const char* name; bool png; bool decodes; } cases[] = {
		{ "a.png", true, true }, { "dir/A.PNG", true, true }, { ".png", true, true },
		{ "b.jpg", false, true }, { "b.JPEG", false, true }, { "b.Jpg", false, true },
		{ "b.jpe", false, false }, { "b.png.bak", true, false }, { "noextension", true, false }, { "", false, false },
	};
	for (const Case& c : cases)
	{
		kelmtest::LogCapture log;
		std::unique_ptr<Image> image = fromStream(c.png ? pngFile() : jpegFile(), c.name);
		EXPECT_EQ(c.decodes, image != nullptr) << c.name;
		if (!c.decodes)
		{
			EXPECT_EQ(0u, kelmtest::LogCapture::lines().size()) << c.name; // the caller reports it
		}
	}
	// The upper-case .JPT name still picks the JPT decoder; the PNG's single grey value 9 becomes
	// the first pixel's alpha at data[3].
	std::unique_ptr<Image> jpt = fromStream(imagefixtures::packJpt(jpegFile(), imagefixtures::encodePng8(1, 1, PNG_COLOR_TYPE_GRAY, { 9 })), "c.JPT");
	ASSERT_NE(nullptr, jpt);
	EXPECT_EQ(Image::RGBA, jpt->format);
	EXPECT_EQ(9, jpt->data[3]);
}

TEST(ImageLoad, StreamsDecodeFromTheirPosition)
{
	// A PNG behind other data in a memory stream, and in a file.
	Bytes framed = { 'x', 'y', 'z' };
	const Bytes png = pngFile();
	framed.insert(framed.end(), png.begin(), png.end());
	quarn::Stream stream(framed.data(), (int)framed.size());
	// Skips the three bytes 'x', 'y', 'z', so decoding starts at the PNG signature.
	stream.seek(3, quarn::StreamBase::Start);
	std::unique_ptr<Image> image(Image::createFromStream(stream, ".png"));
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(RGBA_PIXELS, Bytes(image->data, image->data + 8));

	quarn::File file;
	file.open(writeFile("framed.png", framed));
	file.seek(3, quarn::StreamBase::Start);
	image.reset(Image::createFromStream(file, ".png"));
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(RGBA_PIXELS, Bytes(image->data, image->data + 8));

	kelmtest::LogCapture log;
	// Seven bytes are one short of the eight-byte PNG signature.
	quarn::Stream tooShort(png.data(), 7);
	EXPECT_EQ(nullptr, Image::createFromStream(tooShort, "x.png"));
	EXPECT_TRUE(log.contains("ERROR: Not a PNG file!"));
}

TEST(ImageLoad, ConvertsToTheWantedFormat)
{
	quarn::Stream stream(pngFile().data(), (int)pngFile().size());
	std::unique_ptr<Image> bgra(Image::createFromStream(stream, ".png", Image::BGRA));
	ASSERT_NE(nullptr, bgra);
	EXPECT_EQ(Image::BGRA, bgra->format);
	// BGRA swaps the first and third bytes of each pixel: (1, 2, 3, 4) becomes (3, 2, 1, 4).
	EXPECT_EQ((Bytes{ 3, 2, 1, 4, 7, 6, 5, 8 }), Bytes(bgra->data, bgra->data + 8));

	// No conversion needed: the decoded pixels stay, without a warning.
	kelmtest::LogCapture log;
	const Bytes jpeg = jpegFile();
	quarn::Stream again(jpeg.data(), (int)jpeg.size());
	// Asking for BGR from a JPEG is expected to leave the RGB pixels as they are and log nothing.
	std::unique_ptr<Image> rgb(Image::createFromStream(again, ".jpg", Image::BGR));
	ASSERT_NE(nullptr, rgb);
	EXPECT_EQ(Image::RGB, rgb->format);
	EXPECT_EQ(0u, kelmtest::LogCapture::lines().size());

	// A failing conversion keeps the decoded image.
	quarn::Stream third(pngFile().data(), (int)pngFile().size());
	std::unique_ptr<Image> kept(Image::createFromStream(third, ".png", Image::DEVICE));
	ASSERT_NE(nullptr, kept);
	EXPECT_EQ(Image::RGBA, kept->format);
	// The DEVICE format reports 0 BPP, so the conversion from 4 BPP fails and the RGBA image is
	// returned as it is.
	EXPECT_TRUE(log.contains("Conversion from 4 BPP to 0 BPP is not supported!"));
}

TEST(ImageLoad, FilesAndResources)
{
	const qstr path = writeFile("disk.png", pngFile());
	std::unique_ptr<Image> image(Image::createFromFile(path, Image::ARGB));
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(Image::ARGB, image->format);
	// ARGB moves alpha to the front: (1, 2, 3, 4) becomes (4, 1, 2, 3).
	EXPECT_EQ((Bytes{ 4, 1, 2, 3, 8, 5, 6, 7 }), Bytes(image->data, image->data + 8));

	EXPECT_THROW(Image::createFromFile(qstr(KELM_TEST_OUTPUT) + "/images/missing.png"), quarn::_file_could_not_open);
	// No decoder: nothing is opened, so a missing file raises nothing.
	EXPECT_EQ(nullptr, Image::createFromFile(qstr(KELM_TEST_OUTPUT) + "/images/missing.bmp"));

	const qstr cwd = quarn::Resource::getCwd();
	// Resource paths resolve against the working directory, so "images/res.jpg" finds the file
	// writeFile makes below.
	quarn::Resource::setCwd(KELM_TEST_OUTPUT);
	writeFile("res.jpg", jpegFile());
	image.reset(Image::createFromResource("images/res.jpg"));
	EXPECT_NE(nullptr, image);
	EXPECT_THROW(Image::createFromResource("images/nothing.jpt"), quarn::_file_could_not_open);
	// The directory is restored before the ASSERT, so a failure there cannot leave it changed for
	// later tests.
	quarn::Resource::setCwd(cwd);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(8, image->width);
}
