/*
 * Function-local statics: the list and its mutex are built on first use.
 */
#include "LiveObjects.h"

namespace tovanvideo
{
	qarray<VideoObject*>& liveObjects()
	{
		static qarray<VideoObject*> objects;
		return objects;
	}

	qmutex& liveObjectsMutex()
	{
		static qmutex mutex;
		return mutex;
	}
}
