#pragma once
// Only holds a loaded system, for Space objects to show its spaces; never runs or draws it.

#include "tovanuiparticle/Base.h"

namespace tovanuiparticle
{
	class Space;

	class System : public Base
	{
	public:
		System(const qstr& name) : Base(name) { }
		// Without the other's bindings.
		System(const System& other);
		// Its Space objects and their Emitter objects forget everything of it.
		~System() override;

		static tovanui::Object* createInstance(const qstr& name);

		System* clone() override;
		qstr getClassName() const override;
		// Both first unbind the Space and Emitter objects (they bind again on their next update).
		void unloadSystem() override;
		void resetSystem() override;

		const qarray<Space*>& getSpaceObjects() const { return this->spaceObjects; }

	protected:
		friend class Space;

		// Bound to it; not owned.
		qarray<Space*> spaceObjects;

		void _unbindDependants();
	};
}
