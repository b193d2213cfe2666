/*
 * Manages a texture's pixels across main memory, the device hooks and the async loader. create()
 * either only records a file or builds the texture from given pixels or a colour. load() takes
 * pixels from the main-memory copy, from a finished async decode or from the file, hands them to
 * the device, and decides by type whether main memory keeps a copy. The mutex guards the loaded
 * flag and the async fields that loader threads share. Writes go through lock() and unlock(). They
 * either edit the main-memory copy, which is then uploaded, or edit memory the device has locked.
 */
#include "tovan/Texture.h"

#include <cinttypes>
#include <cstring>
#include <exception>

#include <quarn/exception.h>
#include <quarn/qlog.h>

#include "tovan/AsyncTextureLoader.h"
#include "tovan/RenderSystem.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	// Format 0 means no format was chosen, so a file is decoded in its own format.
	Texture::Texture(bool fromResource) : filter(LINEAR), addressMode(CLAMP), type(IMMUTABLE), loaded(false),
		loadMode(IMMEDIATE), format((Image::Format)0), compressed(0), width(0), height(0), effectiveWidth(1.0f),
		effectiveHeight(1.0f), compressedSize(0), data(nullptr), asyncData(nullptr), asyncLoadQueued(false),
		asyncLoadDiscarded(false), fromResource(fromResource), firstUpload(true)
	{
		if (renderSystem != nullptr)
		{
			renderSystem->textures.push_back(this);
		}
	}

	Texture::~Texture()
	{
		if (this->loaded)
		{
			qlog::error(logTag, "Texture implementation does not call unload() in destructor! This cause problems and memory leaks!");
		}
		// Leave the list first: the loader's per-frame step walks it while this waits, and
		// must never reach a texture whose implementation is already gone.
		if (renderSystem != nullptr)
		{
			renderSystem->textures.removeAll(this);
		}
		// Any async work on this texture is waited for before its buffers are freed.
		this->waitForAsyncLoad(0.0f);
		delete[] this->data;
		this->data = nullptr;
		// The async fields are cleared under the mutex, as loader threads read them under it.
		qmutex::ScopeLock lock(&this->mutex);
		this->asyncLoadQueued = false;
		this->asyncLoadDiscarded = false;
		delete[] this->asyncData;
		this->asyncData = nullptr;
	}

	// Both sides must be positive and no larger than the smaller of Image::MAX_SIDE and the
	// device's maximum. A device maximum of 0 or less sets no limit of its own. For example, if
	// the device allows 4096, a side of 5000 fails even when MAX_SIDE is larger.
	bool Texture::_checkSize(int width, int height, const char* dimensionText)
	{
		if (width <= 0 || height <= 0)
		{
			qlog::errorf(logTag, "Cannot create texture with %s %d,%d!", dimensionText, width, height);
			return false;
		}
		int maxSize = Image::MAX_SIDE;
		if (renderSystem != nullptr)
		{
			int deviceMax = renderSystem->getCaps().maxTextureSize;
			if (deviceMax > 0 && deviceMax < maxSize)
			{
				maxSize = deviceMax;
			}
		}
		if (width > maxSize || height > maxSize)
		{
			qlog::errorf(logTag, "Cannot create texture with %s %d,%d, the device allows at most %d!", dimensionText,
				width, height, maxSize);
			return false;
		}
		return true;
	}

	// Records a file to be decoded later in its own format.
	bool Texture::create(const qstr& filename, Type type, LoadMode loadMode)
	{
		return this->create(filename, (Image::Format)0, type, loadMode);
	}

	// Only registers the file: nothing is read and nothing reaches the device until load() or
	// loadAsync(). An async load still running for an earlier creation is discarded first. The
	// size is cleared so that load() takes it from the decoded image.
	bool Texture::create(const qstr& filename, Image::Format format, Type type, LoadMode loadMode)
	{
		this->_dropAsyncLoad();
		this->filename = filename;
		this->type = type;
		this->loadMode = loadMode;
		this->format = format;
		this->width = 0;
		this->height = 0;
		this->compressed = 0;
		// The pixels of an earlier creation are not needed any more.
		delete[] this->data;
		this->data = nullptr;
		qlog::write(logTag, "Registering texture: " + this->getDescription());
		return true;
	}

	// The caller's pixels may be in any format with a known size. They are converted into the
	// texture's format, and this function does not delete the caller's buffer.
	bool Texture::create(int width, int height, unsigned char* data, Image::Format format, Type type)
	{
		if (!_checkSize(width, height, "dimentions"))
		{
			return false;
		}
		if (data == nullptr || Image::getFormatBpp(format) == 0)
		{
			qlog::errorf(logTag, "Cannot create texture from pixels of format %d!", (int)format);
			return false;
		}
		if (!this->_createEmpty(width, height, format, type))
		{
			return false;
		}
		bool ok = true;
		if (this->data != nullptr)
		{
			// The main-memory copy holds the pixels even when the device creation already wrote them.
			ok = Image::writeRect(0, 0, width, height, 0, 0, data, width, height, format, this->data, width, height,
				this->format);
		}
		// The device may need the pixels for its own copy; only in the texture's format.
		unsigned char* devicePixels = (this->data != nullptr ? this->data : (format == this->format ? data : nullptr));
		// The device is created only if the main-memory copy was filled successfully.
		ok = ok && this->_createDeviceTexture(devicePixels);
		if (ok && this->firstUpload)
		{
			// While the device still expects a first upload, the pixels are written through
			// write(), converting from the caller's format.
			ok = this->write(0, 0, width, height, 0, 0, data, width, height, format);
		}
		// _createEmpty set MANAGED for non-volatile types so that the fill passes _checkWritable.
		// The requested type is restored only now, so an immutable texture gets filled but refuses
		// later writes.
		this->type = type;
		return ok;
	}

	// The colour goes in through fillRect, on the same lock and unlock path as any other write.
	bool Texture::create(int width, int height, Color color, Image::Format format, Type type)
	{
		if (!_checkSize(width, height, "dimensions"))
		{
			return false;
		}
		if (Image::getFormatBpp(format) == 0)
		{
			qlog::errorf(logTag, "Cannot create texture of format %d!", (int)format);
			return false;
		}
		if (!this->_createEmpty(width, height, format, type))
		{
			return false;
		}
		bool ok = this->_createDeviceTexture(this->data);
		if (ok)
		{
			ok = this->fillRect(0, 0, width, height, color);
		}
		this->type = type;
		return ok;
	}

	// Volatile and render-target textures take the device's native format and keep no main-memory
	// copy. Other types get a main-memory buffer of the full byte size, which is filled
	// afterwards.
	bool Texture::_createEmpty(int width, int height, Image::Format format, Type type)
	{
		this->_dropAsyncLoad();
		this->filename = "";
		this->width = width;
		this->height = height;
		this->loadMode = IMMEDIATE;
		delete[] this->data;
		this->data = nullptr;
		if (type == VOLATILE || type == RENDER_TARGET)
		{
			this->format = (renderSystem != nullptr ? renderSystem->getNativeTextureFormat(format) : format);
			this->type = type;
		}
		else
		{
			this->format = format;
			this->data = new unsigned char[this->_computeByteSize()];
			// Writable while it is being filled.
			this->type = MANAGED;
		}
		qlog::write(logTag, "Creating texture: " + this->getDescription());
		this->compressed = 0;
		this->_assignFormat();
		return true;
	}

	void Texture::_dropAsyncLoad()
	{
		{
			qmutex::ScopeLock lock(&this->mutex);
			if (this->asyncLoadQueued)
			{
				// Only a queued load is marked; a load not yet queued has nothing for the threads
				// to skip.
				this->asyncLoadDiscarded = true;
			}
			// Freed first, so that the wait's per-frame step finds nothing of it to upload.
			delete[] this->asyncData;
			this->asyncData = nullptr;
		}
		// The threads drop a discarded load at their next look at it: reading it is skipped,
		// and at worst one file read or one decode is waited for.
		this->waitForAsyncLoad(0.0f);
	}

	// The byte size is computed before the mutex is taken. The loaded flag is then set under it,
	// because isLoaded and the async paths read it there.
	bool Texture::_createDeviceTexture(unsigned char* pixels)
	{
		int size = this->_computeByteSize();
		qmutex::ScopeLock lock(&this->mutex);
		this->loaded = this->_deviceCreateTexture(pixels, size, this->type);
		return this->loaded;
	}

	// Pixels are taken, in order, from the main-memory copy, from pixels an async decode left
	// behind, or from a fresh decode of the file. A volatile or render-target texture that already
	// has a size but no pixels is created empty instead, and a volatile one is then cleared.
	bool Texture::load()
	{
		unsigned char* pixels = nullptr;
		{
			qmutex::ScopeLock lock(&this->mutex);
			if (this->loaded)
			{
				return true;
			}
			// A new load request cancels an earlier discard mark.
			this->asyncLoadDiscarded = false;
			if (this->asyncLoadQueued)
			{
				lock.release();
				// The decoded pixels are uploaded by the next load.
				this->waitForAsyncLoad(0.0f);
				return true;
			}
			pixels = this->asyncData;
		}
		int size = 0;
		if (this->data != nullptr)
		{
			qlog::write(logTag, "Loading texture: " + this->getDescription());
			pixels = this->data;
		}
		else if (pixels != nullptr)
		{
			qlog::write(logTag, "Uploading async texture: " + this->getDescription());
		}
		else
		{
			qlog::write(logTag, "Loading texture: " + this->getDescription());
		}
		if (pixels != nullptr)
		{
			size = this->_computeByteSize();
		}
		else if ((this->type != VOLATILE && this->type != RENDER_TARGET) || this->width == 0 || this->height == 0)
		{
			// An unsized texture with no pixels can only get them from its file.
			if (this->filename == "")
			{
				qlog::error(logTag, "No filename for texture specified!");
				return false;
			}
			Image* image = this->_decodeFile();
			if (image == nullptr)
			{
				qlog::error(logTag, "Failed to load texture: " + this->getDescription());
				return false;
			}
			this->width = image->width;
			this->height = image->height;
			this->format = image->format;
			this->compressed = image->compressed;
			size = this->_computeByteSize();
			// Compressed data goes to the device with its compressed byte count, not with width x
			// height x bpp.
			if (this->compressed != 0)
			{
				this->compressedSize = image->compressedSize;
				size = this->compressedSize;
			}
			pixels = image->data;
			// The pixels are detached from the image before it is deleted, so the buffer belongs
			// to this load.
			image->data = nullptr;
			delete image;
		}
		if (!_checkSize(this->width, this->height, "dimensions"))
		{
			// Frees only a buffer this load owns, never the main-memory copy.
			this->_freeLoadPixels(pixels);
			return false;
		}
		this->_assignFormat();
		{
			qmutex::ScopeLock lock(&this->mutex);
			if (pixels == this->asyncData)
			{
				// The buffer now belongs to this load.
				this->asyncData = nullptr;
			}
			this->loaded = this->_deviceCreateTexture(pixels, size, this->type);
		}
		if (!this->loaded)
		{
			this->_freeLoadPixels(pixels);
			return false;
		}
		if (pixels != nullptr)
		{
			if (this->firstUpload)
			{
				// Main-memory pixels are uploaded straight from the copy; any others go through
				// write().
				if (pixels == this->data)
				{
					this->_uploadRect(0, 0, this->width, this->height);
				}
				else
				{
					// Immutable textures accept this one write.
					Type kept = this->type;
					this->type = VOLATILE;
					this->write(0, 0, this->width, this->height, 0, 0, pixels, this->width, this->height, this->format);
					this->type = kept;
				}
			}
			if (this->type == VOLATILE || this->type == RENDER_TARGET || (this->type == IMMUTABLE && this->filename != ""))
			{
				// The device holds the pixels (the file can be read again).
				this->_freeLoadPixels(pixels);
				if (renderSystem != nullptr)
				{
					// After this, the format records what the device stores.
					this->format = renderSystem->getNativeTextureFormat(this->format);
				}
			}
			else if (pixels != this->data)
			{
				// Other types keep the loaded pixels as their new main-memory copy, and the old
				// copy is freed.
				delete[] this->data;
				this->data = pixels;
			}
		}
		else if (this->type == VOLATILE)
		{
			this->clear();
		}
		return true;
	}

	// Decoder exceptions of these two kinds are logged and turned into a null result, so load()
	// reports a failure instead of throwing.
	Image* Texture::_decodeFile()
	{
		try
		{
			if (this->fromResource)
			{
				return (this->format != 0 ? Image::createFromResource(this->filename, this->format) :
					Image::createFromResource(this->filename));
			}
			return (this->format != 0 ? Image::createFromFile(this->filename, this->format) :
				Image::createFromFile(this->filename));
		}
		catch (quarn::exception& e)
		{
			qlog::error(logTag, e.getMessage());
		}
		catch (std::exception& e)
		{
			qlog::error(logTag, e.what());
		}
		return nullptr;
	}

	void Texture::_freeLoadPixels(unsigned char* pixels)
	{
		if (pixels != nullptr && pixels != this->data)
		{
			delete[] pixels;
		}
	}

	// Refused when the texture is already loaded or already holds decoded pixels. Also refused for
	// textures whose pixels cannot come from a file: one with a main-memory copy, or a sized
	// volatile or render-target texture. Calling again while queued returns true without queueing
	// a second time.
	bool Texture::loadAsync()
	{
		{
			qmutex::ScopeLock lock(&this->mutex);
			if (this->asyncData != nullptr || this->loaded)
			{
				return false;
			}
			bool sized = (this->width > 0 && this->height > 0);
			if (this->data != nullptr || ((this->type == VOLATILE || this->type == RENDER_TARGET) && sized))
			{
				qstr reasons;
				if (this->data != nullptr)
				{
					reasons += "data isn't NULL.";
				}
				if (this->type == VOLATILE)
				{
					reasons += "type is 'volatile'.";
				}
				if (this->type == RENDER_TARGET)
				{
					reasons += "type is 'render target'.";
				}
				if (this->width > 0)
				{
					reasons += "width is larger than 0.";
				}
				lock.release();
				qlog::warn(logTag, "This texture type does not support async loading! texture: '" + this->getDescription() +
					"', reason: " + reasons);
				return false;
			}
			if (this->filename == "")
			{
				lock.release();
				qlog::error(logTag, "No filename for texture specified!");
				return false;
			}
			this->asyncLoadDiscarded = false;
			if (this->asyncLoadQueued)
			{
				return true;
			}
			// Marked before it enters the queue, so the loader never sees it unmarked.
			this->asyncLoadQueued = true;
		}
		// The queue is entered without holding the texture's lock. A place still there is one
		// the loader gave up on reading a moment ago and is taking out: it goes first.
		while (!AsyncTextureLoader::queueLoad(this))
		{
			// Waits briefly for the loader's progress mark to change, then tries to queue again.
			unsigned long mark = AsyncTextureLoader::_getProgressMark();
			AsyncTextureLoader::_waitForProgress(mark, 0.01f);
		}
		return true;
	}

	// Counts unload() calls across all textures. It is atomic, so it can be read without any
	// texture's mutex.
	std::atomic<unsigned long> Texture::unloadCount{0};

	// The device texture is destroyed first, outside the mutex. Then the texture is marked
	// unloaded, a queued async load is marked discarded, decoded pixels are freed, and the next
	// load uploads again. The main-memory copy is kept, so a managed texture can reload from it.
	void Texture::unload()
	{
		unloadCount.fetch_add(1, std::memory_order_acq_rel);
		this->_deviceDestroyTexture();
		qmutex::ScopeLock lock(&this->mutex);
		this->loaded = false;
		if (this->asyncLoadQueued)
		{
			this->asyncLoadDiscarded = true;
		}
		delete[] this->asyncData;
		this->asyncData = nullptr;
		this->firstUpload = true;
	}

	bool Texture::isLoaded()
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->loaded;
	}

	bool Texture::isAsyncLoadQueued()
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->asyncLoadQueued;
	}

	// True only between an async decode finishing and load() uploading its pixels.
	bool Texture::isLoadedAsync()
	{
		qmutex::ScopeLock lock(&this->mutex);
		return (!this->asyncLoadQueued && this->asyncData != nullptr && !this->loaded);
	}

	// Returns 0, with a warning, until a size has been set by create() or a decode.
	int Texture::getWidth()
	{
		int result = 0;
		{
			qmutex::ScopeLock lock(&this->mutex);
			result = this->width;
		}
		if (result == 0)
		{
			qlog::warnf(logTag, "Texture '%s' has width = 0 (possibly not loaded yet?)", this->filename.c_str());
		}
		return result;
	}

	int Texture::getHeight()
	{
		int result = 0;
		{
			qmutex::ScopeLock lock(&this->mutex);
			result = this->height;
		}
		if (result == 0)
		{
			qlog::warnf(logTag, "Texture '%s' has height = 0 (possibly not loaded yet?)", this->filename.c_str());
		}
		return result;
	}

	// A compressed size takes precedence over width x height x bpp. For example, 256 x 128 in a
	// four-byte format is 131072.
	int Texture::_computeByteSize() const
	{
		if (this->compressedSize > 0)
		{
			return this->compressedSize;
		}
		return Image::getFormatBpp(this->format) * this->width * this->height;
	}

	// Warns when size or format is unknown, but still returns whatever the size computes to.
	int Texture::getByteSize()
	{
		int result = 0;
		bool known = false;
		{
			qmutex::ScopeLock lock(&this->mutex);
			known = (this->width != 0 && this->height != 0 && this->format != 0);
			result = this->_computeByteSize();
		}
		if (!known)
		{
			qlog::warnf(logTag, "Texture '%s' has byteSize = 0 (possibly not loaded yet?)", this->filename.c_str());
		}
		return result;
	}

	// Only loaded textures count toward video memory.
	int Texture::getCurrentVRamSize()
	{
		qmutex::ScopeLock lock(&this->mutex);
		if (this->width == 0 || this->height == 0 || this->format == 0 || !this->loaded)
		{
			return 0;
		}
		return this->_computeByteSize();
	}

	// Only decoded pixels waiting for their upload count.
	int Texture::getCurrentAsyncRamSize()
	{
		qmutex::ScopeLock lock(&this->mutex);
		if (this->width == 0 || this->height == 0 || this->format == 0 || this->asyncLoadQueued ||
			this->asyncData == nullptr || this->loaded)
		{
			return 0;
		}
		return this->_computeByteSize();
	}

	// Names the texture by its file, or by its address when it has none, followed by its type.
	qstr Texture::getDescription()
	{
		qstr result;
		if (this->filename != "")
		{
			result = "'" + this->filename + "'";
		}
		else
		{
			result = qsprintf("<0x%" PRIxPTR ">", (uintptr_t)this);
		}
		switch (this->type)
		{
		case MANAGED:		result += " (managed)";			break;
		case IMMUTABLE:		result += " (immutable)";		break;
		case VOLATILE:		result += " (volatile)";		break;
		case RENDER_TARGET:	result += " (render target)";	break;
		}
		return result;
	}

	// Immutable textures refuse every write; any other type must be loaded. isLoaded takes the
	// mutex.
	bool Texture::_checkWritable()
	{
		if (this->type == IMMUTABLE)
		{
			qlog::warn(logTag, "Cannot write texture: " + this->getDescription());
			return false;
		}
		if (!this->isLoaded())
		{
			qlog::errorf(logTag, "Cannot write texture '%s', not loaded!", this->getDescription().c_str());
			return false;
		}
		return true;
	}

	// Copies a source rectangle to dx,dy. Volatile and render-target textures whose native format
	// needs no conversion write straight to the device. Every other write locks the target area,
	// converts through Image::writeRect, and unlocks, which uploads the change. For example, sx 10
	// with sw 20 needs a source at least 30 wide.
	bool Texture::write(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* srcData, int srcWidth,
		int srcHeight, Image::Format srcFormat)
	{
		if (!this->_checkWritable())
		{
			return false;
		}
		if (srcData == nullptr || sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx + sw > srcWidth || sy + sh > srcHeight)
		{
			qlog::errorf(logTag, "Cannot write texture '%s', the source rectangle %d,%d,%d,%d lies outside the source!",
				this->getDescription().c_str(), sx, sy, sw, sh);
			return false;
		}
		if ((this->type == VOLATILE || this->type == RENDER_TARGET) && renderSystem != nullptr &&
			!Image::needsConversion(renderSystem->getNativeTextureFormat(this->format), srcFormat))
		{
			return this->_deviceWrite(sx, sy, sw, sh, dx, dy, srcData, srcWidth, srcHeight, srcFormat);
		}
		Lock lock = this->lock(dx, dy, sw, sh);
		if (lock.failed)
		{
			return false;
		}
		bool ok = Image::writeRect(sx, sy, sw, sh, lock.dx, lock.dy, srcData, srcWidth, srcHeight, srcFormat,
			lock.data, lock.dataWidth, lock.dataHeight, lock.format);
		return this->unlock(lock, ok);
	}

	bool Texture::fillRect(int x, int y, int width, int height, Color color)
	{
		if (!this->_checkWritable())
		{
			return false;
		}
		// A single pixel goes through setPixel instead.
		if (width == 1 && height == 1)
		{
			return this->setPixel(x, y, color);
		}
		Lock lock = this->lock(x, y, width, height);
		if (lock.failed)
		{
			return false;
		}
		bool ok = Image::fillRect(lock.dx, lock.dy, width, height, color, lock.data, lock.dataWidth, lock.dataHeight,
			lock.format);
		return this->unlock(lock, ok);
	}

	bool Texture::setPixel(int x, int y, Color color)
	{
		if (!this->_checkWritable())
		{
			return false;
		}
		Lock lock = this->lock(x, y, 1, 1);
		if (lock.failed)
		{
			return false;
		}
		bool ok = Image::setPixel(lock.dx, lock.dy, color, lock.data, lock.dataWidth, lock.dataHeight, lock.format);
		return this->unlock(lock, ok);
	}

	bool Texture::clear()
	{
		if (!this->_checkWritable())
		{
			return false;
		}
		Lock lock = this->lock();
		if (lock.failed)
		{
			return false;
		}
		// The locked rows may be longer than the texture's; clear all of them.
		int rowBytes = lock.dataWidth * Image::getFormatBpp(lock.format);
		memset(lock.data, 0, (size_t)rowBytes * lock.dataHeight);
		return this->unlock(lock, true);
	}

	// With a main-memory copy, the lock is only a view of that copy: dx,dy are texture coordinates
	// and the device is not involved. Otherwise the texture is loaded if needed and the device
	// hook locks the area. x, y and the rectangle size are kept so that unlock can upload just
	// that area.
	Texture::Lock Texture::lock(int x, int y, int width, int height)
	{
		if (this->data != nullptr)
		{
			Lock lock;
			lock.dx = x;
			lock.dy = y;
			lock.rectWidth = width;
			lock.rectHeight = height;
			lock.x = x;
			lock.y = y;
			lock.data = this->data;
			lock.dataWidth = this->width;
			lock.dataHeight = this->height;
			lock.format = this->format;
			lock.locked = true;
			lock.failed = false;
			return lock;
		}
		this->load();
		return this->_deviceLock(x, y, width, height);
	}

	Texture::Lock Texture::lock()
	{
		return this->lock(0, 0, this->width, this->height);
	}

	// When the device hook takes back a lock it made, the result is simply update. Otherwise the
	// lock was a view of main memory, and on update the edited area is uploaded, giving that
	// upload's result.
	bool Texture::unlock(Lock lock, bool update)
	{
		if (this->_deviceUnlock(lock, update))
		{
			return update;
		}
		if (lock.failed || !update)
		{
			return update;
		}
		return this->_uploadRect(lock.x, lock.y, lock.rectWidth, lock.rectHeight);
	}

	// Tries a direct device write when no conversion is needed. If that cannot be done or fails,
	// it locks the device area and converts the rectangle from the main-memory copy into it.
	bool Texture::_uploadRect(int x, int y, int rectWidth, int rectHeight)
	{
		Image::Format native = (renderSystem != nullptr ? renderSystem->getNativeTextureFormat(this->format) : this->format);
		if (!Image::needsConversion(native, this->format) &&
			this->_deviceWrite(x, y, rectWidth, rectHeight, x, y, this->data, this->width, this->height, this->format))
		{
			return true;
		}
		// load() returns at once when the texture is already loaded, so this matters only for an
		// unloaded texture.
		this->load();
		Lock lock = this->_deviceLock(x, y, rectWidth, rectHeight);
		if (lock.failed)
		{
			return false;
		}
		bool ok = Image::writeRect(x, y, rectWidth, rectHeight, lock.dx, lock.dy, this->data, this->width, this->height,
			this->format, lock.data, lock.dataWidth, lock.dataHeight, lock.format);
		this->_deviceUnlock(lock, true);
		return ok;
	}

	// Returns the smallest power of two at or above value, capped at 2^30. For example, 300 gives
	// 512, 256 stays 256, and 0 or less gives 1.
	static int powerOfTwoNotBelow(int value)
	{
		int64_t result = 1;
		while (result < value && result < ((int64_t)1 << 30))
		{
			result <<= 1;
		}
		return (int)result;
	}

	// Rounds each side up to a power of two. When either side grows, effectiveWidth and
	// effectiveHeight hold the fraction actually used; for example, 300 wide in 512 gives about
	// 0.586.
	void Texture::_computePowerOfTwoSize(int& w2, int& h2)
	{
		w2 = powerOfTwoNotBelow(this->width);
		h2 = powerOfTwoNotBelow(this->height);
		if (w2 > this->width || h2 > this->height)
		{
			// Wrapping would show the added border.
			this->addressMode = CLAMP;
			this->effectiveWidth = (float)this->width / w2;
			this->effectiveHeight = (float)this->height / h2;
		}
	}

	// Copies the pixels into the top-left of a new w2 x h2 buffer, which the caller then owns. The
	// added border is filled by stretching the last column right and then the last row down, so
	// the border repeats the edge pixels.
	unsigned char* Texture::_createPowerOfTwoCopy(int w2, int h2, unsigned char* data)
	{
		int bpp = Image::getFormatBpp(this->format);
		unsigned char* result = new unsigned char[(size_t)bpp * w2 * h2];
		Image::writeRect(0, 0, this->width, this->height, 0, 0, data, this->width, this->height, this->format,
			result, w2, h2, this->format);
		if (w2 > this->width)
		{
			Image::writeRectStretch(this->width - 1, 0, 1, this->height, this->width, 0, w2 - this->width, this->height,
				result, w2, h2, this->format, result, w2, h2, this->format);
		}
		if (h2 > this->height)
		{
			// The row pass spans the full new width, so it also fills the corner beside the
			// stretched column.
			Image::writeRectStretch(0, this->height - 1, w2, 1, 0, this->height, w2, h2 - this->height,
				result, w2, h2, this->format, result, w2, h2, this->format);
		}
		return result;
	}
}
