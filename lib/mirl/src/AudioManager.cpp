/*
 * Runs the audio system: it registers categories, sounds built from files in those categories, and
 * players created for sounds, and it drives playback from a periodic step. Every public method
 * takes the single `mutex` and then calls its underscore twin, and underscore methods assume the
 * lock is already held. `players` holds every live player, and `managedPlayers` is the subset that
 * `play` creates, which `_update` deletes once they stop. `suspendedPlayers` remembers what
 * `_suspendAudio` paused so `_resumeAudio` can restart it. Backend subclasses supply
 * `_createSystemPlayer` and may override `_suspendSystem`, `_resumeSystem` and `_convertStream`,
 * and the expected call order is construct, `init`, use, `_shutdown`.
 */
#include "mirl/AudioManager.h"

#include <chrono>
#include <thread>

#include "mirl/AsyncLoader.h"
#include "mirl/Buffer.h"
#include "mirl/Category.h"
#include "mirl/FLAC_Source.h"
#include "mirl/OGG_Source.h"
#include "mirl/Player.h"
#include "mirl/Sound.h"
#include "mirl/WAV_Source.h"
#include "mirl/mirlMain.h"
#include "quarn/File.h"
#include "quarn/FileBase.h"
#include "quarn/Resource.h"
#include "quarn/exception.h"
#include "quarn/qlog.h"
#include "quarn/qrdir.h"

namespace mirl
{
	AudioManager::AudioManager(float updateTime, void* backendId, const qstr& deviceName) :
		backendId(backendId), deviceName(deviceName), updateTime(updateTime)
	{
		// The order of this list is the order `findAudioFile` tries extensions, so ".flac" wins
		// when several files share a stem.
		this->extensions.push_back(".flac");
		this->extensions.push_back(".ogg");
		this->extensions.push_back(".wav");
		// The thread is created here but only started by `init`, and only when a backend has set
		// `enabled`.
		this->updateThread = new quarn::Thread(&AudioManager::_updateRoutine, "MIRL update");
	}

	AudioManager::~AudioManager()
	{
		delete this->updateThread;
	}

	void AudioManager::init()
	{
		qmutex::ScopeLock lock(&this->mutex);
		// If no backend enabled the device, no thread runs, and `update` stays inert until
		// `_shutdown` clears `updateThread`.
		if (this->enabled && this->updateThread != nullptr)
		{
			qlog::write(logTag, "Starting audio update thread.");
			this->threadRunning = true;
			this->updateThread->start();
		}
	}

	// Works on the global `manager` and loops until `_shutdown` clears `threadRunning`.
	void AudioManager::_updateRoutine(quarn::Thread*)
	{
		AudioManager* self = manager;
		while (self->threadRunning && self->updateThread != nullptr)
		{
			{
				qmutex::ScopeLock lock(&self->mutex);
				// The lock is held only for the step and is dropped before sleeping, so public
				// calls can get in between steps.
				self->_update(self->updateTime);
			}
			// The step time is in seconds, so 0.01 sleeps 10 ms, and each pass takes that sleep
			// plus however long the step itself took.
			std::this_thread::sleep_for(std::chrono::milliseconds((int)(self->updateTime * 1000)));
		}
	}

	void AudioManager::_update(float timeStep)
	{
		if (!this->enabled || this->suspended)
		{
			return;
		}
		AsyncLoader::update();
		// Each loop walks a copy of its list because `_deleteManagedPlayer` removes entries from
		// `players` and `managedPlayers` while the walk is running.
		for (Player* player : qarray<Player*>(this->players))
		{
			player->update(timeStep);
		}
		for (Player* player : qarray<Player*>(this->managedPlayers))
		{
			// A managed player is kept while its fade speed is negative, even when the device
			// reports it as not playing.
			if (!player->systemIsPlaying() && player->getFadeSpeed() >= 0.0f)
			{
				this->_deleteManagedPlayer(player);
			}
		}
		for (Buffer* buffer : this->buffers)
		{
			// Idle time only grows here, and `Buffer::load` resets it to zero, so a buffer is
			// offered for clearing once nothing has loaded from it for `idleUnloadTime` seconds.
			buffer->setIdleTime(buffer->getIdleTime() + timeStep);
			if (buffer->getIdleTime() >= this->idleUnloadTime)
			{
				buffer->tryClearMemory();
			}
		}
	}

	void AudioManager::_deleteManagedPlayer(Player* player)
	{
		// The player leaves every list before it is deleted, so no later step or resume can reach
		// the freed pointer.
		this->managedPlayers.removeAll(player);
		this->suspendedPlayers.removeAll(player);
		player->_stop(0.0f);
		this->players.removeAll(player);
		delete player;
	}

	void AudioManager::_deleteManagedPlayersOf(Sound* sound)
	{
		for (Player* player : qarray<Player*>(this->managedPlayers))
		{
			if (player->getSound() == sound)
			{
				this->_deleteManagedPlayer(player);
			}
		}
	}

	bool AudioManager::hasManualPlayersOf(Sound* sound)
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->_hasManualPlayersOf(sound);
	}

	// A manual player is any entry in `players` that is not also in `managedPlayers`, which means
	// it came from `createPlayer` and not from `play`.
	bool AudioManager::_hasManualPlayersOf(Sound* sound) const
	{
		for (Player* player : this->players)
		{
			if (player->getSound() == sound && !this->managedPlayers.contains(player))
			{
				return true;
			}
		}
		return false;
	}

	static bool existsExactly(const qstr& name)
	{
		return quarn::File::exists(quarn::Resource::makeFullPath(name), true);
	}

	// Tries the name as given, then the name with each known extension appended, then the name
	// with its own extension swapped out. For example, "sfx/hit.mp3" tries "sfx/hit.mp3", then
	// "sfx/hit.mp3.flac" and the other appended forms, then "sfx/hit.flac", ".ogg" and ".wav".
	// Returns an empty string when nothing exists.
	qstr AudioManager::findAudioFile(const qstr& name)
	{
		if (existsExactly(name))
		{
			return name;
		}
		for (const qstr& extension : this->extensions)
		{
			if (existsExactly(name + extension))
			{
				return name + extension;
			}
		}
		const qstr stem = quarn::FileBase::withoutExtension(name);
		// When the name has no extension the stem equals the name, and those candidates were
		// already tried in the loop above.
		if (stem != name)
		{
			for (const qstr& extension : this->extensions)
			{
				if (existsExactly(stem + extension))
				{
					return stem + extension;
				}
			}
		}
		return "";
	}

	Sound* AudioManager::_createSound(const qstr& fileName, const qstr& categoryName, const qstr& prefix)
	{
		// Throws before anything is allocated when the category is not registered.
		Category* category = this->_getCategory(categoryName);
		Sound* sound = new Sound(fileName, category, prefix);
		const qstr& real = sound->getBuffer()->getFileName();
		// The sound is kept only if its buffer resolved to a supported file and its name is not
		// already taken. A duplicate or unsupported file is deleted and yields nullptr rather than
		// an exception.
		if ((real.endsWith(".flac") || real.endsWith(".ogg") || real.endsWith(".wav")) && !this->sounds.hasKey(sound->getName()))
		{
			this->sounds[sound->getName()] = sound;
			return sound;
		}
		delete sound;
		return nullptr;
	}

	// Format codes come from `formatCodeOf` in Buffer.cpp, and any other code builds a plain
	// `Source`.
	Source* AudioManager::_createSource(const qstr& fileName, int sourceMode, int bufferMode, int formatCode)
	{
		switch (formatCode)
		{
		case 0:
			return new FLAC_Source(fileName, sourceMode, bufferMode);
		case 2:
			return new OGG_Source(fileName, sourceMode, bufferMode);
		case 4:
			return new WAV_Source(fileName, sourceMode, bufferMode);
		default:
			return new Source(fileName, sourceMode, bufferMode);
		}
	}

	void AudioManager::_suspendAudio()
	{
		if (this->suspended)
		{
			return;
		}
		qlog::write(logTag, "Suspending MIRL.");
		for (Player* player : qarray<Player*>(this->players))
		{
			// Players that are actually playing are paused and remembered so they can be resumed
			// later.
			if (player->systemIsPlaying())
			{
				player->_pause(0.0f);
				this->suspendedPlayers.push_back(player);
			}
			else if (player->getFadeSpeed() < 0.0f)
			{
				// A player that is not playing but has a negative fade speed is settled
				// immediately, paused if its paused flag is set and stopped otherwise, and it is
				// not resumed later.
				if (player->_isPausedFlag())
				{
					player->_pause(0.0f);
				}
				else
				{
					player->_stop(0.0f);
				}
			}
		}
		this->_suspendSystem();
		this->suspended = true;
	}

	void AudioManager::_resumeAudio()
	{
		if (!this->suspended)
		{
			return;
		}
		qlog::write(logTag, "Resuming MIRL.");
		// The flag is cleared before the backend resumes, and only then are the remembered players
		// restarted with no fade and their own looping setting.
		this->suspended = false;
		this->_resumeSystem();
		for (Player* player : qarray<Player*>(this->suspendedPlayers))
		{
			player->_play(0.0f, player->isLooping());
		}
		this->suspendedPlayers.clear();
	}

	// The base implementation leaves decoded data as it is and reports the same byte count, and
	// backends may reshape the stream here.
	int AudioManager::_convertStream(Source*, quarn::Stream*, int size)
	{
		return size;
	}

	void AudioManager::_suspendSystem()
	{
	}

	void AudioManager::_resumeSystem()
	{
	}

	void AudioManager::setGlobalGain(float value)
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->globalGain = value;
		// Every player recomputes its gain, so that each one picks up the new global value.
		this->_updateAllGains();
	}

	float AudioManager::getGlobalGain()
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->globalGain;
	}

	void AudioManager::_updateAllGains()
	{
		for (Player* player : this->players)
		{
			player->systemUpdateGain();
		}
	}

	Category* AudioManager::createCategory(const qstr& name, int bufferMode, int sourceMode)
	{
		qmutex::ScopeLock lock(&this->mutex);
		if (this->categories.hasKey(name))
		{
			return this->categories[name];
		}
		Category* category = new Category(name, bufferMode, sourceMode);
		this->categories[name] = category;
		return category;
	}

	Category* AudioManager::getCategory(const qstr& name)
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->_getCategory(name);
	}

	Category* AudioManager::_getCategory(const qstr& name)
	{
		if (!this->categories.hasKey(name))
		{
			// Only lookups throw on an unknown name, while `createCategory` returns the existing
			// category for a duplicate name.
			throw quarn::exception("Audio Manager: Category '" + name + "' does not exist!", "AudioManager", 249);
		}
		return this->categories[name];
	}

	Sound* AudioManager::createSound(const qstr& fileName, const qstr& categoryName, const qstr& prefix)
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->_createSound(fileName, categoryName, prefix);
	}

	Sound* AudioManager::getSound(const qstr& name)
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->_getSound(name);
	}

	Sound* AudioManager::_getSound(const qstr& name)
	{
		if (!this->sounds.hasKey(name))
		{
			throw quarn::exception("Audio Manager: Sound '" + name + "' does not exist!", "AudioManager", 288);
		}
		return this->sounds[name];
	}

	bool AudioManager::destroySound(Sound* sound)
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->_destroySound(sound);
	}

	bool AudioManager::_destroySound(Sound* sound)
	{
		// Rejects null pointers, unregistered sounds, and a pointer that differs from the one
		// registered under its own name.
		if (sound == nullptr || !this->sounds.hasKey(sound->getName()) || this->sounds[sound->getName()] != sound)
		{
			return false;
		}
		// Managed players are removed first, so only manual players can block the destroy, and a
		// refusal is logged and reported as false.
		this->_deleteManagedPlayersOf(sound);
		if (this->_hasManualPlayersOf(sound))
		{
			qlog::error(logTag, "Cannot destroy sound '" + qlog::escaped(sound->getName()) + "': a manually created player of it has not been destroyed");
			return false;
		}
		qlog::write(logTag, "Destroying sound: " + qlog::escaped(sound->getName()));
		this->sounds.erase(sound->getName());
		delete sound;
		return true;
	}

	void AudioManager::destroySoundsWithPrefix(const qstr& prefix)
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_destroySoundsWithPrefix(prefix);
	}

	void AudioManager::_destroySoundsWithPrefix(const qstr& prefix)
	{
		qlog::write(logTag, "Destroying sounds with prefix: " + prefix);
		// Matches are collected before anything is erased so that the map is not changed while it
		// is being walked. An empty prefix matches every name.
		qarray<Sound*> matching;
		for (auto& entry : this->sounds)
		{
			if (entry.first.compare(0, prefix.size(), prefix) == 0)
			{
				matching.push_back(entry.second);
			}
		}
		qarray<qstr> held;
		for (Sound* sound : matching)
		{
			this->_deleteManagedPlayersOf(sound);
			if (this->_hasManualPlayersOf(sound))
			{
				held.push_back(sound->getName());
				continue;
			}
			this->sounds.erase(sound->getName());
			delete sound;
		}
		if (held.size() > 0)
		{
			// The throw comes only after every match has been processed, so all sounds that could
			// be freed are already gone and the message lists the held ones.
			throw quarn::exception("Audio Manager: Following sounds cannot be destroyed (there are one or more manually created players that haven't been destroyed): " + held.joined(", "), "AudioManager", 363);
		}
	}

	qarray<qstr> AudioManager::createSoundsFromPath(const qstr& path, const qstr& prefix)
	{
		qmutex::ScopeLock lock(&this->mutex);
		qarray<qstr> result;
		// Each directory becomes a category named by its base name. A missing category is created
		// with modes 0 and 0, and an existing one keeps its own modes.
		for (const qstr& folder : qrdir::directories(path, true))
		{
			const qstr categoryName = qrdir::baseName(folder);
			if (!this->categories.hasKey(categoryName))
			{
				this->categories[categoryName] = new Category(categoryName, 0, 0);
			}
			for (const qstr& file : qrdir::files(folder, true))
			{
				// Files with unsupported extensions or names that are already registered return
				// nullptr and are skipped silently.
				Sound* sound = this->_createSound(file, categoryName, prefix);
				if (sound != nullptr)
				{
					result.push_back(sound->getName());
				}
			}
		}
		return result;
	}

	qmap<qstr, Sound*> AudioManager::getSounds()
	{
		qmutex::ScopeLock lock(&this->mutex);
		// Returns a copy of the map, but the `Sound` pointers in it stay owned by the manager and
		// die in `_destroySound` or `_shutdown`.
		return this->sounds;
	}

	Player* AudioManager::createPlayer(const qstr& soundName)
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->_createPlayer(soundName);
	}

	Player* AudioManager::_createPlayer(const qstr& soundName)
	{
		if (!this->sounds.hasKey(soundName))
		{
			throw quarn::exception("Audio Manager: Sound '" + soundName + "' does not exist!", "AudioManager", 422);
		}
		// The backend builds the concrete player, and it counts as manual until `_play` also adds
		// it to `managedPlayers`.
		Player* player = this->_createSystemPlayer(this->sounds[soundName]);
		this->players.push_back(player);
		return player;
	}

	void AudioManager::destroyPlayer(Player* player)
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_destroyPlayer(player);
	}

	void AudioManager::_destroyPlayer(Player* player)
	{
		// Null pointers and players this manager does not own are ignored.
		if (player == nullptr || !this->players.contains(player))
		{
			return;
		}
		player->_stop(0.0f);
		this->players.removeAll(player);
		this->managedPlayers.removeAll(player);
		this->suspendedPlayers.removeAll(player);
		delete player;
	}

	qarray<Player*> AudioManager::getManualPlayers()
	{
		qmutex::ScopeLock lock(&this->mutex);
		qarray<Player*> result;
		for (Player* player : this->players)
		{
			if (!this->managedPlayers.contains(player))
			{
				result.push_back(player);
			}
		}
		return result;
	}

	void AudioManager::play(const qstr& soundName, float fadeTime, bool looping, float gain)
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_play(soundName, fadeTime, looping, gain);
	}

	void AudioManager::_play(const qstr& soundName, float fadeTime, bool looping, float gain)
	{
		if (this->suspended)
		{
			return;
		}
		if (!this->enabled)
		{
			// Nothing would ever end such a player: no step runs without a device.
			this->_getSound(soundName);
			return;
		}
		// The player is registered as managed before it starts, so `_update` deletes it once it
		// finishes. Gain is clamped to 0..1, so 1.5 plays at 1 and -0.2 plays at 0.
		Player* player = this->_createPlayer(soundName);
		this->managedPlayers.push_back(player);
		player->_setGain(std::min(std::max(gain, 0.0f), 1.0f));
		player->_play(fadeTime, looping);
	}

	void AudioManager::stop(const qstr& soundName, float fadeTime)
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_stop(soundName, fadeTime);
	}

	void AudioManager::_stop(const qstr& soundName, float fadeTime)
	{
		// A nonzero fade fades every player of the sound, manual ones included, and `_update`
		// later deletes the managed ones. A zero fade deletes only managed players at once and
		// leaves manual ones untouched.
		if (fadeTime != 0.0f)
		{
			for (Player* player : qarray<Player*>(this->players))
			{
				if (player->getSound()->getName() == soundName)
				{
					player->_stop(fadeTime);
				}
			}
			return;
		}
		for (Player* player : qarray<Player*>(this->managedPlayers))
		{
			if (player->getSound()->getName() == soundName)
			{
				this->_deleteManagedPlayer(player);
			}
		}
	}

	bool AudioManager::isAnyPlaying(const qstr& soundName)
	{
		qmutex::ScopeLock lock(&this->mutex);
		return this->_isAnyPlaying(soundName);
	}

	bool AudioManager::_isAnyPlaying(const qstr& soundName)
	{
		// Only managed players are checked, so a manual player of the sound never makes this true.
		for (Player* player : this->managedPlayers)
		{
			if (player->getSound()->getName() == soundName && player->systemIsPlaying())
			{
				return true;
			}
		}
		return false;
	}

	void AudioManager::suspendAudio()
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_suspendAudio();
	}

	void AudioManager::resumeAudio()
	{
		qmutex::ScopeLock lock(&this->mutex);
		this->_resumeAudio();
	}

	void AudioManager::update(float timeStep)
	{
		qmutex::ScopeLock lock(&this->mutex);
		// The caller's step is used only when there is no update thread, which happens after
		// `_shutdown` clears it.
		if (this->updateThread == nullptr)
		{
			this->_update(timeStep);
		}
	}

	void AudioManager::clearMemory()
	{
		qmutex::ScopeLock lock(&this->mutex);
		int count = 0;
		for (Buffer* buffer : this->buffers)
		{
			count += (buffer->tryClearMemory() ? 1 : 0);
		}
		qlog::debugf(logTag, "Found %d buffers for memory clearing.", count);
	}

	void AudioManager::_shutdown()
	{
		qmutex::ScopeLock lock(&this->mutex);
		if (this->threadRunning)
		{
			qlog::write(logTag, "Stopping audio update thread.");
			this->threadRunning = false;
			// The lock is released while joining because the thread takes this mutex on every pass
			// and could not otherwise see `threadRunning` go false and exit.
			lock.release();
			this->updateThread->join();
			lock.acquire(&this->mutex);
		}
		delete this->updateThread;
		this->updateThread = nullptr;
		// One last step runs with a zero time step, and it returns at once unless the manager is
		// enabled and not suspended.
		this->_update(0.0f);
		// Players are deleted before sounds because they hold `Sound` pointers, and sounds are
		// deleted before the categories they reference.
		for (Player* player : this->players)
		{
			player->_stop(0.0f);
			delete player;
		}
		this->players.clear();
		this->managedPlayers.clear();
		this->suspendedPlayers.clear();
		for (auto& entry : this->sounds)
		{
			delete entry.second;
		}
		this->sounds.clear();
		for (auto& entry : this->categories)
		{
			delete entry.second;
		}
		this->categories.clear();
	}
}
