#pragma once
// A player of the silent back-end: only remembers whether it was told to play.

#include "mirl/Player.h"

namespace mirl
{
	class NoAudio_Player : public Player
	{
	public:
		explicit NoAudio_Player(Sound* sound);
		~NoAudio_Player() override;

		bool systemIsPlaying() override;
		void systemPlay() override;
		int systemStop() override;

	protected:
		bool playing = false;
	};
}
