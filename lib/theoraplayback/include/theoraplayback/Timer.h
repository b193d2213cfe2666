#pragma once
// A clip's clock: which moment of the video is due. The clip's owner may install a
// subclass (one that follows a soundtrack, for instance). Used on the main thread only.

namespace theoraplayback
{
	class Timer
	{
	public:
		Timer() = default;
		virtual ~Timer() = default;

		virtual float getTime();
		// Adds speed x the step unless isPaused().
		virtual void update(float timeDelta);
		virtual void pause();
		virtual void play();
		virtual bool isPaused();
		virtual void stop() { }
		virtual void setSpeed(float speed);
		virtual float getSpeed();
		virtual void seek(float time);

	protected:
		float time = 0.0f;
		float speed = 1.0f;
		bool paused = false;
	};
}
