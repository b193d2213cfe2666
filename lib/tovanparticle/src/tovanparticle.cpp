/*
 * Holds the module's process-wide state: a table of affector factories by type name, and caches of
 * loaded textures and particle-system prototypes. init() fills the factory table. destroy()
 * empties the table and frees every cached object, so init() can run again afterwards; calling
 * init() twice without destroy() in between throws at the first registration, because
 * registerAffectorFactory refuses duplicates. loadTexture() and loadSystem() read through the
 * caches, and loadSystem() hands each caller a fresh copy of the prototype rather than the
 * prototype itself. clearCache() deletes the system prototypes and unloads the textures, but keeps
 * the texture records.
 */
#include "tovanparticle/tovanparticleMain.h"

#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>

#include "tovanparticle/Affectors/Attractor.h"
#include "tovanparticle/Affectors/CallbackAffector.h"
#include "tovanparticle/Affectors/ColorChanger.h"
#include "tovanparticle/Affectors/ColorChangerTimed.h"
#include "tovanparticle/Affectors/ForceField.h"
#include "tovanparticle/Affectors/LinearForce.h"
#include "tovanparticle/Affectors/Resizer.h"
#include "tovanparticle/Affectors/ResizerTimed.h"
#include "tovanparticle/Affectors/Revolutor.h"
#include "tovanparticle/Affectors/Rotator.h"
#include "tovanparticle/Affectors/Scaler.h"
#include "tovanparticle/Affectors/ScalerTimed.h"
#include "tovanparticle/System.h"
#include "tovanparticle/Texture.h"

namespace tovanparticle
{
	const qstr logTag = "tovanparticle";
	// Affector kinds by type name, filled by init() and emptied by destroy().
	qmap<qstr, AffectorFactory> affectorFactories;
	qmap<qstr, Texture*> textureCache;
	qmap<qstr, System*> systemCache;
	// init() sets this back to true. While it is true, loadTexture() keeps every texture and
	// loadSystem() keeps every prototype.
	bool useCache = true;

	void init()
	{
		qlog::write(logTag, "Initializing TovanParticle.");
		Affectors::ForceField::buildCircles();
		useCache = true;
		registerAffectorFactory("Attractor", &Affectors::Attractor::createInstance);
		registerAffectorFactory("CallbackAffector", &Affectors::CallbackAffector::createInstance);
		registerAffectorFactory("ColorChanger", &Affectors::ColorChanger::createInstance);
		registerAffectorFactory("ColorChangerTimed", &Affectors::ColorChangerTimed::createInstance);
		registerAffectorFactory("ForceField", &Affectors::ForceField::createInstance);
		registerAffectorFactory("LinearForce", &Affectors::LinearForce::createInstance);
		registerAffectorFactory("Resizer", &Affectors::Resizer::createInstance);
		registerAffectorFactory("ResizerTimed", &Affectors::ResizerTimed::createInstance);
		registerAffectorFactory("Revolutor", &Affectors::Revolutor::createInstance);
		registerAffectorFactory("Rotator", &Affectors::Rotator::createInstance);
		registerAffectorFactory("Scaler", &Affectors::Scaler::createInstance);
		registerAffectorFactory("ScalerTimed", &Affectors::ScalerTimed::createInstance);
	}

	void destroy()
	{
		qlog::write(logTag, "Destroying TovanParticle.");
		affectorFactories.clear();
		for (const auto& entry : systemCache)
		{
			delete entry.second;
		}
		systemCache.clear();
		for (const auto& entry : textureCache)
		{
			delete entry.second;
		}
		textureCache.clear();
	}

	void registerAffectorFactory(const qstr& typeName, AffectorFactory factory)
	{
		if (affectorFactories.hasKey(typeName))
		{
			throw quarn::exception("Affector Factory '" + typeName + "' already exists!", "tovanparticle", 81);
		}
		affectorFactories[typeName] = factory;
	}

	Texture* loadTexture(const qstr& filename, bool cached)
	{
		// A cache hit returns the same record every time, whatever the cached argument says.
		Texture* record = textureCache.tryGet(filename, nullptr);
		if (record != nullptr)
		{
			return record;
		}
		// Kept textures load asynchronously and go into the cache. Other textures load on demand
		// and are not recorded, so destroy() and clearCache() never reach them.
		bool keep = (cached || useCache);
		if (tovan::renderSystem == nullptr)
		{
			// Without a render system nothing can load, and the caller gets null, just as when
			// creation fails.
			return nullptr;
		}
		tovan::Texture* texture = tovan::renderSystem->createTexture(true, filename, (keep ? tovan::Texture::ASYNC : tovan::Texture::ON_DEMAND));
		if (texture == nullptr)
		{
			return nullptr;
		}
		record = new Texture(texture, filename, keep);
		if (keep)
		{
			textureCache[filename] = record;
		}
		return record;
	}

	System* loadSystem(const qstr& filename, const qstr& name)
	{
		// A named system is cached under its name, so files that give the same name share one
		// prototype. An empty name falls back to the filename.
		qstr key = (name != "" ? name : filename);
		System* prototype = systemCache.tryGet(key, nullptr);
		bool created = (prototype == nullptr);
		if (created)
		{
			prototype = new System(filename, name);
			if (useCache)
			{
				systemCache[key] = prototype;
			}
		}
		try
		{
			// load() runs on cache hits as well, not only after the prototype is created.
			prototype->load();
		}
		catch (...)
		{
			// A half-read prototype would hand out broken copies: the next request reads again.
			if (created)
			{
				// Only a prototype made by this call is dropped; one found in the cache stays
				// there.
				systemCache.erase(key);
				delete prototype;
			}
			throw;
		}
		System* copy = nullptr;
		try
		{
			// Each caller receives its own copy, and the prototype stays behind as the template
			// for later requests.
			copy = new System(*prototype);
		}
		catch (...)
		{
			if (!useCache)
			{
				delete prototype;
			}
			throw;
		}
		// Without caching the prototype was never recorded, so it lives only for this call.
		if (!useCache)
		{
			delete prototype;
		}
		return copy;
	}

	void clearCache()
	{
		qlog::write(logTag, "clearing cache");
		for (const auto& entry : textureCache)
		{
			// The records stay in the cache with their textures unloaded, so a later loadTexture()
			// of the same file returns the same record.
			entry.second->texture->unload();
		}
		for (const auto& entry : systemCache)
		{
			delete entry.second;
		}
		systemCache.clear();
	}
}
