/*
 * Implements the DirectSound backend: it creates the device, binds its cooperative level to
 * `backendId`, and reads the device caps for the pitch limit. A failure to create the device or
 * set its level returns early with `enabled` still false, so `init` never starts the update thread
 * and `_play` only checks sound names. A caps failure is logged, but the device stays enabled with
 * the fallback rate.
 */
#include "mirl/DirectSound_AudioManager.h"

#include "mirl/DirectSound_Player.h"
#include "mirl/mirlMain.h"
#include "quarn/qlog.h"

namespace mirl
{
	// The rate limit when the device cannot tell its own.
	static const unsigned int FALLBACK_MAX_SAMPLE_RATE = 100000;

	DirectSound_AudioManager::DirectSound_AudioManager(float updateTime, void* backendId, const qstr& deviceName) :
		AudioManager(updateTime, backendId, deviceName)
	{
		this->name = "DirectSound";
		qlog::write(logTag, "Initializing DirectSound.");
		if (kelmaudio::Device::create(this->device) != kelmaudio::Result::Ok)
		{
			this->device.reset();
			qlog::error(logTag, "Could not create device!");
			qlog::write(logTag, kelmaudio::Device::getLastError().c_str());
			return;
		}
		if (this->device->setCooperativeLevel(backendId, kelmaudio::CoopNormal) != kelmaudio::Result::Ok)
		{
			this->device.reset();
			qlog::error(logTag, "Could not set cooperative level!");
			return;
		}
		this->caps.size = kelmaudio::CapsRecordSize;
		if (this->device->getCaps(this->caps) != kelmaudio::Result::Ok)
		{
			this->caps.maxSecondarySampleRate = FALLBACK_MAX_SAMPLE_RATE;
			qlog::error(logTag, "Failed fetching DirectSound device caps");
		}
		else
		{
			qlog::writef(logTag, "DirectSound device caps: { maxSampleRate = %u }", this->caps.maxSecondarySampleRate);
		}
		this->enabled = true;
	}

	DirectSound_AudioManager::~DirectSound_AudioManager()
	{
		qlog::write(logTag, "Destroying DirectSound.");
		this->device.reset();
	}

	// Every player this backend makes is a `DirectSound_Player`, which reaches the device through
	// `getDevice`.
	Player* DirectSound_AudioManager::_createSystemPlayer(Sound* sound)
	{
		return new DirectSound_Player(sound);
	}
}
