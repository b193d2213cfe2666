// The sound table: playing, stopping and asking about sounds by name, the master and category
// volumes, suspending and resuming all audio, and background sounds (loop sounds under the
// active scene's root). A name without a dot is a sound of the active scene's chapter.
//
// The audio manager's lock is not re-entrant and the audio threads wait on it: it is only
// ever held by a scope lock inside a body, so that a failure unwinds it before the entry
// point raises the script error.
#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/Category.h>
#include <mirl/Sound.h>
#include <mirl/mirlMain.h>
#include <quarn/qlog.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/Event.h>
#include <tovanui/ImageBox.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "lua/LuaCppFunction.h"
#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"
#include "lua/LuaStringLiteral.h"
#include "lua/ScriptApi.h"
#include "objects/DelayedCall.h"
#include "objects/LoopSound.h"
#include "ui/UI.h"

namespace lua_sound
{
	using LuaInterface::LuaCppFunction;

	class DeferredPlay;

	// A play handed to a delayed call that has not run yet, by full name.
	struct PendingPlay
	{
		qstr fullName;
		DeferredPlay* owner;
	};

	// Each delayed call of a deferred play holds exactly one entry until it has run or gone
	// without running, so no name stays "playing" for ever.
	static qarray<PendingPlay> pendingPlays;

	static bool isPending(const qstr& fullName)
	{
		for (const PendingPlay& pending : pendingPlays)
		{
			if (pending.fullName == fullName)
			{
				return true;
			}
		}
		return false;
	}

	static mirl::AudioManager* requireManager()
	{
		if (mirl::manager == nullptr)
		{
			throw LuaInterface::_RaisedError("the audio library is not running", __FILE__, __LINE__);
		}
		return mirl::manager;
	}

	static Scene* activeSceneWithChapter()
	{
		Scene* scene = Session::activeScene;
		return (scene != nullptr && scene->getChapter() != nullptr ? scene : nullptr);
	}

	// The name as the audio library knows it: "<chapter>.<name>" for a name without a dot.
	static qstr getFullName(lua_State* L, const qstr& name)
	{
		if (name.find('.') != std::string::npos)
		{
			return name;
		}
		Scene* scene = activeSceneWithChapter();
		if (scene == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to find sound '" + name + "', no active scene");
		}
		return scene->getChapter()->getName() + "." + name;
	}

	// The delayed call's event of a deferred play: when it runs it plays the name as the script
	// gave it (resolved again then). Its pending entry goes when the play takes it, else once
	// the event has run or is deleted unrun.
	class DeferredPlay : public tovanui::Event
	{
	public:
		DeferredPlay(const qstr& name, float fadeTime) : name(name), fadeTime(fadeTime) { }
		~DeferredPlay() override { this->unlist(); }
		DeferredPlay(const DeferredPlay&) = delete;
		DeferredPlay& operator=(const DeferredPlay&) = delete;

		// A copy never holds a pending entry of its own.
		DeferredPlay* clone() override { return new DeferredPlay(this->name, this->fadeTime); }

		void execute(tovanui::EventArgs*) override
		{
			if (UI::instance != nullptr)
			{
				// The name goes in as a literal: no text of it can change what runs.
				UI::instance->execute("sound.play(" + LuaInterface::makeStringLiteral(this->name) + ", " + qsprintf("%f", this->fadeTime) + ", true)");
			}
			this->unlist();
		}

		void list(const qstr& fullName)
		{
			pendingPlays.push_back({ fullName, this });
			this->listed = true;
		}

		void unlist()
		{
			if (!this->listed)
			{
				return;
			}
			this->listed = false;
			for (int i = 0; i < (int)pendingPlays.size(); ++i)
			{
				if (pendingPlays[i].owner == this)
				{
					pendingPlays.removeAt(i);
					return;
				}
			}
		}

	private:
		qstr name;
		float fadeTime;
		bool listed = false;
	};

	// What an immediate play does: the first pending entry of the name is used up.
	static void unlistFirst(const qstr& fullName)
	{
		for (const PendingPlay& pending : pendingPlays)
		{
			if (pending.fullName == fullName)
			{
				pending.owner->unlist();
				return;
			}
		}
	}

	static bool isDisabled()
	{
		return (requireManager()->getName() == "Disabled");
	}

	static void deferPlay(lua_State* L, const qstr& name, const qstr& fullName, float fadeTime)
	{
		UI* ui = UI::instance;
		if (ui == nullptr || ui->getDataset() == nullptr || ui->getRootObject() == nullptr)
		{
			LuaInterface::raiseError(L, "the user interface does not exist yet");
		}
		DelayedCall* call = new DelayedCall(tovan::generateName("DelayedCall"));
		DeferredPlay* event = new DeferredPlay(name, fadeTime);
		call->registerEvent("callback", event);
		if (!isDisabled())
		{
			event->list(fullName);
		}
		call->delay = 0.0001f;
		if (!call->isEnabled())
		{
			call->setEnabled(true);
		}
		try
		{
			ui->getDataset()->registerObjects(call);
			ui->getRootObject()->addChild(call);
		}
		catch (...)
		{
			// The event gives its pending name back with the object.
			if (call->getDataset() != nullptr)
			{
				call->getDataset()->unregisterObjects(call);
			}
			delete call;
			throw;
		}
	}

	static int play(lua_State* L)
	{
		LuaInterface::checkArgCountRange(L, 1, 3, "sound.play", "snb");
		const qstr name = LuaInterface::toString(L, 1);
		const float fadeTime = (float)lua_tonumber(L, 2);
		const bool immediate = (lua_gettop(L) >= 3 && lua_toboolean(L, 3) != 0);
		const qstr fullName = getFullName(L, name);
		mirl::AudioManager* manager = requireManager();
		if (immediate && (UI::instance == nullptr || !UI::instance->loading))
		{
			unlistFirst(fullName);
			try
			{
				manager->play(fullName, fadeTime, false, 1.0f);
			}
			catch (const quarn::exception& e)
			{
				LuaInterface::scriptingWarning(L, e.getMessage());
			}
			return 0;
		}
		deferPlay(L, name, fullName, fadeTime);
		return 0;
	}

	static int stop(lua_State* L)
	{
		LuaInterface::checkArgCountRange(L, 1, 2, "sound.stop", "sn");
		const qstr fullName = getFullName(L, LuaInterface::toString(L, 1));
		const float fadeTime = (float)lua_tonumber(L, 2);
		mirl::AudioManager* manager = requireManager();
		qmutex::ScopeLock lock(&manager->getMutex());
		manager->_stop(fullName, fadeTime);
		return 0;
	}

	static int isPlaying(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sound.isPlaying", "s");
		const qstr fullName = getFullName(L, LuaInterface::toString(L, 1));
		bool playing = isPending(fullName);
		if (!playing)
		{
			mirl::AudioManager* manager = requireManager();
			qmutex::ScopeLock lock(&manager->getMutex());
			playing = manager->_isAnyPlaying(fullName);
		}
		lua_pushboolean(L, playing);
		return 1;
	}

	static int exists(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sound.exists", "s");
		const qstr fullName = getFullName(L, LuaInterface::toString(L, 1));
		const bool found = (isPending(fullName) || requireManager()->getSounds().hasKey(fullName));
		lua_pushboolean(L, found);
		return 1;
	}

	static int setMasterVolume(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sound.setMasterVolume", "n");
		const float volume = (float)lua_tonumber(L, 1);
		requireManager()->setGlobalGain(volume);
		return 0;
	}

	static int getMasterVolume(lua_State* L)
	{
		return LuaInterface::pushNumber(L, requireManager()->getGlobalGain());
	}

	static int setCategoryVolume(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "sound.setCategoryVolume", "sn");
		const qstr category = LuaInterface::toString(L, 1);
		const float volume = (float)lua_tonumber(L, 2);
		mirl::AudioManager* manager = requireManager();
		if (category == "master")
		{
			manager->setGlobalGain(volume);
			return 0;
		}
		// An unknown category throws with the lock held; the scope lock lets go as it unwinds.
		qmutex::ScopeLock lock(&manager->getMutex());
		manager->_getCategory(category)->_setGain(volume);
		return 0;
	}

	static int getCategoryVolume(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sound.getCategoryVolume", "s");
		const qstr category = LuaInterface::toString(L, 1);
		mirl::AudioManager* manager = requireManager();
		if (category == "master")
		{
			return LuaInterface::pushNumber(L, manager->getGlobalGain());
		}
		float gain = 0.0f;
		{
			qmutex::ScopeLock lock(&manager->getMutex());
			gain = manager->_getCategory(category)->getGain();
		}
		return LuaInterface::pushNumber(L, gain);
	}

	static int isEnabled(lua_State* L)
	{
		lua_pushboolean(L, !isDisabled());
		return 1;
	}

	static bool windowHasFocus()
	{
		return (tovan::window != nullptr && tovan::window->isFocused());
	}

	static int suspend(lua_State* L)
	{
		const bool focused = windowHasFocus();
		if (focused)
		{
			requireManager()->suspendAudio();
		}
		lua_pushboolean(L, focused);
		return 1;
	}

	static int resume(lua_State* L)
	{
		const bool focused = windowHasFocus();
		if (focused)
		{
			requireManager()->resumeAudio();
		}
		lua_pushboolean(L, focused);
		return 1;
	}

	static int isSuspended(lua_State* L)
	{
		lua_pushboolean(L, requireManager()->isSuspended());
		return 1;
	}

	class getDuration : public LuaCppFunction
	{
	public:
		void execute() override
		{
			const qstr fullName = getFullName(this->L, this->getStringArg(1));
			mirl::AudioManager* manager = requireManager();
			mirl::Buffer* buffer = nullptr;
			{
				qmutex::ScopeLock lock(&manager->getMutex());
				buffer = manager->_getSound(fullName)->getBuffer();
			}
			// Reading the header takes the buffer's own lock, not the manager's.
			lua_pushnumber(this->L, buffer->getDuration());
			this->resultCount = 1;
		}
	};

	static Scene* requireScene(lua_State* L, const char* what)
	{
		Scene* scene = activeSceneWithChapter();
		if (scene == nullptr || scene->getRootObject() == nullptr)
		{
			LuaInterface::raiseError(L, what);
		}
		return scene;
	}

	// The root and every descendant, depth first in child order, that is a loop sound.
	static void collectLoopSounds(tovanui::BaseObject* object, qarray<LoopSound*>& found)
	{
		if (LoopSound* loop = dynamic_cast<LoopSound*>(object))
		{
			found.push_back(loop);
		}
		for (tovanui::BaseObject* child : object->getChildren())
		{
			collectLoopSounds(child, found);
		}
	}

	static int addBackgroundSound(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sound.addBackgroundSound", "s");
		const qstr name = LuaInterface::toString(L, 1);
		Scene* scene = activeSceneWithChapter();
		if (scene == nullptr || scene->getRootObject() == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to add background sound, no chapter loaded!");
		}
		const qstr fullName = getFullName(L, name);
		LoopSound* loop = new LoopSound(tovan::generateName("LoopSound"));
		try
		{
			scene->getChapter()->registerObjects(loop);
			loop->setProperty("sound", fullName);
			scene->attachObject(loop);
		}
		catch (...)
		{
			if (loop->getDataset() != nullptr)
			{
				loop->getDataset()->unregisterObjects(loop);
			}
			delete loop;
			throw;
		}
		return lua_object::pushObject(L, loop);
	}

	static int removeBackgroundSound(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "sound.removeBackgroundSound", "s");
		const qstr fullName = getFullName(L, LuaInterface::toString(L, 1));
		Scene* scene = requireScene(L, "Unable to remove background sound, no active scene");
		qarray<LoopSound*> loops;
		collectLoopSounds(scene->getRootObject(), loops);
		int count = 0;
		for (LoopSound* loop : loops)
		{
			if (loop->getFullSoundName() == fullName)
			{
				scene->getChapter()->destroyObjects(loop);
				++count;
			}
		}
		lua_pushinteger(L, count);
		return 1;
	}

	static int getBackgroundSounds(lua_State* L)
	{
		Scene* scene = requireScene(L, "Unable to list background sounds, no active scene");
		qarray<LoopSound*> loops;
		collectLoopSounds(scene->getRootObject(), loops);
		if (!lua_checkstack(L, (int)loops.size()))
		{
			LuaInterface::raiseError(L, qsprintf("Too many background sounds to return (%d)", (int)loops.size()));
		}
		for (LoopSound* loop : loops)
		{
			LuaInterface::pushString(L, loop->getSoundName());
		}
		return (int)loops.size();
	}

	void registerFunctions()
	{
		LuaInterface::registrationPrefix = "sound.";
		LuaCppFunction::registerEntry<getDuration>("getDuration");
		LuaInterface::registrationPrefix = "";
		LuaInterface::registerAll(LuaInterface::luaState, "sound.", {
			{ "play", &play },
			{ "stop", &stop },
			{ "isPlaying", &isPlaying },
			{ "exists", &exists },
			{ "setMasterVolume", &setMasterVolume },
			{ "getMasterVolume", &getMasterVolume },
			{ "setCategoryVolume", &setCategoryVolume },
			{ "getCategoryVolume", &getCategoryVolume },
			{ "isEnabled", &isEnabled },
			{ "suspend", &suspend },
			{ "resume", &resume },
			{ "isSuspended", &isSuspended },
			{ "addBackgroundSound", &addBackgroundSound },
			{ "removeBackgroundSound", &removeBackgroundSound },
			{ "getBackgroundSounds", &getBackgroundSounds },
		});
	}
}
