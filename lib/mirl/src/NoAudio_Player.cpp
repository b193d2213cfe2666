/*
 * A player for disabled audio: play and stop only set the playing flag, and a stop reports 0 bytes
 * played.
 */
#include "mirl/NoAudio_Player.h"

namespace mirl
{
	NoAudio_Player::NoAudio_Player(Sound* sound) : Player(sound)
	{
	}

	NoAudio_Player::~NoAudio_Player()
	{
	}

	bool NoAudio_Player::systemIsPlaying()
	{
		return this->playing;
	}

	void NoAudio_Player::systemPlay()
	{
		this->playing = true;
	}

	int NoAudio_Player::systemStop()
	{
		this->playing = false;
		return 0;
	}
}
