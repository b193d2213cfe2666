// Pictures of every debug tab over the test game, drawn by the real render system into a
// hidden window and kept as PNG files under the test output folder; a picture test checks
// that each tab draws its panels where its layout puts them.
#include "debug_tab_support.h"

#include <filesystem>

#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/DirectSound_AudioManager.h>
#include <mirl/Sound.h>
#include <mirl/Source.h>
#include <tovan/Image.h>
#include <tovanui/Image.h>
#include <tovanui/Texture.h>
#include <tovanvideo/tovanvideo.h>

#include "TestClips.h"
#include "TestFiles.h"
#include "debug/DebugTab_Audio.h"
#include "debug/DebugTab_Dashboard.h"
#include "debug/DebugTab_Scene.h"
#include "debug/DebugTab_Texture.h"
#include "debug/DebugTab_Video.h"

class DebugTabPictureTest : public DebugTabTest
{
protected:
	// The fixture calls this hook. It makes a real render system and an 800 x 600 window, puts
	// them in the globals, and keeps them in this->drawing and drawingWindow for the teardown.
	void beforeDebugFont() override
	{
		// The game's memory render system stays with the fixture; the drawing one takes over.
		tovan::renderSystem = nullptr;
		tovan::window = nullptr;
		tovan::createRenderSystem();
		tovan::createWindow();
		ASSERT_TRUE(tovan::renderSystem->create(tovan::RenderSystem::Options()));
		ASSERT_TRUE(tovan::window->create(800, 600, false, "debug tabs", tovan::Window::Options()));
		tovan::renderSystem->assignWindow(tovan::window);
		this->drawing = tovan::renderSystem;
		this->drawingWindow = tovan::window;
	}

	void TearDown() override
	{
		// Video goes first, then the GUI textures, then the base teardown. The drawing system and
		// window are put back in the globals only then, so tovan::destroy frees those two.
		tovanvideo::destroy();
		for (tovanui::Texture* texture : this->guiTextures)
		{
			this->uiChapter->unregisterTexture(texture);
			delete texture;
		}
		DebugTabTest::TearDown();
		tovan::renderSystem = this->drawing;
		tovan::window = this->drawingWindow;
		tovan::destroy();
	}

	// The whole interface drawn, kept as a PNG; the frame is returned.
	std::unique_ptr<tovan::Image> picture(const std::string& name)
	{
		tovan::RenderSystem* rs = tovan::renderSystem;
		// Viewport and projection both match the 800 x 600 window, so one interface unit is one
		// pixel in the screenshot.
		rs->setViewport(vekta::Rectangle(0, 0, 800, 600));
		rs->setOrthoProjection(vekta::Rectangle(0, 0, 800, 600));
		rs->clear(true, false);
		this->ui->root->drawTree();
		std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
		// The PNG is written only when a screenshot came back; the frame is returned either way,
		// so the caller's null check fails the test.
		if (shot != nullptr)
		{
			std::string folder = std::string(KELM_TEST_OUTPUT) + "/debug_tabs";
			std::filesystem::create_directories(folder);
			tovan::Image* image = shot.get();
			EXPECT_TRUE(kelmtest::writePng(folder + "/" + name + ".png", *image));
		}
		return shot;
	}

	static tovan::Color pixel(const tovan::Image* image, int x, int y)
	{
		// RGBA rows with 4 bytes per pixel, read row by row; alpha is dropped.
		const unsigned char* p = image->data + ((size_t)y * image->width + x) * 4;
		return tovan::Color(p[0], p[1], p[2], 255);
	}

	// Pixels in the rectangle that are not the background's colour.
	static int inked(const tovan::Image* image, const vekta::Rectangle& rect, const tovan::Color& background)
	{
		int count = 0;
		for (int y = (int)rect.y; y < (int)(rect.y + rect.height); ++y)
		{
			for (int x = (int)rect.x; x < (int)(rect.x + rect.width); ++x)
			{
				tovan::Color c = pixel(image, x, y);
				// A pixel counts when its summed channel distance is over 60. Against black, the
				// textures' (40, 90, 160) gives 290 and counts; (20, 20, 20) gives 60 and does
				// not.
				count += (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 60 ? 1 : 0);
			}
		}
		return count;
	}

	// Shows the tab as the window does: every tab button in the row, this one shown.
	void showOnly(DebugTab* shown)
	{
		// Every tab is hidden first, so only the shown one draws. Forty updates of 0.1 s let its
		// lists settle before the queued events are run.
		for (DebugTab* tab : this->tabs)
		{
			tab->deactivate();
		}
		shown->activate();
		for (int i = 0; i < 40; ++i)
		{
			shown->update(0.1f);
		}
		this->uiChapter->processEvents();
	}

	void guiTexture(const std::string& name, int width, int height, tovan::Texture::LoadMode mode)
	{
		std::string path = "data/ui/" + name;
		// Solid (40, 90, 160) textures, so their rows and previews show up against the dark
		// background.
		ASSERT_TRUE(kelmtest::writePng(this->folder + "/" + path, width, height, tovan::Color(40, 90, 160)));
		tovanui::Texture* texture = new tovanui::Texture(path, tovan::renderSystem->createTexture(true, path, mode), true);
		this->uiChapter->registerTexture(texture);
		this->guiTextures.push_back(texture);
	}

	tovan::RenderSystem* drawing = nullptr;
	tovan::Window* drawingWindow = nullptr;
	std::vector<tovanui::Texture*> guiTextures;
};

TEST_F(DebugTabPictureTest, EveryTabOverTheTestGame)
{
	Session::cfg["target"] = "pc";
	this->switchTo("intro.hall");
	ASSERT_EQ(this->active(), "intro.hall");
	// What the tabs show: variables, items, slot files, textures, sounds and videos.
	VariableDictionary::create("items", "key,key,rope", true);
	for (const char* name : { "door_open", "lamp_lit", "visits" })
	{
		VariableDictionary::create(name, "0", true);
	}
	VariableDictionary::system().get("visits").set("3", true);
	for (const char* name : { "key", "rope", "lamp" })
	{
		this->ui->dataset->registerImage(new tovanui::Image(nullptr, qstr("items/") + name, vekta::Rectangle(0, 0, 1, 1)));
	}
	// A save-slot file for the active scene, so the tabs have a slot to list.
	this->writeFile("_slot02_intro.hall.vars", "crc: 0\n");
	this->guiTexture("button.png", 1024, 1024, tovan::Texture::IMMEDIATE);
	this->guiTexture("panel.png", 512, 512, tovan::Texture::IMMEDIATE);
	this->guiTexture("later.png", 256, 256, tovan::Texture::ON_DEMAND);

	mirl::destroy();
	mirl::manager = new mirl::DirectSound_AudioManager(0.01f, nullptr, "");
	mirl::manager->createCategory("fx", mirl::FULL, mirl::DISK);
	// 44100 * 8 bytes is two seconds of 16-bit stereo, about 0.34 MB.
	std::string data((size_t)44100 * 8, '\0');
	auto u32 = [](uint32_t v) { return std::string({ (char)(v & 255), (char)((v >> 8) & 255), (char)((v >> 16) & 255), (char)(v >> 24) }); };
	this->writeFile("data/ui/audio/theme.wav", "RIFF" + u32(36 + (uint32_t)data.size()) + "WAVEfmt " + u32(16) + std::string("\x01\x00\x02\x00", 4) +
		u32(44100) + u32(44100 * 4) + std::string("\x04\x00\x10\x00", 4) + "data" + u32((uint32_t)data.size()) + data);
	mirl::manager->createSound("data/ui/audio/theme.wav", "fx")->getBuffer()->setIdleTime(4.0f);

	tovanvideo::init(2);
	theoraplayback_test::ClipOptions options;
	options.frames = 60;
	const std::vector<unsigned char> clip = theoraplayback_test::makeClip(options);
	this->writeFile("data/ui/video/clip.ogv", std::string(clip.begin(), clip.end()));
	KelmVideoObject* video = new KelmVideoObject("intro_video");
	video->setRect(0.0f, 0.0f, 64.0f, 48.0f);
	this->uiChapter->registerObjects(video);
	this->ui->root->addChild(video);
	video->setProperty("video", "clip");
	video->createClip(true);
	// A high z-order and a re-sort put the debug window above the video, so the video cannot cover
	// the panels being checked.
	this->windowRoot->setZOrder(10000);
	this->ui->root->sortChildren();

	DebugTab_Dashboard* dashboard = this->make<DebugTab_Dashboard>();
	DebugTab_Scene* scene = this->make<DebugTab_Scene>();
	DebugTab_Texture* texture = this->make<DebugTab_Texture>();
	DebugTab_Audio* audio = this->make<DebugTab_Audio>();
	DebugTab_Video* videoTab = this->make<DebugTab_Video>();
	// The scene's own code touches two variables and two items. That is why the Scene tab later
	// lists exactly two variables.
	ASSERT_TRUE(Session::activeScene->execute("local a = vars.visits local b = vars.door_open inventory.hasItem('key') inventory.hasItem('rope')", true));
	// Each 0.26 s frame is over the 0.25 s period, so every frame samples and the graph fills with
	// history.
	for (int i = 0; i < 200; ++i)
	{
		dashboard->inactiveUpdate(0.26f);
	}
	const tovan::Color dim(0, 0, 0);
	struct Shot { DebugTab* tab; const char* name; vekta::Rectangle busy; };
	const Shot shots[] =
	{
		{ dashboard, "dashboard", vekta::Rectangle(402.0f, 90.0f, 390.0f, 170.0f) },
		{ scene, "scene", vekta::Rectangle(5.0f, 90.0f, 260.0f, 60.0f) },
		{ texture, "texture", vekta::Rectangle(5.0f, 90.0f, 260.0f, 80.0f) },
		{ audio, "audio", vekta::Rectangle(5.0f, 90.0f, 260.0f, 20.0f) },
		{ videoTab, "video", vekta::Rectangle(5.0f, 90.0f, 520.0f, 20.0f) },
	};
	for (const Shot& s : shots)
	{
		// An exception while a tab is shown fails the test with that tab's name and does not abort
		// the run.
		try
		{
			this->showOnly(s.tab);
		}
		catch (const quarn::exception& e)
		{
			FAIL() << s.name << ": " << e.getMessage();
		}
		if (s.tab == scene)
		{
			ASSERT_EQ(scene->variablesListBox->getItemCount(), 2);
			// Selecting the first variable and refreshing puts its details on screen for the
			// picture.
			scene->variablesListBox->setSelectedIndex(0);
			scene->refresh();
		}
		std::unique_ptr<tovan::Image> image = this->picture(s.name);
		ASSERT_NE(image, nullptr) << s.name;
		// 5, 5, 105 x 35 is where the first tab button is created; more than 200 inked pixels
		// there means the tab row was drawn.
		EXPECT_GT(inked(image.get(), vekta::Rectangle(5.0f, 5.0f, 105.0f, 35.0f), dim), 200) << s.name << ": the tab row";
		EXPECT_GT(inked(image.get(), s.busy, dim), 100) << s.name << ": its content";
	}
}
