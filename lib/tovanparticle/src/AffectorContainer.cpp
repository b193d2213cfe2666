/*
 * A list of affectors that holds each pointer at most once and can be searched by name.
 */
#include "tovanparticle/AffectorContainer.h"

#include "tovanparticle/Affector.h"

namespace tovanparticle
{
	bool AffectorContainer::addAffector(Affector* affector)
	{
		if (this->affectors.contains(affector))
		{
			return false;
		}
		this->affectors << affector;
		return true;
	}

	// A linear scan, so when names repeat the affector added first wins; null when no name
	// matches.
	Affector* AffectorContainer::getAffector(const qstr& name) const
	{
		for (Affector* affector : this->affectors)
		{
			if (affector->getName() == name)
			{
				return affector;
			}
		}
		return nullptr;
	}
}
