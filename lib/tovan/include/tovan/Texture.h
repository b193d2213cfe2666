#pragma once
// An image on the graphics device, with the bookkeeping to create it empty or from pixels,
// load it from a file at once, when first drawn or in the background, unload and reload
// it, and write to it from the CPU. Device work is done by the implementation's class.
// The main thread calls everything except _readAsyncData and _decodeAsync. Those two run on
// the loader's threads and touch only this base part, never the implementation's hooks: an
// implementation's destructor runs before the base one waits for the load.

#include <atomic>

#include <quarn/qmutex.h>
#include <quarn/qstr.h>

#include "tovan/Color.h"
#include "tovan/Image.h"

namespace quarn
{
	class Stream;
}

namespace tovan
{
	class Texture
	{
	public:
		enum Type : int
		{
			// Keeps its pixels in main memory too; writable.
			MANAGED = 1,
			// Cannot be written after creation; textures of files are immutable.
			IMMUTABLE = 2,
			// Writable, pixels only on the device in its native format.
			VOLATILE = 3,
			// Like VOLATILE, and can be drawn into.
			RENDER_TARGET = 4
		};

		enum LoadMode : int
		{
			// Loaded when created.
			IMMEDIATE = 0,
			// Loaded the first time it is bound or locked.
			ON_DEMAND = 1,
			// Decoded in the background, uploaded by the loader's per-frame step.
			ASYNC = 2,
			// Decoded in the background, uploaded when next loaded.
			ASYNC_ON_DEMAND = 3
		};

		enum Filter : int
		{
			NEAREST = 1,
			LINEAR = 2
		};

		enum AddressMode : int
		{
			WRAP = 0,
			CLAMP = 1
		};

		// CPU access to a rectangle of the texture, returned by lock and handed to unlock.
		struct Lock
		{
			// The device object holding the lock; null for a lock on the main-memory copy.
			void* systemBuffer = nullptr;
			// Where the rectangle starts inside data.
			int dx = 0;
			int dy = 0;
			int rectWidth = 0;
			int rectHeight = 0;
			// Where the rectangle starts in the texture.
			int x = 0;
			int y = 0;
			unsigned char* data = nullptr;
			// Row length in pixels and number of rows of data.
			int dataWidth = 0;
			int dataHeight = 0;
			Image::Format format = (Image::Format)0;
			bool locked = false;
			bool failed = true;
			bool renderTarget = false;
		};

		// Registers itself in the render system's texture list.
		explicit Texture(bool fromResource);
		// Leaves the render system's list and waits until the loader is done with the texture,
		// whatever became of its load. An implementation's destructor calls unload(), which
		// cancels the load.
		virtual ~Texture();

		// An empty texture filled with the colour, loaded at once.
		virtual bool create(int width, int height, Color color, Image::Format format, Type type);
		// A texture of the pixels (width x height in format), loaded at once.
		virtual bool create(int width, int height, unsigned char* data, Image::Format format, Type type);
		// Registers a file whose pixels are converted to format when decoded; reads nothing.
		virtual bool create(const qstr& filename, Image::Format format, Type type, LoadMode loadMode);
		// Registers a file; reads nothing.
		virtual bool create(const qstr& filename, Type type, LoadMode loadMode);

		// Makes the device texture, now, from the pixels (or the file); true when loaded.
		// While a background load is queued it waits for it instead (the next load uploads).
		bool load();
		// Queues a background load; false when the texture cannot or need not be.
		bool loadAsync();
		// Frees the device texture and any decoded pixels; a queued load is discarded.
		void unload();

		bool isLoaded();
		// How many unloads every texture has had: while it stays the same, no texture that
		// was loaded has stopped being so, which spares asking each one under its lock.
		static unsigned long getUnloadCount() { return unloadCount.load(std::memory_order_acquire); }
		bool isAsyncLoadQueued();
		// Decoded in the background and waiting for its upload.
		bool isLoadedAsync();

		qstr getFilename() const { return this->filename; }
		Type getType() const { return this->type; }
		LoadMode getLoadMode() const { return this->loadMode; }
		Image::Format getFormat() const { return this->format; }
		bool isFromResource() const { return this->fromResource; }
		// Warn when still 0 (not loaded yet?).
		int getWidth();
		int getHeight();
		float getEffectiveWidth() const { return this->effectiveWidth; }
		float getEffectiveHeight() const { return this->effectiveHeight; }
		// Bytes of the pixels; warns when the size or format is not known yet.
		int getByteSize();
		// Bytes held on the device; 0 when not loaded.
		int getCurrentVRamSize();
		// Bytes decoded in the background and waiting for upload.
		int getCurrentAsyncRamSize();
		// "'file'" or "<0x...>" followed by the type, for log lines.
		qstr getDescription();

		// Copies the rectangle (sx, sy, sw, sh) of a source pixel buffer into the texture at
		// (dx, dy), converting formats; false for immutable or unloaded textures.
		bool write(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* srcData, int srcWidth,
			int srcHeight, Image::Format srcFormat);
		bool fillRect(int x, int y, int width, int height, Color color);
		bool setPixel(int x, int y, Color color);
		// Sets every byte of the pixels to 0.
		bool clear();
		// CPU access to a rectangle (or all) of the pixels; check Lock::failed.
		Lock lock(int x, int y, int width, int height);
		Lock lock();
		// Ends a lock; with update the changed pixels reach the device. Returns update, or
		// false when the upload failed.
		bool unlock(Lock lock, bool update);

		// Waits until the loader is done with this texture: its queued load finished or given
		// up and no place of it left in the queue (0 or less: no limit).
		void waitForAsyncLoad(float timeout);
		// Loader thread: the file's bytes; null when the load is no longer wanted or the
		// file cannot be read.
		quarn::Stream* _readAsyncData();
		// Decoder thread: decodes the bytes into asyncData while the load is still wanted.
		void _decodeAsync(quarn::Stream* stream);

		// Copies a rectangle of the main-memory pixels to the device.
		bool _uploadRect(int x, int y, int rectWidth, int rectHeight);
		// Power-of-two sides not below the texture's; records the fraction the image covers.
		void _computePowerOfTwoSize(int& w2, int& h2);
		// The pixels enlarged to w2 x h2 (from _computePowerOfTwoSize), the last column and row
		// repeated; new[], caller owns.
		unsigned char* _createPowerOfTwoCopy(int w2, int h2, unsigned char* data);

		Filter filter;
		AddressMode addressMode;

	protected:
		qstr filename;
		Type type;
		bool loaded;
		LoadMode loadMode;
		Image::Format format;
		int compressed;
		int width;
		int height;
		float effectiveWidth;
		float effectiveHeight;
		int compressedSize;
		unsigned char* data;
		unsigned char* asyncData;
		// The loader's threads may still read the texture: set when it enters the queue and
		// cleared only by them, at the last step they take on it. The place of a load given up
		// on reading leaves the queue just after; nothing of the texture is read for that.
		bool asyncLoadQueued;
		bool asyncLoadDiscarded;
		qmutex mutex;
		bool fromResource;
		bool firstUpload;

		// Device work of the implementation.
		virtual bool _deviceCreateTexture(unsigned char* data, int size, Type type) = 0;
		virtual void _deviceDestroyTexture() = 0;
		// Chooses the device format for format.
		virtual void _assignFormat() = 0;
		virtual Lock _deviceLock(int x, int y, int width, int height) = 0;
		// False when the lock is not a device lock.
		virtual bool _deviceUnlock(Lock lock, bool update) = 0;
		virtual bool _deviceWrite(int sx, int sy, int sw, int sh, int dx, int dy, unsigned char* srcData,
			int srcWidth, int srcHeight, Image::Format srcFormat) = 0;

		// Whether the device can hold a texture of these sides; logs why not.
		static bool _checkSize(int width, int height, const char* dimensionText);
		static std::atomic<unsigned long> unloadCount;
		// The immutable and not-loaded checks of the write operations, with their log lines.
		bool _checkWritable();
		// Loader's threads, mutex held: they are done with the texture's load and read nothing
		// of the texture after this.
		void _endAsyncLoad();
		// Whether the load is still queued and not discarded; caller holds the mutex.
		bool _isAsyncLoadWanted() const { return this->asyncLoadQueued && !this->asyncLoadDiscarded; }
		// Bytes of the pixels without warnings; 0 when not known.
		int _computeByteSize() const;
		// Steps shared by the two size forms of create: fields, main-memory copy, format.
		bool _createEmpty(int width, int height, Image::Format format, Type type);
		// Makes the device texture of the current size under the mutex; true when loaded.
		bool _createDeviceTexture(unsigned char* pixels);
		// A new creation: a queued load (of what the texture was) is given up and waited out,
		// so that no thread reads the fields the creation changes; decoded pixels are freed.
		void _dropAsyncLoad();
		// Decodes the texture's file; null (logged) when it cannot be read or decoded.
		Image* _decodeFile();
		// Frees pixels of a load unless they are the main-memory copy.
		void _freeLoadPixels(unsigned char* pixels);
	};
}
