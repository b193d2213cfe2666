/*
 * Holds the library-wide state: the log tag, the single manager pointer and the platform flag.
 * destroy deletes the manager, which saves, and clears the pointer.
 */
#include "vardis/Library.h"

#include <quarn/qlog.h>

#include "vardis/Manager.h"

namespace vardis
{
	const qstr logTag = "vardis";
	Manager* manager = nullptr;
	bool platformInitialized = false;

	void platformInit()
	{
		qlog::write(logTag, "Initializing platform.");
		platformInitialized = true;
	}

	void init(const qstr& savePath, Delegate* delegate)
	{
		qlog::write(logTag, "Initializing Vardis.");
		if (!platformInitialized)
		{
			qlog::warn(logTag, "vardis::platformInit() has not been called upon application initialization!");
		}
		if (manager == nullptr)
		{
			// A second init keeps the existing manager and ignores the new path and delegate.
			manager = new Manager(savePath, delegate);
		}
	}

	void destroy()
	{
		qlog::write(logTag, "Destroying Vardis.");
		delete manager;
		manager = nullptr;
	}
}
