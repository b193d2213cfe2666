// The memory tabs read textures and sound buffers that background threads are loading: each
// state is read through accessors that lock for themselves, with no other lock held (the
// locks are not re-entrant, and the audio manager's is never held with a buffer's).
#include "debug_tab_support.h"

#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/DirectSound_AudioManager.h>
#include <mirl/Sound.h>
#include <mirl/Source.h>
#include <tovan/AsyncTextureLoader.h>
#include <tovanui/Texture.h>

#include "TestFiles.h"
#include "debug/DebugTab_Audio.h"
#include "debug/DebugTab_Dashboard.h"
#include "debug/DebugTab_Texture.h"

using DebugTabThreadsTest = DebugTabTest;

TEST_F(DebugTabThreadsTest, TabsRefreshWhileTexturesLoadAndSoundsDecode)
{
	// Replaces the current audio manager with a DirectSound one, on which the category and the
	// sounds below are then created.
	mirl::destroy();
	mirl::manager = new mirl::DirectSound_AudioManager(0.01f, nullptr, "");
	mirl::manager->createCategory("async", mirl::ASYNC, mirl::DISK);
	// One second of zeroed samples: 44100 * 4 = 176400 bytes, the same figure written into the
	// header as the byte rate.
	std::string data((size_t)44100 * 4, '\0');
	// Little-endian 32-bit encoding, e.g. 16 gives the bytes 16, 0, 0, 0.
	auto u32 = [](uint32_t v) { return std::string({ (char)(v & 255), (char)((v >> 8) & 255), (char)((v >> 16) & 255), (char)(v >> 24) }); };
	// The RIFF size counts what follows its own field: 4 for the form type, 8 + 16 for the format
	// chunk and 8 for the data chunk header, hence 36 plus the data.
	std::string wav = "RIFF" + u32(36 + (uint32_t)data.size()) + "WAVEfmt " + u32(16) + std::string("\x01\x00\x02\x00", 4) + u32(44100) +
		u32(44100 * 4) + std::string("\x04\x00\x10\x00", 4) + "data" + u32((uint32_t)data.size()) + data;
	for (int i = 0; i < 12; ++i)
	{
		this->writeFile(qsprintf("data/ui/audio/s%d.wav", i), wav);
		mirl::manager->createSound(qsprintf("data/ui/audio/s%d.wav", i), "async");
	}
	std::vector<tovanui::Texture*> textures;
	for (int i = 0; i < 16; ++i)
	{
		std::string path = qsprintf("data/ui/t%d.png", i);
		ASSERT_TRUE(kelmtest::writePng(this->folder + "/" + path, 256, 256));
		// Even indices load as ASYNC and odd ones as ASYNC_ON_DEMAND, so the texture tab sees both
		// kinds in flight.
		tovan::Texture* texture = tovan::renderSystem->createTexture(true, path, i % 2 == 0 ? tovan::Texture::ASYNC : tovan::Texture::ASYNC_ON_DEMAND);
		ASSERT_NE(texture, nullptr);
		texture->loadAsync();
		textures.push_back(new tovanui::Texture(path, texture, true));
		this->uiChapter->registerTexture(textures.back());
	}

	DebugTab_Dashboard* dashboard = this->make<DebugTab_Dashboard>();
	DebugTab_Texture* textureTab = this->make<DebugTab_Texture>();
	DebugTab_Audio* audioTab = this->make<DebugTab_Audio>();
	textureTab->activate();
	// Sixty frames; at frame 30 the texture tab hands over to the audio tab, so each refreshes for
	// 30 frames while loads and decodes run.
	for (int frame = 0; frame < 60; ++frame)
	{
		if (frame == 30)
		{
			textureTab->deactivate();
			audioTab->activate();
		}
		tovan::AsyncTextureLoader::update();
		// Called once per frame, which the sample count of 60 below checks.
		dashboard->inactiveUpdate(0.3f);
		(textureTab->isActive() ? (DebugTab*)textureTab : audioTab)->update(0.016f);
		mirl::manager->update(0.016f);
	}
	// Lets pending loads finish before the textures are unregistered and deleted.
	tovan::AsyncTextureLoader::waitForIdle(5.0f);
	audioTab->deactivate();
	EXPECT_EQ(dashboard->sampleCount, 60);
	for (tovanui::Texture* texture : textures)
	{
		// Unregistered before deletion so the chapter keeps no pointer to a freed texture.
		this->uiChapter->unregisterTexture(texture);
		delete texture;
	}
}
