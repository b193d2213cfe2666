/*
 * Drives the audio manager from the main thread while its update thread runs. Three sounds go into
 * categories of the three loading kinds. Then thirty rounds start, pause, query, stop and destroy
 * players, with a short sleep between start and pause, before the whole manager is torn down.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ManagerFixture.h"

using namespace mirltest;

namespace
{
	class ThreadTest : public ManagerTest
	{
	};
}

// The update thread refills, fades and reaps while the main thread starts, stops and
// destroys players, and SDL's thread mixes.
TEST_F(ThreadTest, UpdateThreadAgainstTheMainThread)
{
	kelmaudio::Device::setManualRate(0);
	this->startKind(0);
	ASSERT_TRUE(mirl::manager->isThreadRunning());
	mirl::manager->createCategory("fx", mirl::MANAGED, 0);
	mirl::manager->createCategory("music", mirl::STREAMED, 0);
	mirl::manager->createCategory("async", mirl::ASYNC, 0);
	mirl::manager->createSound(this->sineWav("fx/a.wav", 2000), "fx", "");
	mirl::manager->createSound(this->sineOgg("music/m.ogg", 44100), "music", "");
	mirl::manager->createSound(this->sineOgg("async/b.ogg", 20000), "async", "");
	for (int round = 0; round < 30; ++round)
	{
		// The fade, the third play argument, the stop fade and the sound behind the created player
		// alternate by round, so consecutive rounds mix both choices of each.
		mirl::manager->play("a", round % 3 == 0 ? 0.02f : 0.0f, false);
		mirl::manager->play("m", 0, round % 2 == 0);
		mirl::Player* player = mirl::manager->createPlayer(round % 2 == 0 ? "m" : "b");
		player->play(0.01f, true);
		std::this_thread::sleep_for(std::chrono::milliseconds(3));
		player->isPaused();
		player->pause(0.01f);
		player->getSamplePosition();
		mirl::manager->stop("m", round % 2 == 0 ? 0.0f : 0.02f);
		mirl::manager->destroyPlayer(player);
	}
	mirl::destroy();
}
