#pragma once
// One playback instance of a sound: its own gain, pitch, looping, pause and fade.
// The back-ends implement the "system" operations; the rest is common.

#include <atomic>

#include "quarn/qstr.h"

namespace mirl
{
	class Buffer;
	class Sound;

	// Streamed sounds play through a ring of 8 chunks of 32 KB.
	static const int STREAM_CHUNK_SIZE = 32768;
	static const int STREAM_CHUNK_COUNT = 8;
	static const int STREAM_RING_SIZE = STREAM_CHUNK_SIZE * STREAM_CHUNK_COUNT;

	class Player
	{
	public:
		// Plays the sound's buffer, or a private buffer of its own for a streamed sound.
		explicit Player(Sound* sound);
		virtual ~Player();
		Player(const Player&) = delete;
		Player& operator=(const Player&) = delete;

		// Public operations lock the manager mutex; the underscore bodies expect it held.
		float getGain();
		void setGain(float value);
		void _setGain(float value);
		float getPitch();
		void setPitch(float value);
		void _setPitch(float value);
		qstr getName();
		// Playback position in sample frames.
		unsigned int getSamplePosition();
		unsigned int _getSamplePosition();
		// False while fading out; else whether the back-end plays.
		bool isPlaying();
		bool _isPlaying();
		// Paused with no fade running; safe without the mutex.
		bool isPaused() const;
		void play(float fadeTime = 0.0f, bool looping = false);
		void stop(float fadeTime = 0.0f);
		void pause(float fadeTime = 0.0f);
		void _play(float fadeTime, bool looping);
		void _stop(float fadeTime);
		void _pause(float fadeTime);
		void _stopPlayback(float fadeTime);

		Sound* getSound() const { return this->sound; }
		Buffer* getBuffer() const { return this->buffer; }
		bool isLooping() const { return this->looping; }
		bool _isPausedFlag() const { return this->paused; }
		float getFadeSpeed() const { return this->fadeSpeed; }
		float getFadeProgress() const { return this->fadeProgress; }
		float getOffset() const { return this->offset; }
		int getRingIndex() const { return this->ringIndex; }
		int getPlayedBytes() const { return this->playedBytes; }

		// Each update step: streaming refills and fades.
		virtual void update(float timeStep);

		// Back-end operations, all called with the manager mutex held.
		virtual bool systemIsPlaying();
		virtual unsigned int systemGetBufferPosition();
		virtual bool systemUsesStreamRing();
		virtual float systemGetOffset();
		virtual void systemSetOffset(float value);
		virtual bool systemPreparePlay();
		virtual void systemPrepareBuffer();
		virtual void systemUpdateGain();
		virtual void systemUpdatePitch();
		virtual void systemPlay();
		virtual int systemStop();
		virtual void systemUpdateSimple();
		virtual int systemUpdateStream();

	protected:
		float gain = 1.0f;
		float pitch = 1.0f;
		// Written under the manager mutex, read by isPaused without it.
		std::atomic<bool> paused{false};
		bool looping = false;
		std::atomic<float> fadeSpeed{0.0f};
		float fadeProgress = 0.0f;
		float offset = 0.0f;
		Sound* sound;
		Buffer* buffer;
		int ringIndex = 0;
		int playedBytes = 0;

		// Gain x category gain x global gain (x the fade while one runs), clamped to 0..1.
		float _effectiveGain() const;
		bool _ownsBuffer() const;
	};
}
