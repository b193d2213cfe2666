/*
 * Creates and tears down the global AudioManager that the library works through. Kinds 0 and 2
 * make the DirectSound back-end and call its init(). Kind 1 makes the silent back-end without
 * init(). Any other kind, with manager still null, falls back to the silent back-end and logs
 * warnings.
 */
#include "mirl/mirlMain.h"

#include "mirl/AsyncLoader.h"
#include "mirl/AudioManager.h"
#include "mirl/DirectSound_AudioManager.h"
#include "mirl/NoAudio_AudioManager.h"
#include "quarn/qlog.h"

namespace mirl
{
	const qstr logTag = "mirl";
	AudioManager* manager = nullptr;

	void init(int systemKind, void* windowHandle, float updateTime, const qstr& deviceName)
	{
		qlog::write(logTag, "Initializing MIRL.");
		if (systemKind == 0 || systemKind == 2)
		{
			manager = new DirectSound_AudioManager(updateTime, windowHandle, deviceName);
		}
		else if (systemKind == 1)
		{
			manager = new NoAudio_AudioManager(updateTime, windowHandle, deviceName);
			qlog::write(logTag, "Audio is disabled.");
			return;
		}
		if (manager != nullptr)
		{
			qlog::write(logTag, "Audio system created: " + manager->getName());
			manager->init();
		}
		else
		{
			qlog::warn(logTag, "Could not create given audio system!");
			manager = new NoAudio_AudioManager(updateTime, windowHandle, deviceName);
			qlog::warn(logTag, "Audio is disabled.");
		}
	}

	void destroy()
	{
		if (manager == nullptr)
		{
			return;
		}
		qlog::write(logTag, "Destroying MIRL.");
		// Shut down before the delete; the loader is drained only once the manager is gone.
		manager->_shutdown();
		delete manager;
		manager = nullptr;
		AsyncLoader::waitForIdle();
	}
}
