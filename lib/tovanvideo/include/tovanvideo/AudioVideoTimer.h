#pragma once
// A clip's clock that plays the video's sound and follows the player's position. Jumps of
// the position larger than 0.1 s are spread over about a second, so the picture neither
// skips nor drifts. With audio disabled it runs on the frame steps alone.

#include "tovanvideo/VideoTimer.h"

namespace mirl
{
	class Player;
}

namespace tovanvideo
{
	class AudioVideoTimer : public VideoTimer
	{
	public:
		// The player is owned by the video object.
		AudioVideoTimer(float syncOffset, VideoObject* owner, mirl::Player* player);

		// Once per frame: starts, pauses and resumes the player with the video, then takes
		// the time from the player's position.
		void update(float timeDelta) override;

		bool isAudioDisabled() const { return this->disabledAudio; }
		float getAudioPosition() const { return this->audioPosition; }
		float getSyncDiff() const { return this->syncDiff; }
		mirl::Player* getPlayer() const { return this->player; }

	protected:
		// 0 = none yet.
		unsigned int prevTickCount = 0;
		float syncOffset;
		float prevAudioPosition = -1.0f;
		// The smoothed position the video follows.
		float audioPosition = 0.0f;
		// Still to be applied, and the rate per second it is applied at.
		float syncDiff = 0.0f;
		float syncDiffFactor = 0.0f;
		mirl::Player* player;
		// The time used while audio is off.
		float fakeTime = 0.0f;
		bool disabledAudio = false;
		bool startedPlaying = false;

		// Moves audioPosition by the part of syncDiff due in elapsed seconds.
		void _applySyncDiff(float elapsed);
	};
}
