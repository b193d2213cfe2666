/*
 * Holds the video module's process-wide state: worker count, a playback manager created on demand,
 * the lockstep flag, memory and core overrides, and an optional tick source. init registers the
 * object factory. requireManager creates the manager on first need, using the stored worker count
 * and lockstep. destroy detaches every live object from its clip before deleting the manager, and
 * a later requireManager builds a new one.
 */
#include "tovanvideo/tovanvideoMain.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <quarn/qlog.h>
#include <quarn/qmutex.h>
#include <theoraplayback/Log.h>
#include <theoraplayback/VideoManager.h>
#include <tovan/SystemInfo.h>
#include <tovanui/tovanuiMain.h>

#include "LiveObjects.h"
#include "tovanvideo/VideoObject.h"

namespace tovanvideo
{
	const qstr logTag = "tovanvideo";
	const qstr defaultExtension = ".ogv";

	namespace
	{
		int workerThreadCount = 1;
		theoraplayback::VideoManager* manager = nullptr;
		int memoryOverride = 0;
		int coresOverride = 0;
		TickSource tickSource = nullptr;
		bool lockstep = false;
	}

	void init(int workerThreads)
	{
		// At least one worker; 0 or a negative count gives 1.
		workerThreadCount = std::max(1, workerThreads);
		theoraplayback::setLogFunction(&log);
		qstr className;
		{
			// A temporary object with an empty name exists only to read the class name that the
			// factory is registered under.
			VideoObject prototype("");
			className = prototype.getClassName();
		}
		tovanui::registerObjectFactory(className, &VideoObject::createInstance);
	}

	void destroy()
	{
		if (manager == nullptr)
		{
			return;
		}
		// The manager deletes every clip: no object may reach one afterwards.
		for (VideoObject* object : getVideoObjects())
		{
			object->_forgetClip();
		}
		// The global is cleared before deletion, so getManager returns null while the manager is
		// being torn down.
		theoraplayback::VideoManager* dying = manager;
		manager = nullptr;
		delete dying;
	}

	void log(const std::string& text)
	{
		qlog::write(logTag, qstr(text), 4);
	}

	qarray<VideoObject*> getVideoObjects()
	{
		// The returned array is built while the mutex is held, so callers iterate it without the
		// lock.
		qmutex::ScopeLock lock(&liveObjectsMutex());
		return liveObjects();
	}

	int getWorkerThreadCount()
	{
		return workerThreadCount;
	}

	theoraplayback::VideoManager* getManager()
	{
		return manager;
	}

	theoraplayback::VideoManager* requireManager()
	{
		if (manager == nullptr)
		{
			manager = new theoraplayback::VideoManager(workerThreadCount);
			// A lockstep setting made before the manager existed takes effect here.
			manager->setLockstep(lockstep);
		}
		return manager;
	}

	void setLockstep(bool on)
	{
		lockstep = on;
		if (manager != nullptr)
		{
			manager->setLockstep(on);
		}
	}

	int getSystemMemoryMb()
	{
		// A positive override wins; 0 means the system's own figure is used.
		return memoryOverride > 0 ? memoryOverride : tovan::getSystemInfo().ram;
	}

	int getProcessorCores()
	{
		// A reported core count below 1 counts as 1.
		return coresOverride > 0 ? coresOverride : std::max(1, tovan::getSystemInfo().cpuCores);
	}

	void setSystemMemoryOverride(int megabytes)
	{
		memoryOverride = std::max(0, megabytes);
	}

	void setProcessorCoresOverride(int cores)
	{
		coresOverride = std::max(0, cores);
	}

	unsigned int getTickCount()
	{
		if (tickSource != nullptr)
		{
			return tickSource();
		}
		using namespace std::chrono;
		// The default clock is the steady clock in milliseconds, truncated to unsigned int, so it
		// wraps around.
		return (unsigned int)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
	}

	void setTickSource(TickSource source)
	{
		tickSource = source;
	}
}
