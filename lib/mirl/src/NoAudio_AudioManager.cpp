/*
 * The audio manager for disabled audio: it never finds an audio file, registers each sound name
 * only once, and gives every sound a player that only tracks a playing flag.
 */
#include "mirl/NoAudio_AudioManager.h"

#include "mirl/Category.h"
#include "mirl/NoAudio_Player.h"
#include "mirl/Sound.h"
#include "mirl/mirlMain.h"
#include "quarn/qlog.h"

namespace mirl
{
	NoAudio_AudioManager::NoAudio_AudioManager(float updateTime, void* backendId, const qstr& deviceName) :
		AudioManager(updateTime, backendId, deviceName)
	{
		this->name = "Disabled";
		qlog::write(logTag, "Initializing NoAudio.");
	}

	NoAudio_AudioManager::~NoAudio_AudioManager()
	{
		qlog::write(logTag, "Destroying NoAudio.");
	}

	qstr NoAudio_AudioManager::findAudioFile(const qstr&)
	{
		// No file is ever found here, so a link file that Sound resolves through this manager gets
		// an empty name.
		return "";
	}

	Sound* NoAudio_AudioManager::_createSound(const qstr& fileName, const qstr& categoryName, const qstr& prefix)
	{
		Category* category = this->_getCategory(categoryName);
		Sound* sound = new Sound(fileName, category, prefix);
		// A name already taken keeps its first sound: the new one is deleted, which unregisters
		// its buffer, and the caller gets nullptr.
		if (!this->sounds.hasKey(sound->getName()))
		{
			this->sounds[sound->getName()] = sound;
			return sound;
		}
		delete sound;
		return nullptr;
	}

	Player* NoAudio_AudioManager::_createSystemPlayer(Sound* sound)
	{
		return new NoAudio_Player(sound);
	}
}
