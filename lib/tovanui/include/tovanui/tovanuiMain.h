#pragma once
// The GUI library's front: start and stop, the object and animator factories, the dataset
// registry, the localization, the library-wide settings and the per-frame calls.
// Main thread only.

#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <tovan/Texture.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

namespace tovanui
{
	class Animator;
	class Dataset;
	class Object;

	// Creates a new object of one class with the given name, owned by the caller.
	typedef Object* (*ObjectFactory)(const qstr& name);
	// Creates a new animator of one type with the given name, owned by the caller.
	typedef Animator* (*AnimatorFactory)(const qstr& name);

	// Tag of every line the library logs.
	extern const qstr logTag;

	// Every registered dataset by name; deleted by the library only in destroy.
	extern qmap<qstr, Dataset*> datasets;
	extern qmap<qstr, ObjectFactory> objectFactories;
	extern qmap<qstr, AnimatorFactory> animatorFactories;
	// True from the start of destroy: datasets are then neither registered nor unregistered.
	extern bool destroying;

	// Library start: settings to their defaults, the viewport to the window's size, the
	// buttons' keys, the widget and animator factories. A taken factory name raises.
	void init();
	// Library stop: deletes every dataset, empties the registry and both factory tables.
	void destroy();

	// Adds a factory; a taken name raises _ObjectFactoryExistsException.
	void registerObjectFactory(const qstr& className, ObjectFactory factory);
	// Adds a factory; a taken name raises _AnimatorFactoryExistsException.
	void registerAnimatorFactory(const qstr& typeName, AnimatorFactory factory);
	// Removes a factory; a missing name raises _ObjectFactoryNotExistsException.
	void unregisterObjectFactory(const qstr& className);
	// A new object of the class, or null when no factory has that name.
	Object* createObject(const qstr& className, const qstr& name);
	// A new animator of the type, or null; the deprecated tiled scroller names still work.
	Animator* createAnimator(const qstr& typeName, const qstr& name);

	// Adds a dataset to the registry (nothing while the library stops); a taken name raises
	// _GenericException.
	void registerDataset(const qstr& name, Dataset* dataset);
	// The registered dataset; _GenericException when there is none.
	Dataset* getDatasetByName(const qstr& name);
	// A copy of the registry.
	qmap<qstr, Dataset*> getDatasets();

	qstr getDefaultTextsPath();
	qstr getDefaultLocalization();
	qstr getLocalization();
	// Switches the localization; a change reloads every loaded dataset's texts and
	// textures and then tells them "LocalizationChanged".
	void setLocalization(const qstr& name);

	// Immediate notification of every dataset, in name order.
	void notifyEvent(const qstr& type);
	// Runs every dataset's queued events, in name order.
	void processEvents();
	// Updates every dataset, in name order.
	void update(float timeDelta);
	// Unloads the idle managed textures of every dataset.
	void unloadUnusedResources();

	// A window point in pixels as GUI coordinates; clamped into the viewport while cursor
	// limiting is on. Without a window of some size, the stored cursor position.
	vekta::Vector2 transformWindowPoint(const vekta::Vector2& point);
	vekta::Vector2 getCursorPosition();
	void setCursorPosition(const vekta::Vector2& value);

	// Per extension, the factor textures loaded from such files are scaled by; missing
	// scales count as 1.
	void setTextureExtensionScales(const qarray<qstr>& extensions, const qarray<float>& scales);
	// The scale of the first framework texture extension the name ends with; 1 otherwise.
	float findTextureExtensionScale(const qstr& filename);

	vekta::Rectangle getViewport();
	void setViewport(const vekta::Rectangle& value);
	bool isLimitCursorToViewport();
	void setLimitCursorToViewport(bool value);
	bool isHoverEffectEnabled();
	void setHoverEffectEnabled(bool value);
	bool isDebugMode();
	void setDebugMode(bool value);
	float getTextureIdleUnloadTime();
	void setTextureIdleUnloadTime(float value);
	bool isDefaultManagedTextures();
	void setDefaultManagedTextures(bool value);
	tovan::Texture::LoadMode getDefaultTextureLoadMode();
	void setDefaultTextureLoadMode(tovan::Texture::LoadMode value);
	qmap<qstr, float> getTextureExtensionScales();
}
