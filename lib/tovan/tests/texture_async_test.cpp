// The background loader: queue order, one upload per frame, discarded and broken loads,
// prioritising, the decoder limit, lockstep and draining at shutdown.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <tovan/AsyncTextureLoader.h>

#include "WaitFor.h"
#include "render_test_support.h"

using tovan::Color;
using tovan::Texture;
namespace loader = tovan::AsyncTextureLoader;

namespace
{
	// Waits without the per-frame step (so nothing is uploaded) until no texture is queued.
	void waitUntilDecoded(const std::vector<RecordingTexture*>& textures)
	{
		for (RecordingTexture* texture : textures)
		{
			EXPECT_TRUE(kelmtest::waitFor("the texture's load", [texture]() {
				unsigned long mark = loader::_getProgressMark();
				if (!texture->isAsyncLoadQueued())
				{
					return true;
				}
				loader::_waitForProgress(mark, 0.1f);
				return !texture->isAsyncLoadQueued();
			}));
		}
	}

	// Whether a thread of this process has the name (as the system keeps it: 15 bytes at most).
	bool threadRuns(const std::string& name)
	{
		for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
		{
			std::string comm;
			std::getline(std::ifstream(task.path() / "comm"), comm);
			if (comm == name.substr(0, 15))
			{
				return true;
			}
		}
		return false;
	}

	// Restores the decoder count for the tests that change it.
	struct DecoderLimit
	{
		explicit DecoderLimit(int value) { loader::setMaxDecoders(value); }
		~DecoderLimit() { loader::setMaxDecoders(0); }
	};

	// Lockstep for one test.
	struct Lockstep
	{
		Lockstep() { loader::setLockstep(true); }
		~Lockstep() { loader::setLockstep(false); }
	};

	// Index of the first log line containing the text; -1 when none.
	int lineOf(const std::string& text)
	{
		std::vector<std::string>& lines = RenderLogListener::lines();
		for (size_t i = 0; i < lines.size(); ++i)
		{
			if (lines[i].find(text) != std::string::npos)
			{
				return (int)i;
			}
		}
		return -1;
	}
}

class AsyncLoading : public ::testing::Test
{
protected:
	RenderScope scope;
	std::string folder;

	void SetUp() override { this->folder = testFolder("texture_async"); }
	void TearDown() override { loader::waitForIdle(0.0f); }

	RecordingTexture* queued(const std::string& name, Texture::LoadMode mode = Texture::ASYNC, bool write = true)
	{
		if (write)
		{
			writeTestPng(this->folder + "/" + name, 8, 4, Color(10, 20, 30, 40));
		}
		RecordingTexture* texture = this->scope.newTexture();
		texture->create(this->folder + "/" + name, Texture::IMMUTABLE, mode);
		EXPECT_TRUE(texture->loadAsync());
		return texture;
	}
};

TEST_F(AsyncLoading, WaitForIdleWithNothingQueuedReturnsAtOnce)
{
	EXPECT_FALSE(loader::isRunning());
	loader::waitForIdle(0.0f);
	EXPECT_FALSE(loader::isRunning());
}

TEST_F(AsyncLoading, OneTextureIsUploadedPerFrameInListOrder)
{
	RecordingTexture* first = this->queued("a.png");
	RecordingTexture* second = this->queued("b.png");
	waitUntilDecoded({first, second});
	EXPECT_TRUE(first->isLoadedAsync());
	EXPECT_TRUE(second->isLoadedAsync());
	EXPECT_EQ(first->getWidth(), 8);

	loader::update();
	EXPECT_TRUE(first->isLoaded());
	EXPECT_FALSE(second->isLoaded());
	loader::update();
	EXPECT_TRUE(second->isLoaded());
	EXPECT_EQ(second->devicePixel(7, 3).g, 20);
}

TEST_F(AsyncLoading, QueueingTwiceIsRefusedByTheQueue)
{
	writeTestPng(this->folder + "/a.png", 8, 4, Color(10, 20, 30, 40));
	RecordingTexture* texture = this->scope.newTexture();
	texture->create(this->folder + "/a.png", Texture::IMMUTABLE, Texture::ASYNC);
	texture->markQueued();
	{
		// Held, the texture's lock keeps the loader from reading it out of the queue.
		qmutex::ScopeLock hold(&texture->textureMutex());
		EXPECT_TRUE(loader::queueLoad(texture));
		EXPECT_FALSE(loader::queueLoad(texture));
	}
	// The texture itself reports the load it already has queued.
	EXPECT_TRUE(texture->loadAsync() || texture->isLoadedAsync());
}

TEST_F(AsyncLoading, LoadOfAQueuedTextureWaitsAndTheNextLoadUploads)
{
	// In lockstep too, where the wait has the held threads do the work.
	for (bool lockstep : { false, true })
	{
		SCOPED_TRACE(lockstep ? "lockstep" : "background");
		loader::setLockstep(lockstep);
		RenderLogListener log;
		const std::string name = (lockstep ? "b.png" : "a.png");
		RecordingTexture* texture = this->queued(name, Texture::ASYNC_ON_DEMAND);
		EXPECT_TRUE(texture->load());
		EXPECT_FALSE(texture->isAsyncLoadQueued());
		EXPECT_FALSE(texture->isLoaded());
		EXPECT_TRUE(texture->load());
		EXPECT_TRUE(texture->isLoaded());
		EXPECT_EQ(log.count("Uploading async texture: '" + this->folder + "/" + name + "' (immutable)"), 1);
	}
	loader::setLockstep(false);
}

TEST_F(AsyncLoading, UnloadedTexturesAreDroppedWithoutDecoding)
{
	RenderLogListener log;
	writeTestPng(this->folder + "/kept.png", 2, 2, Color(1, 2, 3));
	writeTestPng(this->folder + "/dropped.png", 2, 2, Color(1, 2, 3));
	RecordingTexture* kept = this->scope.newTexture();
	kept->create(this->folder + "/kept.png", Texture::IMMUTABLE, Texture::ASYNC);
	RecordingTexture* dropped = this->scope.newTexture();
	dropped->create(this->folder + "/dropped.png", Texture::IMMUTABLE, Texture::ASYNC);
	// Held at the first texture's lock, the loader cannot reach the second yet.
	kept->markQueued();
	kept->textureMutex().lock();
	ASSERT_TRUE(loader::queueLoad(kept));
	ASSERT_TRUE(dropped->loadAsync());
	dropped->unload();
	kept->textureMutex().unlock();
	loader::waitForIdle(0.0f);
	EXPECT_FALSE(dropped->isAsyncLoadQueued());
	EXPECT_FALSE(dropped->isLoadedAsync());
	EXPECT_EQ(log.count("Loading async texture: '" + this->folder + "/dropped.png'"), 0);
	EXPECT_EQ(log.count("Loading async texture: '" + this->folder + "/kept.png'"), 1);
}

TEST_F(AsyncLoading, MissingFilesAreLoggedAndLeaveTheQueue)
{
	RenderLogListener log;
	RecordingTexture* missing = this->queued("missing.png", Texture::ASYNC, false);
	RecordingTexture* present = this->queued("present.png");
	loader::waitForIdle(0.0f);
	EXPECT_EQ(log.count("Failed to load async texture: '" + this->folder + "/missing.png' (immutable)"), 1);
	EXPECT_FALSE(missing->isAsyncLoadQueued());
	EXPECT_FALSE(missing->isLoaded());
	EXPECT_FALSE(loader::isRunning());
	while (!present->isLoaded())
	{
		loader::update();
	}
	// A later load reports the file on its own.
	EXPECT_FALSE(missing->load());
}

TEST_F(AsyncLoading, BrokenFilesAreLoggedAndLeaveTheTextureUnloaded)
{
	RenderLogListener log;
	{
		FILE* file = fopen((this->folder + "/broken.png").c_str(), "wb");
		fputs("not a picture", file);
		fclose(file);
	}
	RecordingTexture* broken = this->queued("broken.png", Texture::ASYNC, false);
	loader::waitForIdle(0.0f);
	EXPECT_EQ(log.count("Failed to load async texture: '" + this->folder + "/broken.png' (immutable)"), 1);
	EXPECT_FALSE(broken->isAsyncLoadQueued());
	EXPECT_FALSE(broken->isLoadedAsync());
	EXPECT_EQ(broken->getCurrentAsyncRamSize(), 0);
}

TEST_F(AsyncLoading, PrioritizedTextureIsReadNext)
{
	DecoderLimit limit(1);
	RenderLogListener log;
	RecordingTexture* a = this->scope.newTexture();
	RecordingTexture* b = this->scope.newTexture();
	RecordingTexture* c = this->scope.newTexture();
	const char* names[] = {"a.png", "b.png", "c.png"};
	RecordingTexture* textures[] = {a, b, c};
	for (int i = 0; i < 3; ++i)
	{
		writeTestPng(this->folder + "/" + names[i], 4, 4, Color(1, 2, 3));
		textures[i]->create(this->folder + "/" + names[i], Texture::IMMUTABLE, Texture::ASYNC);
	}
	// The loader stops at a's lock; b and c wait unread behind it.
	a->markQueued();
	a->textureMutex().lock();
	ASSERT_TRUE(loader::queueLoad(a));
	ASSERT_TRUE(b->loadAsync());
	ASSERT_TRUE(c->loadAsync());
	EXPECT_TRUE(loader::prioritize(c));
	EXPECT_FALSE(loader::prioritize(this->scope.newTexture()));
	a->textureMutex().unlock();
	loader::waitForIdle(0.0f);
	int first = lineOf("Loading async texture: '" + this->folder + "/a.png'");
	int second = lineOf("Loading async texture: '" + this->folder + "/c.png'");
	int third = lineOf("Loading async texture: '" + this->folder + "/b.png'");
	EXPECT_GE(first, 0);
	EXPECT_LT(second, third);
}

TEST_F(AsyncLoading, DecodersNeverExceedTheLimit)
{
	DecoderLimit limit(2);
	loader::resetPeakDecoders();
	std::vector<RecordingTexture*> textures;
	for (int i = 0; i < 8; ++i)
	{
		textures.push_back(this->queued("t" + std::to_string(i) + ".png"));
	}
	loader::waitForIdle(0.0f);
	waitUntilDecoded(textures);
	EXPECT_GE(loader::getPeakDecoders(), 1);
	EXPECT_LE(loader::getPeakDecoders(), 2);
	for (RecordingTexture* texture : textures)
	{
		EXPECT_TRUE(texture->isLoaded() || texture->isLoadedAsync());
	}
}

TEST_F(AsyncLoading, DeletingQueuedTexturesWaitsForTheirLoads)
{
	std::vector<RecordingTexture*> textures;
	for (int i = 0; i < 6; ++i)
	{
		textures.push_back(this->queued("d" + std::to_string(i) + ".png"));
	}
	for (RecordingTexture* texture : textures)
	{
		delete texture;
	}
	EXPECT_EQ(this->scope.system->getTextures().size(), 0u);
	loader::waitForIdle(0.0f);
	EXPECT_FALSE(loader::isRunning());
}

namespace
{
	// What is done with a texture whose load stands in the queue, before it is deleted.
	struct LetGo
	{
		const char* name;
		std::function<void(RecordingTexture*, const std::string& folder)> apply;
	};

	const std::vector<LetGo>& letGoCases()
	{
		static const std::vector<LetGo> cases = {
			{ "left as queued", [](RecordingTexture*, const std::string&) { } },
			{ "unloaded", [](RecordingTexture* texture, const std::string&) { texture->unload(); } },
			{ "created anew from a file", [](RecordingTexture* texture, const std::string& folder)
				{ texture->create(folder + "/other.png", Texture::IMMUTABLE, Texture::ASYNC); } },
			{ "created anew empty", [](RecordingTexture* texture, const std::string&)
				{ texture->create(4, 4, Color(1, 2, 3), tovan::Image::RGBA, Texture::MANAGED); } },
			{ "created anew and queued again", [](RecordingTexture* texture, const std::string& folder)
				{
					texture->create(folder + "/other.png", Texture::IMMUTABLE, Texture::ASYNC);
					texture->loadAsync();
				} },
		};
		return cases;
	}
}

// Whatever became of its load, a deleted texture leaves no place in the queue: the threads
// would read it from freed memory.
TEST_F(AsyncLoading, ADeletedTextureLeavesNothingForTheLoader)
{
	writeTestPng(this->folder + "/other.png", 8, 4, Color(1, 2, 3));
	// In lockstep the load is still unread when the texture goes.
	for (const LetGo& letGo : letGoCases())
	{
		SCOPED_TRACE(letGo.name);
		Lockstep lockstep;
		RecordingTexture* texture = this->queued("a.png");
		letGo.apply(texture, this->folder);
		delete texture;
		EXPECT_FALSE(loader::prioritize(texture)) << "its place is still in the queue";
		loader::update();
		EXPECT_FALSE(loader::isRunning());
	}
	// In the background the threads may hold it at any stage.
	for (int round = 0; round < 20; ++round)
	{
		std::vector<RecordingTexture*> textures;
		for (size_t i = 0; i < letGoCases().size(); ++i)
		{
			textures.push_back(this->queued("r" + std::to_string(i) + ".png", Texture::ASYNC, round == 0));
		}
		std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
		for (size_t i = 0; i < textures.size(); ++i)
		{
			letGoCases()[i].apply(textures[i], this->folder);
			delete textures[i];
			EXPECT_FALSE(loader::prioritize(textures[i])) << letGoCases()[i].name;
		}
	}
	loader::waitForIdle(0.0f);
}

// A texture created anew from another file shows that file, whatever its earlier load had
// read when the creation came.
TEST_F(AsyncLoading, ATextureCreatedAnewShowsItsNewFile)
{
	writeTestPng(this->folder + "/red.png", 8, 4, Color(255, 0, 0));
	writeTestPng(this->folder + "/green.png", 8, 4, Color(0, 255, 0));
	for (int round = 0; round < 40; ++round)
	{
		RecordingTexture* texture = this->queued("red.png", Texture::ASYNC_ON_DEMAND, false);
		std::this_thread::sleep_for(std::chrono::microseconds(25 * round));
		texture->create(this->folder + "/green.png", Texture::IMMUTABLE, Texture::ASYNC_ON_DEMAND);
		ASSERT_TRUE(texture->loadAsync());
		texture->waitForAsyncLoad(0.0f);
		ASSERT_TRUE(texture->load());
		EXPECT_EQ(texture->devicePixel(0, 0).g, 255) << "round " << round << " shows the earlier file";
		delete texture;
	}
}

// A texture queued after the loader's thread has ended (before a frame joined it) starts a
// new one: nothing waits for the next per-frame step.
TEST_F(AsyncLoading, QueueingAfterTheLoaderEndedStartsItAgain)
{
	RecordingTexture* first = this->queued("a.png");
	waitUntilDecoded({first});
	ASSERT_TRUE(kelmtest::waitFor("the loader to find nothing more and end", []() { return !threadRuns("TOVAN async loader"); }));
	RecordingTexture* second = this->queued("b.png");
	waitUntilDecoded({second});
	EXPECT_TRUE(second->isLoadedAsync());
}

// The loader's threads never call into the implementation: a texture deleted while its
// load runs has lost its derived parts before the base destructor waits for the load.
TEST_F(AsyncLoading, BackgroundThreadsNeverCallTheImplementation)
{
	class HookTexture : public RecordingTexture
	{
	public:
		HookTexture(std::vector<std::string>* calls, std::atomic<int>* foreignCalls) :
			RecordingTexture(false, calls), owner(std::this_thread::get_id()), foreignCalls(foreignCalls) { }
		~HookTexture() override { this->check(); }

	protected:
		void _assignFormat() override { this->check(); }
		bool _deviceCreateTexture(unsigned char* data, int size, Type type) override
		{
			this->check();
			return RecordingTexture::_deviceCreateTexture(data, size, type);
		}
		void _deviceDestroyTexture() override
		{
			this->check();
			RecordingTexture::_deviceDestroyTexture();
		}

	private:
		std::thread::id owner;
		std::atomic<int>* foreignCalls;

		void check() { *this->foreignCalls += (std::this_thread::get_id() != this->owner ? 1 : 0); }
	};

	std::atomic<int> foreignCalls(0);
	std::vector<HookTexture*> textures;
	for (int i = 0; i < 8; ++i)
	{
		const std::string name = this->folder + "/h" + std::to_string(i) + ".png";
		writeTestPng(name, 8, 4, Color(10, 20, 30, 40));
		HookTexture* texture = new HookTexture(&this->scope.system->calls, &foreignCalls);
		texture->create(name, Texture::IMMUTABLE, Texture::ASYNC);
		ASSERT_TRUE(texture->loadAsync());
		textures.push_back(texture);
	}
	// Half are deleted while their loads run, half are decoded and uploaded.
	for (int i = 0; i < 4; ++i)
	{
		delete textures[i];
	}
	loader::waitForIdle(0.0f);
	for (int i = 4; i < 8; ++i)
	{
		textures[i]->waitForAsyncLoad(0.0f);
		EXPECT_TRUE(textures[i]->load());
		EXPECT_EQ(textures[i]->devicePixel(7, 3).g, 20);
		delete textures[i];
	}
	EXPECT_EQ(foreignCalls.load(), 0);
}

// However long a frame takes, what it sees of the loads it queued stays as it was when they
// were queued: the threads move only when the main thread steps or waits.
TEST_F(AsyncLoading, InLockstepQueuedLoadsWaitForTheNextStepWhateverTheTime)
{
	Lockstep lockstep;
	RenderLogListener log;
	loader::resetPeakDecoders();
	RecordingTexture* first = this->queued("a.png");
	RecordingTexture* second = this->queued("b.png");
	// Far more than the threads need for two small files.
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	EXPECT_EQ(loader::getPeakDecoders(), 0) << "a decoder ran";
	EXPECT_EQ(log.count("Loading async texture: "), 0);
	EXPECT_TRUE(first->isAsyncLoadQueued());
	EXPECT_TRUE(second->isAsyncLoadQueued());
	EXPECT_FALSE(second->isLoadedAsync());

	// The per-frame step finishes all of it, then uploads one as ever.
	loader::update();
	EXPECT_FALSE(loader::isRunning());
	EXPECT_TRUE(first->isLoaded());
	EXPECT_TRUE(second->isLoadedAsync());
}

// Each wait finishes the queued work instead of waiting for threads that are held still.
TEST_F(AsyncLoading, InLockstepEveryWaitFinishesTheQueuedWork)
{
	Lockstep lockstep;
	// The wait for the loader to go idle (a texture's own load: see above).
	RecordingTexture* waited = this->queued("b.png");
	loader::waitForIdle((float)kelmtest::mustHappenSeconds);
	EXPECT_FALSE(loader::isRunning());
	EXPECT_FALSE(waited->isAsyncLoadQueued());

	// A texture created anew while its load stands in the queue: the creation waits that load
	// out, which drops it unread, and the load asked for then takes a place of its own.
	// Nothing moves until the next step, which reads, decodes and uploads it once.
	RenderLogListener log;
	RecordingTexture* again = this->queued("c.png");
	again->create(this->folder + "/c.png", Texture::IMMUTABLE, Texture::ASYNC);
	EXPECT_FALSE(loader::prioritize(again)) << "the earlier load is still in the queue";
	EXPECT_TRUE(again->loadAsync());
	EXPECT_TRUE(again->isAsyncLoadQueued());
	EXPECT_FALSE(again->isLoadedAsync()) << "the load asked for did not wait for the next step";
	EXPECT_EQ(log.count("Loading async texture: '" + this->folder + "/c.png'"), 0);
	loader::update();
	EXPECT_FALSE(loader::isRunning());
	EXPECT_TRUE(again->isLoaded());
	EXPECT_EQ(log.count("Loading async texture: '" + this->folder + "/c.png'"), 1);
	EXPECT_FALSE(loader::prioritize(again)) << "still in the queue";
}

// Loads that waited for a step when lockstep ends go on in the background.
TEST_F(AsyncLoading, LoadsHeldByLockstepGoOnWhenItEnds)
{
	loader::setLockstep(true);
	RecordingTexture* texture = this->queued("a.png");
	loader::setLockstep(false);
	waitUntilDecoded({texture});
	EXPECT_TRUE(texture->isLoadedAsync());
}

TEST(AsyncLoadingShutdown, RenderSystemDestructorDrainsTheLoader)
{
	std::string folder = testFolder("texture_async");
	RenderScope* scope = new RenderScope();
	for (int i = 0; i < 6; ++i)
	{
		std::string name = folder + "/s" + std::to_string(i) + ".png";
		writeTestPng(name, 16, 16, Color(1, 2, 3));
		Texture* texture = scope->newTexture();
		texture->create(name, Texture::IMMUTABLE, Texture::ASYNC);
		texture->loadAsync();
	}
	delete scope;
	EXPECT_FALSE(loader::isRunning());
}
