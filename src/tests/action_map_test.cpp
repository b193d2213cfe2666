// Action map files: lookups against the regions they were built from, the bit layout,
// malformed files refused with their path, saving in place or not at all, the painted
// overlay, and the chapter letting an unused map go.
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qdir.h>

#include "ActionMap.h"
#include "LogCapture.h"
#include "TestFiles.h"
#include "action_map_support.h"
#include "game_support.h"

namespace
{
	// Each test gets its own folder with a maps subfolder and runs with that folder as the
	// resource working directory, so the relative paths such as "maps/scene.amp" given to
	// ActionMap resolve inside it.
	class ActionMapTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			this->folder = kelmtest::testFolder("action_map");
			qdir::create(this->folder + "/maps");
			// The old working directory is kept so TearDown can put it back; without that the next
			// test would resolve paths against this folder.
			this->oldCwd = quarn::Resource::getCwd();
			quarn::Resource::setCwd(this->folder);
		}

		void TearDown() override { quarn::Resource::setCwd(this->oldCwd); }

		// Written in binary mode so every byte, zeros and 0xFF included, reaches the file
		// unchanged; the stream is a temporary, so the file is closed before the call returns.
		void write(const std::string& name, const std::string& bytes) const
		{
			std::ofstream(this->folder + "/" + name, std::ios::binary) << bytes;
		}

		// Reads the whole file back as raw bytes, so saved output can be compared byte for byte
		// with an expected encoding.
		std::string read(const std::string& name) const
		{
			std::ifstream file(this->folder + "/" + name, std::ios::binary);
			std::stringstream text;
			text << file.rdbuf();
			return text.str();
		}

		std::string folder;
		qstr oldCwd;
	};

	// Eight upper-case hex digits, so a failed comparison shows the RGBA colour rather than a
	// decimal number.
	std::string hex(uint32_t value)
	{
		return qsprintf("%08X", value);
	}
}

TEST_F(ActionMapTest, LookupAnswersTheFirstColouredRegionHoldingThePixel)
{
	std::vector<amptest::Region> regions = amptest::sceneRegions();
	this->write("maps/scene.amp", amptest::encode(amptest::sceneWidth, amptest::sceneHeight, regions));
	// Constructing only records the path; the map's name is the file name without its folder and
	// ".amp".
	ActionMap map("maps/scene.amp");
	EXPECT_EQ(map.name, "scene");
	EXPECT_FALSE(map.isLoaded()) << "nothing is read before the first use";

	struct Case
	{
		int x;
		int y;
		uint32_t color;
		const char* why;
	};
	// Hand-picked pixels from sceneRegions: box edges count as inside, a clear mask bit falls
	// through to later regions, the black region is skipped, and positions off the map answer 0; a
	// hit answers the colour shifted left by 8 with alpha FF.
	const Case cases[] = {
		{ 2, 1, 0xFF0000FF, "the top-left corner of a box" },
		{ 12, 8, 0xFF0000FF, "the right and bottom edges are inside" },
		{ 5, 3, 0, "a clear bit: the black region under it never answers" },
		{ 10, 6, 0xFF0000FF, "where red and green overlap, the earlier red wins" },
		{ 13, 8, 0x00FF00FF, "green alone" },
		{ 18, 11, 0x00FF00FF, "green's bottom-right corner" },
		{ 16, 0, 0x0000FFFF, "blue answers where the earlier black is set" },
		{ 15, 0, 0, "blue's clear bit" },
		{ 20, 12, 0, "black only" },
		{ -1, 0, 0, "left of the map" },
		{ 21, 5, 0, "right of the map" },
		{ 4, 13, 0, "below the map" },
		{ INT_MIN, INT_MAX, 0, "far away" },
	};
	for (const Case& c : cases)
	{
		// The first call here is what loads the map from disk.
		EXPECT_EQ(hex(map.getColorAt(c.x, c.y)), hex(c.color)) << c.why << " at " << c.x << "," << c.y;
	}
	EXPECT_TRUE(map.isLoaded());
	// A lookup leaves the idle timer at a full 60 seconds.
	EXPECT_FLOAT_EQ(map.idleTimer, 60.0f);

	// Every pixel, rows crossing byte boundaries included.
	for (int y = -1; y <= amptest::sceneHeight; ++y)
	{
		for (int x = -1; x <= amptest::sceneWidth; ++x)
		{
			// The loop runs one pixel beyond every edge, so the out-of-map answer is checked all
			// round; ASSERT stops at the first wrong pixel instead of flooding the log.
			ASSERT_EQ(hex(map.getColorAt(x, y)), hex(amptest::expectedColor(regions, x, y))) << x << "," << y;
		}
	}
	ASSERT_EQ(map.getRegions().size(), 4u);
	// The stored region colour has the RGB in the top three bytes and alpha 0, unlike getColorAt,
	// which adds FF.
	EXPECT_EQ(hex(map.getRegions()[0].color), "FF000000");
	EXPECT_EQ(map.getRegions()[3].centerX, 17);
	EXPECT_EQ(map.getWidth(), 21);
	EXPECT_EQ(map.getHeight(), 13);
}

TEST_F(ActionMapTest, BitsRunAcrossRowsMostSignificantFirst)
{
	// A 5 x 2 map, one region 0x112233 over the box (1,0)-(3,1): six bits 101 101.
	std::string bytes = "ZentakAMPv3";
	// Region count 1, width 5, height 2, and a mask total of 1 byte.
	for (uint32_t value : { 1u, 5u, 2u, 1u })
	{
		amptest::putInt32(bytes, value);
	}
	// The colour stored low byte first as B, G, R, 0, which reads back as 0x112233.
	bytes += std::string("\x33\x22\x11\x00", 4);
	for (int value : { 1, 0, 3, 1, 2, 1 })
	{
		amptest::putInt16(bytes, value);
	}
	// 0xB4 is 10110100: the first three bits are row 0 of the 3-wide box (x 1 set, x 2 clear, x 3
	// set), the next three are row 1 with the same pattern, and the last two bits are unused.
	amptest::putInt32(bytes, 1);
	bytes += (char)0xB4;
	this->write("maps/tiny.amp", bytes);
	ActionMap map("maps/tiny.amp");
	const char* expected[2] = { ".X.X.", ".X.X." };
	for (int y = 0; y < 2; ++y)
	{
		for (int x = 0; x < 5; ++x)
		{
			EXPECT_EQ(hex(map.getColorAt(x, y)), hex(expected[y][x] == 'X' ? 0x112233FF : 0)) << x << "," << y;
		}
	}
}

TEST_F(ActionMapTest, MalformedFilesAreRefusedNamingThePath)
{
	const std::string good = amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions());
	// The first region's record starts at 27: colour, left 31, top 33, right 35, bottom 37, mask size 43.
	struct Case
	{
		const char* name;
		std::function<void(std::string&)> damage;
		const char* message;
	};
	// Offsets from the header: count at 11, width at 15, height at 19, mask total at 23. The masks
	// are 11 bytes for red's 88 pixels, 10 for green's 77, 35 for black's 273 and 3 for blue's 24,
	// 59 in all; with four 20-byte records after the 27-byte header the file is 166 bytes. The
	// extra byte in "masks short of the total" keeps a total of 60 inside the file so the sum
	// check is the one reached, and at a total of 58 the overrun is first seen when blue's 3 bytes
	// are added to 56.
	const Case cases[] = {
		{ "short file", [](std::string& b) { b.resize(5); }, "magic string doesn't match: 'Zenta', should be 'ZentakAMPv3'" },
		{ "wrong magic", [](std::string& b) { b[10] = '4'; }, "magic string doesn't match: 'ZentakAMPv4'" },
		{ "zero inside the magic", [](std::string& b) { b[6] = '\0'; }, "magic string doesn't match: 'Zentak'," },
		{ "header cut short", [](std::string& b) { b.resize(20); }, "ends inside its header" },
		{ "negative region count", [](std::string& b) { amptest::setInt32(b, 11, -1); }, "negative count or size" },
		{ "negative width", [](std::string& b) { amptest::setInt32(b, 15, -21); }, "negative count or size" },
		{ "negative total", [](std::string& b) { amptest::setInt32(b, 23, -1); }, "negative count or size" },
		{ "huge region count", [](std::string& b) { amptest::setInt32(b, 11, INT_MAX); }, "do not fit" },
		{ "total beyond the file", [](std::string& b) { amptest::setInt32(b, 23, 1 << 30); }, "do not fit" },
		{ "masks short of the total", [](std::string& b) { b += '\0'; amptest::setInt32(b, 23, 60); }, "the masks add up to 59 bytes, not the total of 60" },
		{ "masks over the total", [](std::string& b) { amptest::setInt32(b, 23, 58); }, "region 3: the masks exceed the total of 58" },
		{ "mask shorter than its box", [](std::string& b) { amptest::setInt32(b, 43, 10); }, "region 0: a mask of 10 bytes does not cover its box of 88 pixels" },
		{ "mask past the end", [](std::string& b) { amptest::setInt32(b, 43, 1000); }, "runs past the end" },
		{ "negative mask size", [](std::string& b) { amptest::setInt32(b, 43, -4); }, "does not cover" },
		{ "right before left", [](std::string& b) { amptest::setInt16(b, 35, 1); }, "region 0: box 2,1 to 1,8 is reversed" },
		{ "bottom above top", [](std::string& b) { amptest::setInt16(b, 37, 0); }, "is reversed" },
		{ "box past the right edge", [](std::string& b) { amptest::setInt16(b, 35, 21); }, "lies outside the 21 x 13 map" },
		{ "box past the bottom edge", [](std::string& b) { amptest::setInt16(b, 37, 13); }, "lies outside" },
		{ "box left of the map", [](std::string& b) { amptest::setInt16(b, 31, -1); }, "lies outside" },
		{ "width 0 with regions", [](std::string& b) { amptest::setInt32(b, 15, 0); }, "lies outside the 0 x 13 map" },
		{ "bytes after the last region", [](std::string& b) { b += "x"; }, "1 bytes follow the last region" },
		{ "last mask cut short", [](std::string& b) { b.resize(b.size() - 1); }, "do not fit" },
	};
	for (const Case& c : cases)
	{
		std::string bytes = good;
		// Each case damages a fresh copy of the good bytes, so only one flaw is present at a time.
		c.damage(bytes);
		this->write("maps/bad.amp", bytes);
		ActionMap map("maps/bad.amp");
		try
		{
			// The lookup triggers the load, which must throw.
			map.getColorAt(3, 3);
			ADD_FAILURE() << c.name << ": accepted";
		}
		catch (const quarn::exception& e)
		{
			// Every refusal message starts with the map's path.
			EXPECT_NE(e.getMessage().find("maps/bad.amp: "), std::string::npos) << c.name << ": " << e.getMessage();
			EXPECT_NE(e.getMessage().find(c.message), std::string::npos) << c.name << ": " << e.getMessage();
		}
		// A refused load leaves nothing loaded.
		EXPECT_FALSE(map.isLoaded()) << c.name;
		// The same checks over bytes in memory.
		EXPECT_THROW(map.loadFrom((const unsigned char*)bytes.data(), bytes.size()), quarn::exception) << c.name;
		EXPECT_FALSE(map.isLoaded()) << c.name;
	}

	// A refused map is tried again on its next use.
	ActionMap map("maps/bad.amp");
	// A failed explicit load does not mark the file as refused for good: once good bytes are
	// written, the next lookup reads the file again and succeeds.
	EXPECT_THROW(map.load(), quarn::exception);
	this->write("maps/bad.amp", good);
	EXPECT_EQ(hex(map.getColorAt(13, 8)), "00FF00FF");
}

TEST_F(ActionMapTest, MissingFilesAndEmptyMaps)
{
	ActionMap ghost("maps/ghost.amp");
	try
	{
		ghost.load();
		FAIL();
	}
	catch (const quarn::exception& e)
	{
		// A missing file is reported with both the map's name and its path.
		EXPECT_NE(e.getMessage().find("Unable to load ActionMap 'ghost', path 'maps/ghost.amp' not found"), std::string::npos) << e.getMessage();
	}
	EXPECT_FALSE(ghost.isLoaded());

	// A map of width or height 0 holds no pixel.
	for (const auto& size : { std::make_pair(0, 5), std::make_pair(5, 0), std::make_pair(0, 0) })
	{
		// Zero regions with a zero side still give a valid file: the lookup answers 0, the map
		// counts as loaded and painting yields no pixels.
		this->write("maps/empty.amp", amptest::encode(size.first, size.second, {}));
		ActionMap empty("maps/empty.amp");
		EXPECT_EQ(empty.getColorAt(0, 0), 0u);
		EXPECT_TRUE(empty.isLoaded());
		EXPECT_TRUE(empty.paintRegions(0, 4096).empty());
	}
}

TEST_F(ActionMapTest, SaveRoundTripsAndWritesOnlyWhatTheFieldsHold)
{
	const std::string original = amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions());
	this->write("maps/scene.amp", original);
	ActionMap map("maps/scene.amp");
	// Alpha 80 does not match the region stored as red, and 0x123456 matches no region, so both
	// calls change nothing.
	map.setCenter(0xFF000080, 1, 1);
	map.setCenter(0x123456FF, 1, 1);
	EXPECT_EQ(map.getRegions()[0].centerX, 7) << "no colour with alpha other than FF matches, nor an unknown one";
	// The extremes of a signed 16-bit field are accepted; one beyond either end throws because the
	// saved value would not read back the same.
	map.setCenter(0x00FF00FF, 32767, -32768);
	EXPECT_THROW(map.setCenter(0x00FF00FF, 32768, 0), quarn::exception) << "cutting to 16 bits would move it elsewhere";
	EXPECT_THROW(map.setCenter(0x00FF00FF, 0, -32769), quarn::exception);
	EXPECT_EQ(map.getRegions()[1].centerX, 32767) << "a refused centre leaves the last one";

	map.save("maps/copy.amp");
	std::string expected = original;
	// The green region's record: 27 + 20 + 11 mask bytes of red.
	amptest::setInt16(expected, 58 + 12, 32767);
	amptest::setInt16(expected, 58 + 14, -32768);
	// The saved copy matches the encoder's bytes except for green's centre.
	EXPECT_TRUE(this->read("maps/copy.amp") == expected) << "the same bytes, with the moved centre";

	ActionMap copy("maps/copy.amp");
	EXPECT_EQ(copy.getWidth(), map.getWidth());
	EXPECT_EQ(copy.getHeight(), map.getHeight());
	ASSERT_EQ(copy.getRegions().size(), map.getRegions().size());
	for (size_t i = 0; i < copy.getRegions().size(); ++i)
	{
		const ActionMap::Region& a = map.getRegions().at(i);
		const ActionMap::Region& b = copy.getRegions().at(i);
		EXPECT_EQ(std::vector<int>({ a.left, a.top, a.right, a.bottom, a.centerX, a.centerY, a.maskSize }),
			std::vector<int>({ b.left, b.top, b.right, b.bottom, b.centerX, b.centerY, b.maskSize }));
		EXPECT_EQ(a.color, b.color);
		// Masks are compared over maskSize bytes as read from each file.
		EXPECT_EQ(memcmp(a.mask, b.mask, (size_t)a.maskSize), 0);
	}

	// An empty path writes over the map's own file.
	map.setCenter(0xFF0000FF, 3, 4);
	// With no argument the map is saved over the path it was loaded from.
	map.save();
	ActionMap again("maps/scene.amp");
	EXPECT_EQ(again.getRegions()[0].centerX, 3);
	EXPECT_EQ(again.getRegions()[0].centerY, 4);
}

TEST_F(ActionMapTest, FailedSaveLeavesTheFileAndTheMapAsTheyWere)
{
	const std::string original = amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions());
	this->write("maps/scene.amp", original);
	// A directory named like a map file makes the first save target unwritable; the second
	// target's folder does not exist.
	qdir::create(this->folder + "/maps/folder.amp");
	ActionMap map("maps/scene.amp");
	map.setCenter(0xFF0000FF, 3, 4);
	for (const char* target : { "maps/folder.amp", "nowhere/scene.amp" })
	{
		try
		{
			map.save(target);
			ADD_FAILURE() << target;
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find("Unable to save ActionMap 'scene' to '"), std::string::npos) << e.getMessage();
			EXPECT_NE(e.getMessage().find(target), std::string::npos) << e.getMessage();
		}
	}
	// Neither failed save removed the directory or created the missing folder.
	EXPECT_TRUE(std::filesystem::is_directory(this->folder + "/maps/folder.amp"));
	EXPECT_FALSE(std::filesystem::exists(this->folder + "/nowhere"));
	EXPECT_TRUE(this->read("maps/scene.amp") == original);
	int entries = 0;
	for (const auto& entry : std::filesystem::directory_iterator(this->folder + "/maps"))
	{
		(void)entry;
		++entries;
	}
	// The two entries are scene.amp and the folder.amp directory.
	EXPECT_EQ(entries, 2) << "no temporary file is left behind";
	// The centre moved before the saves stays moved in memory, and the map still answers lookups.
	EXPECT_EQ(map.getRegions()[0].centerX, 3) << "the map in memory keeps its change";
	EXPECT_EQ(hex(map.getColorAt(10, 6)), "FF0000FF");
}

TEST_F(ActionMapTest, PaintingClipsToTheBufferAndRefusesMapsBeyondTheLargestTexture)
{
	this->write("maps/scene.amp", amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions()));
	ActionMap map("maps/scene.amp");
	{
		kelmtest::LogCapture log;
		// A largest texture of 16 cannot hold a 21-wide map, so nothing is painted and the size is
		// logged.
		EXPECT_TRUE(map.paintRegions(0, 16).empty());
		EXPECT_TRUE(log.contains("scene.amp: 21 x 13 is larger than the largest texture (16)"));
	}
	// Only regions of colour 0xFF0000 are painted, into a 21 x 13 RGBA buffer, at alpha 7F.
	std::vector<unsigned char> red = map.paintRegions(0xFF0000, 21);
	ASSERT_EQ(red.size(), 21u * 13u * 4u);
	auto pixel = [&red](int x, int y) {
		const unsigned char* p = &red[((size_t)y * 21 + (size_t)x) * 4];
		return qsprintf("%02X%02X%02X%02X", p[0], p[1], p[2], p[3]);
	};
	EXPECT_EQ(pixel(2, 1), "FF00007F");
	EXPECT_EQ(pixel(12, 8), "FF00007F");
	EXPECT_EQ(pixel(5, 3), "00000000") << "a clear bit stays clear";
	EXPECT_EQ(pixel(13, 8), "00000000") << "only the colour asked for";

	// Green spans (8,5)-(18,11); a 10 x 6 buffer takes only (8,5) and (9,5).
	std::vector<unsigned char> small(10 * 6 * 4 + 64, 0xAB);
	// Only the first 10 x 6 x 4 bytes are the buffer; the 64 bytes after it keep 0xAB so any write
	// past the end shows.
	std::fill(small.begin(), small.begin() + 10 * 6 * 4, 0);
	// Green's box is clipped to the 10 x 6 buffer, leaving only row 5 at x 8 and 9.
	map.getRegions()[1].drawMask(small.data(), 10, 6);
	int painted = 0;
	for (size_t i = 0; i < 10 * 6; ++i)
	{
		painted += (small[i * 4 + 3] == 127 ? 1 : 0);
	}
	EXPECT_EQ(painted, 2);
	// Byte 1 of pixel (9, 5) is the green channel.
	EXPECT_EQ(small[(5 * 10 + 9) * 4 + 1], 0xFF);
	for (size_t i = 10 * 6 * 4; i < small.size(); ++i)
	{
		ASSERT_EQ(small[i], 0xAB) << "nothing written past the buffer";
	}
}

TEST_F(ActionMapTest, PaintedRegionsPicture)
{
	// A 64 x 40 scene: a disc, a triangle and a bar crossing both, painted as the overlay shows them.
	std::vector<amptest::Region> regions(3);
	// A disc of radius 11, since 121 is 11 squared, centred at (15, 15).
	regions[0] = { 0xE04040, 4, 4, 27, 27, 15, 15, [](int x, int y) { return (x - 15) * (x - 15) + (y - 15) * (y - 15) <= 121; } };
	// The part of the box on or below the line x + y = 65, a triangle.
	regions[1] = { 0x40C040, 30, 6, 59, 35, 45, 25, [](int x, int y) { return x + y >= 65; } };
	// A bar across the whole width, rows 30 to 36, with no mask function, so every bit of its box
	// is set.
	regions[2] = { 0x4060E0, 0, 30, 63, 36, 32, 33, nullptr };
	this->write("maps/picture.amp", amptest::encode(64, 40, regions));
	ActionMap map("maps/picture.amp");
	std::vector<unsigned char> pixels = map.paintRegions(0, 4096);
	ASSERT_EQ(pixels.size(), 64u * 40u * 4u);
	const int scale = 8;
	std::string png = this->folder + "/action_map_painted.png";
	// Each map pixel becomes an 8 x 8 block of the picture.
	ASSERT_TRUE(kelmtest::writePng(png, 64 * scale, 40 * scale, [&](int x, int y) {
		const unsigned char* p = &pixels[((size_t)(y / scale) * 64 + (size_t)(x / scale)) * 4];
		// Over white, as the overlay shows over a scene.
		auto over = [p](unsigned char c) { return (unsigned char)((c * p[3] + 255 * (255 - p[3])) / 255); };
		// Blending over white: with alpha 7F (127), a channel of 0x40 comes out as (64 * 127 + 255
		// * 128) / 255 = 159.
		return tovan::Color(over(p[0]), over(p[1]), over(p[2]), 255);
	}));
	// The bar is painted last and covers the others where they meet.
	const unsigned char* bar = &pixels[((size_t)33 * 64 + 45) * 4];
	// At (45, 33), where 45 + 33 = 78 puts it in the triangle, painting shows the bar drawn over
	// it.
	EXPECT_EQ(qsprintf("%02X%02X%02X%02X", bar[0], bar[1], bar[2], bar[3]), "4060E07F");
	EXPECT_EQ(hex(map.getColorAt(45, 33)), "40C040FF") << "while a lookup answers the earlier region";
}

TEST_F(GameTest, ChapterUnloadsAnUnusedMapAfterAMinuteAndReadsItAgain)
{
	std::vector<amptest::Region> regions = amptest::sceneRegions();
	this->writeFile("data/chapters/intro/action_maps/door.amp", amptest::encode(amptest::sceneWidth, amptest::sceneHeight, regions));
	Chapter* intro = Session::getChapter("intro");
	intro->load();
	ActionMap* door = intro->getActionMap("door");
	kelmtest::LogCapture log;
	// The first lookup loads the map and logs one loading line.
	EXPECT_EQ(door->getColorAt(13, 8), 0x00FF00FFu);
	EXPECT_EQ(log.count("Loading ActionMap door: data/chapters/intro/action_maps/door.amp"), 1);

	// Fifty-nine one-second steps leave one second on the 60-second timer.
	for (int second = 1; second < 60; ++second)
	{
		intro->update(1.0f);
		ASSERT_TRUE(door->isLoaded()) << "still wanted after " << second << " s";
	}
	// The sixtieth step brings the timer to exactly 0, and that unloads the map.
	intro->update(1.0f);
	EXPECT_FALSE(door->isLoaded()) << "gone once the whole minute has passed, also when the steps hit 0 exactly";
	EXPECT_EQ(log.count("Unloading ActionMap door"), 1);
	// An unloaded map's timer rests at 0.
	EXPECT_EQ(door->idleTimer, 0.0f);
	intro->update(1.0f);
	EXPECT_EQ(log.count("Unloading ActionMap door"), 1) << "an unloaded map is left alone";

	// A lookup on the unloaded map reads the file again and logs a second loading line.
	EXPECT_EQ(door->getColorAt(13, 8), 0x00FF00FFu);
	EXPECT_EQ(log.count("Loading ActionMap door"), 2) << "read again on the next use";
	for (int i = 0; i < 30; ++i)
	{
		intro->update(1.0f);
	}
	// Thirty seconds in, a new lookup resets the timer to 60, so 59 more steps still leave it
	// loaded.
	EXPECT_EQ(door->getColorAt(16, 0), 0x0000FFFFu) << "each use starts the minute again";
	for (int i = 0; i < 59; ++i)
	{
		intro->update(1.0f);
	}
	EXPECT_TRUE(door->isLoaded());

	// Unloads the map even with a second left on its timer.
	intro->unloadUnusedResources();
	EXPECT_FALSE(door->isLoaded());
	EXPECT_EQ(log.count("Unloading ActionMap door"), 2) << "one line per unload";
}

TEST_F(GameTest, MapNamesFromDataNeverBecomePaths)
{
	this->writeFile("data/chapters/intro/action_maps/door.amp", amptest::encode(4, 4, {}));
	Chapter* intro = Session::getChapter("intro");
	intro->load();
	EXPECT_NE(intro->getActionMap("door"), nullptr);
	// Names with separators, parent steps, a leading slash, the extension or nothing at all are
	// refused instead of being joined into a path.
	for (const char* name : { "../intro/door", "action_maps/door", "/door", "door.amp", "intro/../door", "" })
	{
		EXPECT_THROW(intro->getActionMap(name), tovanui::_GenericException) << name;
	}
}
