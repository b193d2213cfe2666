/*
 * Holds the audio data for one sound and decides how to obtain it from its `Source` according to
 * the category's buffer mode. FULL buffers decode whole on construction, ASYNC buffers queue a
 * background decode through `AsyncLoader`, and STREAMED buffers keep the source open and hand out
 * chunks through `load`. The flags `loaded`, `asyncQueued` and `asyncCancelled` are shared with
 * the loader under the buffer's own mutex. `release` and `tryClearMemory` drop data and set
 * `asyncCancelled`, so that a pending background decode discards its work. Header fields are read
 * lazily the first time any getter needs them.
 */
#include "mirl/Buffer.h"

#include <chrono>
#include <thread>

#include "mirl/AsyncLoader.h"
#include "mirl/AudioManager.h"
#include "mirl/Category.h"
#include "mirl/Player.h"
#include "mirl/Sound.h"
#include "mirl/Source.h"
#include "mirl/mirlMain.h"
#include "quarn/qlog.h"

namespace mirl
{
	// A background decode that takes longer than this is given up on by a waiting play.
	static const double ASYNC_WAIT_LIMIT_SECONDS = 30.0;

	// Maps extensions to source codes, with 5 meaning none of the supported formats. Both
	// `_createSource` and the constructor's preparing check rely on this code.
	int formatCodeOf(const qstr& fileName)
	{
		if (fileName.endsWith(".flac"))
		{
			return 0;
		}
		if (fileName.endsWith(".ogg"))
		{
			return 2;
		}
		if (fileName.endsWith(".wav"))
		{
			return 4;
		}
		return 5;
	}

	static bool isSoundFileName(const qstr& fileName)
	{
		return (formatCodeOf(fileName) != 5);
	}

	Buffer::Buffer(Sound* sound) : fileName(sound->getRealFileName()), mode(sound->getCategory()->getBufferMode())
	{
		// A source is created even for unsupported names, as the base `Source`, but only supported
		// files on an enabled manager are prepared here.
		this->source = manager->_createSource(this->fileName, sound->getCategory()->getSourceMode(), this->mode, formatCodeOf(this->fileName));
		if (manager->isEnabled() && isSoundFileName(this->fileName))
		{
			if (this->mode == FULL)
			{
				this->prepare();
			}
			else if (this->mode == ASYNC)
			{
				this->prepareAsync();
			}
		}
	}

	// The loader is told to forget this buffer before the buffer's own lock is taken and the
	// source is deleted.
	Buffer::~Buffer()
	{
		AsyncLoader::forget(this);
		qmutex::ScopeLock lock(&this->mutex);
		delete this->source;
		this->source = nullptr;
	}

	void Buffer::_copyHeader()
	{
		this->size = this->source->getSize();
		this->channels = this->source->getChannels();
		this->samplingRate = this->source->getSamplingRate();
		this->bitsPerSample = this->source->getBitsPerSample();
		this->duration = this->source->getDuration();
		this->headerRead = true;
	}

	void Buffer::_readHeader()
	{
		if (this->headerRead)
		{
			return;
		}
		// The source is opened only for as long as the header read takes, and its earlier open or
		// closed state is restored afterwards.
		const bool wasOpen = this->source->isOpen();
		if (!wasOpen)
		{
			this->source->open();
		}
		this->_copyHeader();
		if (!wasOpen)
		{
			this->source->close();
		}
	}

	int Buffer::getSize()
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_readHeader();
		return this->size;
	}

	int Buffer::getChannels()
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_readHeader();
		return this->channels;
	}

	int Buffer::getSamplingRate()
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_readHeader();
		return this->samplingRate;
	}

	int Buffer::getBitsPerSample()
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_readHeader();
		return this->bitsPerSample;
	}

	float Buffer::getDuration()
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_readHeader();
		return this->duration;
	}

	bool Buffer::isLoaded()
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->loaded;
	}

	bool Buffer::isAsyncQueued()
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->asyncQueued;
	}

	// Sizes the stream to the source's reported size before decoding, then closes the source,
	// because only streamed buffers keep it open.
	void Buffer::_decodeWhole()
	{
		this->dataSize = this->source->getSize();
		this->stream.clear(this->dataSize);
		this->source->load(this->stream);
		this->source->close();
		this->dataSize = manager->_convertStream(this->source, &this->stream, this->dataSize);
	}

	bool Buffer::prepare()
	{
		qmutex::ScopeLock lock(&this->mutex);
		// A synchronous prepare clears any earlier cancel.
		this->asyncCancelled = false;
		if (!manager->isEnabled() || this->loaded)
		{
			this->asyncQueued = false;
			this->loaded = true;
			return true;
		}
		if (this->asyncQueued)
		{
			// The lock is dropped before waiting because the wait loop takes it again on every
			// pass, and the background decode needs it too.
			lock.release();
			this->waitForAsyncLoad();
			return true;
		}
		// Streamed buffers only open the source and read the header here, and data arrives later
		// through `load`.
		if (this->mode == STREAMED)
		{
			if (!this->source->isOpen())
			{
				this->source->open();
				this->_copyHeader();
			}
			return true;
		}
		// The loaded flag is set before decoding and `_decodeWhole` reports no failure, so this
		// path always returns true.
		this->loaded = true;
		this->source->open();
		this->_copyHeader();
		this->_decodeWhole();
		return true;
	}

	bool Buffer::prepareAsync()
	{
		qmutex::ScopeLock lock(&this->mutex);
		if (!manager->isEnabled() || this->loaded)
		{
			this->loaded = true;
			// Returns false for "nothing was queued", which includes the cases where the buffer
			// was already loaded or the manager is disabled.
			return false;
		}
		if (this->mode == STREAMED)
		{
			qlog::warn(logTag, "Streamed sound cannot be loaded asynchronously: " + qlog::escaped(this->fileName));
			return false;
		}
		this->asyncCancelled = false;
		if (!this->asyncQueued)
		{
			// The queue mutex is never taken under a buffer mutex.
			this->asyncQueued = true;
			lock.release();
			const bool queued = AsyncLoader::queueLoad(this);
			if (!queued)
			{
				lock.acquire(&this->mutex);
				// When the loader refuses the buffer, the flag is set again from what the loader
				// actually holds rather than assumed to be false.
				this->asyncQueued = AsyncLoader::isQueued(this);
			}
			return queued;
		}
		return true;
	}

	int Buffer::load(bool looping, int size)
	{
		// Any load, even one on a disabled manager, counts as use and restarts the idle clock in
		// `AudioManager::_update`.
		this->idleTime = 0.0f;
		if (!manager->isEnabled())
		{
			return 0;
		}
		qmutex::ScopeLock lock(&this->mutex);
		// Non-streamed buffers, or streamed ones whose source is closed, just report the size
		// already decoded.
		if (this->mode != STREAMED || !this->source->isOpen())
		{
			return this->dataSize;
		}
		this->stream.clear(STREAM_RING_SIZE);
		this->dataSize = this->source->loadChunk(this->stream, size);
		// A short read is topped up. When looping, the source is rewound and read again until the
		// request is filled, and otherwise the rest is zero-filled. For a request of 8192 bytes
		// with 3000 read, a looping sound reads up to 5192 more after rewinding, while a
		// non-looping one pads 5192 zeros and reports `dataSize` as 3000.
		int remaining = size - this->dataSize;
		if (remaining > 0)
		{
			this->stream.seek(this->dataSize, quarn::StreamBase::Start);
			if (looping)
			{
				while (remaining > 0)
				{
					this->source->rewind();
					const int got = this->source->loadChunk(this->stream, remaining);
					if (got <= 0)
					{
						// Nothing after a rewind: an empty source would loop forever.
						this->stream.seek(0, quarn::StreamBase::End);
						break;
					}
					this->dataSize += got;
					this->stream.seek(got, quarn::StreamBase::Current);
					remaining -= got;
				}
				if (remaining > 0)
				{
					this->stream.writeZeros(remaining);
				}
			}
			else
			{
				this->stream.writeZeros(remaining);
			}
			// The stream is returned to its start so that callers copy from offset zero.
			this->stream.seek(0, quarn::StreamBase::Start);
		}
		// The returned count includes only real data bytes and never the zero padding.
		this->dataSize = manager->_convertStream(this->source, &this->stream, this->dataSize);
		return this->dataSize;
	}

	void Buffer::bindPlayer(Player* player)
	{
		this->players.removeAll(player);
		this->players.push_back(player);
	}

	void Buffer::unbindPlayer(Player* player)
	{
		this->players.removeAll(player);
	}

	void Buffer::release(Player* player, bool paused)
	{
		// A paused player stays bound, so a DISPOSABLE buffer keeps its data while it is paused.
		if (!paused)
		{
			this->players.removeAll(player);
		}
		qmutex::ScopeLock lock(&this->mutex);
		// Streamed buffers drop their chunk data on every release, while DISPOSABLE ones drop it
		// only when no player remains. Setting `asyncCancelled` makes a pending background decode
		// discard its result.
		if ((this->players.size() == 0 && this->mode == DISPOSABLE) || this->mode == STREAMED)
		{
			this->stream.clear(1);
			this->dataSize = 0;
			this->asyncQueued = false;
			this->asyncCancelled = true;
			this->loaded = false;
		}
		if (this->players.size() == 0 && this->mode == STREAMED)
		{
			this->source->close();
			this->asyncQueued = false;
			this->asyncCancelled = true;
			this->loaded = false;
		}
	}

	bool Buffer::tryClearMemory()
	{
		qmutex::ScopeLock lock(&this->mutex);
		// Only MANAGED buffers that are loaded and have no bound players are cleared.
		if (this->mode != MANAGED || this->players.size() > 0 || !this->loaded)
		{
			return false;
		}
		qlog::debug(logTag, "Clearing memory for: " + qlog::escaped(this->fileName));
		this->stream.clear(1);
		this->dataSize = 0;
		this->source->close();
		this->asyncQueued = false;
		this->asyncCancelled = true;
		this->loaded = false;
		return true;
	}

	bool Buffer::openForAsync()
	{
		qmutex::ScopeLock lock(&this->mutex);
		// The source is opened only when the load is still wanted. Otherwise both flags are
		// cleared, and `waitForAsyncLoad` reads that state as a failed open.
		if (this->asyncQueued && !this->asyncCancelled && this->source->open())
		{
			return true;
		}
		this->asyncQueued = false;
		this->asyncCancelled = false;
		return false;
	}

	void Buffer::decodeAsync()
	{
		qmutex::ScopeLock lock(&this->mutex);
		// If the buffer was cancelled or already loaded since it was queued, the opened source is
		// closed and nothing is decoded.
		if (!this->asyncQueued || this->asyncCancelled || this->loaded)
		{
			this->source->close();
		}
		else
		{
			this->_copyHeader();
			this->_decodeWhole();
			this->loaded = true;
		}
		this->asyncQueued = false;
		this->asyncCancelled = false;
	}

	void Buffer::waitForAsyncLoad()
	{
		// The wait asks for this buffer to be moved forward and then runs loader steps itself, so
		// progress does not depend on another thread.
		AsyncLoader::prioritize(this);
		const auto start = std::chrono::steady_clock::now();
		while (true)
		{
			{
				qmutex::ScopeLock lock(&this->mutex);
				if (this->loaded && !this->asyncCancelled)
				{
					break;
				}
				if (this->asyncCancelled)
				{
					this->loaded = false;
					break;
				}
				// Neither queued nor loaded: the loader could not open the file.
				if (!this->asyncQueued)
				{
					break;
				}
			}
			// After `ASYNC_WAIT_LIMIT_SECONDS` the wait gives up, and the buffer is left not
			// loaded unless the decode has already finished.
			if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > ASYNC_WAIT_LIMIT_SECONDS)
			{
				qlog::error(logTag, "Gave up waiting for the background load of: " + qlog::escaped(this->fileName));
				break;
			}
			std::this_thread::yield();
			AsyncLoader::update();
		}
		// Whatever ended the wait, both flags are cleared, so a later `prepare` starts from a
		// clean state.
		qmutex::ScopeLock lock(&this->mutex);
		this->asyncQueued = false;
		this->asyncCancelled = false;
	}
}
