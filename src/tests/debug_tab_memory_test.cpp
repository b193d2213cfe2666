// The Texture, Audio and Video tabs over real textures, sound buffers and video clips: the
// row formats and suffixes, largest first, the RAM meter, the scrolling variants and the
// Video tab's empty queues.
#include "debug_tab_support.h"

#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/DirectSound_AudioManager.h>
#include <mirl/Player.h>
#include <mirl/Sound.h>
#include <mirl/Source.h>
#include <theoraplayback/VideoClip.h>
#include <tovan/AsyncTextureLoader.h>
#include <tovanui/Texture.h>
#include <tovanvideo/tovanvideo.h>

#include "TestClips.h"
#include "TestFiles.h"
#include "debug/DebugTab_Audio.h"
#include "debug/DebugTab_Texture.h"
#include "debug/DebugTab_Video.h"

namespace
{
	// A 16-bit stereo WAV of silence, frames long.
	std::string wav(int frames)
	{
		// Four bytes per frame: two channels of 16-bit silence. wav(44100) holds 176,400 data
		// bytes, about 0.17 MB; wav(4410) holds about 0.02 MB. These are the figures the audio
		// rows show.
		std::string data((size_t)frames * 4, '\0');
		// Little-endian 32-bit field, lowest byte first, as the RIFF header needs.
		auto u32 = [](uint32_t v) { return std::string({ (char)(v & 255), (char)((v >> 8) & 255), (char)((v >> 16) & 255), (char)(v >> 24) }); };
		// Standard 44-byte PCM header: RIFF size 36 + data, a 16-byte fmt chunk, format 1, 2
		// channels, 44100 Hz, byte rate 44100 * 4, block align 4, 16 bits, then the data chunk.
		return "RIFF" + u32(36 + (uint32_t)data.size()) + "WAVEfmt " + u32(16) + std::string("\x01\x00\x02\x00", 4) + u32(44100) + u32(44100 * 4) +
			std::string("\x04\x00\x10\x00", 4) + "data" + u32((uint32_t)data.size()) + data;
	}

	// The number in the row's " (%.1f MB)" or " (%.2f MB)" ending.
	double megabytes(const qstr& row)
	{
		// rfind takes the last " (", so earlier suffixes such as " (RAM)" or " (12 / 60 s)" are
		// skipped. A row with no ending reads as -1.
		size_t open = row.rfind(" (");
		return (open == qstr::npos ? -1.0 : atof(row.c_str() + open + 2));
	}
}

class MemoryTabsTest : public DebugTabTest
{
protected:
	void TearDown() override
	{
		// Each texture added by guiTexture is unregistered from the chapter before it is deleted,
		// and both happen before the base teardown.
		for (tovanui::Texture* texture : this->guiTextures)
		{
			this->uiChapter->unregisterTexture(texture);
			delete texture;
		}
		DebugTabTest::TearDown();
	}

	// A GUI texture of the user-interface chapter from a PNG of that size.
	tovanui::Texture* guiTexture(const std::string& name, int width, int height, tovan::Texture::LoadMode mode, bool managed = false)
	{
		// The PNG is written under the test folder, but the render texture is asked for by the
		// relative data/ui path. The managed flag is passed through to the interface texture.
		std::string path = "data/ui/" + name;
		EXPECT_TRUE(kelmtest::writePng(this->folder + "/" + path, width, height));
		tovan::Texture* texture = tovan::renderSystem->createTexture(true, path, mode);
		EXPECT_NE(texture, nullptr);
		tovanui::Texture* result = new tovanui::Texture(path, texture, managed);
		this->uiChapter->registerTexture(result);
		this->guiTextures.push_back(result);
		return result;
	}

	qarray<qstr> rows(const char* list) { return this->object<panelkit::ListBox>(list)->getItems(); }
	qstr text(const char* label) { return this->object<tovanui::Label>(label)->getText(); }
	// Refreshes until the list settles (one changed row per refresh when counts match).
	void settle(DebugTab* tab)
	{
		// Fifty refreshes of 0.2 s each, 10 s in all, are enough to bring every changed row in.
		for (int i = 0; i < 50; ++i)
		{
			tab->update(0.2f);
		}
	}

	std::vector<tovanui::Texture*> guiTextures;
};

TEST_F(MemoryTabsTest, TextureRowsLargestFirstWithTheirSuffixes)
{
	// With a 60 s unload time, idle.png shows its 12.5 s idle time as "12 / 60 s".
	tovanui::setTextureIdleUnloadTime(60.0f);
	this->guiTexture("button.png", 1024, 1024, tovan::Texture::IMMEDIATE);
	this->guiTexture("idle.png", 512, 256, tovan::Texture::IMMEDIATE, true)->setIdleTime(12.5f);
	tovanui::Texture* waiting = this->guiTexture("waiting.png", 256, 256, tovan::Texture::ASYNC_ON_DEMAND);
	ASSERT_TRUE(waiting->getRenderTexture()->loadAsync() || waiting->getRenderTexture()->isLoadedAsync());
	tovan::AsyncTextureLoader::waitForIdle(5.0f);
	ASSERT_TRUE(waiting->getRenderTexture()->isLoadedAsync());
	this->guiTexture("later.png", 64, 64, tovan::Texture::ON_DEMAND);
	// A texture no dataset holds.
	ASSERT_TRUE(kelmtest::writePng(this->folder + "/loose.png", 128, 128));
	std::unique_ptr<tovan::Texture> loose(tovan::renderSystem->createTexture(true, "loose.png", tovan::Texture::IMMEDIATE));

	DebugTab_Texture* tab = this->make<DebugTab_Texture>();
	tab->activate();
	this->settle(tab);
	qarray<qstr> rows = this->rows("debugui_textures_listbox");
	ASSERT_GE(rows.size(), 5u);
	// 1024 x 1024 x 4 bytes is 4 MB, so it is the largest row. The others are 0.5 MB, 0.25 MB
	// (shown as 0.2) and the 128 x 128 loose texture's 0.0625 MB (shown as 0.1).
	EXPECT_EQ(rows[0], "ui/button.png (4.0 MB)");
	EXPECT_TRUE(rows.contains("ui/idle.png (12 / 60 s) (0.5 MB)")) << rows.joined("\n");
	EXPECT_TRUE(rows.contains("ui/waiting.png (RAM) (0.2 MB)")) << rows.joined("\n");
	// A texture held by no dataset is shown grey under tovan/.
	EXPECT_TRUE(rows.contains("[c:AFAFAF]tovan/loose.png[/c] (0.1 MB)")) << rows.joined("\n");
	EXPECT_TRUE(rows.contains("[c:00FFFF]fenro/debug[/c]") || std::any_of(rows.begin(), rows.end(),
		[](const qstr& row) { return row.startsWith("[c:00FFFF]fenro/debug"); })) << rows.joined("\n");
	// The ON_DEMAND texture was never drawn or loaded, so it has no row.
	EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [](const qstr& row) { return row.startsWith("ui/later.png"); })) << "not loaded, not listed";
	// Rows must not grow in size going down; rows with no size ending read -1 and can only come
	// last.
	for (size_t i = 1; i < rows.size(); ++i)
	{
		EXPECT_GE(megabytes(rows[i - 1]), megabytes(rows[i])) << rows[i - 1] << " before " << rows[i];
	}
	qstr stats = this->text("debugui_textures_stats");
	EXPECT_TRUE(stats.startsWith("RAM usage: [c:00FF00FF]")) << stats;
	EXPECT_NE(stats.find("\nRAM budget: [c:FFCC00]128.0 MB[/c]\n"), qstr::npos) << stats;
	EXPECT_NE(stats.find(qsprintf("\nCount: [c:FFCC00]%d[/c]\n", (int)rows.size())), qstr::npos) << stats;
	double ram = 0.0;
	double vram = 0.0;
	// Starts six characters before the first "MB[/c]", skips to the first digit and reads the RAM
	// figure.
	sscanf(stats.c_str() + stats.find("MB[/c]") - 6, "%*[^0-9]%lf", &ram);
	// "VRAM: [c:FFCC00]" is 16 characters long, so the read starts right at the VRAM number.
	sscanf(stats.c_str() + stats.find("VRAM: [c:FFCC00]") + 16, "%lf", &vram);
	EXPECT_NEAR(ram - vram, 0.25, 0.1) << "the texture waiting for upload counts for RAM only: " << stats;
}

TEST_F(MemoryTabsTest, TheRamMeterRampsAndBlinks)
{
	struct Case { double mb; int refreshes; const char* color; };
	// Below 85 MB the meter is green. From there it ramps through yellow and orange, and at the
	// 128 MB budget it turns red. Above the budget it blinks: refreshes 1 to 9 show red, 10 to 19
	// yellow, and 20 red again.
	const Case cases[] =
	{
		{ 0.0, 0, "00FF00FF" },
		{ 85.0, 0, "00FF00FF" },
		{ 100.0, 0, "9FFF00FF" },
		{ 108.0, 0, "F6FF00FF" },
		{ 115.2, 0, "FFA900FF" },
		{ 128.0, 0, "FF0000FF" },
		{ 130.0, 1, "FF0000FF" },
		{ 130.0, 9, "FF0000FF" },
		{ 130.0, 10, "FFFF00FF" },
		{ 130.0, 19, "FFFF00FF" },
		{ 130.0, 20, "FF0000FF" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(DebugTab_Texture::ramColor(c.mb * 1048576.0, c.refreshes), c.color) << c.mb << " MB after " << c.refreshes;
	}
}

TEST_F(MemoryTabsTest, NarrowAndMobileScreensScroll)
{
	struct Case { const char* target; float width; const char* part; const char* area; bool bar; float listWidth; };
	// pc at 640 wide scrolls only the texture tab, with a bar. mobile lays the content out at
	// twice 640 and scrolls without a bar. The video list takes two thirds of the width: 900 * 2/3
	// - 5 = 595.
	const Case cases[] =
	{
		{ "pc", 640.0f, "texture", "debugui_texture_scrollarea", true, 800.0f / 3.0f - 5.0f },
		{ "pc", 800.0f, "texture", nullptr, false, 800.0f / 3.0f - 5.0f },
		{ "mobile", 640.0f, "audio", "debugui_audio_scrollarea", false, 1280.0f / 3.0f - 5.0f },
		{ "pc", 640.0f, "audio", nullptr, false, 640.0f / 3.0f - 5.0f },
		{ "mobile", 640.0f, "video", "debugui_video_scrollarea", false, 1280.0f * 2.0f / 3.0f - 5.0f },
		{ "pc", 900.0f, "video", nullptr, false, 600.0f - 5.0f },
	};
	for (const Case& c : cases)
	{
		Session::cfg["target"] = c.target;
		this->windowRoot->setSize(c.width, 600.0f);
		qstr part = c.part;
		// A fresh tab for each case, so it is laid out for this target and width.
		DebugTab* tab = (part == "texture" ? (DebugTab*)new DebugTab_Texture() : part == "audio" ? (DebugTab*)new DebugTab_Audio() : new DebugTab_Video());
		tab->createButton(5.0f, 5.0f, 35.0f, this->windowRoot);
		// The idiom is read once per frame: a new frame.
		++this->ui->frameCount;
		tab->activate();
		tab->update(0.0f);
		for (const char* name : { "debugui_texture_scrollarea", "debugui_audio_scrollarea", "debugui_video_scrollarea" })
		{
			// Exactly the expected scroll area must exist, and the other two must not.
			EXPECT_EQ(this->has(name), c.area != nullptr && qstr(name) == c.area) << c.target << " " << c.width << " " << part << ": " << name;
		}
		EXPECT_EQ(this->has("debugui_texture_scrollbar"), c.bar) << part;
		qstr list = (part == "texture" ? "debugui_textures_listbox" : part == "audio" ? "debugui_sounds_listbox" : "debugui_video_listbox");
		EXPECT_FLOAT_EQ(this->object<panelkit::ListBox>(list)->getWidth(), c.listWidth) << c.target << " " << c.width << " " << part;
		tab->deactivate();
		this->uiChapter->destroyObjects(tab->getButton());
		delete tab;
	}
}

TEST_F(MemoryTabsTest, AudioRowsFromLoadedBuffersAndStreamingPlayers)
{
	// An enabled manager over a manual device, so buffers really load.
	mirl::destroy();
	// The manager is replaced so that FULL buffers really load when sounds are created.
	mirl::manager = new mirl::DirectSound_AudioManager(0.01f, nullptr, "");
	this->writeFile("data/ui/audio/long.wav", wav(44100));
	this->writeFile("data/ui/audio/short.wav", wav(4410));
	this->writeFile("data/ui/audio/lazy.wav", wav(4410));
	this->writeFile("data/ui/audio/music.wav", wav(88200));
	// FULL loads its buffers on creation, LAZY leaves them unloaded (so lazy.wav gets no row), and
	// STREAMED is played through a player.
	mirl::manager->createCategory("fx", mirl::FULL, mirl::DISK);
	mirl::manager->createCategory("later", mirl::LAZY, mirl::DISK);
	mirl::manager->createCategory("stream", mirl::STREAMED, mirl::DISK);
	mirl::Sound* longSound = mirl::manager->createSound("data/ui/audio/long.wav", "fx");
	mirl::manager->createSound("data/ui/audio/short.wav", "fx");
	mirl::manager->createSound("data/ui/audio/lazy.wav", "later");
	mirl::Sound* music = mirl::manager->createSound("data/ui/audio/music.wav", "stream");
	ASSERT_TRUE(longSound && music);
	ASSERT_TRUE(longSound->getBuffer()->isLoaded());
	// A 3.7 s idle time is shown as "[3 / 60]" in the long sound's row.
	longSound->getBuffer()->setIdleTime(3.7f);
	mirl::Player* player = mirl::manager->createPlayer(music->getName());
	ASSERT_NE(player, nullptr);
	player->play();

	DebugTab_Audio* tab = this->make<DebugTab_Audio>();
	tab->activate();
	this->settle(tab);
	qarray<qstr> rows = this->rows("debugui_sounds_listbox");
	EXPECT_TRUE(rows.contains(longSound->getName() + " [3 / 60] (0.17 MB)")) << rows.joined("\n");
	EXPECT_TRUE(rows.contains("short (0.02 MB)")) << rows.joined("\n");
	EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [](const qstr& row) { return row.startsWith("lazy"); })) << "not loaded, not listed";
	// The playing stream is listed in the FFCC00 colour.
	EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const qstr& row) { return row.startsWith("[c:FFCC00]music ("); })) << rows.joined("\n");
	EXPECT_TRUE(this->text("debugui_audio_stats").endsWith(qsprintf("\nCount: [c:FFCC00]%d[/c]\n", (int)rows.size())));
	player->stop();
}

TEST_F(MemoryTabsTest, VideoRowsWithEmptyQueuesReadZeroPercent)
{
	tovanvideo::init(2);
	theoraplayback_test::ClipOptions options;
	options.width = 64;
	options.height = 48;
	options.frames = 60;
	const std::vector<unsigned char> clip = theoraplayback_test::makeClip(options);
	this->writeFile("data/ui/video/clip.ogv", std::string(clip.begin(), clip.end()));
	// Each video is registered with the chapter and hung under the root. Only the open ones get a
	// clip from data/ui/video/clip.ogv.
	auto makeVideo = [this](const char* name, bool open)
	{
		KelmVideoObject* video = new KelmVideoObject(name);
		this->uiChapter->registerObjects(video);
		this->ui->root->addChild(video);
		if (open)
		{
			video->setProperty("video", "clip");
			video->createClip(true);
		}
		return video;
	};
	KelmVideoObject* playing = makeVideo("playing", true);
	KelmVideoObject* paused = makeVideo("paused", true);
	// The hidden video with a zero threshold is expected not to be playing, so its row is not
	// green.
	paused->setProperty("alpha_pause_treshold", "0");
	paused->setVisible(false);
	makeVideo("empty", false);
	ASSERT_NE(playing->getClip(), nullptr);

	DebugTab_Video* tab = this->make<DebugTab_Video>();
	tab->activate();
	this->settle(tab);
	qarray<qstr> rows = this->rows("debugui_video_listbox");
	ASSERT_EQ(rows.size(), 3u) << rows.joined("\n");
	// A video with no clip reads 0 x 0 and 0 / 0 frames, and its percentage must still come out as
	// 0.
	EXPECT_TRUE(rows.contains("empty |  | 0 x 0 | RGB | 0.0 MB | 0% | 0 / 0")) << "no clip, no division: " << rows.joined("\n");
	for (KelmVideoObject* video : { playing, paused })
	{
		DebugTab::VideoFigures figures = DebugTab::videoFigures(video);
		ASSERT_GT(figures.frames, 0);
		qstr row = qsprintf("%s | clip | 64 x 48 | RGB | ", video->getName().c_str());
		auto it = std::find_if(rows.begin(), rows.end(), [&](const qstr& r) { return r.find(row) != qstr::npos; });
		ASSERT_NE(it, rows.end()) << row << " in " << rows.joined("\n");
		EXPECT_EQ(it->startsWith("[c:00FF00]"), video == playing) << *it << ": green only while playing";
		// The decoder keeps filling the queue after the rows were made: the row's own ready count
		// is read back and must agree with its percentage and the queue's size.
		int ready = -1;
		int frames = -1;
		int percent = -1;
		qstr tail = it->substr(it->find(" MB | ") + 6);
		// All three numbers must parse. The ready count is taken from the row itself, since the
		// live queue may already hold more.
		ASSERT_EQ(sscanf(tail.c_str(), "%d%% | %d / %d", &percent, &ready, &frames), 3) << *it;
		EXPECT_EQ(frames, figures.frames) << *it;
		DebugTab::VideoFigures shown = figures;
		shown.ready = ready;
		shown.frames = frames;
		EXPECT_EQ(percent, shown.readyPercent()) << *it;
		EXPECT_TRUE(it->endsWith(qsprintf("%% | %d / %d", ready, frames) + (video == playing ? "[/c]" : ""))) << *it;
	}
	struct Case { int ready; int frames; int percent; };
	// readyPercent rounds up, so 1 of 3 reads 34. With no frames at all it gives 0.
	const Case cases[] = { { 0, 0, 0 }, { 8, 16, 50 }, { 1, 3, 34 }, { 16, 16, 100 }, { 0, 16, 0 } };
	for (const Case& c : cases)
	{
		DebugTab::VideoFigures figures;
		figures.ready = c.ready;
		figures.frames = c.frames;
		EXPECT_EQ(figures.readyPercent(), c.percent) << c.ready << " / " << c.frames;
	}
	EXPECT_TRUE(this->text("debugui_video_stats").endsWith("\nCount: [c:FFCC00]3[/c]\n"));
	tab->deactivate();
	// Shuts the video system down after the tab is deactivated, so the tab no longer reads any
	// clip.
	tovanvideo::destroy();
}
