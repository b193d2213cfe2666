#pragma once
// One place of the game: a script in its chapter's "scenes" folder, a root object under
// the viewport while the scene is active, and a script namespace "<chapter>.<scene>" in
// which the scene's handlers run. Scene types other than the plain one come from the
// factory table, keyed by the type word of the file name ("cave.match3.scene").

#include <memory>

#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>

class Chapter;

namespace quarn
{
	class exception;
}

namespace tovanui
{
	class ImageBox;
	class Object;
}

class Scene
{
public:
	typedef Scene* (*Factory)(Chapter* chapter, const qstr& name, const qstr& fileName);
	// Type text ("match3.scene") -> factory; filled by the game before start-up.
	static qmap<qstr, Factory> factories;
	// "scene" gives a plain Scene, other types their factory's; an unknown type throws.
	static Scene* create(const qstr& type, Chapter* chapter, const qstr& name, const qstr& fileName);

	Scene(Chapter* chapter, const qstr& name, const qstr& fileName);
	// Destroys the retained objects and the root, if any; no handler runs.
	virtual ~Scene();

	// The script text, read on first use; a read failure shows the error screen and gives "".
	virtual qstr getScript();
	// Handlers while shown and not paused, then the scene's queued calls.
	virtual void update(float seconds);
	virtual void onActivate();
	virtual void onDeactivate();
	virtual void onUpdate(float seconds);
	virtual bool onPointerPressed();
	virtual bool onPointerReleased();
	virtual bool onAltPointerPressed(int button);
	virtual bool onAltPointerReleased(int button);
	virtual void onPointerCanceled(int button);
	virtual void onPointerMoved() { }

	qstr getName() const { return this->name; }
	qstr getFileName() const { return this->fileName; }
	Chapter* getChapter() const { return this->chapter; }
	// "<chapter>.<scene>".
	qstr getFullName() const;
	tovanui::ImageBox* getRootObject() const { return this->root; }
	bool isScriptFailed() const { return this->scriptFailed; }
	bool isExecuting() const { return this->executing; }

	// Runs code in the scene's namespace or globally; a script failure is logged and shown
	// on the error screen, and false comes back.
	bool execute(const qstr& code, bool inNamespace);
	// Makes the scene active: root object, namespace, script. With deferCompletion the
	// handlers wait for onActivated (called once the new scene's resources are in).
	void activate(bool deferCompletion);
	// Shows the root, runs OnActivate, sets the background and tells the user interface.
	void onActivated();
	// Destroys the root (unloading the textures on a low-memory machine when asked) and
	// the namespace, and runs OnDeactivate.
	void deactivate(bool unloadTextures);
	// Runs the scene's script again over its kept root; objects named "...__retain" survive
	// when the script takes them back.
	void reset();
	// Registers the object in the active scene's chapter when it has no dataset and adds it
	// to the active scene's root; throws without a root.
	void attachObject(tovanui::Object* object);
	// The retained object of that name, removed from the retained list; null when absent.
	tovanui::Object* takeRetainedObject(const qstr& name);

	// Script texts to run in the namespace at the next update, oldest first.
	qarray<qstr> queuedCalls;
	// A script chose the background: completing the activation leaves the root's image alone.
	bool backgroundChosen = false;

protected:
	bool executing = false;
	Chapter* chapter;
	qstr name;
	qstr fileName;
	qstr script = "<empty>";
	tovanui::ImageBox* root = nullptr;
	bool scriptFailed = false;
	qmap<qstr, tovanui::Object*> retainedObjects;
	// Expires when the scene is deleted.
	std::shared_ptr<char> lifeToken = std::make_shared<char>(0);

	// "data/chapters/<chapter>/scenes/<scene>.scene": the chunk name of the scene's code in errors.
	qstr getChunkName() const;
	// Logs the failure and shows it on the error screen; false.
	bool reportScriptError(const quarn::exception& e);
	// The same for a scene that is gone.
	static bool reportError(const quarn::exception& e);
	// Calls the function of that name from the scene's namespace, when it is one, with the
	// argumentCount values on top of the stack as its arguments (always taken off); a
	// failure is reported as execute reports it. False when there was no such function.
	bool callHandler(const char* handler, int argumentCount);
	void createRoot();
	void destroyRoot();
	void collectRetained(tovanui::Object* object);
	void destroyRetained();
	void unloadSceneTextures();
};
