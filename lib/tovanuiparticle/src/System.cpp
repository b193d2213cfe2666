/*
 * Adds bookkeeping to Base for the Space objects bound to it. Before its system is deleted or
 * reset, it clears each Space object's space and their Emitter objects' emitters, so no pointer
 * into the system outlives it. Those objects bind again on their next update.
 */
#include "tovanuiparticle/System.h"

#include "tovanuiparticle/Emitter.h"
#include "tovanuiparticle/Space.h"

namespace tovanuiparticle
{
	// The copy's list of Space objects starts empty, because Space objects register themselves
	// when they bind.
	System::System(const System& other) : Base(other)
	{
	}

	System::~System()
	{
		// This runs before Base's destructor deletes the system, so every dependant has dropped
		// its pointers first.
		for (Space* spaceObject : this->spaceObjects)
		{
			spaceObject->_unbindSpace();
			spaceObject->systemObject = nullptr;
		}
	}

	tovanui::Object* System::createInstance(const qstr& name)
	{
		return new System(name);
	}

	System* System::clone()
	{
		return new System(*this);
	}

	qstr System::getClassName() const
	{
		return "tovanuiparticle.System";
	}

	void System::_unbindDependants()
	{
		for (Space* spaceObject : this->spaceObjects)
		{
			spaceObject->_unbindSpace();
		}
	}

	void System::unloadSystem()
	{
		// Unbinding comes first, while the system still exists, so nothing points into it once it
		// is deleted.
		this->_unbindDependants();
		Base::unloadSystem();
	}

	void System::resetSystem()
	{
		// A reset also unbinds, so the Space and Emitter objects bind afresh on their next update.
		this->_unbindDependants();
		Base::resetSystem();
	}
}
