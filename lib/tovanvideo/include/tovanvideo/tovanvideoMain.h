#pragma once
// The video GUI library's front: start and stop, its log, the live video objects and the
// machine figures that size a clip's cache.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace theoraplayback
{
	class VideoManager;
}

namespace tovanvideo
{
	class VideoObject;

	extern const qstr logTag;
	// Added to a video name that ends in none of ".ogg", ".ogv" and ".mp4".
	extern const qstr defaultExtension;

	// Stores the worker count for the video manager, routes the playback library's log here
	// and registers "tovanvideo.VideoObject"; a taken name raises the GUI library's
	// factory-exists exception.
	void init(int workerThreadCount);
	// Deletes the video manager. The clips go with it, so every live object forgets its
	// clip first; objects destroyed later (at the GUI library's stop) stay safe.
	void destroy();

	// One plain line under the library's tag; the playback library's log function.
	void log(const std::string& text);
	// A copy of the live video objects.
	qarray<VideoObject*> getVideoObjects();

	// The worker count the manager is made with (1 until init).
	int getWorkerThreadCount();
	// The manager, made by the first video object; null before and after destroy.
	theoraplayback::VideoManager* getManager();
	// Makes the manager when there is none.
	theoraplayback::VideoManager* requireManager();
	// Puts the manager into lockstep (see VideoManager::setLockstep), now and when it is made.
	void setLockstep(bool on);

	// Physical memory in MB and processor cores, from the framework's system information
	// unless overridden (a value of 0 or below ends the override).
	int getSystemMemoryMb();
	int getProcessorCores();
	void setSystemMemoryOverride(int megabytes);
	void setProcessorCoresOverride(int cores);

	// The millisecond tick count the audio timer measures wall time with; tests may set
	// their own (null restores the steady clock).
	typedef unsigned int (*TickSource)();
	unsigned int getTickCount();
	void setTickSource(TickSource source);
}
