#pragma once
// A particle system: its spaces, and the affectors and textures its file defined. Loaded
// once from its file into a prototype, then copied for every user without reading again.

#include <quarn/qmap.h>

#include "tovanparticle/ActiveObject.h"
#include "tovanparticle/AffectorContainer.h"

namespace qxml
{
	class Node;
}

namespace tovanparticle
{
	class Emitter;
	class Space;
	class Texture;

	class System : public ActiveObject, public AffectorContainer
	{
	public:
		System(const qstr& filename, const qstr& name);
		// The clone: rebuilt from the other's settings and stored affector attributes, sharing
		// its cached textures. Raises what reference resolution raises, leaving nothing behind.
		System(const System& other);
		// Deletes the spaces, the affectors and the texture records that are not cached.
		~System() override;
		System& operator=(const System&) = delete;

		// Reads the file once; raises the XML errors and the unknown-type and unresolved-
		// reference exceptions.
		void load();

		// Steps every space while enabled.
		void update(float timeDelta);
		// Appends unless present and makes this the space's system.
		bool addSpace(Space* space);
		const qarray<Space*>& getSpaces() const { return this->spaces; }
		// The first space or emitter of that name; null when none.
		Space* getSpace(const qstr& name) const;
		// The emitters of every space, space by space.
		qarray<Emitter*> getEmitters() const;
		Emitter* getEmitter(const qstr& name) const;
		// Registers a texture under the name (an empty one is generated); false when the name
		// is taken or the texture is registered under another name.
		bool addTexture(Texture* texture, const qstr& name);
		qmap<qstr, Texture*> getTextures() const { return this->textures; }

		qstr getFilename() const { return this->filename; }
		bool isLoaded() const { return this->loaded; }

	protected:
		qstr filename;
		bool loaded;
		qarray<Space*> spaces;
		qmap<qstr, Texture*> textures;
		// The records of textures that are not cached: the system deletes them.
		qarray<Texture*> ownedTextures;
		// What loading recorded, for resolving references and for cloning: the attributes of
		// each affector (with its final "type" and "name"), the affector names each space
		// refers to, and the texture name each emitter refers to.
		qmap<Affector*, qmap<qstr, qstr>> affectorAttributes;
		qmap<Space*, qarray<qstr>> spaceAffectorReferences;
		qmap<Emitter*, qstr> emitterTextureReferences;

		void _loadSpace(qxml::Node* node);
		void _loadEmitter(qxml::Node* node, Space* space);
		void _loadAffector(qxml::Node* node, Space* space);
		void _loadTexture(qxml::Node* node, Emitter* emitter);
		void _resolveReferences();
		// A new affector of the attributes' "type" and "name" with the other attributes applied
		// in name order; recorded and added to the system's affectors.
		Affector* _createAffector(const qmap<qstr, qstr>& attributes);
		// Deletes everything the system owns.
		void _clear();
	};
}
