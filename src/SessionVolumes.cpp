#include "Session.h"

#include <mirl/AudioManager.h>
#include <mirl/Category.h>
#include <mirl/mirlMain.h>
#include <quarn/qlog.h>

namespace Session
{
	// Percent text to gain; what does not read as a number is 0.
	static float volume(const qstr& key)
	{
		return cfg[key].toFloat() / 100.0f;
	}

	void applyVolumes()
	{
		if (mirl::manager == nullptr)
		{
			qlog::error("kelm", "Volumes not applied: the audio library is not started");
			return;
		}
		mirl::manager->setGlobalGain(volume("master_volume"));
		const char* categories[][2] = { { "fx", "fx_volume" }, { "fx_streamed", "fx_volume" }, { "music", "music_volume" },
			{ "ambient", "ambient_volume" }, { "voice", "voice_volume" } };
		for (const auto& category : categories)
		{
			// Looked up under the manager's mutex; setGain takes it again itself.
			mirl::Category* found = mirl::manager->getCategory(category[0]);
			found->setGain(volume(category[1]));
		}
	}
}
