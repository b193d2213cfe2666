/*
 * Session::applyVolumes turns percent values from Session::cfg into gains: master_volume sets the
 * manager's global gain, and fx_volume sets both fx and fx_streamed. For example, 80 gives 0.8 and
 * 12.5 gives 0.125. Text that is no number, or a missing key, gives 0. It throws while the
 * categories do not exist.
 */
#include <gtest/gtest.h>
#include <mirl/AudioManager.h>
#include <mirl/Category.h>
#include <mirl/mirlMain.h>

#include "Session.h"

// The five categories take their percent values; an absent one means silence.
TEST(VolumesTest, PercentValuesBecomeGains)
{
	mirl::init(mirl::NOAUDIO, nullptr, 0.01f, "");
	Session::cfg = { { "master_volume", "80" }, { "fx_volume", "50" }, { "music_volume", "12.5" }, { "ambient_volume", "loud" } };
	EXPECT_THROW(Session::applyVolumes(), quarn::exception) << "the categories do not exist yet";
	for (const char* name : { "fx", "fx_streamed", "music", "ambient", "voice" })
	{
		mirl::manager->createCategory(name, 0, 0);
	}
	Session::applyVolumes();
	EXPECT_FLOAT_EQ(mirl::manager->getGlobalGain(), 0.8f);
	const std::pair<const char*, float> gains[] = { { "fx", 0.5f }, { "fx_streamed", 0.5f }, { "music", 0.125f }, { "ambient", 0.0f }, { "voice", 0.0f } };
	for (const auto& gain : gains)
	{
		EXPECT_FLOAT_EQ(mirl::manager->getCategory(gain.first)->getGain(), gain.second) << gain.first;
	}
	EXPECT_EQ(Session::cfg["voice_volume"], "") << "read through the index operator";
	mirl::destroy();
	Session::cfg.clear();
}
