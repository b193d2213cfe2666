#pragma once
// The back-end that plays each player on its own secondary buffer of the device.

#include <memory>

#include "kelmaudio/Device.h"
#include "mirl/AudioManager.h"

namespace mirl
{
	class DirectSound_AudioManager : public AudioManager
	{
	public:
		DirectSound_AudioManager(float updateTime, void* backendId, const qstr& deviceName);
		~DirectSound_AudioManager() override;

		Player* _createSystemPlayer(Sound* sound) override;

		// Null when the device could not be made.
		kelmaudio::Device* getDevice() const { return this->device.get(); }
		unsigned int getMaxSampleRate() const { return this->caps.maxSecondarySampleRate; }

	protected:
		std::unique_ptr<kelmaudio::Device> device;
		kelmaudio::Caps caps;
	};
}
