/*
 * Subclasses AudioManager and overrides exactly three hooks: finding a sound's file, creating a
 * sound, and making the back-end player for a sound.
 */
#pragma once
// The silent back-end "Disabled": everything works, nothing sounds.

#include "mirl/AudioManager.h"

namespace mirl
{
	class NoAudio_AudioManager : public AudioManager
	{
	public:
		NoAudio_AudioManager(float updateTime, void* backendId, const qstr& deviceName);
		~NoAudio_AudioManager() override;

		qstr findAudioFile(const qstr& name) override;
		Sound* _createSound(const qstr& fileName, const qstr& categoryName, const qstr& prefix) override;
		Player* _createSystemPlayer(Sound* sound) override;
	};
}
