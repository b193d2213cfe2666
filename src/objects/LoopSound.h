#pragma once
// An object that plays a sound in a loop for as long as it exists: it fades in once attached
// and out when destroyed. The playing sound lives in a process-wide entry list, not in the
// object, so that a loop sound of the next scene with the same sound takes over the fading
// one instead of restarting it. Sounds not decoded yet are started on a background thread so
// that the main thread never waits for decoding.
//
// Threads: the main thread owns the objects, the entry list and every gain change; the start
// thread only plays queued entries. The start-queue lock is never held together with the
// audio manager's lock.

#include <atomic>
#include <functional>

#include <quarn/Thread.h>
#include <quarn/qarray.h>
#include <quarn/qmutex.h>
#include <quarn/qstr.h>
#include <tovanui/Object.h>
#include <tovanui/PropertyDescription.h>

namespace mirl
{
	class Player;
}

namespace tovanui
{
	class Dataset;
}

class LoopSound : public tovanui::Object
{
public:
	// One playing sound. The list owns the entries; each entry owns its player.
	class Entry
	{
	public:
		// Creates the player for the full sound name, gain 0; throws quarn::exception for a
		// sound the audio manager does not hold.
		Entry(const qstr& name, LoopSound* owner);
		~Entry();
		Entry(const Entry&) = delete;
		Entry& operator=(const Entry&) = delete;

		// |d| seconds of silence between plays (0: loops continuously).
		void setLoopDelay(float d);
		float getLoopDelay() const { return this->loopDelay; }
		// Starts the player when it does not play (at once when that is cheap, otherwise
		// through the start thread) and fades toward the gain; a fade time of 0 or less sets
		// the gain at once.
		void start(float fadeTime, float gain);
		// Fades to silence, then the next update that finds the gain there removes the entry.
		void fadeOut(float fadeTime);
		// One frame; true when the entry is done and is to be removed.
		bool update(float dt);
		// The wanted gain and the speed toward it (gain units per second).
		void setTarget(float gain, float rate);

		mirl::Player* player = nullptr;
		qstr name;
		LoopSound* owner = nullptr;
		float targetGain = 0.0f;
		// Infinite: the next update sets the gain to the target.
		float fadeRate = 0.0f;
		// Seconds; -1 while not counting.
		float delayCountdown = -1.0f;
		// 0 none; 3 stop and remove once the gain has reached the target.
		int endState = 0;
		bool skip = false;

	private:
		// Read by the start thread when it decides on looping.
		std::atomic<float> loopDelay{0.0f};
	};

	explicit LoopSound(const qstr& name);
	// The object part, fade times, gain and pausable; no sound, no entry, start pending.
	LoopSound(const LoopSound& other);
	// Releases the entry, which fades out over the fade-out time unless taken over.
	~LoopSound() override;

	static tovanui::Object* createInstance(const qstr& name);

	LoopSound* clone() override;
	qstr getClassName() const override;
	void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;
	// Starts the sound at the first update without a loading screen and follows the pause;
	// children are not updated.
	void update(float timeDelta) override;

	const qstr& getSoundName() const { return this->sound; }
	// "<dataset>.<sound>" for a sound name without a dot; otherwise the name as it is.
	qstr getFullSoundName() const;
	Entry* getEntry() const { return this->entry; }
	bool isActive() const { return this->active; }

	// ---- The entry list (main thread) ----
	static qarray<Entry*> entries;
	// The first entry of the name that nobody owns is taken over; otherwise a new one.
	static Entry* acquireEntry(const qstr& name, LoopSound* owner);
	// Detaches the entry from its owner and fades it out; an entry not in the list is
	// reported and left alone.
	static void releaseEntry(Entry* entry, float fadeTime);
	// Per-frame update of every entry; the ones that are done are stopped and deleted.
	static void updateAll(float dt);
	// 0 seconds: destroyDatasetSounds. Otherwise every playing entry that is not fading is
	// detached from its owner and faded out over the time.
	static void fadeOutAll(tovanui::Dataset* dataset, float seconds);
	// Stops and deletes at once every entry of the dataset's sounds.
	static void destroyDatasetSounds(tovanui::Dataset* dataset);
	// Joins the start thread, then stops and deletes every entry.
	static void destroyAll();

	// ---- The start thread ----
	static qarray<Entry*> startQueue;
	static qmutex startQueueLock;
	static void queueStart(Entry* entry);
	static bool isQueued(Entry* entry);
	// Sleeps 10 ms at a time while the entry is queued.
	static void waitUntilStarted(Entry* entry);
	// Waits for the start thread to finish its queue and end.
	static void joinStartThread();
	static void startThreadMain(quarn::Thread* thread);
	// Whether a start thread runs (set by queueStart, cleared by the thread under the lock).
	static bool isStartThreadRunning();
	// Tests: runs on the start thread when it has decided to end, with the lock held.
	static std::function<void()> exitDecisionHook;

protected:
	bool startPending = true;
	Entry* entry = nullptr;
	bool pausable = false;
	bool active = false;
	qstr sound;
	float fadeInTime = 0.5f;
	float fadeOutTime = 0.5f;
	float gain = 1.0f;
	float loopDelay = 0.0f;

	// Stops the player at once, takes it off the audio manager and deletes it and the entry,
	// after clearing the owner's pointer to it.
	static void _deleteEntry(Entry* entry);
	// Whether the game's pause should silence this object now.
	bool _isSilencedByPause() const;
};
