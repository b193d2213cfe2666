#pragma once
// Start and stop of the audio library, and its globals.

#include "quarn/qstr.h"

namespace mirl
{
	class AudioManager;

	// Back-end kinds for init.
	enum SystemKind
	{
		DIRECTSOUND = 0,
		NOAUDIO = 1
	};

	// The tag of every log line of the library.
	extern const qstr logTag;
	// The manager; null before init and after destroy.
	extern AudioManager* manager;

	// Creates the manager of the given back-end (0 or 2 DirectSound, 1 silent) and
	// starts it; a back-end that cannot be made leaves the silent one.
	void init(int systemKind, void* windowHandle, float updateTime, const qstr& deviceName);
	// Stops the update thread, deletes everything and the manager.
	void destroy();
}
