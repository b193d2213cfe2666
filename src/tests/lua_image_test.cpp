// The image table on textures made here: textures from the chapter's files and from disk,
// image creation in both forms, properties and a composite image's parts, the tests for
// images and textures, and destruction refused while anything of any dataset still holds
// the image or texture, each refusal followed by a frame that draws.
#include <memory>

#include <quarn/Resource.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/CompositeImage.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Texture.h>
#include <tovanui/TileImage.h>

#include "LogCapture.h"
#include "game_support.h"
#include "lua/LuaStringLiteral.h"

// Fixture that writes a 16x16 green PNG into chapter intro's pics folder and an 8x8 blue PNG into
// a folder outside data, then makes intro.hall the active scene, against whose dataset unprefixed
// image names resolve.
class LuaImageTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		// A hook that runs before the pictures and the scene exist; it does nothing here, and
		// LuaImagePicture overrides it to open a real window.
		this->startRendering();
		qdir::create(this->folder + "/data/chapters/intro/pics");
		qdir::create(this->folder + "/disk");
		ASSERT_TRUE(kelmtest::writePng(this->folder + "/data/chapters/intro/pics/door.png", 16, 16, tovan::Color(0, 255, 0)));
		this->diskPicture = this->folder + "/disk/sign.png";
		ASSERT_TRUE(kelmtest::writePng(this->diskPicture, 8, 8, tovan::Color(0, 0, 255)));
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
	}

	virtual void startRendering() { }

	// The error the code raises with its position and trace cut away; "" when it runs through.
	std::string error(const std::string& code) const
	{
		// Keeps only the message: it drops everything up to and including ">:1: " (5 characters)
		// and everything from the stack traceback on. For example "...<x>:1: boom\nstack
		// traceback: ..." becomes "boom"; text without either marker stays whole, so "" stays "".
		std::string text = this->run(code);
		size_t start = text.find(">:1: ");
		text = (start == std::string::npos ? text : text.substr(start + 5));
		return text.substr(0, text.find("\nstack traceback"));
	}

	struct Case
	{
		std::string code;
		// The error text, or a part of it when partial; "" when the code must run through.
		std::string error;
		// When set, the case passes if the error contains the text anywhere, for messages that
		// carry more than the part given.
		bool partial = false;
	};

	void expectErrors(const std::vector<Case>& cases) const
	{
		for (const Case& c : cases)
		{
			std::string error = this->error(c.code);
			if (c.partial)
			{
				EXPECT_NE(error.find(c.error), std::string::npos) << c.code << "\n" << error;
			}
			else
			{
				EXPECT_EQ(error, c.error) << c.code;
			}
		}
	}

	std::string diskPicture;
};

TEST_F(LuaImageTest, TexturesFromTheChapterAndFromDisk)
{
	qstr cwd = quarn::Resource::getCwd();
	// createTexture adds the chapter folder and ".png" and returns the full stored name;
	// textureExists adds the folder but not the extension.
	EXPECT_EQ(this->global("image.createTexture('intro', 'pics/door')"), "data/chapters/intro/pics/door.png");
	EXPECT_EQ(this->global("image.textureExists('intro', 'pics/door')"), "false") << "looked up as given";
	EXPECT_EQ(this->global("image.textureExists('intro', 'pics/door.png')"), "true");
	EXPECT_EQ(this->global("image.textureExists('ui', 'pics/door.png')"), "false");
	EXPECT_EQ(this->global("image.textureExists('intro', 'pics/./door.png')"), "false") << "not normalised";

	// A disk path loads in the background, read by the loader from the file system; the
	// resource folder every other load uses never changes.
	std::string disk = LuaInterface::makeStringLiteral(this->diskPicture);
	// A name with a leading slash is a disk path and is stored unchanged.
	EXPECT_EQ(this->global("image.createTexture('intro', " + disk + ")"), this->diskPicture);
	EXPECT_EQ(quarn::Resource::getCwd(), cwd);
	EXPECT_EQ(this->global("image.textureExists('intro', " + disk + ")"), "true");
	tovanui::Texture* texture = this->chapter("intro")->getTexture(this->diskPicture);
	// The disk texture is managed and not read from the resource folder, while the chapter's door
	// texture is not managed (checked below).
	EXPECT_TRUE(texture->isManaged());
	EXPECT_FALSE(texture->getRenderTexture()->isFromResource());
	// The read happens in the background, so the test waits for it before load() and the width
	// check.
	texture->getRenderTexture()->waitForAsyncLoad(5.0f);
	EXPECT_TRUE(texture->load());
	EXPECT_EQ(texture->getWidth(), 8);
	EXPECT_FALSE(this->chapter("intro")->getTexture("data/chapters/intro/pics/door.png")->isManaged());

	// 'pics/../pics/door' is refused as a duplicate of door.png, so createTexture resolves '..'
	// while textureExists does not normalise (see 'pics/./door.png' above).
	this->expectErrors({
		{ "image.createTexture('intro', 'pics/missing')", "Unable to create texture, 'data/chapters/intro/pics/missing' not found" },
		// Only a leading slash makes a disk path: a drive letter is a file name like any other.
		{ "image.createTexture('intro', 'C:\\\\pics\\\\door.png')", "Unable to create texture, 'data/chapters/intro/C:/pics/door.png' not found" },
		{ "image.createTexture('intro', 'C:/pics/door.png')", "Unable to create texture, 'data/chapters/intro/C:/pics/door.png' not found" },
		{ "image.createTexture('intro', '/nowhere/door.png')", "Unable to create texture, '/nowhere/door.png' not found" },
		{ "image.createTexture('intro', 'pics/../pics/door')", "Texture already exists: data/chapters/intro/pics/door.png in dataset intro", true },
		{ "image.createTexture('nowhere', 'door')", "Dataset 'nowhere' doesn't exist!", true },
		{ "image.createTexture('intro')", "Error calling image.createTexture(string, string) with 1 arguments, function expects 2 arguments)" },
		{ "image.textureExists('intro', {})", "Error calling image.textureExists(string, string), passed argument 2 as a table, expected string" },
	});
	// createTexture turned the backslashes into slashes, but textureExists takes them as given, so
	// the backslash name is not found.
	EXPECT_EQ(this->global("image.textureExists('intro', 'C:\\\\pics\\\\door.png')"), "false");
	EXPECT_EQ(quarn::Resource::getCwd(), cwd);
}

TEST_F(LuaImageTest, CreateAndProperties)
{
	ASSERT_EQ(this->run("image.createTexture('intro', 'pics/door')"), "");
	// Positional form: dataset, the texture's full stored name, image name, then x, y, w and h; it
	// returns the name.
	EXPECT_EQ(this->global("image.create('intro', 'data/chapters/intro/pics/door.png', 'door', 0, 0, 8, 4)"), "door");
	// Table form: the non-numeric h = 'x' reads back as 0, and the colour string reads back
	// without its "0x".
	EXPECT_EQ(this->global("image.create({ dataset = 'intro', name = 'tiles', type = 'TileImage', texture = 'data/chapters/intro/pics/door.png', "
		"w = 4, h = 'x', rotated = true, color = '0x80FF00FF' })"), "tiles");
	// References may name an image of the same dataset bare or with a dataset prefix; the second
	// one reads back as "hall".
	EXPECT_EQ(this->global("image.create({ dataset = 'intro', name = 'panel', type = 'CompositeImage', w = 20, h = 10, references = { "
		"{ image = 'door', x = 0, y = 0, w = 10, h = 10 }, { image = 'intro.hall', x = 10, y = 1, w = 10, h = 9 } } })"), "panel");
	EXPECT_NE(dynamic_cast<tovanui::TileImage*>(this->chapter("intro")->getImage("tiles")), nullptr);

	struct Read
	{
		const char* expression;
		const char* value;
	};
	// exists needs the bare name ('intro.door' is false), while getProperty also accepts the
	// dataset prefix.
	const Read reads[] = {
		{ "image.exists('intro', 'door')", "true" },
		{ "image.exists('intro', 'null')", "false" },
		{ "image.exists('ui', 'door')", "false" },
		{ "image.exists('intro', 'intro.door')", "false" },
		{ "image.getProperty('door', 'w')", "8" },
		{ "image.getProperty('intro.door', 'h')", "4" },
		{ "image.getProperty('door', 'rotated')", "false" },
		{ "image.getProperty('tiles', 'rotated')", "true" },
		{ "image.getProperty('tiles', 'h')", "0" },
		{ "image.getProperty('door', 'color_mode_factor')", "1" },
		{ "type(image.getProperty('door', 'rect'))", "string" },
		{ "image.getProperty('tiles', 'color')", "80FF00FF" },
		{ "#image.getProperty('panel', 'references')", "2" },
		{ "image.getProperty('panel', 'references')[2].name", "hall" },
		{ "image.getProperty('panel', 'references')[2].y", "1" },
		{ "image.getProperty('panel', 'references')[1].w", "10" },
	};
	for (const Read& r : reads)
	{
		EXPECT_EQ(this->global(r.expression), r.value) << r.expression;
	}
	EXPECT_EQ(this->global("image.getProperty('door', 'rect')"), std::string(dynamic_cast<tovanui::Image*>(this->chapter("intro")->getImage("door"))->getProperty("rect")));

	ASSERT_EQ(this->run("image.setProperty('door', 'x', 2) image.setProperty('intro.door', 'rotated', true)"), "");
	EXPECT_EQ(this->global("image.getProperty('door', 'x')"), "2");
	EXPECT_EQ(this->global("image.getProperty('door', 'rotated')"), "true");
	// A colour name the chapter does not hold yet becomes one of its images.
	EXPECT_EQ(this->global("image.exists('intro', '0x00FF00')"), "false");
	// Reading a property of an unknown colour name creates a 1-wide image in the chapter as a side
	// effect.
	EXPECT_EQ(this->global("image.getProperty('0x00FF00', 'w')"), "1");
	EXPECT_EQ(this->global("image.exists('intro', '0x00FF00')"), "true");
	// Parts are replaced as a whole; a list read back needs "image" fields to be written.
	ASSERT_EQ(this->run("image.setProperty('panel', 'references', { { image = 'tiles', x = 1, y = 2, w = 3, h = 4 } })"), "");
	EXPECT_EQ(this->global("image.getProperty('panel', 'references')[1].name .. #image.getProperty('panel', 'references')"), "tiles1");
	// outer contains panel, which lets the cycle check below refuse putting outer into panel, one
	// level deeper than panel containing itself.
	ASSERT_EQ(this->run("image.create({ dataset = 'intro', name = 'outer', type = 'CompositeImage', w = 5, h = 5, "
		"references = { { image = 'panel', x = 0, y = 0, w = 5, h = 5 } } })"), "");

	this->expectErrors({
		{ "image.setProperty('panel', 'references', image.getProperty('panel', 'references'))", "No key in Lua table: image" },
		{ "image.setProperty('panel', 'references', { { image = 'door', x = 1, y = 2, w = 3 } })", "No key in Lua table: 'h'" },
		{ "image.setProperty('panel', 'references', { 'door' })", "Unable to set 'references' property on image 'intro.panel', a reference is not a table" },
		{ "image.setProperty('panel', 'references', 5)", "Unable to set 'references' property on image 'intro.panel', a table of references expected" },
		// A composite that contains itself would be drawn without end.
		{ "image.setProperty('panel', 'references', { { image = 'panel', x = 0, y = 0, w = 1, h = 1 } })",
			"Unable to set 'references' property on image 'intro.panel', image 'panel' would contain it" },
		{ "image.setProperty('panel', 'references', { { image = 'outer', x = 0, y = 0, w = 1, h = 1 } })",
			"Unable to set 'references' property on image 'intro.panel', image 'outer' would contain it" },
		{ "image.setProperty('door', 'references', {})", "Unable to set 'references' property on image 'intro.door', image not a CompositeImage" },
		{ "image.getProperty('door', 'references')", "Unable to get 'references' property on image 'intro.door', image not a CompositeImage" },
		{ "image.getProperty('door', 'bogus')", "Image 'intro.door' has no property named: bogus" },
		{ "image.getProperty('ui.door', 'w')", "Image doesn't exist: 'ui.door' in dataset 'ui'", true },
		{ "image.getProperty('nowhere.door', 'w')", "Failed fetching image 'nowhere.door', dataset 'nowhere' not found!" },
		{ "image.setProperty('door', 'color', {})", "C++ interface: Unable to convert table to string", true },
		{ "image.setProperty('door', 'x')", "Error calling image.setProperty(string, string, ?) with 2 arguments, function expects 3 arguments)" },
		{ "image.create()", "image.create expects at least 1 argument" },
		{ "image.create('intro', 'data/chapters/intro/pics/door.png', 'x', 0, 0, 8)",
			"Error calling image.create(string, string, string, number, number, number, number) with 6 arguments, function expects 7 arguments)" },
		{ "image.create('intro', 'pics/door.png', 'x', 0, 0, 8, 8)", "Texture doesn't exist: 'pics/door.png' in dataset 'intro'", true },
		{ "image.create('intro', 'data/chapters/intro/pics/door.png', 'door', 0, 0, 8, 8)", "Image already exists: door in dataset intro", true },
		{ "image.create({ dataset = 'intro', name = 'plain', w = 5, h = 5 })", "Unable to create Image, invalid texture" },
		{ "image.create({ dataset = 'intro', type = 'Image' })", "No key in Lua table: name" },
		{ "image.create({ name = 'x' })", "No key in Lua table: dataset" },
		{ "image.create({ dataset = 'intro', name = 'odd', type = 'Sprite', texture = 'data/chapters/intro/pics/door.png' })",
			"Unable to create Image, unknown image type 'Sprite'" },
		{ "image.create({ dataset = 'intro', name = 'odd', type = 'TileImage', texture = 'data/chapters/intro/pics/door.png', references = {} })",
			"Unable to set 'references' property on image 'odd', image not a CompositeImage" },
		{ "image.create({ dataset = 'intro', name = 'odd', type = 'Image', texture = 'data/chapters/intro/pics/door.png', color = {} })",
			"C++ interface: Unable to convert table to string", true },
	});
	EXPECT_EQ(this->global("image.exists('intro', 'odd')"), "false") << "refused creations register nothing";
	EXPECT_EQ(this->global("image.exists('intro', 'plain')"), "false");

	// With no active scene, bare names cannot be resolved but prefixed ones still can; the scene
	// is restored for the rest of the test and teardown.
	Scene* scene = Session::activeScene;
	Session::activeScene = nullptr;
	EXPECT_EQ(this->error("image.getProperty('door', 'w')"), "Failed fetching image 'door', dataset prefix wasn't given and the active scene is not set yet");
	EXPECT_EQ(this->global("image.getProperty('intro.door', 'w')"), "8");
	Session::activeScene = scene;
}

TEST_F(LuaImageTest, PreloadQueuesTheTextureAndItsLinks)
{
	ASSERT_EQ(this->run("image.createTexture('intro', 'pics/door') image.create('intro', 'data/chapters/intro/pics/door.png', 'door', 0, 0, 8, 4)"), "");
	tovanui::Texture* door = this->chapter("intro")->getTexture("data/chapters/intro/pics/door.png");
	tovanui::Texture* hall = this->chapter("intro")->getTexture("hall");
	// door's texture is linked to hall's, and hall is unloaded, so preloading door must queue
	// both.
	door->addLink(hall);
	hall->unload();
	ASSERT_FALSE(door->getRenderTexture()->isLoaded());
	ASSERT_EQ(this->run("image.preload('intro', 'door')"), "");
	for (tovanui::Texture* texture : { door, hall })
	{
		tovan::Texture* render = texture->getRenderTexture();
		// Background loading may be queued, running or already done by now, so any of the three
		// states counts; the wait then lets each finish.
		EXPECT_TRUE(render->isAsyncLoadQueued() || render->isLoadedAsync() || render->isLoaded()) << texture->getFilename();
		render->waitForAsyncLoad(5.0f);
	}
	// Images without a texture of their own have nothing to load.
	EXPECT_EQ(this->run("image.preload('intro', 'null') image.preload('intro', '0x112233')"), "");
	kelmtest::LogCapture log;
	// A missing image makes preload log a warning, not raise an error.
	EXPECT_EQ(this->run("image.preload('intro', 'ghost')"), "");
	EXPECT_TRUE(log.contains("Image doesn't exist: 'ghost' in dataset 'intro'"));
}

namespace
{
	// The same game drawn through a real window, so that the frame can be looked at.
	class LuaImagePicture : public LuaImageTest
	{
	protected:
		// Clears both globals so the create calls make new objects, then keeps those as the real
		// ones that TearDown restores.
		void startRendering() override
		{
			// The game's stand-ins stay the fixture's; the real ones are this test's.
			tovan::renderSystem = nullptr;
			tovan::window = nullptr;
			tovan::createRenderSystem();
			tovan::createWindow();
			this->realRenderSystem = tovan::renderSystem;
			this->realWindow = tovan::window;
			ASSERT_TRUE(tovan::renderSystem->create(tovan::RenderSystem::Options()));
			ASSERT_TRUE(tovan::window->create(800, 600, false, "image picture", tovan::Window::Options()));
			tovan::renderSystem->assignWindow(tovan::window);
		}

		void TearDown() override
		{
			// The base teardown runs first; then the real render system and window are put back so
			// that tovan::destroy releases the ones this test made.
			LuaImageTest::TearDown();
			tovan::renderSystem = this->realRenderSystem;
			tovan::window = this->realWindow;
			tovan::destroy();
		}

		// Draws the user-interface tree and the objects outside it; keeps the frame as a PNG.
		std::unique_ptr<tovan::Image> drawFrame(const std::string& pngName)
		{
			tovan::RenderSystem* rs = tovan::renderSystem;
			// Viewport and projection both match the 800x600 window, so box coordinates are also
			// pixel coordinates in the screenshot.
			rs->setViewport(vekta::Rectangle(0, 0, 800, 600));
			rs->setOrthoProjection(vekta::Rectangle(0, 0, 800, 600));
			rs->clear(true, false);
			// Boxes without a parent are in no tree, so they are drawn one by one after the root.
			UI::instance->getRootObject()->drawTree();
			for (tovanui::Object* object : this->outside)
			{
				object->drawTree();
			}
			// The PNG is written only when a screenshot was taken; a null result is returned as
			// well, for the caller to check.
			std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
			if (shot != nullptr)
			{
				tovan::Image* image = shot.get();
				EXPECT_TRUE(kelmtest::writePng(this->folder + "/" + pngName, *image));
			}
			return shot;
		}

		tovanui::ImageBox* box(tovanui::Dataset* dataset, tovanui::Object* parent, const char* name, const char* image, float x, float y)
		{
			// Each box is 100x100 at x, y, with its centre set to (0, 0); it is registered in the
			// dataset, then either placed under the parent or kept in outside for drawFrame, and
			// only then given its image.
			tovanui::ImageBox* object = new tovanui::ImageBox(name);
			object->setRect(x, y, 100.0f, 100.0f);
			object->setCenter(vekta::Vector2(0.0f, 0.0f));
			dataset->registerObjects(object);
			if (parent != nullptr)
			{
				parent->addChild(object);
			}
			else
			{
				this->outside.push_back(object);
			}
			object->setImageByName(image);
			return object;
		}

		std::vector<tovanui::Object*> outside;
		tovan::RenderSystem* realRenderSystem = nullptr;
		tovan::Window* realWindow = nullptr;
	};
}

TEST_F(LuaImagePicture, DestroysAreRefusedWhileAnythingHoldsTheImage)
{
	Chapter* intro = this->chapter("intro");
	std::string disk = LuaInterface::makeStringLiteral(this->diskPicture);
	ASSERT_EQ(this->run("image.createTexture('intro', 'pics/door') image.createTexture('intro', " + disk + ")"), "");
	// The disk texture loads in the background, so the test waits for it before making images from
	// it.
	intro->getTexture(this->diskPicture)->getRenderTexture()->waitForAsyncLoad(5.0f);
	// part shares door's texture, and the ui dataset's panel holds intro.part, so holders span two
	// datasets.
	ASSERT_EQ(this->run("image.create('intro', 'data/chapters/intro/pics/door.png', 'door', 0, 0, 16, 16) "
		"image.create('intro', 'data/chapters/intro/pics/door.png', 'part', 0, 0, 16, 16) "
		"image.create('intro', " + disk + ", 'sign', 0, 0, 8, 8) "
		"image.create({ dataset = 'ui', name = 'panel', type = 'CompositeImage', w = 20, h = 10, "
		"references = { { image = 'intro.part', x = 0, y = 0, w = 10, h = 10 } } })"), "");
	// Shown in the scene, held by an object of no tree, and part of another dataset's composite.
	tovanui::ImageBox* shown = this->box(intro, Session::activeScene->getRootObject(), "shown", "door", 20.0f, 20.0f);
	this->box(intro, nullptr, "loose", "sign", 140.0f, 20.0f);
	this->box(this->uiChapter, this->ui->getRootObject(), "framed", "panel", 260.0f, 20.0f);
	ASSERT_EQ(shown->getImage(), intro->getImage("door"));

	// Each refusal names the first holder: an object, another dataset's composite, or an image
	// using a texture; the scene's own image holds the texture 'hall'.
	const Case refusals[] = {
		{ "image.destroy('intro', 'door')", "Error destroying image 'intro.door', another object is using it: intro.shown" },
		{ "image.destroy('intro', 'sign')", "Error destroying image 'intro.sign', another object is using it: intro.loose" },
		{ "image.destroy('intro', 'part')", "Error destroying image 'intro.part', another object is using it: ui.panel" },
		{ "image.destroy('ui', 'panel')", "Error destroying image 'ui.panel', another object is using it: ui.framed" },
		{ "image.destroy('intro', 'null')", "Error destroying image 'null', the null image can't be destroyed" },
		{ "image.destroy('intro', 'ui.panel')", "Error destroying image 'ui.panel', it isn't an image of dataset 'intro'" },
		{ "image.destroyTexture('intro', 'data/chapters/intro/pics/door.png')",
			"Error destroying texture 'data/chapters/intro/pics/door.png', an image is using it: intro.shown" },
		{ "image.destroyTexture('intro', " + disk + ")", "Error destroying texture '" + this->diskPicture + "', an image is using it: intro.loose" },
		{ "image.destroyTexture('intro', 'hall')", "Error destroying texture 'hall', an image is using it: intro.hall_sceneRootObject" },
	};
	// After each refusal a frame must still draw, so no refused destroy leaves a dangling image.
	for (const Case& c : refusals)
	{
		EXPECT_EQ(this->error(c.code), c.error) << c.code;
		ASSERT_NE(this->drawFrame("refused.png"), nullptr);
	}
	std::unique_ptr<tovan::Image> shot = this->drawFrame("refused.png");
	// Reads one RGBA pixel at 4 bytes per pixel row by row, so (70, 70) in an 800-wide shot starts
	// at (70*800+70)*4 = 224280; alpha is forced to 255.
	auto pixel = [&shot](int x, int y) {
		const unsigned char* p = shot->data + ((size_t)y * shot->width + x) * 4;
		return tovan::Color(p[0], p[1], p[2], 255).hex();
	};
	// Inside the shown box (20 to 120) the door is green, inside the loose box (140 to 240) the
	// sign is blue, and inside the framed box the composite's part is green at x 280.
	EXPECT_EQ(pixel(70, 70), "00FF00FF");
	EXPECT_EQ(pixel(190, 70), "0000FFFF");
	EXPECT_EQ(pixel(280, 40), "00FF00FF") << "the composite's part";
	EXPECT_EQ(pixel(340, 40), pixel(340, 200)) << "the scene's picture shows where the composite has no part";

	// A missing image or texture is a warning, not an error, outside debug mode.
	{
		kelmtest::LogCapture log;
		EXPECT_EQ(this->error("image.destroy('intro', 'ghost') image.destroyTexture('intro', 'ghost.png')"), "");
		EXPECT_TRUE(log.contains("Image doesn't exist: 'ghost' in dataset 'intro'"));
		EXPECT_TRUE(log.contains("Texture doesn't exist: 'ghost.png' in dataset 'intro'"));
	}
	Session::cfg["debug_mode"] = "1";
	EXPECT_NE(this->error("image.destroy('intro', 'ghost')").find("WARNING: "), std::string::npos);
	// Debug mode is switched off again so later missing names only warn.
	Session::cfg["debug_mode"] = "0";

	// Once nothing holds them they go.
	intro->destroyObjects(shown);
	// With shown gone, door can be destroyed, but its texture is still held by the image part.
	ASSERT_EQ(this->error("image.destroy('intro', 'door')"), "");
	EXPECT_EQ(this->error("image.destroyTexture('intro', 'data/chapters/intro/pics/door.png')"),
		"Error destroying texture 'data/chapters/intro/pics/door.png', an image is using it: intro.part");
	// Emptying the panel's references frees part, after which the texture can go as well.
	ASSERT_EQ(this->error("image.setProperty('ui.panel', 'references', {})"), "");
	ASSERT_EQ(this->error("image.destroy('intro', 'part')"), "");
	ASSERT_EQ(this->error("image.destroyTexture('intro', 'data/chapters/intro/pics/door.png')"), "");
	EXPECT_EQ(this->global("image.exists('intro', 'door') or image.textureExists('intro', 'pics/door.png')"), "false");
	shot = this->drawFrame("destroyed.png");
	ASSERT_NE(shot, nullptr);
	// Where door was drawn, the frame now matches the scene background below it, while the sign
	// still draws blue.
	EXPECT_EQ(pixel(70, 70), pixel(70, 200));
	EXPECT_EQ(pixel(190, 70), "0000FFFF");
}
