// GUI textures: sizes scaled by extension, idle unloading driven by a fake clock, groups
// loading together, links, changing the file, and textures that fail to load.

#include <fstream>

#include "image_test_support.h"

using tovan::Texture;

class GuiTexture : public ImageTest
{
};

// Each PNG is 512 x 256. The reported size is the pixel size times the scale set for .png, so 2
// gives 1024 x 512 and 0.5 gives 256 x 128.
TEST_F(GuiTexture, SizeIsScaledByTheExtensionOfTheResolvedFile)
{
	struct Case
	{
		const char* file;
		const char* request;
		float pngScale;
		int width;
		int height;
	};
	const Case cases[] = {
		{"big.png", "big", 2.0f, 1024, 512},
		{"half.png", "half.png", 0.5f, 256, 128},
		{"same.png", "same", 1.0f, 512, 256},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.file);
		ASSERT_TRUE(writePng(this->path(c.file), 512, 256));
		tovanui::setTextureExtensionScales(qarray<qstr>{".png"}, qarray<float>{c.pngScale});
		tovanui::Texture* texture = this->fileTexture(c.request, Texture::IMMEDIATE);
		ASSERT_NE(texture, nullptr);
		// A request without an extension resolves to the .png file; the unlocalized name keeps the
		// request as written.
		EXPECT_EQ(texture->getFilename(), c.file);
		EXPECT_EQ(texture->getUnlocalizedFilename(), c.request);
		EXPECT_EQ(texture->getWidth(), c.width);
		EXPECT_EQ(texture->getHeight(), c.height);
	}
}

TEST_F(GuiTexture, AnUnloadedTextureWarnsAndHasNoSize)
{
	ASSERT_TRUE(writePng(this->path("later.png"), 8, 8));
	tovanui::Texture* texture = this->fileTexture("later", Texture::ON_DEMAND);
	// Made after the texture, so only the size queries' lines are counted. Each query of an
	// unloaded texture warns once.
	AllLogLines log;
	EXPECT_EQ(texture->getWidth(), 0);
	EXPECT_EQ(texture->getHeight(), 0);
	EXPECT_EQ(log.count("has width = 0 (possibly not loaded yet?)"), 1);
	EXPECT_EQ(log.count("has height = 0 (possibly not loaded yet?)"), 1);
}

// With a 1 s limit, managed textures that go unused unload. The third texture is made unmanaged
// and must stay loaded.
TEST_F(GuiTexture, IdleManagedTexturesUnloadOnceAndThenStopCounting)
{
	ASSERT_TRUE(writePng(this->path("idle.png"), 4, 4));
	tovanui::setTextureIdleUnloadTime(1.0f);
	tovanui::Texture* drawn = this->fileTexture("idle", Texture::ON_DEMAND, true);
	tovanui::Texture* forgotten = this->fileTexture("idle", Texture::ON_DEMAND, true);
	tovanui::Texture* unmanaged = this->fileTexture("idle", Texture::ON_DEMAND, false);
	ASSERT_TRUE(drawn->load());
	ASSERT_TRUE(forgotten->load());
	ASSERT_TRUE(unmanaged->load());

	// Ten frames of 0.3 s: the drawn texture asks to load every frame.
	for (int frame = 0; frame < 10; ++frame)
	{
		// Asking to load every frame keeps drawn below the limit. forgotten gains 0.3 s per frame,
		// reaching 0.9 s after frame 2 and 1.2 s after frame 3; at that point it unloads and its
		// idle time returns to zero.
		drawn->load();
		drawn->update(0.3f);
		forgotten->update(0.3f);
		unmanaged->update(0.3f);
		if (frame == 2)
		{
			// 0.9 s: not yet.
			EXPECT_TRUE(forgotten->getRenderTexture()->isLoaded());
		}
		if (frame == 3)
		{
			EXPECT_FALSE(forgotten->getRenderTexture()->isLoaded()) << "unloaded at 1.2 s";
			EXPECT_EQ(forgotten->getIdleTime(), 0.0f);
		}
	}
	EXPECT_TRUE(drawn->getRenderTexture()->isLoaded());
	EXPECT_TRUE(unmanaged->getRenderTexture()->isLoaded());
	EXPECT_FALSE(forgotten->getRenderTexture()->isLoaded());
	EXPECT_EQ(forgotten->getIdleTime(), 0.0f) << "an unloaded texture does not count idle time";

	// Loaded again, it counts again.
	ASSERT_TRUE(forgotten->load());
	// Once reloaded, it counts from zero: 0.5 s, then 1.0 s, which reaches the limit and unloads
	// it again.
	forgotten->update(0.5f);
	EXPECT_FLOAT_EQ(forgotten->getIdleTime(), 0.5f);
	forgotten->update(0.5f);
	EXPECT_FALSE(forgotten->getRenderTexture()->isLoaded());
}

// Zero turns off unloading, yet idle time still accumulates: 100 frames of 10 s give 1000.
TEST_F(GuiTexture, AZeroIdleUnloadTimeNeverUnloads)
{
	ASSERT_TRUE(writePng(this->path("keep.png"), 4, 4));
	tovanui::setTextureIdleUnloadTime(0.0f);
	tovanui::Texture* texture = this->fileTexture("keep", Texture::IMMEDIATE, true);
	for (int frame = 0; frame < 100; ++frame)
	{
		texture->update(10.0f);
	}
	EXPECT_TRUE(texture->getRenderTexture()->isLoaded());
	EXPECT_FLOAT_EQ(texture->getIdleTime(), 1000.0f);
}

// Loading a loads it at once and queues each unloaded link for background loading. It also resets
// the links' idle times from 5 to 0. c, made IMMEDIATE, is already loaded and is not queued.
TEST_F(GuiTexture, LoadingOneTextureOfAGroupQueuesTheOthers)
{
	ASSERT_TRUE(writePng(this->path("a.png"), 4, 4));
	ASSERT_TRUE(writePng(this->path("b.png"), 4, 4));
	ASSERT_TRUE(writePng(this->path("c.png"), 4, 4));
	tovanui::Texture* a = this->fileTexture("a", Texture::ON_DEMAND, true);
	tovanui::Texture* b = this->fileTexture("b", Texture::ON_DEMAND, true);
	tovanui::Texture* c = this->fileTexture("c", Texture::IMMEDIATE, true);
	a->addLink(b);
	a->addLink(c);
	b->setIdleTime(5.0f);
	c->setIdleTime(5.0f);

	ASSERT_TRUE(a->load());
	EXPECT_TRUE(a->getRenderTexture()->isLoaded());
	// b is on its way in the background; c was loaded already and is left alone.
	Texture* rb = b->getRenderTexture();
	EXPECT_TRUE(rb->isAsyncLoadQueued() || rb->isLoadedAsync());
	EXPECT_FALSE(rb->isLoaded());
	EXPECT_TRUE(c->getRenderTexture()->isLoaded());
	EXPECT_FALSE(c->getRenderTexture()->isAsyncLoadQueued());
	EXPECT_EQ(b->getIdleTime(), 0.0f);
	EXPECT_EQ(c->getIdleTime(), 0.0f);
	// After waiting, b is decoded in the background but not yet loaded.
	rb->waitForAsyncLoad(0.0f);
	EXPECT_TRUE(rb->isLoadedAsync());
	// A second load of the group queues nothing new for b: its pixels wait for upload.
	EXPECT_FALSE(b->loadAsync(true));
	EXPECT_TRUE(b->load());
	EXPECT_TRUE(rb->isLoaded());
}

// With true, only a is queued and b is untouched. The later call with false reaches b as well,
// even though it returns false.
TEST_F(GuiTexture, LoadAsyncWithAndWithoutLinks)
{
	ASSERT_TRUE(writePng(this->path("a.png"), 4, 4));
	ASSERT_TRUE(writePng(this->path("b.png"), 4, 4));
	tovanui::Texture* a = this->fileTexture("a", Texture::ON_DEMAND);
	tovanui::Texture* b = this->fileTexture("b", Texture::ON_DEMAND);
	a->addLink(b);

	EXPECT_TRUE(a->loadAsync(true));
	EXPECT_FALSE(b->getRenderTexture()->isAsyncLoadQueued() || b->getRenderTexture()->isLoadedAsync());
	// Already queued or decoded: not queued twice.
	EXPECT_FALSE(a->loadAsync(false));
	EXPECT_TRUE(b->getRenderTexture()->isAsyncLoadQueued() || b->getRenderTexture()->isLoadedAsync());
	// Both background loads are awaited before the test ends.
	a->getRenderTexture()->waitForAsyncLoad(0.0f);
	b->getRenderTexture()->waitForAsyncLoad(0.0f);
}

// Adding a link also adds the reverse link. Repeats, and a texture linked to itself, add nothing;
// c's link appends c to b's list after a.
TEST_F(GuiTexture, LinksAreSymmetricIdempotentAndLeftOnDeletion)
{
	tovanui::Texture* a = this->memoryTexture(2, 2);
	tovanui::Texture* b = this->memoryTexture(2, 2);
	tovanui::Texture* c = this->memoryTexture(2, 2);
	a->addLink(b);
	a->addLink(b);
	b->addLink(a);
	c->addLink(b);
	a->addLink(a);
	EXPECT_EQ(a->getLinks(), (qarray<tovanui::Texture*>{b}));
	EXPECT_EQ(b->getLinks(), (qarray<tovanui::Texture*>{a, c}));
	EXPECT_EQ(c->getLinks(), (qarray<tovanui::Texture*>{b}));

	// Releasing a removes it from b's links.
	this->release(a);
	EXPECT_EQ(b->getLinks(), (qarray<tovanui::Texture*>{c}));
}

TEST_F(GuiTexture, ChangingTheFileReplacesTheRenderTextureOnlyWhenTheNewOneExists)
{
	ASSERT_TRUE(writePng(this->path("menu.png"), 16, 8));
	ASSERT_TRUE(writePng(this->path("menu_de.png"), 32, 16));
	tovanui::Texture* texture = this->fileTexture("menu", Texture::IMMEDIATE);
	texture->setFilter(Texture::NEAREST);
	texture->setAddressMode(Texture::WRAP);
	Texture* original = texture->getRenderTexture();

	// The same file, by its resolved name or by the name without extension: nothing changes.
	EXPECT_TRUE(texture->setFilename("menu.png"));
	EXPECT_TRUE(texture->setFilename("menu"));
	EXPECT_EQ(texture->getRenderTexture(), original);

	// A file that does not exist: the old texture stays and the failure is logged.
	{
		AllLogLines log;
		EXPECT_FALSE(texture->setFilename("menu_fr"));
		EXPECT_EQ(log.count("could not be changed to 'menu_fr'"), 1);
	}
	EXPECT_EQ(texture->getRenderTexture(), original);
	EXPECT_EQ(texture->getFilename(), "menu.png");
	EXPECT_EQ(texture->getWidth(), 16);

	// Another file: a new render texture with the same filter and address mode.
	texture->setIdleTime(3.0f);
	EXPECT_TRUE(texture->setFilename("menu_de"));
	EXPECT_NE(texture->getRenderTexture(), nullptr);
	EXPECT_EQ(texture->getFilename(), "menu_de.png");
	EXPECT_EQ(texture->getUnlocalizedFilename(), "menu");
	EXPECT_EQ(texture->getRenderTexture()->filter, Texture::NEAREST);
	EXPECT_EQ(texture->getRenderTexture()->addressMode, Texture::WRAP);
	// The change also resets the idle time from 3 and takes its size from the new 32 x 16 file,
	// while the unlocalized name stays menu.
	EXPECT_EQ(texture->getIdleTime(), 0.0f);
	EXPECT_EQ(texture->getWidth(), 32);
	EXPECT_EQ(texture->getHeight(), 16);
}

// A file of plain text under a .png name, so decoding fails.
TEST_F(GuiTexture, AFileThatCannotBeDecodedIsNotRetriedUntilTheFileChanges)
{
	{
		std::ofstream broken(this->path("broken.png"), std::ios::binary);
		broken << "this is not a PNG";
	}
	ASSERT_TRUE(writePng(this->path("fixed.png"), 4, 2));
	tovanui::Texture* texture = this->fileTexture("broken", Texture::ON_DEMAND);
	AllLogLines log;
	// Five load attempts fail, but decoding is tried and logged only once; the failure also blocks
	// loadAsync.
	for (int frame = 0; frame < 5; ++frame)
	{
		EXPECT_FALSE(texture->load());
	}
	EXPECT_TRUE(texture->isLoadFailed());
	EXPECT_EQ(log.count("Failed to load texture"), 1) << "decoded once, not every frame";
	EXPECT_EQ(log.count("is not tried again until its file changes"), 1);
	EXPECT_FALSE(texture->loadAsync(false));

	// Setting a readable file clears the failed state, so the next load succeeds with the new
	// 4-pixel width.
	EXPECT_TRUE(texture->setFilename("fixed"));
	EXPECT_FALSE(texture->isLoadFailed());
	EXPECT_TRUE(texture->load());
	EXPECT_EQ(texture->getWidth(), 4);
}

TEST_F(GuiTexture, ADeviceFailureIsTriedAgain)
{
	ASSERT_TRUE(writePng(this->path("device.png"), 4, 4));
	tovanui::Texture* texture = this->fileTexture("device", Texture::ON_DEMAND);
	// A failure while creating the device texture leaves isLoadFailed false, so the next load,
	// with creation allowed again, succeeds.
	MemoryTexture* render = static_cast<MemoryTexture*>(texture->getRenderTexture());
	render->failCreation = true;
	EXPECT_FALSE(texture->load());
	EXPECT_FALSE(texture->isLoadFailed()) << "the file is fine; the device may recover";
	render->failCreation = false;
	EXPECT_TRUE(texture->load());
}
