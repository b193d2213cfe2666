#pragma once
// The front of the audio library: owns categories, sounds, buffers and players, runs
// the "MIRL update" thread and guards everything with one mutex. Public operations
// lock it for their whole run; the underscore bodies expect the caller to hold it.

#include <atomic>

#include "quarn/Stream.h"
#include "quarn/Thread.h"
#include "quarn/qarray.h"
#include "quarn/qmap.h"
#include "quarn/qmutex.h"
#include "quarn/qstr.h"

namespace mirl
{
	class Buffer;
	class Category;
	class Player;
	class Sound;
	class Source;

	class AudioManager
	{
	public:
		AudioManager(float updateTime, void* backendId, const qstr& deviceName);
		virtual ~AudioManager();
		AudioManager(const AudioManager&) = delete;
		AudioManager& operator=(const AudioManager&) = delete;

		// Starts the update thread when the back-end is enabled.
		virtual void init();
		// The file a sound name stands for: the name, name + an extension, or its stem +
		// an extension, case-sensitive; "" when none exists.
		virtual qstr findAudioFile(const qstr& name);
		// One step: loader, players, reaping ended managed players, idle buffers.
		virtual void _update(float timeStep);
		virtual Sound* _createSound(const qstr& fileName, const qstr& categoryName, const qstr& prefix);
		virtual Player* _createSystemPlayer(Sound* sound) = 0;
		virtual Source* _createSource(const qstr& fileName, int sourceMode, int bufferMode, int formatCode);
		virtual void _suspendAudio();
		virtual void _resumeAudio();
		// Back-end hook on freshly decoded PCM; the size unchanged.
		virtual int _convertStream(Source* source, quarn::Stream* stream, int size);
		virtual void _suspendSystem();
		virtual void _resumeSystem();

		const qstr& getName() const { return this->name; }
		bool isEnabled() const { return this->enabled; }
		bool isSuspended() const { return this->suspended; }
		float getUpdateTime() const { return this->updateTime; }
		float getIdleUnloadTime() const { return this->idleUnloadTime; }
		qmutex& getMutex() { return this->mutex; }

		void setGlobalGain(float value);
		float getGlobalGain();
		float _getGlobalGain() const { return this->globalGain; }
		Category* createCategory(const qstr& name, int bufferMode, int sourceMode);
		Category* getCategory(const qstr& name);
		Category* _getCategory(const qstr& name);
		Sound* createSound(const qstr& fileName, const qstr& categoryName, const qstr& prefix = "");
		Sound* getSound(const qstr& name);
		Sound* _getSound(const qstr& name);
		// Stops and deletes the sound's managed players, then the sound; refused with an
		// error line (and false) while manual players of it remain.
		bool destroySound(Sound* sound);
		bool _destroySound(Sound* sound);
		void destroySoundsWithPrefix(const qstr& prefix);
		void _destroySoundsWithPrefix(const qstr& prefix);
		qarray<qstr> createSoundsFromPath(const qstr& path, const qstr& prefix = "");
		qmap<qstr, Sound*> getSounds();
		Player* createPlayer(const qstr& soundName);
		Player* _createPlayer(const qstr& soundName);
		void destroyPlayer(Player* player);
		void _destroyPlayer(Player* player);
		qarray<Player*> getManualPlayers();
		// Whether a manual player of the sound remains: what keeps destroySound from freeing it.
		bool hasManualPlayersOf(Sound* sound);
		bool _hasManualPlayersOf(Sound* sound) const;
		void play(const qstr& soundName, float fadeTime = 0.0f, bool looping = false, float gain = 1.0f);
		void _play(const qstr& soundName, float fadeTime, bool looping, float gain);
		void stop(const qstr& soundName, float fadeTime = 0.0f);
		void _stop(const qstr& soundName, float fadeTime);
		bool isAnyPlaying(const qstr& soundName);
		bool _isAnyPlaying(const qstr& soundName);
		void suspendAudio();
		void resumeAudio();
		// Runs a step only when there is no update thread object.
		void update(float timeStep);
		void clearMemory();

		// Applies every player's volume again (manager mutex held).
		void _updateAllGains();
		// Lists the body code and the back-ends use.
		qarray<Player*>& _getPlayers() { return this->players; }
		qarray<Player*>& _getManagedPlayers() { return this->managedPlayers; }
		qarray<Player*>& _getSuspendedPlayers() { return this->suspendedPlayers; }
		qarray<Buffer*>& _getBuffers() { return this->buffers; }
		const qarray<qstr>& getExtensions() const { return this->extensions; }
		// Stops and deletes everything; for the library's stop.
		void _shutdown();
		bool isThreadRunning() const { return this->threadRunning; }
		bool hasUpdateThread() const { return this->updateThread != nullptr; }

	protected:
		qstr name;
		void* backendId;
		int samplingRate = 44100;
		int channels = 2;
		int bitsPerSample = 16;
		bool enabled = false;
		bool suspended = false;
		float idleUnloadTime = 60.0f;
		qstr deviceName;
		float updateTime;
		float globalGain = 1.0f;
		qmap<qstr, Category*> categories;
		qarray<Player*> players;
		qarray<Player*> managedPlayers;
		qarray<Player*> suspendedPlayers;
		qmap<qstr, Sound*> sounds;
		qarray<Buffer*> buffers;
		qarray<qstr> extensions;
		quarn::Thread* updateThread = nullptr;
		std::atomic<bool> threadRunning{false};
		qmutex mutex;

		static void _updateRoutine(quarn::Thread* thread);
		// Stops a managed player at once and deletes it.
		void _deleteManagedPlayer(Player* player);
		void _deleteManagedPlayersOf(Sound* sound);
	};
}
