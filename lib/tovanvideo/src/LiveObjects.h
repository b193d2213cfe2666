#pragma once
// The live video objects and the mutex that guards the list.

#include <quarn/qarray.h>
#include <quarn/qmutex.h>

namespace tovanvideo
{
	class VideoObject;

	qarray<VideoObject*>& liveObjects();
	qmutex& liveObjectsMutex();
}
