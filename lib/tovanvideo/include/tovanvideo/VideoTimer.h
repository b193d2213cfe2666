#pragma once
// A clip's clock that also holds still while its video object counts as paused (hidden,
// faded out).

#include <theoraplayback/Timer.h>

namespace tovanvideo
{
	class VideoObject;

	class VideoTimer : public theoraplayback::Timer
	{
	public:
		explicit VideoTimer(VideoObject* owner);

		// Paused, or the owner counts as paused.
		bool isPaused() override;

		VideoObject* getOwner() const { return this->owner; }

	protected:
		VideoObject* owner;
	};
}
