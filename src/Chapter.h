#pragma once
// One chapter of the game: a GUI dataset that also owns the chapter's scenes and action
// maps, creates its sounds and gives the chapter a script namespace of its own. The files
// sit in "data/chapters/<name>/": "<name>.datadef", "audio/<category>/", "scenes/*.scene",
// "action_maps/" and "lib/". The user-interface chapter "ui" has no namespace and no scripts.

#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <tovanui/Dataset.h>
#include <tovanui/exception.h>

class ActionMap;
class Scene;

class Chapter : public tovanui::Dataset
{
public:
	// Registers a dataset over the file, named after the folder that holds it; not loaded.
	explicit Chapter(const qstr& path);
	~Chapter() override;

	// Loads the dataset, the sounds, the scenes, the action maps, the namespace and the
	// chapter's scripts, in that order. Throws, with the dataset left loaded, when a scene
	// type has no factory or two action maps share a name.
	void load();
	// Unloads a loaded chapter: scenes, action maps, the dataset, loop sounds, sounds and
	// the namespace. A chapter that is not loaded is left alone.
	void unload();

	// _SceneNotFoundExeption when missing.
	Scene* getScene(const qstr& name);
	bool hasScene(const qstr& name) const { return this->scenes.hasKey(name); }
	const qmap<qstr, Scene*>& getScenes() const { return this->scenes; }
	// "hall" -> "<chapter>.hall"; a dotted name stays as it is.
	qstr makeFullName(const qstr& name) const;
	// A scene built by code; a taken name throws.
	void registerManualScene(Scene* scene);
	Scene* unregisterManualScene(const qstr& name);
	// "map" in this chapter, "<chapter>.map" in that chapter.
	ActionMap* getActionMap(const qstr& name);
	// "{..." composite keys are always there; "<dataset>.<key>" asks that dataset.
	bool hasText(const qstr& key) override;
	// Frees every action map's mask.
	void unloadUnusedResources();
	// "" or a text naming the first object outside this chapter (under root) that uses one
	// of this chapter's images: unloading would leave it drawing a freed image.
	qstr findDeadResourceLink(tovanui::Object* root);

	// The dataset's update, then the action maps' idle timers.
	void update(float timeDelta) override;
	// Any "0x..." name not held yet becomes a colour image of this chapter.
	tovanui::BaseImage* getImage(const qstr& name) override;

	// Whether the name can be a chapter's or scene's script table: a Lua identifier that
	// the globals do not already bind (a chapter "sound" would replace the sound table).
	// Gives the reason in why when not.
	static bool isUsableScriptName(const qstr& name, qstr* why);

	// Never unloaded by a scene switch.
	bool resident = false;
	// The object the dataset's update drives; the user-interface chapter's root is made in code.
	void setRoot(tovanui::Object* object) { this->root = object; }

protected:
	qmap<qstr, Scene*> scenes;
	qmap<qstr, ActionMap*> actionMaps;

	void registerActionMaps(const qstr& path);
	void deleteScenesAndMaps();
	void createNamespace();
};

class _SceneNotFoundExeption : public tovanui::_GenericException
{
public:
	_SceneNotFoundExeption(const qstr& scene, const qstr& chapter, const char* sourceFile, int line) :
		tovanui::_GenericException("Scene '" + scene + "' not found in chapter '" + chapter + "'", "SceneNotFoundExeption", sourceFile, line) { }
};
