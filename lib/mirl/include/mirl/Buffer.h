#pragma once
// The PCM data of one sound: all of it (decoded at once, on first play, or in the
// background), or for streamed sounds a window that the back-end refills.

#include "quarn/Stream.h"
#include "quarn/qarray.h"
#include "quarn/qmutex.h"
#include "quarn/qstr.h"

namespace mirl
{
	class Player;
	class Sound;
	class Source;

	// How a buffer holds its data (a category's buffer mode).
	enum BufferMode
	{
		FULL = 0, // decoded when the sound is created
		ASYNC = 1, // decoded in the background; a play before the end waits
		LAZY = 2, // decoded on the first play
		MANAGED = 3, // decoded on play, freed after 60 s without players or by clearMemory
		DISPOSABLE = 4, // decoded on play, freed when the last player stops
		STREAMED = 5 // never whole: a window refilled while playing
	};

	// Format code of a file name's ending, case-sensitive: ".flac" 0, ".ogg" 2, ".wav" 4, else 5.
	int formatCodeOf(const qstr& fileName);

	class Buffer
	{
	public:
		// Takes the sound's real file name and category modes; with an enabled manager
		// a FULL buffer decodes now and an ASYNC one queues itself.
		explicit Buffer(Sound* sound);
		// Leaves the loader's queue (waiting for a decode under way) before it goes.
		~Buffer();
		Buffer(const Buffer&) = delete;
		Buffer& operator=(const Buffer&) = delete;

		// Header values; read from the file the first time (opening it when closed).
		int getSize();
		int getChannels();
		int getSamplingRate();
		int getBitsPerSample();
		float getDuration();

		int getMode() const { return this->mode; }
		Source* getSource() const { return this->source; }
		const qstr& getFileName() const { return this->fileName; }

		// Makes the data ready for a play: decodes it, waits for a background decode,
		// or (streamed) opens the file. True unless the manager is disabled and nothing was done.
		bool prepare();
		// Queues a background decode; false when nothing was queued.
		bool prepareAsync();
		// Streamed sounds: fills the window with size bytes from the source's position,
		// zeros after the end, or the start again when looping. The bytes of sound.
		int load(bool looping, int size);
		// A player stopped (or paused): unbinds it unless paused and frees what the mode says.
		void release(Player* player, bool paused);
		// MANAGED buffers without players: frees the data; true when it did.
		bool tryClearMemory();
		// On a decoder thread: decodes the whole file unless the load was abandoned.
		void decodeAsync();
		// With the manager mutex held: moves the buffer to the front of the queue and
		// waits until its decode ended (done, abandoned or failed); bounded.
		void waitForAsyncLoad();

		// For the loader: opens the source when the load is still wanted; false otherwise.
		bool openForAsync();

		// The PCM data, and its byte count, for the back-end's copies.
		quarn::Stream& getStream() { return this->stream; }
		int getDataSize() const { return this->dataSize; }
		bool isLoaded();
		bool isAsyncQueued();
		// Players bound to the buffer (manager mutex held).
		void bindPlayer(Player* player);
		void unbindPlayer(Player* player);
		const qarray<Player*>& getPlayers() const { return this->players; }
		float getIdleTime() const { return this->idleTime; }
		void setIdleTime(float value) { this->idleTime = value; }

	protected:
		qstr fileName;
		int mode;
		bool loaded = false;
		quarn::Stream stream;
		bool asyncQueued = false;
		bool asyncCancelled = false;
		qmutex mutex;
		int dataSize = 0;
		Source* source = nullptr;
		bool headerRead = false;
		int size = 0;
		int channels = 2;
		int samplingRate = 44100;
		int bitsPerSample = 16;
		float duration = 0.0f;
		qarray<Player*> players;
		float idleTime = 0.0f;

		// With the buffer mutex held.
		void _readHeader();
		void _copyHeader();
		void _decodeWhole();
	};
}
