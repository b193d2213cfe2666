/*
 * Keeps a playback clock. update advances time by speed × delta only while not paused, e.g. speed
 * 2 and delta 0.5 add 1.0. seek sets the time directly, and pause and play only toggle the flag.
 */
#include "theoraplayback/Timer.h"

namespace theoraplayback
{
	float Timer::getTime()
	{
		return this->time;
	}

	void Timer::update(float timeDelta)
	{
		if (!this->isPaused())
		{
			this->time += this->speed * timeDelta;
		}
	}

	void Timer::pause()
	{
		this->paused = true;
	}

	void Timer::play()
	{
		this->paused = false;
	}

	bool Timer::isPaused()
	{
		return this->paused;
	}

	void Timer::setSpeed(float speed)
	{
		this->speed = speed;
	}

	float Timer::getSpeed()
	{
		return this->speed;
	}

	void Timer::seek(float time)
	{
		this->time = time;
	}
}
