#pragma once
// An ordered list of affectors that the container does not own (the system owns them all).

#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace tovanparticle
{
	class Affector;

	class AffectorContainer
	{
	public:
		AffectorContainer() = default;
		AffectorContainer(const AffectorContainer& other) = default;
		virtual ~AffectorContainer() = default;

		// Appends unless already listed; true when appended.
		bool addAffector(Affector* affector);
		// The first affector of that name; null when none.
		Affector* getAffector(const qstr& name) const;
		const qarray<Affector*>& getAffectors() const { return this->affectors; }

	protected:
		qarray<Affector*> affectors;
	};
}
