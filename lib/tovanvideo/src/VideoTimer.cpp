/*
 * Pauses a video timer when its own flag is set or when its owning video object reports itself
 * paused.
 */
#include "tovanvideo/VideoTimer.h"

#include "tovanvideo/VideoObject.h"

namespace tovanvideo
{
	VideoTimer::VideoTimer(VideoObject* owner) : owner(owner)
	{
	}

	bool VideoTimer::isPaused()
	{
		return this->paused || (this->owner != nullptr && this->owner->isPaused());
	}
}
