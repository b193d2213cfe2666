#pragma once
// Background decoding of queued buffers: one "MIRL async loader" thread opens the
// files in queue order, up to one "MIRL async decoder" per processor decodes them.
// Threads start on demand and end when the queue is empty.

#include "quarn/Thread.h"
#include "quarn/qarray.h"
#include "quarn/qmutex.h"

namespace mirl
{
	class Buffer;

	class AsyncLoader
	{
	public:
		// Starts or reaps the loader thread; called by each update step and while waiting.
		static void update();
		// Appends the buffer and starts the loader; false when it is queued already.
		static bool queueLoad(Buffer* buffer);
		// Moves a queued buffer forward: to the front among the opened ones, else to the
		// next to open. False when it is not queued.
		static bool prioritize(Buffer* buffer);
		// Takes the buffer off the queue and waits while a thread is working on it,
		// so that it may be deleted.
		static void forget(Buffer* buffer);
		// True while the buffer waits in the queue.
		static bool isQueued(Buffer* buffer);
		// Waits for every thread to end (the queue empties itself first).
		static void waitForIdle();
		// Threads alive now, the loader included.
		static int getThreadCount();

	protected:
		// With the queue mutex held.
		static void _startLoader();
		static void _loaderRoutine(quarn::Thread* thread);
		static void _decoderRoutine(quarn::Thread* thread);
	};
}
