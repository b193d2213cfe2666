// Textures over the recording render system: creation, loading in its modes, writes and
// locks, and the power-of-two copy.

#include <cinttypes>

#include <gtest/gtest.h>

#include "render_test_support.h"
#include <tovan/AsyncTextureLoader.h>

using tovan::Color;
using tovan::Image;
using tovan::Texture;

// The description is the quoted file name when there is one, else the object's address in hex;
// both end with the texture type in parentheses.
TEST(Texture, DescriptionNamesTheFileOrTheAddressAndTheType)
{
	RenderScope scope;
	RecordingTexture* unnamed = scope.newTexture();
	ASSERT_TRUE(unnamed->create(4, 4, Color(0, 0, 0), Image::RGBA, Texture::VOLATILE));
	char address[64];
	// The expected text is built from the pointer cast to uintptr_t and printed as hex after 0x.
	snprintf(address, sizeof(address), "<0x%" PRIxPTR "> (volatile)", (uintptr_t)unnamed);
	EXPECT_EQ(unnamed->getDescription(), address);

	RecordingTexture* named = scope.newTexture();
	// Created on demand, nothing is read yet, so the description does not need the file to exist.
	named->create("a.png", Texture::IMMUTABLE, Texture::ON_DEMAND);
	EXPECT_EQ(named->getDescription(), "'a.png' (immutable)");
}

TEST(Texture, BadSizesAreRefused)
{
	RenderScope scope;
	// The recording system passes this value into its caps in _setupCaps; the 65-wide case expects
	// 64 in its message.
	scope.system->maxTextureSize = 64;
	RenderLogListener log;
	struct Case
	{
		int width;
		int height;
		const char* message;
	};
	// Zero and negative sides get the short message; only a side past the device limit has the
	// limit named.
	const Case cases[] = {
		{0, 10, "Cannot create texture with dimensions 0,10!"},
		{-5, 4, "Cannot create texture with dimensions -5,4!"},
		{65, 8, "Cannot create texture with dimensions 65,8, the device allows at most 64!"},
	};
	for (const Case& c : cases)
	{
		RecordingTexture* texture = scope.newTexture();
		EXPECT_FALSE(texture->create(c.width, c.height, Color(1, 2, 3), Image::RGBA, Texture::MANAGED));
		EXPECT_EQ(log.count(c.message), 1) << c.message;
		EXPECT_FALSE(texture->isLoaded());
	}
	// Pixels are given here, so this is the create overload that takes data; its message is
	// matched exactly as that overload logs it.
	std::vector<unsigned char> pixels(4 * 4, 0);
	RecordingTexture* texture = scope.newTexture();
	EXPECT_FALSE(texture->create(0, 4, pixels.data(), Image::RGBA, Texture::MANAGED));
	EXPECT_EQ(log.count("Cannot create texture with dimentions 0,4!"), 1);
	// No device creation was attempted for any of them.
	for (const std::string& call : scope.system->calls)
	{
		EXPECT_EQ(call.find("create "), std::string::npos) << call;
	}
}

TEST(Texture, DecodedFilesLargerThanTheDeviceAllowsAreRefused)
{
	RenderScope scope;
	scope.system->maxTextureSize = 8;
	std::string folder = testFolder("texture");
	// The file is 16 wide against a limit of 8, and its size is known only once it is decoded, so
	// the refusal is expected from load.
	qstr file = writeTestPng(folder + "/big.png", 16, 4, Color(1, 2, 3));
	RenderLogListener log;
	RecordingTexture* texture = scope.newTexture();
	texture->create(file, Texture::IMMUTABLE, Texture::ON_DEMAND);
	EXPECT_FALSE(texture->load());
	// Only the tail of the message is matched, so the test does not depend on how the decoded
	// sizes are written.
	EXPECT_EQ(log.count("the device allows at most 8!"), 1);
	EXPECT_FALSE(texture->isLoaded());
}

TEST(Texture, UnloadedTextureWarnsAboutItsSize)
{
	RenderScope scope;
	RecordingTexture* texture = scope.newTexture();
	// Created on demand and not yet read, the texture has a name but no size.
	texture->create("b.png", Texture::IMMUTABLE, Texture::ON_DEMAND);
	RenderLogListener log;
	// Each of the three getters logs its own warning when it returns 0, one line apiece.
	EXPECT_EQ(texture->getWidth(), 0);
	EXPECT_EQ(texture->getHeight(), 0);
	EXPECT_EQ(texture->getByteSize(), 0);
	EXPECT_EQ(log.count("Texture 'b.png' has width = 0 (possibly not loaded yet?)"), 1);
	EXPECT_EQ(log.count("Texture 'b.png' has height = 0 (possibly not loaded yet?)"), 1);
	EXPECT_EQ(log.count("Texture 'b.png' has byteSize = 0 (possibly not loaded yet?)"), 1);
	// Nothing was put on the device, so no video memory is counted.
	EXPECT_EQ(texture->getCurrentVRamSize(), 0);
}

TEST(Texture, AsyncLoadingIsRefusedWithItsReasons)
{
	RenderScope scope;
	RenderLogListener log;
	RecordingTexture* managed = scope.newTexture();
	ASSERT_TRUE(managed->create(2, 2, Color(1, 2, 3), Image::RGBA, Texture::MANAGED));
	// A managed texture keeps its pixels after unload, which is one of the reasons given for
	// refusing.
	managed->unload();
	EXPECT_FALSE(managed->loadAsync());
	// The reasons are joined with no space between them, so the whole tail is matched as one
	// string.
	EXPECT_EQ(log.count("', reason: data isn't NULL.width is larger than 0."), 1);

	// A volatile texture is refused for its type as well as for its size.
	RecordingTexture* volatileTexture = scope.newTexture();
	ASSERT_TRUE(volatileTexture->create(16, 16, Color(1, 2, 3), Image::RGBA, Texture::VOLATILE));
	volatileTexture->unload();
	EXPECT_FALSE(volatileTexture->loadAsync());
	EXPECT_EQ(log.count("This texture type does not support async loading! texture: '" + volatileTexture->getDescription() +
		"', reason: type is 'volatile'.width is larger than 0."), 1);

	RecordingTexture* nameless = scope.newTexture();
	// A texture that was never created has no file name, which gets a message of its own.
	EXPECT_FALSE(nameless->loadAsync());
	EXPECT_EQ(log.count("No filename for texture specified!"), 1);
}

TEST(Texture, ImmutableTexturesRefuseWrites)
{
	RenderScope scope;
	RecordingTexture* texture = scope.newTexture();
	std::vector<unsigned char> pixels(2 * 2 * 4, 200);
	ASSERT_TRUE(texture->create(2, 2, pixels.data(), Image::RGBA, Texture::IMMUTABLE));
	// Clearing the call list first leaves only what the refused writes might record, for the empty
	// check below.
	scope.system->takeCalls();
	RenderLogListener log;
	EXPECT_FALSE(texture->write(0, 0, 2, 2, 0, 0, pixels.data(), 2, 2, Image::RGBA));
	EXPECT_FALSE(texture->setPixel(0, 0, Color(1, 1, 1)));
	// write and setPixel each log the same refusal, hence two lines.
	EXPECT_EQ(log.count("Cannot write texture: " + texture->getDescription()), 2);
	EXPECT_TRUE(scope.system->calls.empty());
}

TEST(Texture, WritesOutsideTheSourceAreRefused)
{
	RenderScope scope;
	RecordingTexture* texture = scope.newTexture();
	ASSERT_TRUE(texture->create(4, 4, Color(0, 0, 0, 0), Image::RGBA, Texture::MANAGED));
	std::vector<unsigned char> pixels(2 * 2 * 4, 200);
	RenderLogListener log;
	// Reading 2 x 2 from (1,1) of a 2 x 2 source needs columns and rows 1 to 2, past the last
	// index, 1.
	EXPECT_FALSE(texture->write(1, 1, 2, 2, 0, 0, pixels.data(), 2, 2, Image::RGBA));
	// A null source is reported with the same message, giving the second line.
	EXPECT_FALSE(texture->write(0, 0, 2, 2, 0, 0, nullptr, 2, 2, Image::RGBA));
	EXPECT_EQ(log.count("lies outside the source!"), 2);
}

TEST(Texture, ManagedTextureKeepsItsPixelsAndUploadsChanges)
{
	RenderScope scope;
	RecordingTexture* texture = scope.newTexture();
	// Four RGBA pixels: (0,0) is 10,20,30,255 and (1,1) is 1,2,3,4.
	const unsigned char pixels[] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 4};
	ASSERT_TRUE(texture->create(2, 2, (unsigned char*)pixels, Image::RGBA, Texture::MANAGED));
	EXPECT_TRUE(texture->isLoaded());
	ASSERT_NE(texture->getData(), nullptr);
	// The managed copy stays in the caller's RGBA order while the device holds BGRA.
	EXPECT_EQ(memcmp(texture->getData(), pixels, sizeof(pixels)), 0);
	// devicePixel swaps the BGRA bytes back, so red 10 and blue 30 come out where they went in.
	Color first = texture->devicePixel(0, 0);
	EXPECT_EQ(first.r, 10);
	EXPECT_EQ(first.b, 30);
	EXPECT_EQ(texture->devicePixel(1, 1).a, 4);

	EXPECT_TRUE(texture->setPixel(1, 0, Color(9, 8, 7, 6)));
	// Pixel (1,0) starts at byte 4 of the kept copy, so its red lands there, and the device is
	// updated as well.
	EXPECT_EQ(texture->getData()[4], 9);
	EXPECT_EQ(texture->devicePixel(1, 0).g, 8);

	// fillRect and clear both reach the device and the kept copy; clear leaves every byte at 0,
	// alpha included.
	EXPECT_TRUE(texture->fillRect(0, 0, 2, 2, Color(5, 5, 5, 5)));
	EXPECT_EQ(texture->devicePixel(1, 1).r, 5);
	EXPECT_TRUE(texture->clear());
	EXPECT_EQ(texture->devicePixel(0, 1).a, 0);
	EXPECT_EQ(texture->getData()[0], 0);
}

TEST(Texture, VolatileTexturesLiveOnlyOnTheDevice)
{
	RenderScope scope;
	RecordingTexture* texture = scope.newTexture();
	ASSERT_TRUE(texture->create(3, 2, Color(100, 150, 200, 250), Image::RGBA, Texture::VOLATILE));
	EXPECT_EQ(texture->getData(), nullptr);
	// No CPU copy is kept, and the format is the native one, because the recording system maps
	// RGBA to BGRA.
	EXPECT_EQ(texture->getFormat(), Image::BGRA);
	EXPECT_EQ(texture->devicePixel(2, 1).g, 150);
	// 3 x 2 pixels at 4 bytes each give 24.
	EXPECT_EQ(texture->getByteSize(), 3 * 2 * 4);

	// Pixels already in the native layout go straight to the device.
	const unsigned char bgra[] = {1, 2, 3, 4};
	scope.system->takeCalls();
	// In BGRA the source pixel is blue 1, green 2, red 3, alpha 4, so red reads back as 3; the
	// single recorded call names destination 2,0 and size 1 x 1.
	EXPECT_TRUE(texture->write(0, 0, 1, 1, 2, 0, (unsigned char*)bgra, 1, 1, Image::BGRA));
	EXPECT_EQ(scope.system->takeCalls(), std::vector<std::string>({"write 2,0,1,1"}));
	EXPECT_EQ(texture->devicePixel(2, 0).r, 3);
	// Others are converted through a lock.
	const unsigned char rgb[] = {7, 8, 9};
	// RGB is not the native layout, so the 1 x 1 area at (0,1) is locked, converted and sent on
	// unlock.
	EXPECT_TRUE(texture->write(0, 0, 1, 1, 0, 1, (unsigned char*)rgb, 1, 1, Image::RGB));
	EXPECT_EQ(scope.system->takeCalls(), std::vector<std::string>({"lock 0,1,1,1", "unlock update"}));
	EXPECT_EQ(texture->devicePixel(0, 1).r, 7);

	texture->unload();
	RenderLogListener log;
	// Once unloaded, a volatile texture has nothing to write into and refuses.
	EXPECT_FALSE(texture->setPixel(0, 0, Color(1, 1, 1)));
	EXPECT_EQ(log.count("Cannot write texture '" + texture->getDescription() + "', not loaded!"), 1);
	// It comes back empty on its next load.
	EXPECT_TRUE(texture->load());
	// Green was 150 before the unload; 0 now shows that the earlier contents are gone.
	EXPECT_EQ(texture->devicePixel(2, 1).g, 0);
}

TEST(Texture, FileTexturesLoadInEveryMode)
{
	RenderScope scope;
	std::string folder = testFolder("texture");
	writeTestPng(folder + "/red.png", 4, 2, Color(255, 0, 0, 128));
	RenderLogListener log;

	// The name has no extension; the scope registers .jpt, .png and .jpg as texture extensions,
	// and the load is expected to find red.png through them.
	Texture* immediate = scope.system->createTexture(false, folder + "/red", Texture::IMMEDIATE);
	ASSERT_NE(immediate, nullptr);
	EXPECT_TRUE(immediate->isLoaded());
	EXPECT_EQ(immediate->getWidth(), 4);
	// The file can be read again, so only the device keeps the pixels, natively.
	EXPECT_EQ(static_cast<RecordingTexture*>(immediate)->getData(), nullptr);
	EXPECT_EQ(immediate->getFormat(), Image::BGRA);
	// Alpha 128 survives decoding and the swap to BGRA.
	EXPECT_EQ(static_cast<RecordingTexture*>(immediate)->devicePixel(3, 1).a, 128);

	Texture* onDemand = scope.system->createTexture(false, folder + "/red.png", Texture::ON_DEMAND);
	ASSERT_NE(onDemand, nullptr);
	EXPECT_FALSE(onDemand->isLoaded());
	// The recording bindTexture calls load, so a bind is what loads an on-demand texture here.
	scope.system->bindTexture(onDemand);
	EXPECT_TRUE(onDemand->isLoaded());

	Texture* async = scope.system->createTexture(false, folder + "/red.png", Texture::ASYNC);
	ASSERT_NE(async, nullptr);
	Texture* asyncOnDemand = scope.system->createTexture(false, folder + "/red.png", Texture::ASYNC_ON_DEMAND);
	ASSERT_NE(asyncOnDemand, nullptr);
	// Decoding is waited out first; each update then uploads at most one texture, so the loop runs
	// until the ASYNC one is on the device.
	tovan::AsyncTextureLoader::waitForIdle(0.0f);
	while (!async->isLoaded())
	{
		tovan::AsyncTextureLoader::update();
	}
	// The per-frame step never uploads an on-demand texture; its first bind does.
	EXPECT_FALSE(asyncOnDemand->isLoaded());
	EXPECT_TRUE(asyncOnDemand->isLoadedAsync());
	// The decoded pixels stay in RAM until they are uploaded.
	EXPECT_GT(asyncOnDemand->getCurrentAsyncRamSize(), 0);
	scope.system->bindTexture(asyncOnDemand);
	EXPECT_TRUE(asyncOnDemand->isLoaded());
	// Two uploads are expected: the ASYNC texture's in the update loop and the on-demand one's at
	// its bind, both logged as immutable.
	EXPECT_EQ(log.count("Uploading async texture: '" + folder + "/red.png' (immutable)"), 2);
	EXPECT_EQ(static_cast<RecordingTexture*>(asyncOnDemand)->devicePixel(0, 0).r, 255);
	// These are deleted while the scope's render system is still installed.
	delete immediate;
	delete onDemand;
	delete async;
	delete asyncOnDemand;
}

TEST(Texture, UnloadFreesTheDeviceAndTheNextLoadReadsAgain)
{
	RenderScope scope;
	std::string folder = testFolder("texture");
	writeTestPng(folder + "/g.png", 2, 2, Color(0, 255, 0));
	RecordingTexture* texture = scope.newTexture();
	texture->create(folder + "/g.png", Texture::IMMUTABLE, Texture::ON_DEMAND);
	ASSERT_TRUE(texture->load());
	// Unload empties the device vector and sets firstUpload back to true.
	texture->unload();
	EXPECT_FALSE(texture->isLoaded());
	EXPECT_TRUE(texture->getFirstUpload());
	EXPECT_TRUE(texture->device.empty());
	// The file is decoded again, giving green 255 at the last pixel.
	ASSERT_TRUE(texture->load());
	EXPECT_EQ(texture->devicePixel(1, 1).g, 255);
}

TEST(Texture, FailedDeviceCreationLeavesTheTextureUnloaded)
{
	RenderScope scope;
	std::string folder = testFolder("texture");
	writeTestPng(folder + "/g.png", 2, 2, Color(0, 255, 0));
	RecordingTexture* texture = scope.newTexture();
	texture->create(folder + "/g.png", Texture::MANAGED, Texture::ON_DEMAND);
	// With failCreation set, load is expected to fail and to keep no pixels, even for a managed
	// texture.
	texture->failCreation = true;
	EXPECT_FALSE(texture->load());
	EXPECT_EQ(texture->getData(), nullptr);
	texture->failCreation = false;
	// With the flag cleared, the same texture loads from its file again.
	EXPECT_TRUE(texture->load());
	// A managed texture keeps the decoded pixels.
	ASSERT_NE(texture->getData(), nullptr);
	// Byte 1 is the first pixel's green channel, which is 255 in g.png.
	EXPECT_EQ(texture->getData()[1], 255);
}

TEST(Texture, PowerOfTwoCopyRepeatsTheLastColumnAndRow)
{
	RenderScope scope;
	RecordingTexture* texture = scope.newTexture();
	// 3 x 2 grey levels: row 0 = 10, 20, 30; row 1 = 40, 50, 60.
	unsigned char pixels[] = {10, 20, 30, 40, 50, 60};
	ASSERT_TRUE(texture->create(3, 2, pixels, Image::GRAYSCALE, Texture::MANAGED));
	// WRAP is set so the test can see the padded copy switch it to CLAMP.
	texture->addressMode = Texture::WRAP;
	int w2 = 0;
	int h2 = 0;
	// w2 and h2 are outputs; 3 x 2 rounds up to 4 x 2.
	texture->_computePowerOfTwoSize(w2, h2);
	// Each row is widened by repeating its last value, giving 10,20,30,30 and 40,50,60,60; the
	// caller owns the array and frees it with delete[].
	unsigned char* copy = texture->_createPowerOfTwoCopy(w2, h2, pixels);
	const unsigned char expected[] = {10, 20, 30, 30, 40, 50, 60, 60};
	EXPECT_EQ(memcmp(copy, expected, sizeof(expected)), 0);
	delete[] copy;
	// The picture covers 3 of 4 columns (0.75) and 2 of 2 rows (1.0).
	EXPECT_FLOAT_EQ(texture->getEffectiveWidth(), 0.75f);
	EXPECT_FLOAT_EQ(texture->getEffectiveHeight(), 1.0f);
	// With padding present, the address mode ends as CLAMP.
	EXPECT_EQ(texture->addressMode, Texture::CLAMP);

	RecordingTexture* square = scope.newTexture();
	// 256 x 128 are already powers of two, so no padding is needed, the effective width stays 1
	// and WRAP is kept.
	ASSERT_TRUE(square->create(256, 128, Color(0, 0, 0), Image::RGBA, Texture::MANAGED));
	square->addressMode = Texture::WRAP;
	square->_computePowerOfTwoSize(w2, h2);
	EXPECT_EQ(w2, 256);
	EXPECT_EQ(h2, 128);
	EXPECT_FLOAT_EQ(square->getEffectiveWidth(), 1.0f);
	EXPECT_EQ(square->addressMode, Texture::WRAP);
}
