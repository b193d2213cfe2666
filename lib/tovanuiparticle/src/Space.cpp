/*
 * Shows one named space of a System object's system. Each update resolves the System object by
 * name, adding itself to that object's list, then the space by name. It then lets its bound
 * Emitter objects rebind, and finally enables and steps the space. Emitter objects join the list
 * through their own binding. A System object clears the space pointer on unload, reset or
 * destruction, so it is bound again on the next update. The space is drawn at the draw rect's
 * centre.
 */
#include "tovanuiparticle/Space.h"

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanparticle/Space.h>
#include <tovanparticle/System.h>
#include <tovanui/Dataset.h>

#include "tovanuiparticle/Base.h"
#include "tovanuiparticle/Emitter.h"
#include "tovanuiparticle/System.h"
#include "tovanuiparticle/tovanuiparticleMain.h"

namespace tovanuiparticle
{
	Space::Space(const qstr& name) : tovanui::Object(name), systemObject(nullptr), space(nullptr)
	{
	}

	// The copy starts unbound and finds its System object and space on its own first update.
	Space::Space(const Space& other) :
		tovanui::Object(other), systemObject(nullptr), space(nullptr), systemObjectName(other.systemObjectName), spaceName(other.spaceName)
	{
	}

	Space::~Space()
	{
		if (this->systemObject != nullptr)
		{
			this->systemObject->spaceObjects.removeAll(this);
		}
		// The Emitter objects are not owned. They are left alive, only unbound, and bind anew on
		// their next update.
		for (Emitter* emitterObject : this->emitterObjects)
		{
			emitterObject->spaceObject = nullptr;
			emitterObject->emitter = nullptr;
		}
	}

	tovanui::Object* Space::createInstance(const qstr& name)
	{
		return new Space(name);
	}

	Space* Space::clone()
	{
		return new Space(*this);
	}

	qstr Space::getClassName() const
	{
		return "tovanuiparticle.Space";
	}

	qarray<tovanui::PropertyDescription> Space::getPropertyDescriptions() const
	{
		static qarray<tovanui::PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = tovanui::Object::getPropertyDescriptions();
			descriptions << tovanui::PropertyDescription("system_object", tovanui::PropertyDescription::STRING);
			descriptions << tovanui::PropertyDescription("space", tovanui::PropertyDescription::STRING);
		}
		return descriptions;
	}

	qstr Space::getProperty(const qstr& name)
	{
		if (name == "system_object")	return this->systemObjectName;
		if (name == "space")			return this->spaceName;
		return tovanui::Object::getProperty(name);
	}

	bool Space::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "system_object")
		{
			this->systemObjectName = value;
			return true;
		}
		if (name == "space")
		{
			this->spaceName = value;
			return true;
		}
		return tovanui::Object::setProperty(name, value);
	}

	void Space::notifyEvent(const qstr& type, tovanui::EventArgs* args)
	{
		if (type == "Resized" && this->space != nullptr)
		{
			// Only a bound space is fitted. Base::fitEmitters scales the others in proportion to
			// its first emitter.
			Base::fitEmitters(this->space->getEmitters(), this->getSize());
		}
		tovanui::Object::notifyEvent(type, args);
	}

	void Space::_unbindSpace()
	{
		this->space = nullptr;
		for (Emitter* emitterObject : this->emitterObjects)
		{
			// The emitters come from the same system as the space, so they are dropped along with
			// it.
			emitterObject->emitter = nullptr;
		}
	}

	void Space::_bindSystemObject()
	{
		if (this->dataset == nullptr)
		{
			this->systemObject = nullptr;
		}
		// The same rule as for Emitter objects: the binding is kept while the bound object still
		// has the wanted name.
		if (this->systemObject != nullptr && this->systemObject->getName() == this->systemObjectName)
		{
			return;
		}
		if (this->systemObject != nullptr)
		{
			this->systemObject->spaceObjects.removeAll(this);
		}
		this->systemObject = nullptr;
		this->_unbindSpace();
		if (this->systemObjectName == "" || this->dataset == nullptr)
		{
			return;
		}
		System* found = dynamic_cast<System*>(this->dataset->tryGetObject(this->systemObjectName));
		if (found == nullptr)
		{
			qlog::warnf(logTag, "Space '%s': referenced object '%s' not a subclass of System!", this->name.c_str(),
				this->systemObjectName.c_str());
			// Both names are cleared, so later updates stop at the empty-name check and warn only
			// once.
			this->systemObjectName = "";
			this->spaceName = "";
			return;
		}
		this->systemObject = found;
		found->spaceObjects << this;
	}

	void Space::_bindSpace()
	{
		if (this->systemObject == nullptr)
		{
			this->_unbindSpace();
			return;
		}
		if (this->space != nullptr && this->space->getName() == this->spaceName)
		{
			return;
		}
		this->_unbindSpace();
		tovanparticle::System* system = this->systemObject->getSystem();
		if (this->spaceName == "" || system == nullptr)
		{
			return;
		}
		this->space = system->getSpace(this->spaceName);
		if (this->space == nullptr)
		{
			qlog::warnf(logTag, "Space '%s': cannot find space '%s' in System '%s'!", this->name.c_str(), this->spaceName.c_str(),
				this->systemObject->getName().c_str());
			// Only the space name is cleared, so the binding to the System object stays.
			this->spaceName = "";
		}
	}

	void Space::update(float timeDelta)
	{
		this->_bindSystemObject();
		this->_bindSpace();
		// The Emitter objects bind after the space, so they see the current System object and its
		// system.
		for (Emitter* emitterObject : qarray<Emitter*>(this->emitterObjects))
		{
			emitterObject->_bindEmitter();
		}
		if (this->space != nullptr)
		{
			// Enabled only while its own flag and its parent's derived state are both on, and set
			// again every frame.
			this->space->setEnabled(this->enabled && (this->parent == nullptr || this->parent->isDerivedEnabled()));
			this->space->update(timeDelta);
		}
		tovanui::Object::update(timeDelta);
	}

	void Space::draw()
	{
		if (this->space == nullptr)
		{
			return;
		}
		// Visibility here follows only the object's own flag and colour alpha, not its parent's.
		this->space->setVisible(this->visible && this->color.a != 0);
		vekta::Rectangle rect = this->getDrawRect();
		this->space->draw(this->getDrawColor(), vekta::Vector2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
		tovan::renderSystem->setTextureBlendMode(tovan::BlendMode::DEFAULT);
	}
}
