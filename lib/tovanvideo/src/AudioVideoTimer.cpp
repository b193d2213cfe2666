#include "tovanvideo/AudioVideoTimer.h"

#include <cmath>

#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/Player.h>
#include <mirl/Sound.h>
#include <mirl/mirlMain.h>

#include "tovanvideo/tovanvideoMain.h"

namespace tovanvideo
{
	AudioVideoTimer::AudioVideoTimer(float syncOffset, VideoObject* owner, mirl::Player* player) :
		VideoTimer(owner), syncOffset(syncOffset), player(player)
	{
		this->disabledAudio = mirl::manager == nullptr || this->player == nullptr ||
			mirl::manager->getName() == "Disabled" || !mirl::manager->isEnabled();
	}

	void AudioVideoTimer::update(float timeDelta)
	{
		// The frame step of the plain clock first: it is the time while no sound plays.
		VideoTimer::update(timeDelta);
		const bool paused = this->isPaused();
		if (this->disabledAudio)
		{
			this->fakeTime += timeDelta;
			this->time = this->fakeTime - this->syncOffset;
			return;
		}

		const bool playerPaused = this->player->isPaused();
		const unsigned int now = getTickCount();
		if (this->prevTickCount == 0)
		{
			this->prevTickCount = now;
		}
		float elapsed = (float)(now - this->prevTickCount) / 1000.0f;
		if (paused)
		{
			elapsed = 0.0f;
			// A fade-out already under way is left to finish.
			if (!playerPaused && this->startedPlaying && !(this->player->getFadeSpeed() < 0.0f))
			{
				this->player->pause(0.0f);
			}
		}
		else if (!this->startedPlaying)
		{
			this->startedPlaying = true;
			this->player->play(0.0f, false);
		}
		else if (playerPaused)
		{
			this->player->play(0.0f, false);
		}
		else if (elapsed > 0.1f)
		{
			elapsed = 0.1f;
		}
		this->prevTickCount = now;

		if (this->player->isPlaying())
		{
			const int rate = this->player->getSound()->getBuffer()->getSamplingRate();
			const float position = rate > 0 ? (float)this->player->getSamplePosition() / (float)rate : 0.0f;
			if (position != this->prevAudioPosition)
			{
				if (position - this->prevAudioPosition > 0.1f)
				{
					this->syncDiff = position - this->audioPosition;
					this->syncDiffFactor = std::fabs(this->syncDiff);
				}
				else
				{
					this->audioPosition = position;
				}
				this->prevAudioPosition = position;
			}
			else
			{
				this->audioPosition += elapsed;
			}
			this->_applySyncDiff(elapsed);
			this->time = this->audioPosition - this->syncOffset;
		}
		// Otherwise no sound plays (not started yet, shorter than the video, or audio
		// suspended): the frame step above moved the time; the wall clock would move it twice.
	}

	void AudioVideoTimer::_applySyncDiff(float elapsed)
	{
		if (this->syncDiff == 0.0f)
		{
			return;
		}
		const float step = this->syncDiffFactor * elapsed;
		if (std::fabs(this->syncDiff) < step)
		{
			this->audioPosition += this->syncDiff;
			this->syncDiff = 0.0f;
		}
		else
		{
			const float signedStep = std::copysign(step, this->syncDiff);
			this->audioPosition += signedStep;
			this->syncDiff -= signedStep;
		}
	}
}
