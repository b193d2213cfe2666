#pragma once
// The engine's process-wide state and operations: one set of globals, not an object.
// This header holds the configuration and the engine utilities; the frame, scene switching,
// start-up and shutdown join it as they are built.

#include <exception>

#include <quarn/exception.h>
#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <vekta/Vector2.h>

namespace tovan
{
	class Texture;
}

namespace tovanui
{
	class BaseObject;
	class Image;
	class Object;
	class Texture;
}

class AchievementDelegate;
class Chapter;
class KelmViewportObject;
class Profile;
class Scene;
class TransitionManager;

namespace Session
{
	// ---- Configuration ----

	// The merged configuration, keys in byte order. Reading through its index operator adds
	// the key with an empty value; getCfg never changes it.
	extern qmap<qstr, qstr> cfg;
	// Set by the first load, which alone sets the log file (a later one would wipe the running log).
	extern bool logFileSet;

	// (Re)builds cfg from "cfg/kelm.cfg" (a game resource), the user's "kelm.cfg" (written
	// when missing) and "cfg/kelm.cfg.local". On any failure the message is logged; with fatal
	// the "KELM ERROR" box follows and the process ends with code 1, otherwise false comes back.
	// A user file that does not parse is set aside as "kelm.cfg.broken" and written anew; one
	// that cannot be read is logged and left as it is: the game plays without its settings.
	bool loadConfig(bool fatal);
	// One file in the configuration syntax; throws quarn::exception for an invalid line.
	qmap<qstr, qstr> parseConfig(const qstr& path, bool fromResource);
	// The value, or "" when the key is absent.
	qstr getCfg(const qstr& key);
	// Writes every declared user setting ("cfg.<name>") as "<name>: <current value>", replacing
	// the file whole; throws quarn::_file_could_not_open when it cannot be written.
	void writeUserConfig(const qstr& path);
	// writeUserConfig on "kelm.cfg" in the user data folder; false, said once (reportNotKept),
	// when it cannot be written, or when the last load found it but could not take it in (it
	// is never written over then).
	bool saveUserConfig();
	// The master gain and the gains of the five sound categories from the percent values of
	// "master_volume", "fx_volume" (also "fx_streamed"), "music_volume", "ambient_volume" and
	// "voice_volume"; an absent value is silence. A missing category throws.
	void applyVolumes();

	// ---- Utilities ----

	// The user data folder (ending in "/"): taken at the first call from "title" and
	// "user_folder_no_unicode", then kept for the run.
	extern qstr userFolder;
	// Set by the first fatal box; only that one is shown.
	extern bool fatalBoxShown;

	qstr getUserFolder();
	// The kinds of user data whose saving fails are reported once: reportNotKept logs the
	// message as an error unless every kind it names was reported since its last save that
	// worked; reportKept marks a save that worked.
	enum UserDataKind
	{
		SETTINGS = 1,
		PROGRESS = 2,
	};
	void reportNotKept(int kinds, const qstr& message);
	void reportKept(int kinds);
	// Shows the box once per run; closing it writes out the log and ends the process with code 1.
	void showFatalMessageBox(const qstr& title, const qstr& text);
	// Logs an error the engine cannot recover from, stops mouse and keyboard input and shows
	// the "KELM ERROR!" box. Never throws.
	void reportException(const quarn::exception& e);
	void reportException(const std::exception& e);
	// "ext[:scale],..." to the GUI library's texture extensions; every dataset re-resolves its textures.
	void setTextureExtensions(const qstr& text);
	// Appends every object of type T in the tree below and including the object, parents first.
	template <class T> void collectObjectsOfType(tovanui::BaseObject* object, qarray<T*>& list);
	// Answers true for an image whose textures a walk passes over.
	typedef bool (*ImageFilter)(const tovanui::Image* image);
	// Appends, once each, every GUI texture the object and its descendants draw (parts of
	// composite images included), with the textures linked to them; images skip answers
	// true for are passed over.
	void collectTextures(tovanui::Object* object, qarray<tovanui::Texture*>& list, ImageFilter skip = nullptr);
	// Appends, once each, the textures of the particle systems shown by every particle GUI
	// object in the tree below and including the object.
	void collectParticleTextures(tovanui::BaseObject* object, qarray<tovan::Texture*>& list);
	// "Just now", "a minute ago", "5 minutes ago", "an hour ago", "2 days ago", ...
	qstr formatTimeAgo(float seconds);
	// The path up to its last "/" (else its last "\\"); "" without either.
	qstr getFolderOfPath(const qstr& path);

	// ---- Frame, scene switching and session state (main thread only) ----
	// The user-interface object is UI::instance.

	// The scene that receives updates and input; null before the first switch and while a
	// chapter change unloads the old one.
	extern Scene* activeScene;
	// The scene being left during a switch, for the in-game loading step; null when none.
	extern Scene* previousScene;
	extern TransitionManager* activeTransition;
	// The named transitions, created at start-up and owned here.
	extern qmap<qstr, TransitionManager*> transitions;
	// Script texts to run at the start of the next update, oldest first.
	extern qarray<qstr> queuedCalls;
	extern bool paused;
	extern bool sceneLocked;
	// Where scene roots are placed; null until the user interface sets it up.
	extern KelmViewportObject* viewport;
	// Seconds not yet counted, and whole seconds counted since the last autosave.
	extern float secondAccumulator;
	extern int autosaveCounter;
	extern Profile* profile;

	// The frame step: queued calls, the active scene, the dialog queue, the transition,
	// audio, loop sounds, colour images and the autosave count.
	void update(float seconds);
	// Runs and removes every queued call, also those queued meanwhile.
	void executeQueuedCalls();
	// Requests a switch to "<chapter>.<scene>" or a scene of the active chapter through the
	// named transition; throws quarn::exception for a name it cannot switch to.
	void switchScene(const qstr& name, const qstr& transitionName, float seconds, const qstr& extra);
	void setPaused(bool value);
	bool isPaused();
	void lockScene();
	void unlockScene();
	bool isSceneLocked();
	// A transition runs or a loading screen of either kind is up.
	bool isTransitionOrLoadingActive();
	// The chapter of that name, registered (not loaded) on first use when its folder exists.
	Chapter* getChapter(const qstr& name);
	qstr getActiveSceneName();
	qstr getActiveChapterName();
	// A window point in the local space of the active scene's root (else of the viewport).
	vekta::Vector2 toSceneCoordinates(const vekta::Vector2& point);
	vekta::Vector2 getCursorPositionInScene();
	// Changes the GUI localization and tells "ui.OnLocalizationChanged" the previous one.
	void setLocalization(const qstr& locale);
	qstr getVersion();

	// ---- Start-up and shutdown ----

	// Starts every library, opens the window, installs the event delegate, creates the
	// user-interface object and switches to the first scene. An engine error ends in the
	// "KELM ERROR!" box.
	void init();
	// Saves the profile, deletes the engine's objects and stops every library; the log ends
	// with "KELM destroyed".
	void destroy();
	// The state variables "items", "active_scene", "prev_scene", "profile_name", "profile_dir".
	void createSystemVariables();

	// ---- Achievements ----
	// Owned here from initAchievements until shutdown, which deletes it before the library stops.
	extern AchievementDelegate* achievementDelegate;
	// Starts the achievements library over the user data folder, registers the names of
	// "cfg/achievements.cfg", loads the progress, asks the scripts for display names and
	// imports the older "achievements.bin" files once.
	void initAchievements(const qstr& userFolder);
}

// Frees what nothing uses: idle GUI textures, text caches, idle sound buffers, particle
// caches and action map masks.
void cleanMemory();

#include "SessionCollect.h"
