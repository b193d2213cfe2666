// The texture's side of background loading: waiting for its queued load, reading its file
// on the loader thread and decoding it on a decoder thread.

#include <chrono>
#include <exception>

#include <quarn/File.h>
#include <quarn/FileBase.h>
#include <quarn/Resource.h>
#include <quarn/Stream.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>

#include "tovan/AsyncTextureLoader.h"
#include "tovan/Texture.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	void Texture::waitForAsyncLoad(float timeout)
	{
		auto start = std::chrono::steady_clock::now();
		while (true)
		{
			// Taken before the flag is read, so that no progress between the two is missed.
			unsigned long mark = AsyncTextureLoader::_getProgressMark();
			bool held = false;
			{
				qmutex::ScopeLock lock(&this->mutex);
				held = this->asyncLoadQueued;
			}
			// Asked after the flag, which falls before a given-up place leaves the queue: that
			// place is waited out too, as the texture may be gone before the loader removes it
			// and another one made at its address. Either way the texture's work comes first.
			bool placed = AsyncTextureLoader::prioritize(this);
			if (!held && !placed)
			{
				return;
			}
			float remaining = 0.1f;
			if (timeout > 0.0f)
			{
				float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
				if (elapsed >= timeout)
				{
					return;
				}
				remaining = std::min(remaining, timeout - elapsed);
			}
			AsyncTextureLoader::update();
			AsyncTextureLoader::_waitForProgress(mark, remaining);
		}
	}

	quarn::Stream* Texture::_readAsyncData()
	{
		{
			qmutex::ScopeLock lock(&this->mutex);
			if (!this->_isAsyncLoadWanted())
			{
				this->_endAsyncLoad();
				return nullptr;
			}
		}
		quarn::Stream* stream = new quarn::Stream();
		qstr failure;
		try
		{
			if (this->fromResource)
			{
				quarn::Resource file;
				file.open(this->filename);
				stream->writeRaw(file);
				file.close();
			}
			else
			{
				quarn::File file;
				file.open(this->filename, quarn::File::Read);
				stream->writeRaw(file);
				file.close();
			}
			stream->rewind();
		}
		catch (quarn::exception& e)
		{
			failure = e.getMessage();
		}
		catch (std::exception& e)
		{
			failure = e.what();
		}
		if (failure != "")
		{
			// Nothing may escape the loader thread: the texture is dropped from the queue and
			// a later load reports the file on its own.
			qlog::error(logTag, "Failed to load async texture: " + this->getDescription() + " (" + failure + ")");
			delete stream;
			qmutex::ScopeLock lock(&this->mutex);
			this->_endAsyncLoad();
			return nullptr;
		}
		qmutex::ScopeLock lock(&this->mutex);
		if (!this->_isAsyncLoadWanted())
		{
			this->_endAsyncLoad();
			lock.release();
			delete stream;
			return nullptr;
		}
		return stream;
	}

	void Texture::_endAsyncLoad()
	{
		this->asyncLoadQueued = false;
		this->asyncLoadDiscarded = false;
	}

	void Texture::_decodeAsync(quarn::Stream* stream)
	{
		Image::Format wantedFormat = (Image::Format)0;
		{
			qmutex::ScopeLock lock(&this->mutex);
			if (!this->_isAsyncLoadWanted() || this->asyncData != nullptr || this->loaded)
			{
				this->_endAsyncLoad();
				return;
			}
			wantedFormat = this->format;
		}
		qstr description = this->getDescription();
		qlog::write(logTag, "Loading async texture: " + description);
		qstr hint = "." + quarn::FileBase::extensionOf(this->filename);
		Image* image = nullptr;
		try
		{
			image = (wantedFormat != 0 ? Image::createFromStream(*stream, hint, wantedFormat) :
				Image::createFromStream(*stream, hint));
		}
		catch (quarn::exception& e)
		{
			qlog::error(logTag, e.getMessage());
		}
		catch (std::exception& e)
		{
			qlog::error(logTag, e.what());
		}
		if (image == nullptr || image->data == nullptr)
		{
			delete image;
			qlog::error(logTag, "Failed to load async texture: " + description);
			qmutex::ScopeLock lock(&this->mutex);
			this->_endAsyncLoad();
			return;
		}
		{
			// The results reach the texture only while the load is still wanted.
			qmutex::ScopeLock lock(&this->mutex);
			if (this->_isAsyncLoadWanted())
			{
				this->width = image->width;
				this->height = image->height;
				this->format = image->format;
				this->compressed = image->compressed;
				if (image->compressed != 0)
				{
					this->compressedSize = image->compressedSize;
				}
				// No call into the implementation from here: a texture being deleted has lost
				// its derived parts before the base waits for this load. The upload picks the
				// device format on the main thread.
				this->asyncData = image->data;
				image->data = nullptr;
			}
			this->_endAsyncLoad();
		}
		delete image;
	}
}
