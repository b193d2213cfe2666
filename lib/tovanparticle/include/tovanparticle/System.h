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
		// What a file can make the game spend. Particles are counted while held (alive, or dead
		// and waiting to leave their space's queue): by one system and by every space of the
		// process together. Pre-update work is counted in particle steps (each particle a step
		// touches, once plus once per affector, and one per emitter and step), over the pending
		// pre-updates of one system. A system inside them runs as if they were not there; tests
		// and the fuzzer lower them.
		static int particleBudget;
		static int processParticleBudget;
		static long long preUpdateWorkBudget;
		enum Budget
		{
			SystemParticles = 1,
			ProcessParticles = 2,
			PreUpdateWork = 4
		};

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
		// Particles held by the system's spaces.
		int getParticleCount() const { return this->particleCount; }
		// The pre-update work its spaces did since their last reset.
		long long getPreUpdateWork() const { return this->preUpdateWork; }
		// Kept by the spaces.
		void _addParticleCount(int delta) { this->particleCount += delta; }
		void _addPreUpdateWork(long long delta) { this->preUpdateWork += delta; }
		// Each budget is warned about once per system: true the first time it is asked.
		bool _firstWarning(Budget budget);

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
		int particleCount;
		long long preUpdateWork;
		// A bit per budget already warned about.
		int budgetsWarned;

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
		// Warns when the emitters' limits together pass the particle budget.
		void _checkLimits();
	};
}
