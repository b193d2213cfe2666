#include "tovan/AsyncTextureLoader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

#include <quarn/Stream.h>
#include <quarn/Thread.h>
#include <quarn/qarray.h>
#include <quarn/qlog.h>
#include <quarn/qmutex.h>

#include "tovan/RenderSystem.h"
#include "tovan/SystemInfo.h"
#include "tovan/Texture.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	namespace AsyncTextureLoader
	{
		static void loaderFunction(quarn::Thread* thread);
		static void decoderFunction(quarn::Thread* thread);

		// The loader's shared state; queueMutex guards everything but decoders, which only
		// the loader thread touches.
		struct LoaderState
		{
			// Textures waiting to be read or decoded, in load order.
			qarray<Texture*> queue;
			// The file contents read so far; streams[i] belongs to queue[i].
			qarray<quarn::Stream*> streams;
			qarray<quarn::Thread*> decoders;
			// Decoders whose function has returned, waiting for the loader to join them.
			qarray<quarn::Thread*> finishedDecoders;
			bool loaderActive = false;
			// The loader function has returned; it is joined by the next update.
			bool loaderFinished = false;
			quarn::Thread loader{&loaderFunction, "TOVAN async loader"};
			qmutex queueMutex{""};
			// Wakes the loader: new work or a decoder that finished.
			std::condition_variable_any loaderWake;
			// Wakes the main thread's waits: a texture read, dropped or decoded, or the loader ended.
			std::condition_variable_any progress;
			unsigned long progressMark = 0;
			int maxDecoders = 0;
			// The threads run only while the main thread waits for them (see setLockstep).
			bool lockstep = false;
			int runningDecoders = 0;
			int peakDecoders = 0;
		};

		static LoaderState& state()
		{
			static LoaderState instance;
			return instance;
		}

		// Caller holds queueMutex.
		static void announceProgress(LoaderState& s)
		{
			++s.progressMark;
			s.progress.notify_all();
		}

		// Caller holds queueMutex.
		static void startLoader(LoaderState& s)
		{
			s.loaderActive = true;
			s.loaderFinished = false;
			s.loader.start();
			// The thread cannot have run yet (it needs queueMutex), so not running means
			// it could not be started.
			if (!s.loader.isRunning())
			{
				s.loaderActive = false;
			}
		}

		// Joins a loader whose function has returned and starts a new one when work waits.
		// A texture queued just as the loader ended would otherwise wait for the next
		// per-frame step. Caller holds queueMutex (a returned loader no longer needs it).
		static void restartLoaderIfIdle(LoaderState& s)
		{
			if (s.loaderActive && s.loaderFinished)
			{
				s.loader.join();
				s.loaderActive = false;
			}
			if (!s.loaderActive && s.queue.size() > 0)
			{
				startLoader(s);
			}
		}

		// Longest a lockstep wait lets the queued work run: a broken file cannot hold the
		// program, though the frames after it may then see the loads at any stage.
		static const float lockstepWaitSeconds = 30.0f;

		// Lockstep: starts the queued work and waits until the loader has done all of it.
		static void finishQueuedWork(LoaderState& s)
		{
			qmutex::ScopeLock lock(&s.queueMutex);
			restartLoaderIfIdle(s);
			if (!s.loaderActive)
			{
				return;
			}
			if (s.progress.wait_for(s.queueMutex, std::chrono::duration<float>(lockstepWaitSeconds), [&s]() { return s.loaderFinished; }))
			{
				restartLoaderIfIdle(s);
				return;
			}
			int waiting = (int)s.queue.size();
			lock.release();
			qlog::warnf(logTag, "Textures still loading after %.0f seconds (%d waiting), going on without them", lockstepWaitSeconds, waiting);
		}

		// The decoders to run when no number is set: one per core.
		static int coreCount()
		{
			return std::max(1, getSystemInfo().cpuCores);
		}

		static int decoderLimit(LoaderState& s)
		{
			qmutex::ScopeLock lock(&s.queueMutex);
			return s.maxDecoders;
		}

		bool queueLoad(Texture* texture)
		{
			LoaderState& s = state();
			int cores = 0;
			if (decoderLimit(s) == 0)
			{
				cores = coreCount();
			}
			qmutex::ScopeLock lock(&s.queueMutex);
			if (s.maxDecoders == 0)
			{
				s.maxDecoders = cores;
			}
			if (s.queue.contains(texture))
			{
				return false;
			}
			s.queue.push_back(texture);
			if (!s.lockstep)
			{
				restartLoaderIfIdle(s);
			}
			s.loaderWake.notify_all();
			return true;
		}

		static void loaderFunction(quarn::Thread*)
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			while (true)
			{
				bool more = false;
				if (s.queue.size() > s.streams.size())
				{
					more = true;
					Texture* texture = s.queue[(int)s.streams.size()];
					lock.release();
					quarn::Stream* stream = texture->_readAsyncData();
					lock.acquire(&s.queueMutex);
					int i = s.queue.indexOf(texture);
					int read = (int)s.streams.size();
					if (stream != nullptr && i >= 0)
					{
						if (i < read)
						{
							// Moved forward among the read ones meanwhile.
							s.streams.insertAt(i, stream);
						}
						else
						{
							if (i > read)
							{
								s.queue.removeAt(i);
								s.queue.insertAt(read, texture);
							}
							s.streams.push_back(stream);
						}
					}
					else
					{
						delete stream;
						if (i >= 0)
						{
							s.queue.removeAt(i);
						}
						announceProgress(s);
					}
				}
				int n = (int)s.streams.size();
				int limit = s.maxDecoders;
				if (n > 0)
				{
					more = true;
					int missing = std::min(n, limit) - (int)s.decoders.size();
					for (int i = 0; i < missing; ++i)
					{
						quarn::Thread* decoder = new quarn::Thread(&decoderFunction, "TOVAN async decoder");
						s.decoders.push_back(decoder);
						decoder->start();
						if (!decoder->isRunning())
						{
							// Could not start (logged): the others carry on.
							s.decoders.removeLast();
							delete decoder;
							break;
						}
					}
				}
				if (s.finishedDecoders.size() > 0)
				{
					qarray<quarn::Thread*> finished = s.finishedDecoders;
					s.finishedDecoders.clear();
					lock.release();
					for (quarn::Thread* decoder : finished)
					{
						s.decoders.removeAll(decoder);
						decoder->join();
						delete decoder;
					}
					lock.acquire(&s.queueMutex);
					continue;
				}
				if (s.decoders.size() > 0)
				{
					// Sleep until there is a file to read, a decoder to start or one to join.
					s.loaderWake.wait(s.queueMutex, [&s]()
					{
						int read = (int)s.streams.size();
						return (s.queue.size() > s.streams.size() || s.finishedDecoders.size() > 0 ||
							(read > 0 && (int)s.decoders.size() < std::min(read, s.maxDecoders)));
					});
					continue;
				}
				if (!more)
				{
					s.loaderFinished = true;
					announceProgress(s);
					return;
				}
			}
		}

		static void decoderFunction(quarn::Thread* thread)
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			++s.runningDecoders;
			s.peakDecoders = std::max(s.peakDecoders, s.runningDecoders);
			while (s.streams.size() > 0)
			{
				Texture* texture = s.queue.removeAt(0);
				quarn::Stream* stream = s.streams.removeAt(0);
				lock.release();
				texture->_decodeAsync(stream);
				delete stream;
				lock.acquire(&s.queueMutex);
				announceProgress(s);
			}
			--s.runningDecoders;
			s.finishedDecoders.push_back(thread);
			s.loaderWake.notify_all();
		}

		// The per-frame work shared by update and the waits.
		static void step()
		{
			LoaderState& s = state();
			{
				qmutex::ScopeLock lock(&s.queueMutex);
				if (s.lockstep)
				{
					lock.release();
					finishQueuedWork(s);
				}
				else
				{
					restartLoaderIfIdle(s);
				}
			}
			if (renderSystem == nullptr)
			{
				return;
			}
			qarray<Texture*> textures = renderSystem->getTextures();
			for (Texture* texture : textures)
			{
				if (texture->getLoadMode() == Texture::ASYNC && texture->isLoadedAsync())
				{
					texture->load();
					break;
				}
			}
		}

		void update()
		{
			step();
		}

		bool isRunning()
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			return (s.loaderActive || (s.lockstep && s.queue.size() > 0));
		}

		void waitForIdle(float timeout)
		{
			auto start = std::chrono::steady_clock::now();
			while (isRunning())
			{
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
				unsigned long mark = _getProgressMark();
				step();
				if (!isRunning())
				{
					return;
				}
				_waitForProgress(mark, remaining);
			}
		}

		bool prioritize(Texture* texture)
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			int i = s.queue.indexOf(texture);
			if (i < 0)
			{
				return false;
			}
			int n = (int)s.streams.size();
			if (i > 0 && i < n)
			{
				s.queue.removeAt(i);
				s.queue.insertAt(0, texture);
				quarn::Stream* stream = s.streams.removeAt(i);
				s.streams.insertAt(0, stream);
			}
			else if (i > n)
			{
				s.queue.removeAt(i);
				s.queue.insertAt(n, texture);
			}
			return true;
		}

		int getMaxDecoders()
		{
			LoaderState& s = state();
			int limit = decoderLimit(s);
			return (limit > 0 ? limit : coreCount());
		}

		void setMaxDecoders(int value)
		{
			int cores = (value < 1 ? coreCount() : value);
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			s.maxDecoders = cores;
		}

		int getPeakDecoders()
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			return s.peakDecoders;
		}

		void resetPeakDecoders()
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			s.peakDecoders = s.runningDecoders;
		}

		void setLockstep(bool on)
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			s.lockstep = on;
			if (!on)
			{
				// What waited for a step goes on in the background.
				restartLoaderIfIdle(s);
			}
		}

		unsigned long _getProgressMark()
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			return s.progressMark;
		}

		void _waitForProgress(unsigned long mark, float seconds)
		{
			LoaderState& s = state();
			qmutex::ScopeLock lock(&s.queueMutex);
			if (s.lockstep)
			{
				// Nothing moves unless waited for.
				lock.release();
				finishQueuedWork(s);
				return;
			}
			s.progress.wait_for(s.queueMutex, std::chrono::duration<float>(seconds), [&s, mark]()
			{
				return (s.progressMark != mark || s.loaderFinished);
			});
		}
	}
}
