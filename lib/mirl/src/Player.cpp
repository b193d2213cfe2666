/*
 * Player drives one sound's playback through system hooks that a backend overrides; the defaults
 * here do nothing. Public methods lock the manager's mutex and call the underscore versions, which
 * expect that lock to be held. A streamed sound gets a Buffer of its own, registered with the
 * manager, while other sounds share the sound's buffer, which is bound on play and released on
 * stop. Fades run in update: fadeSpeed is positive while fading in and negative while fading out,
 * and a finished fade-out ends in a pause or stop with no fade.
 */
#include "mirl/Player.h"

#include <algorithm>

#include "mirl/AudioManager.h"
#include "mirl/Buffer.h"
#include "mirl/Category.h"
#include "mirl/Sound.h"
#include "mirl/mirlMain.h"
#include "quarn/qlog.h"

namespace mirl
{
	Player::Player(Sound* sound) : sound(sound), buffer(sound->getBuffer())
	{
		// For a streamed sound each player builds and registers a Buffer of its own; _ownsBuffer
		// recognises it because it differs from the sound's buffer.
		if (this->buffer->getMode() == STREAMED)
		{
			this->buffer = new Buffer(sound);
			manager->_getBuffers().push_back(this->buffer);
		}
	}

	Player::~Player()
	{
		// An owned buffer is removed from the manager's list before it is deleted, so that list
		// never holds a freed pointer.
		if (this->_ownsBuffer())
		{
			manager->_getBuffers().removeAll(this->buffer);
			delete this->buffer;
		}
		else
		{
			// A player deleted without a stop must not stay bound to the sound's data.
			this->buffer->unbindPlayer(this);
		}
	}

	bool Player::_ownsBuffer() const
	{
		return (this->buffer != this->sound->getBuffer());
	}

	float Player::getGain()
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		return this->gain;
	}

	void Player::setGain(float value)
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		this->_setGain(value);
	}

	void Player::_setGain(float value)
	{
		// Gain is clamped to 0..1 before the backend is told, so 1.5 becomes 1 and -0.2 becomes 0.
		this->gain = std::min(std::max(value, 0.0f), 1.0f);
		this->systemUpdateGain();
	}

	float Player::getPitch()
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		return this->pitch;
	}

	void Player::setPitch(float value)
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		this->_setPitch(value);
	}

	void Player::_setPitch(float value)
	{
		// Pitch is clamped to 0.01..100, so 0 becomes 0.01 and the pitch is never zero or
		// negative.
		this->pitch = std::min(std::max(value, 0.01f), 100.0f);
		this->systemUpdatePitch();
	}

	qstr Player::getName()
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		return this->sound->getName();
	}

	unsigned int Player::getSamplePosition()
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		return this->_getSamplePosition();
	}

	unsigned int Player::_getSamplePosition()
	{
		uint32_t position = this->systemGetBufferPosition();
		// On a ring backend the device position is taken relative to the start of the chunk at
		// ringIndex, wrapped to the ring size, and then offset by the bytes already played.
		if (this->buffer->getMode() == STREAMED && this->systemUsesStreamRing())
		{
			// 2^32 is a multiple of the ring size: unsigned wrap-around keeps the modulo right.
			position = ((position - (uint32_t)(this->ringIndex % STREAM_CHUNK_COUNT) * STREAM_CHUNK_SIZE) % STREAM_RING_SIZE) + (uint32_t)this->playedBytes;
		}
		// The position is capped at the buffer's size, and a negative size counts as 0.
		position = std::min(position, (uint32_t)std::max(this->buffer->getSize(), 0));
		// Bytes per frame are channels times bits divided by 8: stereo 16-bit gives 4, so byte
		// 4000 is frame 1000.
		const double bytesPerFrame = this->buffer->getChannels() * this->buffer->getBitsPerSample() * 0.125;
		// A buffer with no channels or no bits gives frame 0 instead of a division by zero.
		if (bytesPerFrame <= 0.0)
		{
			return 0;
		}
		return (unsigned int)(position / bytesPerFrame);
	}

	bool Player::isPlaying()
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		return this->_isPlaying();
	}

	bool Player::_isPlaying()
	{
		// A fade-out in progress already counts as not playing.
		if (this->fadeSpeed < 0.0f)
		{
			return false;
		}
		return this->systemIsPlaying();
	}

	bool Player::isPaused() const
	{
		// A pause whose fade-out is still running does not count as paused yet.
		return (this->paused && this->fadeSpeed == 0.0f);
	}

	void Player::play(float fadeTime, bool looping)
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		this->_play(fadeTime, looping);
	}

	void Player::stop(float fadeTime)
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		this->_stop(fadeTime);
	}

	void Player::pause(float fadeTime)
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		this->_pause(fadeTime);
	}

	void Player::_play(float fadeTime, bool looping)
	{
		if (!manager->isEnabled())
		{
			return;
		}
		// While the manager is suspended, the player is only queued, at most once, and a paused
		// player keeps its earlier looping setting.
		if (manager->isSuspended())
		{
			qarray<Player*>& suspended = manager->_getSuspendedPlayers();
			if (!suspended.contains(this))
			{
				suspended.push_back(this);
				if (!this->paused)
				{
					this->looping = looping;
				}
			}
			return;
		}
		// A backend that refuses to prepare leaves the player unchanged.
		if (!this->systemPreparePlay())
		{
			return;
		}
		if (!this->paused)
		{
			this->looping = looping;
		}
		// During a fade the backend has not been stopped yet, so a play only changes the fade and
		// neither binds the buffer again nor restarts playback.
		const bool fading = (this->fadeSpeed != 0.0f);
		if (!fading)
		{
			if (!this->systemIsPlaying())
			{
				this->buffer->prepare();
				this->systemPrepareBuffer();
				// A paused player resumes at the offset saved when it was paused.
				if (this->paused)
				{
					this->systemSetOffset(this->offset);
				}
				this->buffer->bindPlayer(this);
			}
		}
		// A fade time of 2 seconds gives fadeSpeed 0.5, so fadeProgress climbs from its current
		// value to 1 within 2 seconds of updates.
		if (fadeTime > 0.0f)
		{
			this->fadeSpeed = 1.0f / fadeTime;
		}
		else
		{
			this->fadeProgress = 1.0f;
			this->fadeSpeed = 0.0f;
		}
		this->systemUpdateGain();
		this->systemUpdatePitch();
		if (!fading)
		{
			this->systemPlay();
		}
		this->paused = false;
	}

	void Player::_stop(float fadeTime)
	{
		// A stop while suspended takes the player out of the queue.
		if (manager->isSuspended())
		{
			manager->_getSuspendedPlayers().removeAll(this);
		}
		this->paused = false;
		this->_stopPlayback(fadeTime);
		// Unlike a pause, a full stop forgets the offset and the bytes played.
		this->offset = 0.0f;
		this->playedBytes = 0;
	}

	void Player::_pause(float fadeTime)
	{
		// Only a playing player or an already paused one can be paused; any other player gets a
		// warning and is left as it is.
		if (!this->systemIsPlaying() && !this->paused)
		{
			qlog::warn(logTag, "Player cannot be paused, it's not playing: " + qlog::escaped(this->sound->getName()));
			return;
		}
		this->paused = true;
		this->_stopPlayback(fadeTime);
	}

	void Player::_stopPlayback(float fadeTime)
	{
		// With a fade time, this only starts a fade-out; update finishes it with a zero-time pause
		// or stop once fadeProgress reaches 0.
		if (fadeTime > 0.0f)
		{
			this->fadeSpeed = -1.0f / fadeTime;
			return;
		}
		// The offset is saved before the backend stops, and the bytes systemStop reports are added
		// to playedBytes.
		this->offset = this->systemGetOffset();
		this->playedBytes += this->systemStop();
		this->buffer->release(this, this->paused);
		this->fadeProgress = 0.0f;
		this->fadeSpeed = 0.0f;
	}

	void Player::update(float timeStep)
	{
		// A player that is playing or paused keeps resetting its buffer's idle time on every
		// update.
		if (this->systemIsPlaying())
		{
			this->buffer->setIdleTime(0.0f);
			if (this->buffer->getMode() == STREAMED)
			{
				this->playedBytes += this->systemUpdateStream();
			}
			else
			{
				this->systemUpdateSimple();
			}
		}
		else if (this->paused)
		{
			this->buffer->setIdleTime(0.0f);
		}
		// The speed is copied because the branches below set fadeSpeed to zero.
		const float speed = this->fadeSpeed;
		if (speed == 0.0f)
		{
			return;
		}
		// For example, a speed of -0.5 and a step of 0.1 s take 0.05 off fadeProgress on each
		// update.
		this->fadeProgress += speed * timeStep;
		if (speed > 0.0f && this->fadeProgress >= 1.0f)
		{
			this->systemUpdateGain();
			this->fadeProgress = 1.0f;
			this->fadeSpeed = 0.0f;
		}
		else if (speed < 0.0f && this->fadeProgress <= 0.0f)
		{
			this->fadeProgress = 0.0f;
			this->fadeSpeed = 0.0f;
			// The finished fade-out ends the way it started: a pause keeps the offset, while a
			// stop resets it.
			if (this->paused)
			{
				this->_pause(0.0f);
			}
			else
			{
				this->_stop(0.0f);
			}
		}
		else
		{
			this->systemUpdateGain();
		}
	}

	float Player::_effectiveGain() const
	{
		float result = this->gain * this->sound->getCategory()->getGain() * manager->_getGlobalGain();
		// The fade factor applies only while a fade is running: gain 0.8, category 0.5, global 1
		// and fadeProgress 0.5 give 0.2.
		if (this->fadeSpeed != 0.0f)
		{
			result *= this->fadeProgress;
		}
		return std::min(std::max(result, 0.0f), 1.0f);
	}

	// Default hooks: these report not playing, position 0 and a stop of 0 bytes, and do nothing
	// else.
	bool Player::systemIsPlaying() { return false; }
	unsigned int Player::systemGetBufferPosition() { return 0; }
	bool Player::systemUsesStreamRing() { return true; }
	float Player::systemGetOffset() { return 0.0f; }
	void Player::systemSetOffset(float) { }
	bool Player::systemPreparePlay() { return true; }
	void Player::systemPrepareBuffer() { }
	void Player::systemUpdateGain() { }
	void Player::systemUpdatePitch() { }
	void Player::systemPlay() { }
	int Player::systemStop() { return 0; }
	void Player::systemUpdateSimple() { }
	int Player::systemUpdateStream() { return 0; }
}
