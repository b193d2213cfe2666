// Loading datasets from XML: textures and their images, composite images, texture groups,
// object trees with names, offsets and properties, both kinds of include, and the hooks.

#include <qxml/Node.h>
#include <tovanui/CompositeImage.h>
#include <tovanui/SkinImage.h>
#include <tovanui/Texture.h>
#include <tovanui/TileImage.h>

#include "dataset_test_support.h"

using namespace tovanui;

namespace
{
	// One list shared by every JournalObject. SetUp clears it before each test.
	std::vector<std::string>& loadJournal()
	{
		static std::vector<std::string> entries;
		return entries;
	}

	// Records notifications and properties in the journal, in the order they come.
	class JournalObject : public RecordingObject
	{
	public:
		// Gives RecordingObject the same list, so notifications and properties are interleaved in
		// the order they happen.
		JournalObject(const qstr& name) : RecordingObject(name, &loadJournal()) { }
		static Object* createInstance(const qstr& name) { return new JournalObject(name); }
		qstr getClassName() const override { return "Journal"; }
		bool setProperty(const qstr& name, const qstr& value) override
		{
			loadJournal().push_back(this->name + ":" + name + "=" + value);
			// After recording, the property still goes to Object, so it takes effect; root's
			// "visible" is read back below.
			return Object::setProperty(name, value);
		}
	};

	Animator* createTestAnimator(const qstr& name)
	{
		return new TestAnimator(name);
	}

	// Records what reaches the two hooks; "Special" objects come from the unknown-class hook.
	class HookDataset : public Dataset
	{
	public:
		HookDataset(const qstr& filename) : Dataset(filename) { }
		// Receives elements the loader does not handle itself. The test records their names.
		void parseExternalXMLNode(qxml::Node* node) override { this->external.push_back(node->getValue()); }
		BaseObject* createObjectFromUnknownClass(qxml::Node*, const qstr& name, const vekta::Rectangle&) override
		{
			this->unknown.push_back(name);
			// Only the name "special" gets an object. Any other unknown class gets nullptr from
			// this hook.
			return (name == "special" ? new Object(name) : nullptr);
		}
		std::vector<std::string> external;
		std::vector<std::string> unknown;
	};

	std::string names(const qarray<qstr>& keys)
	{
		// The expectations rely on keys coming back sorted: image "bg" is listed after "a" and "b"
		// although its texture is declared first.
		return keys.joined(",");
	}
}

class DatasetLoadTest : public DatasetTest
{
protected:
	void SetUp() override
	{
		DatasetTest::SetUp();
		// The journal is static, so it is cleared to hold only this test's entries.
		loadJournal().clear();
		registerObjectFactory("Journal", &JournalObject::createInstance);
		registerAnimatorFactory("TestAnimator", &createTestAnimator);
	}

	// A dataset of the file "ui/ui.dts" holding the text, loaded.
	Dataset* loadUi(const std::string& xml)
	{
		// The caller owns the returned dataset.
		this->write("ui/ui.dts", xml);
		Dataset* dataset = new Dataset("ui/ui.dts");
		dataset->load();
		return dataset;
	}
};

TEST_F(DatasetLoadTest, TexturesAndTheirImages)
{
	this->writePng("ui/menu/bg.png", 64, 32);
	this->writePng("ui/logo.png", 16, 8);
	this->writePng("ui/skin.png", 32, 32);
	Dataset* ui = this->loadUi(
		"<Dataset>"
		" <Texture filename='menu/bg' load_mode='immediate'/>"
		" <Texture filename='logo.png' load_mode='immediate' prefix_images='false'>"
		"  <Image name='a' rect='1,2,3,4'/>"
		"  <Image name='b' x='5' y='6' w='7' h='8' tile_w='2'/>"
		"  <Image name='c' position='1,1' size='2,2' tile='1,1'/>"
		"  <Image name='d' tile='0.5,-3' scroll_x='4'/>"
		"  <Comment name='ignored'/>"
		" </Texture>"
		" <Texture filename='skin' filter='nearest' wrap='1' managed='0'>"
		"  <SkinImage name='frame' rect='0,0,32,32' skin_rect='4,4,24,24'/>"
		"  <Image name='plain' rect='0,0,8,8' tile_w='1' tile_h='1'/>"
		" </Texture>"
		"</Dataset>");
	// A texture is named after its file without the extension, unless the extension is written, as
	// in 'logo.png'.
	EXPECT_EQ(names(ui->getTextures().keys()), "bg,logo.png,skin");
	// Images of "skin" are prefixed "skin/", while prefix_images='false' leaves "logo.png"'s
	// images bare. Only "bg", with no child images, gets a whole-texture image of its own, which
	// is why "skin" has none.
	EXPECT_EQ(names(ui->getImages().keys()), "a,b,bg,c,d,skin/frame,skin/plain");
	Texture* bg = ui->getTexture("bg");
	EXPECT_EQ(bg->getUnlocalizedFilename(), "ui/menu/bg");
	EXPECT_EQ(bg->getFilename(), "ui/menu/bg.png");
	// Without a wrap attribute the texture clamps.
	EXPECT_EQ(bg->getAddressMode(), tovan::Texture::CLAMP);
	Image* whole = dynamic_cast<Image*>(ui->getImage("bg"));
	ASSERT_NE(whole, nullptr);
	// The whole-texture image spans the PNG, 64 by 32, because the file was read at load.
	EXPECT_EQ(whole->getSrcRect(), vekta::Rectangle(0.0f, 0.0f, 64.0f, 32.0f));
	EXPECT_EQ(whole->getDataset(), ui);
	// The full name is the dataset's name "ui", a dot, and the image name.
	EXPECT_EQ(whole->getFullName(), "ui.bg");

	Image* a = dynamic_cast<Image*>(ui->getImage("a"));
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(dynamic_cast<TileImage*>(a), nullptr);
	EXPECT_EQ(a->getSrcRect(), vekta::Rectangle(1.0f, 2.0f, 3.0f, 4.0f));
	TileImage* b = dynamic_cast<TileImage*>(ui->getImage("b"));
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->getSrcRect(), vekta::Rectangle(5.0f, 6.0f, 7.0f, 8.0f));
	// tile_w alone gives (2, 1), so the missing tile_h counts as 1. Image "c" with tile (1, 1),
	// like "plain", stays a plain Image.
	EXPECT_EQ(b->getTile(), vekta::Vector2(2.0f, 1.0f));
	EXPECT_EQ(dynamic_cast<TileImage*>(ui->getImage("c")), nullptr);
	EXPECT_EQ(dynamic_cast<Image*>(ui->getImage("c"))->getSrcRect(), vekta::Rectangle(1.0f, 1.0f, 2.0f, 2.0f));
	TileImage* d = dynamic_cast<TileImage*>(ui->getImage("d"));
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(d->getTile(), vekta::Vector2(0.5f, -3.0f));
	// Attributes the loader does not read itself reach the image's properties.
	EXPECT_EQ(d->getScroll(), vekta::Vector2(4.0f, 0.0f));

	Texture* skin = ui->getTexture("skin");
	EXPECT_EQ(skin->getFilter(), tovan::Texture::NEAREST);
	// The filter and the address mode reach the render texture as well.
	EXPECT_EQ(skin->getRenderTexture()->filter, tovan::Texture::NEAREST);
	EXPECT_EQ(skin->getAddressMode(), tovan::Texture::WRAP);
	EXPECT_EQ(skin->getRenderTexture()->addressMode, tovan::Texture::WRAP);
	EXPECT_FALSE(skin->isManaged());
	SkinImage* frame = dynamic_cast<SkinImage*>(ui->getImage("skin/frame"));
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(frame->getSkinRect(), vekta::Rectangle(4.0f, 4.0f, 24.0f, 24.0f));
	EXPECT_EQ(dynamic_cast<TileImage*>(ui->getImage("skin/plain")), nullptr);
	EXPECT_FALSE(ui->hasImage("skin"));
}

TEST_F(DatasetLoadTest, LoadModesAndTheDeprecatedDynamicLoad)
{
	// One texture declaration with the load mode, managed flag and warning it must produce.
	struct ModeCase
	{
		const char* attributes;
		tovan::Texture::LoadMode mode;
		bool managed;
		bool warned;
	};
	// dynamic_load='1' means on_demand and managed. dynamic_load='0' means async and unmanaged,
	// even against managed='1'. An explicit load_mode wins over dynamic_load's mode but not over
	// its managed flag.
	const ModeCase cases[] = {
		{ "load_mode='immediate'", tovan::Texture::IMMEDIATE, false, false },
		{ "load_mode='on_demand' managed='0'", tovan::Texture::ON_DEMAND, false, false },
		{ "load_mode='async_on_demand' managed='1'", tovan::Texture::ASYNC_ON_DEMAND, true, false },
		{ "dynamic_load='1'", tovan::Texture::ON_DEMAND, true, true },
		{ "dynamic_load='0' managed='1'", tovan::Texture::ASYNC, false, true },
		{ "dynamic_load='1' load_mode='async'", tovan::Texture::ASYNC, true, true },
		{ "", tovan::Texture::ON_DEMAND, false, false },
	};
	this->writePng("ui/t.png", 4, 4);
	// Sets the defaults that the last, attribute-free case must show.
	setDefaultManagedTextures(false);
	setDefaultTextureLoadMode(tovan::Texture::ON_DEMAND);
	for (const ModeCase& test : cases)
	{
		SCOPED_TRACE(test.attributes);
		LogListener log;
		Dataset* ui = this->loadUi(std::string("<Dataset><Texture filename='t' ") + test.attributes + "/></Dataset>");
		Texture* texture = ui->getTexture("t");
		EXPECT_EQ(texture->getRenderTexture()->getLoadMode(), test.mode);
		EXPECT_EQ(texture->isManaged(), test.managed);
		// Each dataset naming dynamic_load warns exactly once.
		EXPECT_EQ(log.count("WARNING: 'dynamic_load' is deprecated. Use 'managed' and 'load_mode' instead."), test.warned ? 1 : 0);
		delete ui;
	}
}

TEST_F(DatasetLoadTest, WholeTextureImageTakesItsSizeOnceLoaded)
{
	this->writePng("ui/bg.png", 20, 10);
	LogListener log;
	Dataset* ui = this->loadUi("<Dataset><Texture filename='bg' load_mode='on_demand'/></Dataset>");
	Image* image = dynamic_cast<Image*>(ui->getImage("bg"));
	// on_demand leaves the size at zero, and an update before the file is read keeps it so.
	EXPECT_EQ(image->getSrcSize(), vekta::Vector2(0.0f, 0.0f));
	ui->update(0.0f);
	EXPECT_EQ(image->getSrcSize(), vekta::Vector2(0.0f, 0.0f));
	ASSERT_TRUE(ui->getTexture("bg")->load());
	ui->update(0.0f);
	// The first update after the texture loads takes the PNG's size, 20 by 10.
	EXPECT_EQ(image->getSrcRect(), vekta::Rectangle(0.0f, 0.0f, 20.0f, 10.0f));
	// The zero size before loading is not logged as a fault.
	EXPECT_EQ(log.count("has width = 0"), 0);
}

TEST_F(DatasetLoadTest, CompositeImagesAndTextureGroups)
{
	this->writePng("other/o.png", 8, 8);
	// "other" is loaded first so that ui can refer to its image as "other.o/part": the dataset
	// name, a dot, then the image name.
	this->write("other/other.dts", "<D><Texture filename='o' load_mode='immediate'><Image name='part' rect='0,0,8,8'/></Texture></D>");
	Dataset* other = new Dataset("other/other.dts");
	other->load();
	this->writePng("ui/a.png", 8, 8);
	this->writePng("ui/b.png", 8, 8);
	this->writePng("ui/c.png", 8, 8);
	LogListener log;
	// The TextureGroup list has a blank entry and "a" twice. The composite has an unknown
	// attribute and an unknown child.
	Dataset* ui = this->loadUi(
		"<Dataset>"
		" <Texture filename='a'/><Texture filename='b'/><Texture filename='c'/>"
		" <CompositeImage name='combo' size='40,20' extra='ignored'>"
		"  <ImageRef name='a' rect='0,0,20,20'/>"
		"  <ImageRef name='null' x='20' w='10' h='10'/>"
		"  <Frame name='stray'/>"
		"  <ImageRef name='other.o/part' position='30,0' size='10,10'/>"
		" </CompositeImage>"
		" <CompositeImage name='wh' w='3' h='4'/>"
		" <TextureGroup names='a,,b,c,a'/>"
		"</Dataset>");
	CompositeImage* combo = dynamic_cast<CompositeImage*>(ui->getImage("combo"));
	ASSERT_NE(combo, nullptr);
	EXPECT_EQ(combo->getSrcSize(), vekta::Vector2(40.0f, 20.0f));
	qarray<CompositeImage::ImageRef> references = combo->getReferences();
	ASSERT_EQ(references.size(), 3u);
	EXPECT_EQ(references[0].image, ui->getImage("a"));
	EXPECT_EQ(references[0].rect, vekta::Rectangle(0.0f, 0.0f, 20.0f, 20.0f));
	EXPECT_EQ(references[1].image, ui->getImage("null"));
	// With only x, w and h given, y is 0: (20, 0, 10, 10).
	EXPECT_EQ(references[1].rect, vekta::Rectangle(20.0f, 0.0f, 10.0f, 10.0f));
	EXPECT_EQ(references[2].image, other->getImage("o/part"));
	EXPECT_EQ(log.count("WARNING: Unknown node name 'Frame' in CompositeImage 'combo'."), 1);
	EXPECT_EQ(dynamic_cast<CompositeImage*>(ui->getImage("wh"))->getSrcSize(), vekta::Vector2(3.0f, 4.0f));
	Texture* a = ui->getTexture("a");
	// Blanks and repeats in the group are dropped, so each of a, b and c links to the other two.
	EXPECT_EQ(a->getLinks().size(), 2u);
	EXPECT_EQ(ui->getTexture("b")->getLinks().size(), 2u);
	EXPECT_TRUE(ui->getTexture("c")->getLinks().contains(a));

	// Unloading the other dataset leaves no part pointing into it.
	other->unload();
	// The reference into the unloaded dataset is replaced by the image the name "null" resolves
	// to.
	EXPECT_EQ(combo->getReferences()[2].image, ui->getImage("null"));
	ui->unload();
	delete other;
}

TEST_F(DatasetLoadTest, ImageBoxesOfOtherDatasetsLetGoOnUnload)
{
	this->writePng("other/o.png", 8, 8);
	this->write("other/other.dts", "<D><Texture filename='o'/></D>");
	Dataset* other = new Dataset("other/other.dts");
	other->load();
	// A zero size keeps the box from needing an image at load.
	Dataset* ui = this->loadUi("<Dataset><Object type='ImageBox' name='box' w='0' h='0'/></Dataset>");
	ImageBox* box = ui->getObject<ImageBox>("box");
	EXPECT_TRUE(box->trySetImageByName("other.o"));
	EXPECT_EQ(box->getImage(), other->getImage("o"));
	delete other;
	// Deleting the dataset that owns the image clears the box's pointer to it.
	EXPECT_EQ(box->getImage(), nullptr);
}

TEST_F(DatasetLoadTest, ObjectTreesNamesOffsetsAndProperties)
{
	// Animators take no child objects, and an element without a known class ("Note") is skipped.
	// Neither appears among the objects.
	Dataset* ui = this->loadUi(
		"<Dataset>"
		" <Object type='Journal' name='root' rect='0,0,100,50' visible='0'>"
		"  <Object type='Journal' name='child' x='1' y='2' w='3' h='4' zorder='2'>"
		"   <Object type='Container' name='grandchild' position='5,6' size='7,8'/>"
		"  </Object>"
		"  <Animator type='TestAnimator' name='spin'><Object type='Journal' name='ignored'/></Animator>"
		"  <Object type='ImageBox'/>"
		"  <Note type='x' name='skipped'/>"
		" </Object>"
		" <Object type='Journal' name='second'/>"
		"</Dataset>");
	// The first top-level object becomes the root.
	EXPECT_EQ(ui->getRoot(), ui->getObject("root"));
	// The unnamed image box is named from its type.
	qarray<qstr> objectNames = ui->getObjects().keys();
	ASSERT_EQ(objectNames.size(), 5u);
	// The generated name sorts first because byte order puts the capital "I" before lowercase
	// letters.
	qstr generated = objectNames[0];
	EXPECT_TRUE(generated.startsWith("ImageBox")) << generated;
	EXPECT_EQ(names(objectNames.sub(1, 4)), "child,grandchild,root,second");
	EXPECT_EQ(names(ui->getAnimators().keys()), "spin");
	Object* root = ui->getObject("root");
	Object* child = ui->getObject("child");
	EXPECT_EQ(child->getParent(), root);
	EXPECT_EQ(ui->getObject("grandchild")->getParent(), child);
	EXPECT_EQ(ui->getObject("grandchild")->getRect(), vekta::Rectangle(5.0f, 6.0f, 7.0f, 8.0f));
	EXPECT_EQ(child->getRect(), vekta::Rectangle(1.0f, 2.0f, 3.0f, 4.0f));
	EXPECT_EQ(root->getProperty("visible"), "0");
	// An animator's parent is the object it is declared in.
	EXPECT_EQ(ui->getAnimator("spin")->getParent(), root);
	// A second top-level object has no parent.
	EXPECT_EQ(ui->getObject("second")->getParent(), nullptr);
	EXPECT_EQ(ui->getObject(generated)->getParent(), root);
	// Registered before being attached, attached before the attributes; "type" is passed too.
	const std::vector<std::string> expected = { "root:RegisteredInDataset", "root:type=Journal", "root:visible=0",
		"child:RegisteredInDataset", "child:AttachedToObject parent set", "child:type=Journal", "child:zorder=2",
		"second:RegisteredInDataset", "second:type=Journal" };
	std::vector<std::string> seen;
	for (const std::string& entry : loadJournal())
	{
		// Resize and child-added notices are dropped, so the comparison covers only registration,
		// attachment and properties.
		if (entry.find("Resized") == std::string::npos && entry.find("ChildAdded") == std::string::npos)
		{
			seen.push_back(entry);
		}
	}
	EXPECT_EQ(seen, expected);
	ui->unload();
	// unload empties the registries and clears the root.
	EXPECT_EQ(ui->getRoot(), nullptr);
	EXPECT_EQ(ui->getObjects().size(), 0u);
}

TEST_F(DatasetLoadTest, TopLevelIncludesAndPatterns)
{
	this->writePng("ui/sub/t.png", 4, 4);
	// Paths in an included file are taken from its own folder: "t" becomes ui/sub/t.png and
	// ../more/b.gui becomes ui/more/b.gui.
	this->write("ui/sub/a.gui", "<Part><Texture filename='t'/><Include path='../more/b.gui'/></Part>");
	this->write("ui/more/b.gui", "<Part><Object type='Container' name='fromB'/></Part>");
	this->write("ui/gui/2.gui", "<Part><Object type='Container' name='second'/></Part>");
	this->write("ui/gui/1.gui", "<Part><Object type='Container' name='first'/></Part>");
	this->write("ui/gui/main.gui", "<Part><Object type='Container' name='main'/></Part>");
	// notes.txt does not end in ".gui", so the pattern skips it.
	this->write("ui/gui/notes.txt", "not xml");
	Dataset* ui = this->loadUi(
		"<Dataset>"
		" <Include path='sub/a.gui'/>"
		" <Include path='gui/*.gui'/>"
		"</Dataset>");
	EXPECT_EQ(ui->getTexture("t")->getFilename(), "ui/sub/t.png");
	// sub/a.gui comes first, so fromB is the first object loaded and becomes the root.
	EXPECT_EQ(ui->getRoot(), ui->getObject("fromB"));
	EXPECT_EQ(names(ui->getObjects().keys()), "first,fromB,main,second");
	EXPECT_EQ(ui->getFileDirectory(), "ui");
	delete ui;
	// The pattern is the file name without its stars, matched at the end.
	ui = this->loadUi("<Dataset><Include path='gui/main*.gui'/></Dataset>");
	EXPECT_EQ(names(ui->getObjects().keys()), "main");
}

TEST_F(DatasetLoadTest, ObjectIncludesComposeNamesAndOffsets)
{
	this->write("ui/inner.gui", "<Objects><Object type='Container' name='b' x='1' y='1'/><Note/></Objects>");
	// outer.gui's "a" includes inner.gui with its own prefix, suffix and x offset.
	this->write("ui/outer.gui", "<Objects><Object type='Container' name='a' x='10'><Include path='inner.gui' name_prefix='p_' name_suffix='s2' x='5'/></Object></Objects>");
	this->write("ui/parts/x1.part", "<Objects><Object type='Container' name='px' x='3'/></Objects>");
	this->write("ui/parts/y1.part", "<Objects><Animator type='TestAnimator' name='py'/></Objects>");
	this->write("ui/parts/x2.other", "<Objects><Object type='Container' name='never'/></Objects>");
	Dataset* ui = this->loadUi(
		"<Dataset>"
		" <Object type='Container' name='root'>"
		"  <Include path='outer.gui' name_prefix='q_' name_suffix='s1' position='100,200'/>"
		"  <Include path='parts/*1.part' name_prefix='no_' x='50'/>"
		" </Object>"
		"</Dataset>");
	// Names compose outward: inner "b" gets q_ and s1 from the outer include, then p_ and s2 from
	// the inner one, giving "p_q_bs1s2". The pattern include's "no_" prefix does not appear on
	// "px".
	EXPECT_EQ(names(ui->getObjects().keys()), "p_q_bs1s2,px,q_as1,root");
	// The include's position adds to the object's own: x 10 + 100 = 110, y 0 + 200 = 200.
	EXPECT_EQ(ui->getObject("q_as1")->getRect().getPosition(), vekta::Vector2(110.0f, 200.0f));
	// Inner b's (1, 1) plus its include's x=5 gives (6, 1), relative to q_as1. The outer include's
	// offset is not added again.
	EXPECT_EQ(ui->getObject("p_q_bs1s2")->getRect().getPosition(), vekta::Vector2(6.0f, 1.0f));
	EXPECT_EQ(ui->getObject("p_q_bs1s2")->getParent(), ui->getObject("q_as1"));
	// x.other is not matched by "*1.part". px keeps x=3: the pattern include's x='50' is not
	// added.
	EXPECT_EQ(ui->getObject("px")->getRect().getPosition(), vekta::Vector2(3.0f, 0.0f));
	EXPECT_EQ(ui->getAnimator("py")->getParent(), ui->getObject("root"));
}

TEST_F(DatasetLoadTest, HooksSeeForeignElementsAndUnknownClasses)
{
	this->write("ui/part.gui", "<PartRoot><Extra/></PartRoot>");
	this->write("ui/ui.dts",
		"<Chapter>"
		" <Scene/>"
		" <Include path='part.gui'/>"
		" <Object type='Container' name='root'><Object type='kelm.Special' name='special'/></Object>"
		"</Chapter>");
	HookDataset* ui = new HookDataset("ui/ui.dts");
	ui->load();
	// The root element, an unknown element, and the included file's root and its child all reach
	// the hook. Include and Object elements do not.
	EXPECT_EQ(ui->external, std::vector<std::string>({ "Chapter", "Scene", "PartRoot", "Extra" }));
	EXPECT_EQ(ui->unknown, std::vector<std::string>({ "special" }));
	// The object made by the unknown-class hook is attached under the element's parent.
	EXPECT_EQ(ui->getObject("special")->getParent(), ui->getObject("root"));
}

TEST_F(DatasetLoadTest, UnloadAndLoadAgain)
{
	this->writePng("ui/t.png", 4, 4);
	Dataset* ui = this->loadUi("<Dataset><Texture filename='t'/><Object type='Container' name='root'/></Dataset>");
	size_t textures = this->renderSystem->getTextures().size();
	ui->unload();
	EXPECT_FALSE(ui->isLoaded());
	// Unloading gives back the texture's render texture.
	EXPECT_EQ(this->renderSystem->getTextures().size(), textures - 1);
	// Unloading an unloaded dataset, or loading a loaded one, throws. The second load leaves the
	// objects as they were.
	EXPECT_THROW(ui->unload(), _GenericException);
	ui->load();
	EXPECT_TRUE(ui->isLoaded());
	EXPECT_EQ(names(ui->getObjects().keys()), "root");
	EXPECT_THROW(ui->load(), _GenericException);
	EXPECT_EQ(names(ui->getObjects().keys()), "root");
}

TEST_F(DatasetLoadTest, TexturesFollowTheLocalizationAndRegisterByFileName)
{
	this->writePng("ui/menu/bg.png", 4, 4);
	this->writePng("ui/menu/de/bg.png", 8, 8);
	setLocalization("de");
	Dataset* ui = this->loadUi("<Dataset><Texture filename='menu/bg' load_mode='immediate' managed='1'/></Dataset>");
	Texture* bg = ui->getTexture("bg");
	// The "de" copy exists and is taken. The unlocalized name stays without the extension.
	EXPECT_EQ(bg->getFilename(), "ui/menu/de/bg.png");
	EXPECT_EQ(bg->getUnlocalizedFilename(), "ui/menu/bg");
	EXPECT_EQ(ui->makeLocalizedTextureName("ui/menu/bg"), "ui/menu/de/bg.png");
	setLocalization("fr");
	// "fr" has no copy, so the name is returned unchanged, and the loaded texture falls back to
	// the plain file.
	EXPECT_EQ(ui->makeLocalizedTextureName("ui/menu/bg"), "ui/menu/bg");
	EXPECT_EQ(bg->getFilename(), "ui/menu/bg.png");

	// Only managed textures idle for over a second are unloaded.
	bg->load();
	bg->setIdleTime(1.0f);
	ui->unloadUnusedTextures();
	EXPECT_TRUE(bg->getRenderTexture()->isLoaded());
	bg->setIdleTime(1.5f);
	ui->unloadUnusedTextures();
	EXPECT_FALSE(bg->getRenderTexture()->isLoaded());

	// Textures made in code are keyed by their resolved file name.
	Texture* extra = new Texture("ui/menu/bg", this->renderSystem->createTexture(true, "ui/menu/bg", tovan::Texture::ON_DEMAND), false);
	// Registered under its resolved file name, "ui/menu/bg.png", not under "bg".
	ui->registerTexture(extra);
	EXPECT_EQ(ui->getTexture("ui/menu/bg.png"), extra);
	// The same texture cannot be registered twice, nor unregistered twice.
	EXPECT_THROW(ui->registerTexture(extra), _ResourceExistsException);
	ui->unregisterTexture(extra);
	EXPECT_THROW(ui->unregisterTexture(extra), _ResourceNotExistsException);
	EXPECT_THROW(ui->getTexture("ui/menu/bg.png"), _ResourceNotExistsException);
	delete extra;
}
