#pragma once
// The particle library's front: start and stop, the affector factories, the texture cache
// and the cache of loaded systems that every user receives a copy of. Main thread only.

#include <quarn/qmap.h>
#include <quarn/qstr.h>

namespace tovanparticle
{
	class Affector;
	class System;
	class Texture;

	// Creates a new affector of one kind with the name, owned by the caller.
	typedef Affector* (*AffectorFactory)(const qstr& name);

	extern const qstr logTag;
	extern qmap<qstr, AffectorFactory> affectorFactories;
	// By file path; owns the records.
	extern qmap<qstr, Texture*> textureCache;
	// Prototypes by system name, or file name when the name is empty; owned, never run.
	extern qmap<qstr, System*> systemCache;
	// While true every texture and loaded system is kept in the caches.
	extern bool useCache;

	// Library start: the debug circles, the cache switch and the twelve affector factories.
	void init();
	// Library stop: empties the factories and deletes both caches.
	void destroy();
	// A taken name raises quarn::exception.
	void registerAffectorFactory(const qstr& typeName, AffectorFactory factory);
	// The particle texture of a game file (the cached record when there is one); null when the
	// render system cannot make it.
	Texture* loadTexture(const qstr& filename, bool cached);
	// A new system, owned by the caller, copied from the prototype of the file (loaded on
	// first request). A file that fails to load leaves no prototype behind.
	System* loadSystem(const qstr& filename, const qstr& name = "");
	// Unloads the cached textures (they reload when drawn) and forgets the prototypes.
	void clearCache();
}
