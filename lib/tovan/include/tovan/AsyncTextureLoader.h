#pragma once
// Background reading and decoding of textures. One loader thread reads the queued
// textures' files in queue order; up to one decoder thread per core decodes them; the main
// thread uploads the results, at most one ASYNC texture per frame.

namespace tovan
{
	class Texture;

	namespace AsyncTextureLoader
	{
		// Queues the texture's background load (Texture::loadAsync only); false when it is
		// already queued.
		bool queueLoad(Texture* texture);
		// The per-frame step on the main thread: restarts a finished loader when work is
		// waiting and uploads at most one decoded ASYNC texture.
		void update();
		// Runs the per-frame step until the loader has stopped; timeout in seconds, 0 or
		// less for no limit.
		void waitForIdle(float timeout);
		// Whether the loader thread is active; in lockstep also while loads wait to start.
		bool isRunning();
		// Moves the texture to the front of the work: a read texture's stream is decoded
		// next, an unread one is read next. False when it is not queued.
		bool prioritize(Texture* texture);

		// Decoder threads the loader may run; the processor core count unless set.
		int getMaxDecoders();
		// Sets the number of decoder threads; values below 1 mean one per core.
		void setMaxDecoders(int value);
		// Most decoder threads alive at once since the last reset (for measurements).
		int getPeakDecoders();
		void resetPeakDecoders();

		// Lockstep, for runs that must repeat frame for frame (the engine's test program): the
		// threads read and decode only while the main thread waits for them. A load queued
		// during a frame waits for the next per-frame step, the waits above or a texture's
		// own wait, and each of those first finishes all the queued work, so what a frame
		// sees of the loads never depends on how busy the machine is. Off by default: the
		// player loads in the background as it goes.
		void setLockstep(bool on);

		// A mark that changes whenever the loader or a decoder finishes a step.
		unsigned long _getProgressMark();
		// Waits (main thread) until the mark differs from the one given, the loader thread
		// has ended, or the seconds have passed; in lockstep it finishes the queued work.
		void _waitForProgress(unsigned long mark, float seconds);
	}
}
