/*
 * Implements the player's device hooks on a sound buffer created lazily in `systemPreparePlay`. A
 * non-streamed sound gets a buffer sized to its whole data, which is copied in once. A streamed
 * sound uses a looping ring of `STREAM_CHUNK_COUNT` chunks. `ringIndex` is the next chunk to
 * write, `filledChunks` counts written chunks, and `queuedDataChunks` counts those that hold real
 * data rather than silence. `systemUpdateStream` measures how far the play cursor has moved past
 * `ringIndex`, refills that many chunks, and stops the player once no data chunks remain.
 */
#include "mirl/DirectSound_Player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mirl/Buffer.h"
#include "mirl/DirectSound_AudioManager.h"
#include "mirl/Sound.h"
#include "mirl/Source.h"
#include "mirl/mirlMain.h"
#include "quarn/qlog.h"

namespace mirl
{
	// Buffer flags: frequency, volume and position-notify control, global focus.
	static const uint32_t SOUND_BUFFER_FLAGS = 0x81A0;

	// Counts the chunks between the write head and the play cursor. The second modulo fixes the
	// negative results of the C++ `%` operator. With four chunks, a cursor in chunk 1 and a
	// `ringIndex` of 3 give ((1-3)%4+4)%4 = 2.
	static int chunkDistance(uint32_t position, int ringIndex)
	{
		const int chunk = (int)(position / STREAM_CHUNK_SIZE);
		return (((chunk - ringIndex) % STREAM_CHUNK_COUNT) + STREAM_CHUNK_COUNT) % STREAM_CHUNK_COUNT;
	}

	DirectSound_Player::DirectSound_Player(Sound* sound) : Player(sound)
	{
	}

	DirectSound_Player::~DirectSound_Player()
	{
		this->soundBuffer.reset();
	}

	bool DirectSound_Player::_isStreamed() const
	{
		return (this->buffer->getMode() == STREAMED);
	}

	bool DirectSound_Player::systemIsPlaying()
	{
		if (!this->soundBuffer)
		{
			return false;
		}
		uint32_t status = 0;
		this->soundBuffer->getStatus(status);
		return ((status & kelmaudio::StatusPlaying) != 0);
	}

	unsigned int DirectSound_Player::systemGetBufferPosition()
	{
		if (!this->soundBuffer)
		{
			return 0;
		}
		uint32_t position = 0;
		this->soundBuffer->getCurrentPosition(&position, nullptr);
		return position;
	}

	float DirectSound_Player::systemGetOffset()
	{
		return (float)this->systemGetBufferPosition();
	}

	void DirectSound_Player::systemSetOffset(float value)
	{
		if (this->soundBuffer)
		{
			this->soundBuffer->setCurrentPosition((uint32_t)value);
		}
	}

	bool DirectSound_Player::systemPreparePlay()
	{
		if (this->soundBuffer)
		{
			return true;
		}
		kelmaudio::Device* device = static_cast<DirectSound_AudioManager*>(manager)->getDevice();
		if (device == nullptr)
		{
			return false;
		}
		kelmaudio::WaveFormat format;
		format.formatTag = kelmaudio::FormatPcm;
		format.channels = (uint16_t)this->buffer->getChannels();
		format.samplesPerSec = (uint32_t)this->buffer->getSamplingRate();
		format.bitsPerSample = (uint16_t)this->buffer->getBitsPerSample();
		format.blockAlign = (uint16_t)(format.bitsPerSample * format.channels / 8);
		format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
		format.extraSize = 0;
		kelmaudio::BufferDesc desc;
		desc.size = 36;
		desc.flags = SOUND_BUFFER_FLAGS;
		desc.format = &format;
		if (this->_isStreamed())
		{
			desc.bufferBytes = STREAM_RING_SIZE;
		}
		else
		{
			// The size is rounded down to whole frames. For 16-bit stereo, `blockAlign` is 4, so
			// 10 bytes become 8.
			const int size = std::max(this->buffer->getSize(), 0);
			// A partial last frame cannot be played.
			desc.bufferBytes = (format.blockAlign > 0 ? (uint32_t)(size - size % format.blockAlign) : 0);
		}
		if (device->createSoundBuffer(desc, this->soundBuffer) != kelmaudio::Result::Ok)
		{
			this->soundBuffer.reset();
			return false;
		}
		return true;
	}

	void DirectSound_Player::_write(int n, int chunkSize, bool silence)
	{
		if (n <= 0 || !this->soundBuffer)
		{
			return;
		}
		const bool streamed = this->_isStreamed();
		const uint32_t start = (streamed ? (uint32_t)(this->ringIndex * STREAM_CHUNK_SIZE) : 0);
		// The write never reaches past the device buffer, and it starts at the write head for
		// streams and at offset zero otherwise.
		const uint32_t bytes = std::min((uint32_t)chunkSize * (uint32_t)n, this->soundBuffer->getSize());
		if (bytes == 0)
		{
			return;
		}
		void* part1 = nullptr;
		void* part2 = nullptr;
		uint32_t bytes1 = 0;
		uint32_t bytes2 = 0;
		if (this->soundBuffer->lock(start, bytes, &part1, &bytes1, &part2, &bytes2) != kelmaudio::Result::Ok)
		{
			qlog::error(logTag, "Cannot lock buffer for: " + qlog::escaped(this->sound->getRealFileName()));
			return;
		}
		// Silence is 0x80 for 8-bit samples, which are unsigned, and 0 for wider ones.
		const int silenceByte = (this->soundBuffer->getFormat().bitsPerSample == 8 ? 0x80 : 0);
		quarn::Stream& stream = this->buffer->getStream();
		// Data is always taken from the stream's start, and anything beyond the data available is
		// filled with silence. A silence write uses no data at all.
		const uint32_t available = (silence ? 0 : (uint32_t)std::max(stream.size(), 0));
		const unsigned char* data = (available > 0 ? &stream[0] : nullptr);
		uint32_t taken = 0;
		for (int part = 0; part < 2; ++part)
		{
			unsigned char* target = (unsigned char*)(part == 0 ? part1 : part2);
			const uint32_t length = (part == 0 ? bytes1 : bytes2);
			if (target == nullptr || length == 0)
			{
				continue;
			}
			// A lock that wraps the ring end returns two parts, and the second part continues from
			// where the first stopped.
			const uint32_t copied = std::min(length, available > taken ? available - taken : 0u);
			if (copied > 0)
			{
				memcpy(target, data + taken, copied);
			}
			memset(target + copied, silenceByte, length - copied);
			taken += copied;
		}
		this->soundBuffer->unlock(part1, bytes1, part2, bytes2);
		if (streamed)
		{
			// Only streamed writes move the ring bookkeeping, and both silence and data chunks
			// count as filled.
			this->filledChunks += n;
			this->ringIndex = (this->ringIndex + n) % STREAM_CHUNK_COUNT;
		}
	}

	void DirectSound_Player::_copyChunks(int n, int chunkSize)
	{
		this->_write(n, chunkSize, false);
	}

	void DirectSound_Player::_writeSilence(int n)
	{
		this->_write(n, STREAM_CHUNK_SIZE, true);
	}

	void DirectSound_Player::systemPrepareBuffer()
	{
		if (!this->soundBuffer)
		{
			return;
		}
		if (!this->_isStreamed())
		{
			// A non-streamed sound is copied once as a single chunk of its whole decoded size.
			this->_copyChunks(1, std::max(this->buffer->getDataSize(), 0));
			return;
		}
		int n;
		if (this->paused)
		{
			n = STREAM_CHUNK_COUNT - this->filledChunks;
			if (n <= 0)
			{
				return;
			}
			// The free chunks follow the unplayed ones; written there, the ring index comes
			// back round to the chunk under the cursor, which keeps the position arithmetic.
			this->ringIndex = (this->ringIndex + this->filledChunks) % STREAM_CHUNK_COUNT;
		}
		else
		{
			// An unpaused start refills the whole ring from chunk zero.
			this->ringIndex = 0;
			n = STREAM_CHUNK_COUNT;
		}
		// Loaded bytes are rounded up to whole chunks, and the padding in the last chunk is
		// already zeros from `Buffer::load`. With 4096-byte chunks, 5000 bytes make 2 chunks.
		const int k = (this->buffer->load(this->looping, n * STREAM_CHUNK_SIZE) + STREAM_CHUNK_SIZE - 1) / STREAM_CHUNK_SIZE;
		this->queuedDataChunks += k;
		if (k > 0)
		{
			this->_copyChunks(k, STREAM_CHUNK_SIZE);
		}
		// Chunks that received no data are filled with silence, so the looping device buffer never
		// plays stale bytes.
		if (this->filledChunks < STREAM_CHUNK_COUNT)
		{
			this->_writeSilence(STREAM_CHUNK_COUNT - this->filledChunks);
		}
	}

	void DirectSound_Player::systemUpdateGain()
	{
		if (!this->soundBuffer)
		{
			return;
		}
		const float g = this->_effectiveGain();
		long volume = kelmaudio::VolumeMin;
		// Zero or negative gain goes to `VolumeMin`. A gain of 1 maps to 0 and a gain of 0.1 maps
		// to -2500, and very small gains are clamped up to `VolumeMin`.
		if (g > 0.0f)
		{
			// The curve games were mixed against: 2500 log10 g, a quarter of the power law.
			volume = (long)(std::log10(g) * 0.25 * 10000);
		}
		this->soundBuffer->setVolume(std::max(volume, kelmaudio::VolumeMin));
	}

	void DirectSound_Player::systemUpdatePitch()
	{
		if (!this->soundBuffer)
		{
			return;
		}
		// The sampling rate is scaled by pitch and then clamped between `FrequencyMin` and the
		// device's maximum. For example, 44100 at pitch 2 gives 88200, which passes under the
		// 100000 fallback.
		unsigned int frequency = (unsigned int)(this->buffer->getSamplingRate() * this->pitch);
		frequency = std::min(frequency, static_cast<DirectSound_AudioManager*>(manager)->getMaxSampleRate());
		this->soundBuffer->setFrequency(std::max(frequency, kelmaudio::FrequencyMin));
	}

	void DirectSound_Player::systemPlay()
	{
		if (this->soundBuffer)
		{
			// Streams always loop on the device because the ring is refilled in place, and
			// `systemUpdateStream` decides when to stop.
			this->soundBuffer->play((this->looping || this->_isStreamed()) ? kelmaudio::PlayLooping : 0);
		}
	}

	int DirectSound_Player::_chunksPlayed()
	{
		return chunkDistance(this->systemGetBufferPosition(), this->ringIndex);
	}

	int DirectSound_Player::systemStop()
	{
		if (!this->soundBuffer)
		{
			return 0;
		}
		this->soundBuffer->stop();
		if (this->_isStreamed())
		{
			if (this->paused)
			{
				// A paused stream keeps its unplayed chunks: chunks already played are dropped
				// from both counts, the write head moves past them, and the consumed byte count is
				// returned.
				const int k = this->_chunksPlayed();
				this->queuedDataChunks -= k;
				this->filledChunks -= k;
				this->ringIndex = (this->ringIndex + k) % STREAM_CHUNK_COUNT;
				return k * STREAM_CHUNK_SIZE;
			}
			// A full stop resets the ring and rewinds the source, so the next play starts from the
			// beginning.
			this->ringIndex = 0;
			this->queuedDataChunks = 0;
			this->filledChunks = 0;
			if (this->buffer->getSource() != nullptr)
			{
				this->buffer->getSource()->rewind();
			}
			return 0;
		}
		// A non-streamed stop rewinds the device buffer to zero, but a pause keeps its position.
		if (!this->paused)
		{
			this->soundBuffer->setCurrentPosition(0);
		}
		return 0;
	}

	int DirectSound_Player::systemUpdateStream()
	{
		if (!this->soundBuffer)
		{
			return 0;
		}
		// When no data chunks remain, the stream has run out, and the player stops.
		if (this->queuedDataChunks == 0)
		{
			this->_stop(0.0f);
			return 0;
		}
		// If the cursor is still within the chunk at the write head, there is nothing to refill on
		// this step.
		const int k = this->_chunksPlayed();
		if (k == 0)
		{
			return 0;
		}
		this->queuedDataChunks = std::max(0, this->queuedDataChunks - k);
		this->filledChunks = std::max(0, this->filledChunks - k);
		// Only as many chunks as were played are requested. A short read at the end of a
		// non-looping sound yields fewer data chunks, and the remainder is filled with silence
		// below.
		const int m = (this->buffer->load(this->looping, k * STREAM_CHUNK_SIZE) + STREAM_CHUNK_SIZE - 1) / STREAM_CHUNK_SIZE;
		if (m > 0)
		{
			this->_copyChunks(m, STREAM_CHUNK_SIZE);
			this->queuedDataChunks += m;
		}
		// Looping streams skip the silence padding because `Buffer::load` already wraps to the
		// start to fill the request.
		if (!this->looping && this->filledChunks < STREAM_CHUNK_COUNT)
		{
			this->_writeSilence(STREAM_CHUNK_COUNT - this->filledChunks);
		}
		if (this->queuedDataChunks == 0)
		{
			this->_stop(0.0f);
		}
		return k * STREAM_CHUNK_SIZE;
	}
}
