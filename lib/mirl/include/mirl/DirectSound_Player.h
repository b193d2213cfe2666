#pragma once
// A player on its own secondary buffer: the whole sound, or for streamed sounds a
// ring of 8 chunks of 32 KB refilled by the update step.

#include <memory>

#include "kelmaudio/SoundBuffer.h"
#include "mirl/Player.h"

namespace mirl
{
	class DirectSound_Player : public Player
	{
	public:
		explicit DirectSound_Player(Sound* sound);
		~DirectSound_Player() override;

		bool systemIsPlaying() override;
		unsigned int systemGetBufferPosition() override;
		float systemGetOffset() override;
		void systemSetOffset(float value) override;
		bool systemPreparePlay() override;
		void systemPrepareBuffer() override;
		void systemUpdateGain() override;
		void systemUpdatePitch() override;
		void systemPlay() override;
		int systemStop() override;
		int systemUpdateStream() override;

		kelmaudio::SoundBuffer* getSoundBuffer() const { return this->soundBuffer.get(); }
		int getQueuedDataChunks() const { return this->queuedDataChunks; }
		int getFilledChunks() const { return this->filledChunks; }

	protected:
		std::unique_ptr<kelmaudio::SoundBuffer> soundBuffer;
		int queuedDataChunks = 0;
		int filledChunks = 0;

		bool _isStreamed() const;
		// Chunks the play cursor passed since the last refill.
		int _chunksPlayed();
		// Copies n chunks of chunkSize from the buffer's stream into the sound buffer.
		void _copyChunks(int n, int chunkSize);
		void _writeSilence(int n);
		void _write(int n, int chunkSize, bool silence);
	};
}
