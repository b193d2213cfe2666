/*
 * Keeps looping sounds playing across objects. Each LoopSound object takes an Entry from the
 * static list at its first update without a loading screen. When the object is destroyed it
 * releases the entry to fade out, and a new owner with the same full sound name may take it over
 * and fade it back up. updateAll runs per frame on the main thread: it steps each gain toward its
 * target, counts loop delays and deletes entries whose fade-out is done. A player whose buffer
 * needs preparing is started by a background thread through startQueue. Deleting an entry first
 * waits until it has left that queue.
 */
#include "objects/LoopSound.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/Category.h>
#include <mirl/Player.h>
#include <mirl/Sound.h>
#include <mirl/mirlMain.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovanui/Dataset.h>
#include <tovanui/Event.h>

#include "Session.h"
#include "ui/UI.h"

// Owned entries; an entry leaves this list only through _deleteEntry, which also deletes it.
qarray<LoopSound::Entry*> LoopSound::entries;
// Entries waiting for the start thread; the head stays in the queue while it is being started, so
// isQueued stays true until its play has happened.
qarray<LoopSound::Entry*> LoopSound::startQueue;
qmutex LoopSound::startQueueLock("LoopSound start queue");
std::function<void()> LoopSound::exitDecisionHook;

namespace
{
	// Touched by the main thread only.
	quarn::Thread* startThread = nullptr;
	// Guarded by the start-queue lock: set when a thread is made, cleared by the thread as
	// it decides to end, so an entry queued at any moment finds either a thread that will
	// still take it or none.
	bool startThreadRunning = false;

	// Gain units per second for pause and gain-property changes: a full swing between 1 and 0
	// takes half a second.
	const float PAUSE_FADE_RATE = 2.0f;

	// The speed of a fade over the time; infinite (at once) for 0 or less.
	float rateOf(float fadeTime)
	{
		// Example: a fade time of 0.5 gives a rate of 2, so a gain goes from 0 to 1 in half a
		// second.
		return (fadeTime > 0.0f ? 1.0f / fadeTime : std::numeric_limits<float>::infinity());
	}

	// One step from the gain toward the target. An infinite or unusable rate, or an
	// unusable step, lands on the target: a gain never becomes NaN.
	float approach(float gain, float target, float rate, float dt)
	{
		// The negated comparisons also catch NaN: a NaN rate fails both tests and lands on the
		// target.
		if (!(rate < std::numeric_limits<float>::infinity()) || !(rate >= 0.0f))
		{
			return target;
		}
		// A negative or NaN dt counts as no time. Example: gain 0.2, target 1, rate 2 and dt 0.1
		// give 0.4; min and max keep the last step from overshooting, so the target is reached
		// exactly.
		float step = rate * (dt > 0.0f ? dt : 0.0f);
		if (!std::isfinite(step))
		{
			return target;
		}
		return (gain < target ? std::min(gain + step, target) : std::max(gain - step, target));
	}

	// A number from a property text; anything not finite gives the fallback.
	float finiteOr(float value, float fallback)
	{
		return (std::isfinite(value) ? value : fallback);
	}

	void logError(const qstr& message)
	{
		qlog::write("kelm", "ERROR: " + message, 3);
	}
}

// ---- Entry ----

LoopSound::Entry::Entry(const qstr& name, LoopSound* owner) : name(name), owner(owner)
{
	// Without an audio manager no entry can exist, so nothing below needs to test for it.
	if (mirl::manager == nullptr)
	{
		throw quarn::exception("no audio library to play '" + name + "'", __FILE__, __LINE__);
	}
	// The player is made under the audio lock and starts silent, so a fade-in begins from 0.
	qmutex::ScopeLock lock(&mirl::manager->getMutex());
	this->player = mirl::manager->_createPlayer(name);
	this->player->_setGain(0.0f);
}

LoopSound::Entry::~Entry()
{
}

void LoopSound::Entry::setLoopDelay(float d)
{
	// A negative delay counts as its size: -2 becomes 2; NaN or infinity becomes 0.
	d = std::fabs(finiteOr(d, 0.0f));
	const float previous = this->loopDelay;
	// From continuous looping to a delay, a playing player is restarted without looping so it ends
	// after one pass and the countdown can begin. The reverse restarts it looping even if it was
	// not playing.
	if (previous == 0.0f && d > 0.0f)
	{
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		if (this->player->_isPlaying())
		{
			this->player->_stop(0.0f);
			this->player->_play(0.0f, false);
		}
	}
	else if (previous > 0.0f && d == 0.0f)
	{
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		if (this->player->_isPlaying())
		{
			this->player->_stop(0.0f);
		}
		this->player->_play(0.0f, true);
	}
	this->loopDelay = d;
	// A shorter delay also shortens a running countdown: countdown 3 with a new delay of 1 becomes
	// 1. The value -1 (not counting) is never raised.
	if (this->delayCountdown > d)
	{
		this->delayCountdown = d;
	}
}

void LoopSound::Entry::start(float fadeTime, float gain)
{
	// Read before anything changes; an already playing player only gets its new target and
	// endState below.
	const bool playing = this->player->isPlaying();
	this->setTarget(gain, rateOf(fadeTime));
	this->endState = 0;
	// Before the start thread can hold the audio lock for the start.
	if (fadeTime <= 0.0f)
	{
		this->player->setGain(this->targetGain);
	}
	if (playing)
	{
		return;
	}
	bool queue = false;
	{
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		// Paused and streamed players are played here under the audio lock; everything else goes
		// to the start thread. The play loops only when no delay is set.
		if (this->player->isPaused() || this->player->getSound()->getCategory()->getBufferMode() == mirl::STREAMED)
		{
			// Cheap: nothing to decode.
			this->player->_play(0.0f, this->loopDelay == 0.0f);
		}
		else
		{
			queue = true;
		}
	}
	// The start-queue lock is taken only once the audio lock is free again.
	if (queue)
	{
		LoopSound::queueStart(this);
	}
}

void LoopSound::Entry::setTarget(float gain, float rate)
{
	// The gain is clamped to [0, 1] and NaN becomes 0. The rate is stored as given, so infinity
	// means one instant step in the next update.
	this->targetGain = std::min(std::max(finiteOr(gain, 0.0f), 0.0f), 1.0f);
	this->fadeRate = rate;
}

void LoopSound::Entry::fadeOut(float fadeTime)
{
	// The loop delay and countdown are cleared so a fading entry never starts again from the
	// countdown.
	this->loopDelay = 0.0f;
	this->delayCountdown = -1.0f;
	if (this->player->isPlaying())
	{
		this->setTarget(0.0f, rateOf(fadeTime));
	}
	else
	{
		// A player that does not play keeps its current gain as target, so the removal check in
		// update is met at once.
		this->setTarget(this->player->getGain(), this->fadeRate);
	}
	// With skip set, the next update does nothing, so removal comes one frame later at the
	// earliest.
	this->endState = 3;
	this->skip = true;
}

bool LoopSound::Entry::update(float dt)
{
	if (this->skip)
	{
		this->skip = false;
		return false;
	}
	if (this->player->isPlaying())
	{
		const float g = this->player->getGain();
		float next = g;
		// Fading up always proceeds; fading down holds while a transition or loading is active.
		if (g < this->targetGain)
		{
			next = approach(g, this->targetGain, this->fadeRate, dt);
		}
		else if (g > this->targetGain && !Session::isTransitionOrLoadingActive())
		{
			next = approach(g, this->targetGain, this->fadeRate, dt);
		}
		if (next != g)
		{
			this->player->setGain(next);
		}
	}
	// A queued entry has not played yet: its silence is no pause between plays.
	else if (this->loopDelay > 0.0f && this->delayCountdown == -1.0f && !this->player->isPaused() && !LoopSound::isQueued(this))
	{
		// In delay mode the player has stopped after its single pass: the countdown starts at the
		// delay.
		this->delayCountdown = this->loopDelay;
	}
	// Example: delay 2 and dt 0.5: after four updates the countdown reaches 0 and the player is
	// started again at once with gain 1.
	if (this->delayCountdown >= 0.0f)
	{
		this->delayCountdown -= dt;
		if (this->delayCountdown <= 0.0f)
		{
			this->start(0.0f, 1.0f);
			this->delayCountdown = -1.0f;
		}
	}
	// Removal needs endState 3 and the gain exactly on target; approach reaches the target
	// exactly, so the equality is met.
	if (this->endState == 3 && this->player->getGain() == this->targetGain)
	{
		// The start thread may still hold this entry; waiting first keeps a later play from
		// following the stop.
		LoopSound::waitUntilStarted(this);
		this->player->stop(0.0f);
		this->loopDelay = 0.0f;
		return true;
	}
	return false;
}

// ---- Object ----

LoopSound::LoopSound(const qstr& name) : tovanui::Object(name)
{
}

LoopSound::LoopSound(const LoopSound& other) :
	tovanui::Object(other), pausable(other.pausable), fadeInTime(other.fadeInTime), fadeOutTime(other.fadeOutTime), gain(other.gain)
{
}

LoopSound::~LoopSound()
{
	if (this->entry != nullptr)
	{
		LoopSound::releaseEntry(this->entry, this->fadeOutTime);
		this->entry = nullptr;
	}
}

tovanui::Object* LoopSound::createInstance(const qstr& name)
{
	return new LoopSound(name);
}

LoopSound* LoopSound::clone()
{
	return new LoopSound(*this);
}

qstr LoopSound::getClassName() const
{
	return "kelm.LoopSound";
}

void LoopSound::notifyEvent(const qstr& type, tovanui::EventArgs* args)
{
	// Becoming a child activates the object only when it already has a sound; setProperty covers a
	// sound set after attaching.
	if (type == tovanui::Event::AttachedToObject && !this->sound.empty())
	{
		this->active = true;
	}
	tovanui::Object::notifyEvent(type, args);
}

qarray<tovanui::PropertyDescription> LoopSound::getPropertyDescriptions() const
{
	// Built once and shared by every instance.
	static qarray<tovanui::PropertyDescription> descriptions;
	if (descriptions.size() == 0)
	{
		descriptions = tovanui::Object::getPropertyDescriptions();
		descriptions << tovanui::PropertyDescription("sound", tovanui::PropertyDescription::STRING);
		descriptions << tovanui::PropertyDescription("fadeTime", tovanui::PropertyDescription::FLOAT);
		descriptions << tovanui::PropertyDescription("fadeInTime", tovanui::PropertyDescription::FLOAT);
		descriptions << tovanui::PropertyDescription("fadeOutTime", tovanui::PropertyDescription::FLOAT);
		descriptions << tovanui::PropertyDescription("pausable", tovanui::PropertyDescription::BOOL);
		descriptions << tovanui::PropertyDescription("gain", tovanui::PropertyDescription::FLOAT);
		descriptions << tovanui::PropertyDescription("loopDelay", tovanui::PropertyDescription::FLOAT);
	}
	return descriptions;
}

qstr LoopSound::getProperty(const qstr& name)
{
	if (name == "sound")
	{
		return this->sound;
	}
	if (name == "fadeTime")
	{
		// fadeTime reads back the mean of the two times: 1 and 3 give 2.
		return qsprintf("%f", (this->fadeInTime + this->fadeOutTime) * 0.5f);
	}
	if (name == "fadeInTime")
	{
		return qsprintf("%f", this->fadeInTime);
	}
	if (name == "fadeOutTime")
	{
		return qsprintf("%f", this->fadeOutTime);
	}
	if (name == "gain")
	{
		return qsprintf("%f", this->gain);
	}
	if (name == "loopDelay")
	{
		return qsprintf("%f", this->loopDelay);
	}
	if (name == "pausable")
	{
		return (this->pausable ? "1" : "0");
	}
	if (name == "category")
	{
		if (this->entry == nullptr)
		{
			return "";
		}
		// The category is read under the audio lock.
		qmutex::ScopeLock lock(&mirl::manager->getMutex());
		return this->entry->player->getSound()->getCategory()->getName();
	}
	return tovanui::Object::getProperty(name);
}

bool LoopSound::setProperty(const qstr& name, const qstr& value)
{
	if (name == "sound")
	{
		if (!this->sound.empty())
		{
			// Changing the sound deactivates the object; it is active again only with a parent and
			// a non-empty name.
			this->active = false;
		}
		this->sound = value;
		if (this->getParent() != nullptr && !this->sound.empty())
		{
			this->active = true;
		}
		return true;
	}
	if (name == "fadeTime")
	{
		this->fadeInTime = this->fadeOutTime = finiteOr(value.toFloat(), 0.0f);
		return true;
	}
	if (name == "fadeInTime")
	{
		this->fadeInTime = finiteOr(value.toFloat(), 0.0f);
		return true;
	}
	if (name == "fadeOutTime")
	{
		this->fadeOutTime = finiteOr(value.toFloat(), 0.0f);
		return true;
	}
	if (name == "gain")
	{
		this->gain = finiteOr(value.toFloat(), 0.0f);
		// While the pause silences the object the new gain is only stored; update applies it once
		// the pause ends.
		if (this->entry != nullptr && !this->_isSilencedByPause())
		{
			this->entry->setTarget(this->gain, PAUSE_FADE_RATE);
		}
		return true;
	}
	if (name == "loopDelay")
	{
		this->loopDelay = finiteOr(value.toFloat(), 0.0f);
		if (this->entry != nullptr)
		{
			this->entry->setLoopDelay(this->loopDelay);
		}
		return true;
	}
	if (name == "pausable")
	{
		this->pausable = value.toBool();
		return true;
	}
	return tovanui::Object::setProperty(name, value);
}

bool LoopSound::_isSilencedByPause() const
{
	return (this->pausable && Session::isPaused());
}

void LoopSound::update(float)
{
	// The flag is cleared before acquiring, so a sound that cannot be played is not tried again
	// every frame.
	if (this->startPending && this->active && (UI::instance == nullptr || !UI::instance->loading))
	{
		this->startPending = false;
		try
		{
			this->entry = LoopSound::acquireEntry(this->getFullSoundName(), this);
		}
		catch (const quarn::exception& e)
		{
			// A loop sound of a sound the game lacks stays silent.
			logError("LoopSound '" + this->getName() + "' cannot play: " + e.getMessage());
			return;
		}
		// The loop delay is set before start, which decides from it whether the play loops.
		this->entry->setLoopDelay(this->loopDelay);
		this->entry->start(this->fadeInTime, this->gain);
	}
	if (this->active && this->pausable && this->entry != nullptr)
	{
		// Paused: fade to 0 at PAUSE_FADE_RATE; not paused: back to the gain property.
		const float wanted = (Session::isPaused() ? 0.0f : this->gain);
		if (this->entry->targetGain != wanted)
		{
			this->entry->setTarget(wanted, PAUSE_FADE_RATE);
		}
	}
}

qstr LoopSound::getFullSoundName() const
{
	// Example: sound "rain" in dataset "town" gives "town.rain"; "forest.rain" stays as it is;
	// without a dataset it gives ".rain".
	if (this->sound.find('.') != std::string::npos)
	{
		return this->sound;
	}
	tovanui::Dataset* dataset = this->getDataset();
	return (dataset != nullptr ? dataset->getName() : qstr()) + "." + this->sound;
}

// ---- The entry list ----

LoopSound::Entry* LoopSound::acquireEntry(const qstr& name, LoopSound* owner)
{
	for (Entry* entry : LoopSound::entries)
	{
		// An ownerless entry of the name is one fading out; the new owner's start resets endState
		// and fades up from its current gain instead of restarting the sound.
		if (entry->owner == nullptr && entry->name == name)
		{
			entry->owner = owner;
			return entry;
		}
	}
	// The constructor may throw; nothing is added to the list then.
	Entry* entry = new Entry(name, owner);
	LoopSound::entries.push_back(entry);
	return entry;
}

void LoopSound::releaseEntry(Entry* entry, float fadeTime)
{
	if (entry == nullptr)
	{
		logError("Error relieving ownership of a LoopSound object, entry argument is NULL!");
		return;
	}
	if (!LoopSound::entries.contains(entry))
	{
		logError("Error relieving ownership of a LoopSound object, '" + entry->name + "' not found in list of playing LoopSounds!");
		return;
	}
	entry->owner = nullptr;
	entry->fadeOut(fadeTime);
}

void LoopSound::_deleteEntry(Entry* entry)
{
	LoopSound::entries.removeAll(entry);
	// Both sides let go: the owner never touches a deleted entry.
	if (entry->owner != nullptr)
	{
		entry->owner->entry = nullptr;
		entry->owner = nullptr;
	}
	if (entry->player != nullptr && mirl::manager != nullptr)
	{
		LoopSound::waitUntilStarted(entry);
		// Stops it at once and takes it off the manager's lists.
		mirl::manager->destroyPlayer(entry->player);
		entry->player = nullptr;
	}
	delete entry;
}

void LoopSound::updateAll(float dt)
{
	qarray<Entry*> done;
	// Iterates a copy and deletes only after the loop, so no update runs on a deleted entry.
	for (Entry* entry : qarray<Entry*>(LoopSound::entries))
	{
		if (entry->update(dt))
		{
			done.push_back(entry);
		}
	}
	for (Entry* entry : done)
	{
		LoopSound::_deleteEntry(entry);
	}
}

void LoopSound::fadeOutAll(tovanui::Dataset* dataset, float seconds)
{
	if (seconds == 0.0f)
	{
		LoopSound::destroyDatasetSounds(dataset);
		return;
	}
	for (Entry* entry : LoopSound::entries)
	{
		// Only entries playing at their target: those still fading in or out are left alone.
		if (entry->player->isPlaying() && entry->player->getGain() == entry->targetGain)
		{
			// Detached on both sides: the entry may be gone before its former owner is.
			if (entry->owner != nullptr)
			{
				entry->owner->entry = nullptr;
				entry->owner = nullptr;
			}
			entry->fadeOut(seconds);
		}
	}
}

void LoopSound::destroyDatasetSounds(tovanui::Dataset* dataset)
{
	if (dataset == nullptr)
	{
		return;
	}
	// The prefix includes the dot: dataset "town" matches "town.rain" but not "townhall.rain".
	const qstr prefix = dataset->getName() + ".";
	for (Entry* entry : qarray<Entry*>(LoopSound::entries))
	{
		if (entry->name.startsWith(prefix))
		{
			LoopSound::_deleteEntry(entry);
		}
	}
}

void LoopSound::destroyAll()
{
	// Joined first, so no queued start runs on a player being destroyed.
	LoopSound::joinStartThread();
	for (Entry* entry : qarray<Entry*>(LoopSound::entries))
	{
		LoopSound::_deleteEntry(entry);
	}
	LoopSound::entries.clear();
}

// ---- The start thread ----

void LoopSound::queueStart(Entry* entry)
{
	bool spawn = false;
	{
		qmutex::ScopeLock lock(&LoopSound::startQueueLock);
		LoopSound::startQueue.push_back(entry);
		// One thread at a time: a new one is made only after the running one has cleared the flag
		// under this lock.
		if (!startThreadRunning)
		{
			startThreadRunning = true;
			spawn = true;
		}
	}
	if (spawn)
	{
		// The old thread has decided to end under the lock; it only returns now.
		if (startThread != nullptr)
		{
			startThread->join();
			delete startThread;
		}
		startThread = new quarn::Thread(&LoopSound::startThreadMain, "LoopSound start");
		startThread->start();
		if (!startThread->isRunning())
		{
			// No thread could be made: start the queue here rather than leave it waiting.
			delete startThread;
			startThread = nullptr;
			// Runs the queue on the calling thread until it is empty, which clears
			// startThreadRunning again.
			LoopSound::startThreadMain(nullptr);
		}
	}
}

void LoopSound::startThreadMain(quarn::Thread*)
{
	for (;;)
	{
		Entry* entry = nullptr;
		{
			qmutex::ScopeLock lock(&LoopSound::startQueueLock);
			// The end decision and the flag clear happen under the same lock as queueStart's
			// check, so no entry is left queued without a thread.
			if (LoopSound::startQueue.size() == 0)
			{
				if (LoopSound::exitDecisionHook)
				{
					LoopSound::exitDecisionHook();
				}
				startThreadRunning = false;
				return;
			}
			// The head stays queued until its play is done.
			entry = LoopSound::startQueue[0];
		}
		// The decoding is done first, under the buffer's own lock, so that the audio lock (which
		// the main thread and the mixer wait on) is held only for the start itself.
		mirl::Buffer* buffer = entry->player->getBuffer();
		const int mode = buffer->getMode();
		// Only these buffer modes are prepared here; the others go straight to play.
		if (mode == mirl::LAZY || mode == mirl::MANAGED || mode == mirl::DISPOSABLE)
		{
			buffer->prepare();
		}
		{
			qmutex::ScopeLock lock(&mirl::manager->getMutex());
			// Loops continuously only when no delay is set; the delay is read atomically.
			entry->player->_play(0.0f, entry->getLoopDelay() == 0.0f);
		}
		qmutex::ScopeLock lock(&LoopSound::startQueueLock);
		// Removed after the play, under the queue lock again, so isQueued turns false only once
		// the player plays.
		LoopSound::startQueue.removeAt(0);
	}
}

bool LoopSound::isQueued(Entry* entry)
{
	qmutex::ScopeLock lock(&LoopSound::startQueueLock);
	return LoopSound::startQueue.contains(entry);
}

void LoopSound::waitUntilStarted(Entry* entry)
{
	// Polls; it does not return while the entry stays queued.
	while (LoopSound::isQueued(entry))
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
}

bool LoopSound::isStartThreadRunning()
{
	qmutex::ScopeLock lock(&LoopSound::startQueueLock);
	return startThreadRunning;
}

void LoopSound::joinStartThread()
{
	// Waits for the thread to empty its queue; this can block for as long as the queued buffer
	// preparations take.
	if (startThread != nullptr)
	{
		startThread->join();
		delete startThread;
		startThread = nullptr;
	}
}
