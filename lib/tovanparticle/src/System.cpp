#include "tovanparticle/System.h"

#include <tovan/tovanUtil.h>

#include "tovanparticle/Affector.h"
#include "tovanparticle/Emitter.h"
#include "tovanparticle/Space.h"
#include "tovanparticle/Texture.h"

namespace tovanparticle
{
	// 100,000 is one emitter at its largest limit. 250,000 held particles take about 60 MB with
	// their vertices and some 15 ms a frame in an optimized build. 10 million particle steps
	// of pre-update take a few tenths of a second there, four times what a busy scene needs.
	int System::particleBudget = 100000;
	int System::processParticleBudget = 250000;
	long long System::preUpdateWorkBudget = 10000000;

	System::System(const qstr& filename, const qstr& name) :
		ActiveObject(name, "System"), filename(filename), loaded(false), particleCount(0), preUpdateWork(0), budgetsWarned(0)
	{
	}

	System::~System()
	{
		this->_clear();
	}

	void System::_clear()
	{
		for (Space* space : this->spaces)
		{
			delete space;
		}
		this->spaces.clear();
		for (Affector* affector : this->affectors)
		{
			delete affector;
		}
		this->affectors.clear();
		// Cached records are the library's and may already be gone when the library stopped first.
		for (Texture* texture : this->ownedTextures)
		{
			delete texture;
		}
		this->ownedTextures.clear();
		this->textures.clear();
		this->affectorAttributes.clear();
		this->spaceAffectorReferences.clear();
		this->emitterTextureReferences.clear();
	}

	void System::update(float timeDelta)
	{
		if (!this->enabled)
		{
			return;
		}
		for (Space* space : this->spaces)
		{
			space->update(timeDelta);
		}
	}

	bool System::addSpace(Space* space)
	{
		if (this->spaces.contains(space))
		{
			return false;
		}
		this->spaces << space;
		space->_setSystem(this);
		this->particleCount += (int)space->getParticles().size();
		return true;
	}

	bool System::_firstWarning(Budget budget)
	{
		bool first = ((this->budgetsWarned & budget) == 0);
		this->budgetsWarned |= budget;
		return first;
	}

	Space* System::getSpace(const qstr& name) const
	{
		for (Space* space : this->spaces)
		{
			if (space->getName() == name)
			{
				return space;
			}
		}
		return nullptr;
	}

	qarray<Emitter*> System::getEmitters() const
	{
		qarray<Emitter*> result;
		for (Space* space : this->spaces)
		{
			result.insert(result.end(), space->getEmitters().begin(), space->getEmitters().end());
		}
		return result;
	}

	Emitter* System::getEmitter(const qstr& name) const
	{
		for (Space* space : this->spaces)
		{
			for (Emitter* emitter : space->getEmitters())
			{
				if (emitter->getName() == name)
				{
					return emitter;
				}
			}
		}
		return nullptr;
	}

	bool System::addTexture(Texture* texture, const qstr& name)
	{
		qstr key = (name != "" ? name : tovan::generateName(this->name + "_Texture"));
		if (this->textures.hasKey(key) || this->textures.hasValue(texture))
		{
			return false;
		}
		this->textures[key] = texture;
		if (texture != nullptr && !texture->cached)
		{
			this->ownedTextures << texture;
		}
		return true;
	}
}
