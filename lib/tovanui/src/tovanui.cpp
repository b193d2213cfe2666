/*
 * Keeps the library-wide state: the dataset registry, the object and animator factory registries,
 * and settings such as viewport, cursor position, localization and texture defaults. init resets
 * most settings, sizes the viewport from the window when one exists and fills both factory
 * registries, so it has to run before createObject or createAnimator can find anything. destroy
 * deletes each registered dataset and empties the registries. Localization changes, events,
 * updates and texture unloading reach the registered datasets through forEachDataset, and
 * transformWindowPoint turns window pixels into viewport coordinates for the cursor.
 */
#include "tovanui/tovanuiMain.h"

#include <quarn/qlog.h>
#include <tovan/InputTypes.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "tovanui/Animator.h"
#include "tovanui/ButtonBase.h"
#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/Object.h"
#include "tovanui/WidgetFactories.h"
#include "tovanui/exception.h"

#include "animators/animatorFactories.h"

namespace tovanui
{
	static const char* const frontSource = "src/tovanui";

	const qstr logTag = "tovanui";

	// These four are not static, so other files of the library reach them directly.
	qmap<qstr, Dataset*> datasets;
	qmap<qstr, ObjectFactory> objectFactories;
	qmap<qstr, AnimatorFactory> animatorFactories;
	bool destroying = false;

	static bool limitCursorToViewport = true;
	static bool hoverEffectEnabled = true;
	static bool debugMode = false;
	static qstr defaultTextsPath = "texts";
	static qstr localization = "";
	static const qstr defaultLocalization = "";
	static float textureIdleUnloadTime = 0.0f;
	static bool defaultManagedTextures = false;
	static tovan::Texture::LoadMode defaultTextureLoadMode = tovan::Texture::IMMEDIATE;
	static vekta::Rectangle viewport;
	static vekta::Vector2 cursorPosition;
	static qmap<qstr, float> textureExtensionScales;

	void init()
	{
		qlog::write(logTag, "Initializing TovanUI.");
		destroying = false;
		limitCursorToViewport = true;
		hoverEffectEnabled = true;
		debugMode = false;
		defaultTextsPath = "texts";
		localization = "";
		textureIdleUnloadTime = 0.0f;
		defaultManagedTextures = false;
		defaultTextureLoadMode = tovan::Texture::IMMEDIATE;
		// Without a window the viewport size keeps its previous value; its position is never
		// touched here.
		if (tovan::window != nullptr)
		{
			vekta::Vector2 size = tovan::window->getSize();
			viewport.width = size.x;
			viewport.height = size.y;
		}
		// Replaces the static defaults ButtonBase starts with.
		ButtonBase::setAllowedKeys(qarray<tovan::Key>{ (tovan::Key)tovan::MouseButton::LEFT });
		ButtonBase::setAllowedButtons(qarray<int>{ 11 });
		// The key is what the class calls itself, so a renamed class cannot drift from its factory.
		for (ObjectFactory factory : getWidgetFactories())
		{
			// Each widget factory is called once with an empty name only to read the class name,
			// and that object is deleted at once. Because init does not clear the registries,
			// calling it twice without destroy throws on the first duplicate name.
			Object* prototype = factory("");
			qstr className = prototype->getClassName();
			delete prototype;
			registerObjectFactory(className, factory);
		}
		for (const auto& entry : getAnimatorFactories())
		{
			registerAnimatorFactory(entry.first, entry.second);
		}
	}

	void destroy()
	{
		qlog::write(logTag, "Destroying TovanUI.");
		destroying = true;
		// The walk runs on a copy, and destroying stays true until the next init, so
		// registerDataset ignores calls made meanwhile instead of changing the map mid-teardown.
		qmap<qstr, Dataset*> registered = datasets;
		for (const auto& entry : registered)
		{
			delete entry.second;
		}
		datasets.clear();
		objectFactories.clear();
		animatorFactories.clear();
	}

	void registerObjectFactory(const qstr& className, ObjectFactory factory)
	{
		if (objectFactories.hasKey(className))
		{
			throw _ObjectFactoryExistsException(className);
		}
		objectFactories[className] = factory;
	}

	void registerAnimatorFactory(const qstr& typeName, AnimatorFactory factory)
	{
		if (animatorFactories.hasKey(typeName))
		{
			throw _AnimatorFactoryExistsException(typeName);
		}
		animatorFactories[typeName] = factory;
	}

	void unregisterObjectFactory(const qstr& className)
	{
		if (!objectFactories.hasKey(className))
		{
			throw _ObjectFactoryNotExistsException(className);
		}
		objectFactories.erase(className);
	}

	Object* createObject(const qstr& className, const qstr& name)
	{
		// An unknown class gives nullptr rather than an exception.
		ObjectFactory factory = objectFactories.tryGet(className, nullptr);
		return (factory != nullptr ? factory(name) : nullptr);
	}

	Animator* createAnimator(const qstr& typeName, const qstr& name)
	{
		AnimatorFactory factory = animatorFactories.tryGet(typeName, nullptr);
		if (factory != nullptr)
		{
			return factory(name);
		}
		// Old names are tried only when nothing is registered under them, and each such call logs
		// the warning again.
		qstr type = typeName;
		if (type == "TiledScrollerX")
		{
			qlog::warn(logTag, "'TiledScrollerX' is deprecated. Use 'TileScrollerX' instead.");
			type = "TileScrollerX";
		}
		else if (type == "TiledScrollerY")
		{
			qlog::warn(logTag, "'TiledScrollerY' is deprecated. Use 'TileScrollerY' instead.");
			type = "TileScrollerY";
		}
		factory = animatorFactories.tryGet(type, nullptr);
		return (factory != nullptr ? factory(name) : nullptr);
	}

	void registerDataset(const qstr& name, Dataset* dataset)
	{
		// Between destroy and the next init, registration is silently skipped; such a dataset is
		// not tracked, so destroy will not delete it.
		if (destroying)
		{
			return;
		}
		if (datasets.hasKey(name))
		{
			throw _GenericException("Unable to register dataset '" + name + "', another dataset with the same name exists!", "GenericException", frontSource, 442);
		}
		datasets[name] = dataset;
	}

	Dataset* getDatasetByName(const qstr& name)
	{
		Dataset* dataset = datasets.tryGet(name, nullptr);
		if (dataset == nullptr)
		{
			throw _GenericException("Dataset '" + name + "' doesn't exist!", "GenericException", frontSource, 431);
		}
		return dataset;
	}

	qmap<qstr, Dataset*> getDatasets()
	{
		return datasets;
	}

	qstr getDefaultTextsPath()
	{
		return defaultTextsPath;
	}

	qstr getDefaultLocalization()
	{
		return defaultLocalization;
	}

	qstr getLocalization()
	{
		return localization;
	}

	// Calls the function on every dataset registered when the walk starts that is still
	// registered when its turn comes: callbacks may create and delete datasets meanwhile.
	template <class F> static void forEachDataset(F function)
	{
		for (const qstr& name : datasets.keys())
		{
			Dataset* dataset = datasets.tryGet(name, nullptr);
			if (dataset != nullptr)
			{
				function(dataset);
			}
		}
	}

	void setLocalization(const qstr& name)
	{
		qlog::write(logTag, "Setting localization to: " + name);
		qstr oldLocalization = localization;
		localization = name;
		if (localization == oldLocalization)
		{
			return;
		}
		// Two passes: every loaded dataset has its texts and textures switched before any of them
		// receives LocalizationChanged, so a handler reading another dataset finds it already
		// switched.
		forEachDataset([](Dataset* dataset)
		{
			if (dataset->isLoaded())
			{
				dataset->reloadTexts();
				dataset->updateTexturesLocalization();
			}
		});
		forEachDataset([](Dataset* dataset)
		{
			if (dataset->isLoaded())
			{
				dataset->notifyEvent(Event::LocalizationChanged, nullptr);
			}
		});
	}

	void notifyEvent(const qstr& type)
	{
		forEachDataset([&type](Dataset* dataset) { dataset->notifyEvent(type, nullptr); });
	}

	void processEvents()
	{
		forEachDataset([](Dataset* dataset) { dataset->processEvents(); });
	}

	void update(float timeDelta)
	{
		forEachDataset([timeDelta](Dataset* dataset) { dataset->update(timeDelta); });
	}

	void unloadUnusedResources()
	{
		forEachDataset([](Dataset* dataset) { dataset->unloadUnusedTextures(); });
	}

	vekta::Vector2 transformWindowPoint(const vekta::Vector2& point)
	{
		// Maps window pixels to viewport units, truncating toward zero, then shifts by the
		// viewport origin and optionally clamps to 0 through size - 1. Example: viewport 800×600
		// at (0,0), window 1600×1200, point (401,300): 800 × 401 / 1600 = 200.5 truncates to 200,
		// and y gives 150. With no window or a zero size, the last cursor position comes back.
		int width = (tovan::window != nullptr ? tovan::window->getWidth() : 0);
		int height = (tovan::window != nullptr ? tovan::window->getHeight() : 0);
		// A minimised window has no size to scale by.
		if (width <= 0 || height <= 0)
		{
			return cursorPosition;
		}
		vekta::Vector2 result((float)(int)(viewport.width * point.x / width) - viewport.x,
			(float)(int)(viewport.height * point.y / height) - viewport.y);
		if (limitCursorToViewport)
		{
			if (result.x < 0.0f)
			{
				result.x = 0.0f;
			}
			else if (result.x > viewport.width - 1.0f)
			{
				result.x = viewport.width - 1.0f;
			}
			if (result.y < 0.0f)
			{
				result.y = 0.0f;
			}
			else if (result.y > viewport.height - 1.0f)
			{
				result.y = viewport.height - 1.0f;
			}
		}
		return result;
	}

	vekta::Vector2 getCursorPosition()
	{
		return cursorPosition;
	}

	void setCursorPosition(const vekta::Vector2& value)
	{
		cursorPosition = value;
	}

	void setTextureExtensionScales(const qarray<qstr>& extensions, const qarray<float>& scales)
	{
		// Missing scales are padded with 1, extra ones are ignored and the old map is replaced.
		// With two extensions and the scales {2}, the first maps to 2 and the second to 1.
		qarray<float> allScales = scales;
		while (allScales.size() < extensions.size())
		{
			allScales << 1.0f;
		}
		textureExtensionScales.clear();
		for (size_t i = 0; i < extensions.size(); ++i)
		{
			textureExtensionScales[extensions.at(i)] = allScales.at(i);
		}
	}

	float findTextureExtensionScale(const qstr& filename)
	{
		// The first extension in tovan's list that ends the filename decides, so that order
		// matters when one extension ends with another; a match without a stored scale and no
		// match both give 1.
		for (const qstr& extension : tovan::getTextureExtensions())
		{
			if (filename.endsWith(extension))
			{
				return textureExtensionScales.tryGet(extension, 1.0f);
			}
		}
		return 1.0f;
	}

	vekta::Rectangle getViewport() { return viewport; }
	void setViewport(const vekta::Rectangle& value) { viewport = value; }
	bool isLimitCursorToViewport() { return limitCursorToViewport; }
	void setLimitCursorToViewport(bool value) { limitCursorToViewport = value; }
	bool isHoverEffectEnabled() { return hoverEffectEnabled; }
	void setHoverEffectEnabled(bool value) { hoverEffectEnabled = value; }
	bool isDebugMode() { return debugMode; }
	void setDebugMode(bool value) { debugMode = value; }
	float getTextureIdleUnloadTime() { return textureIdleUnloadTime; }
	void setTextureIdleUnloadTime(float value) { textureIdleUnloadTime = value; }
	bool isDefaultManagedTextures() { return defaultManagedTextures; }
	void setDefaultManagedTextures(bool value) { defaultManagedTextures = value; }
	tovan::Texture::LoadMode getDefaultTextureLoadMode() { return defaultTextureLoadMode; }
	void setDefaultTextureLoadMode(tovan::Texture::LoadMode value) { defaultTextureLoadMode = value; }
	qmap<qstr, float> getTextureExtensionScales() { return textureExtensionScales; }
}
