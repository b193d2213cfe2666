/*
 * Ties a GUI object to one emitter of the system that a Space object shows. On each update it
 * finds its Space object by name in the dataset and adds itself to that object's list. It then
 * looks the emitter up in the loaded system of the Space object's System object and records the
 * emitter and object state at that moment. On each draw it applies its own movement, turning and
 * scaling since then, relative to that record. Space and System objects clear these pointers when
 * they go or unbind, and a null emitter is bound again on the next update.
 */
#include "tovanuiparticle/Emitter.h"

#include <quarn/qlog.h>
#include <tovanparticle/Emitter.h>
#include <tovanparticle/System.h>
#include <tovanui/Dataset.h>

#include "tovanuiparticle/Space.h"
#include "tovanuiparticle/System.h"
#include "tovanuiparticle/tovanuiparticleMain.h"

namespace tovanuiparticle
{
	Emitter::Emitter(const qstr& name) : tovanui::Object(name), spaceObject(nullptr), emitter(nullptr), bindAngle(0.0f)
	{
	}

	// The copy starts unbound and binds on its own first update, which overwrites the copied bind
	// values.
	Emitter::Emitter(const Emitter& other) :
		tovanui::Object(other), spaceObject(nullptr), emitter(nullptr), spaceObjectName(other.spaceObjectName),
		emitterName(other.emitterName), bindLocalPosition(other.bindLocalPosition), bindAngle(other.bindAngle),
		bindPosition(other.bindPosition), bindMinDirection(other.bindMinDirection), bindMaxDirection(other.bindMaxDirection),
		bindMinSize(other.bindMinSize), bindMaxSize(other.bindMaxSize)
	{
	}

	Emitter::~Emitter()
	{
		// Removing itself keeps the Space object from later reaching a deleted Emitter object
		// through its list.
		if (this->spaceObject != nullptr)
		{
			this->spaceObject->emitterObjects.removeAll(this);
		}
	}

	tovanui::Object* Emitter::createInstance(const qstr& name)
	{
		return new Emitter(name);
	}

	Emitter* Emitter::clone()
	{
		return new Emitter(*this);
	}

	qstr Emitter::getClassName() const
	{
		return "tovanuiparticle.Emitter";
	}

	qarray<tovanui::PropertyDescription> Emitter::getPropertyDescriptions() const
	{
		static qarray<tovanui::PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = tovanui::Object::getPropertyDescriptions();
			descriptions << tovanui::PropertyDescription("space_object", tovanui::PropertyDescription::STRING);
			descriptions << tovanui::PropertyDescription("emitter", tovanui::PropertyDescription::STRING);
		}
		return descriptions;
	}

	qstr Emitter::getProperty(const qstr& name)
	{
		if (name == "space_object")		return this->spaceObjectName;
		if (name == "emitter")			return this->emitterName;
		return tovanui::Object::getProperty(name);
	}

	bool Emitter::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "space_object")
		{
			this->spaceObjectName = value;
			return true;
		}
		if (name == "emitter")
		{
			this->emitterName = value;
			return true;
		}
		return tovanui::Object::setProperty(name, value);
	}

	void Emitter::notifyEvent(const qstr& type, tovanui::EventArgs* args)
	{
		// When unbound, the enabled state is applied on binding instead, since update applies it
		// every frame.
		if (type == "EnabledChanged" && this->emitter != nullptr)
		{
			this->_applyEnabled();
		}
		tovanui::Object::notifyEvent(type, args);
	}

	void Emitter::_applyEnabled()
	{
		// The emitter runs only while both this object's own flag and its parent's derived state
		// are on.
		this->emitter->setEnabled(this->enabled && (this->parent == nullptr || this->parent->isDerivedEnabled()));
	}

	void Emitter::_bindSpaceObject()
	{
		if (this->dataset == nullptr)
		{
			this->spaceObject = nullptr;
		}
		// The binding is kept while the bound object still has the wanted name, and the emitter
		// binding is kept with it.
		if (this->spaceObject != nullptr && this->spaceObject->getName() == this->spaceObjectName)
		{
			return;
		}
		if (this->spaceObject != nullptr)
		{
			this->spaceObject->emitterObjects.removeAll(this);
		}
		this->spaceObject = nullptr;
		// A new Space object may belong to another system, so the old emitter is dropped too.
		this->emitter = nullptr;
		if (this->spaceObjectName == "" || this->dataset == nullptr)
		{
			return;
		}
		// Any object with this name that is not a Space counts as not found.
		Space* found = dynamic_cast<Space*>(this->dataset->tryGetObject(this->spaceObjectName));
		if (found == nullptr)
		{
			qlog::warnf(logTag, "Emitter '%s': referenced object '%s' not a subclass of Space!", this->name.c_str(),
				this->spaceObjectName.c_str());
			// With both names cleared, later updates return early at the empty-name check, so the
			// warning is logged once.
			this->spaceObjectName = "";
			this->emitterName = "";
			return;
		}
		this->spaceObject = found;
		found->emitterObjects << this;
	}

	void Emitter::_bindEmitter()
	{
		if (this->spaceObject == nullptr)
		{
			this->emitter = nullptr;
			return;
		}
		if (this->emitter != nullptr && this->emitter->getName() == this->emitterName)
		{
			return;
		}
		this->emitter = nullptr;
		// The emitter is looked up by name in the whole system of the Space object's System
		// object.
		System* systemObject = this->spaceObject->systemObject;
		tovanparticle::System* system = (systemObject != nullptr ? systemObject->getSystem() : nullptr);
		if (this->emitterName == "" || system == nullptr)
		{
			return;
		}
		this->emitter = system->getEmitter(this->emitterName);
		if (this->emitter == nullptr)
		{
			qlog::warnf(logTag, "Emitter '%s': cannot find emitter '%s' in Space '%s'!", this->name.c_str(), this->emitterName.c_str(),
				this->spaceObject->getName().c_str());
			this->spaceObjectName = "";
			this->emitterName = "";
			return;
		}
		// The emitter is moved to the object's centre in the Space object's local coordinates.
		// Only the sides of the object's rect that are above 0 replace the emitter's dimensions.
		this->bindLocalPosition = this->spaceObject->transformToLocalSpace(this->getDerivedCenter());
		this->emitter->setPosition(vekta::Vector3(this->bindLocalPosition.x, this->bindLocalPosition.y, 0.0f));
		vekta::Vector3 dimensions = this->emitter->getDimensions();
		if (this->rect.width > 0.0f)
		{
			dimensions.x = this->rect.width;
		}
		if (this->rect.height > 0.0f)
		{
			dimensions.y = this->rect.height;
		}
		this->emitter->setDimensions(dimensions);
		// These values are the baseline that _applyTransform measures every later change against.
		this->bindAngle = this->getDerivedAngle();
		this->bindPosition = this->emitter->getPosition();
		this->bindMinDirection = this->emitter->getMinDirection();
		this->bindMaxDirection = this->emitter->getMaxDirection();
		this->bindMinSize = this->emitter->getMinSize();
		this->bindMaxSize = this->emitter->getMaxSize();
		this->_applyTransform();
	}

	void Emitter::_applyTransform()
	{
		const vekta::Vector2 local = this->spaceObject->transformToLocalSpace(this->getDerivedCenter());
		const vekta::Rectangle spaceRect = this->spaceObject->getDrawRect();
		const vekta::Vector2 half(spaceRect.width * 0.5f, spaceRect.height * 0.5f);
		// With a 200x100 Space draw rect and the object still at its bind point, the shift is
		// (-100,-50). This moves the emitter by half the rect, in line with Space::draw, which
		// draws at the rect's centre.
		const vekta::Vector2 shift = local - this->bindLocalPosition - half;
		this->emitter->setPosition(this->bindPosition + vekta::Vector3(shift.x, shift.y, 0.0f));
		// A bind angle of 30 and a current derived angle of 45 rotate both directions by -15. Only
		// x and y are rotated, and z keeps its bound value.
		const float angle = this->bindAngle - (this->angle + (this->parent != nullptr ? this->parent->getDerivedAngle() : 0.0f));
		vekta::Vector2 minDirection = vekta::Vector2(this->bindMinDirection.x, this->bindMinDirection.y).rotated(angle);
		vekta::Vector2 maxDirection = vekta::Vector2(this->bindMaxDirection.x, this->bindMaxDirection.y).rotated(angle);
		this->emitter->setDirection(vekta::Vector3(minDirection.x, minDirection.y, this->bindMinDirection.z),
			vekta::Vector3(maxDirection.x, maxDirection.y, this->bindMaxDirection.z));
		// An object scale of 2 in a Space object of scale 1 doubles both sizes from their bound
		// values, per component.
		const vekta::Vector2 ratio = this->getDerivedScale() / this->spaceObject->getDerivedScale();
		this->emitter->setSize(this->bindMinSize * ratio, this->bindMaxSize * ratio);
	}

	void Emitter::update(float timeDelta)
	{
		// The Space object is bound first, because finding the emitter goes through it and its
		// System object.
		this->_bindSpaceObject();
		this->_bindEmitter();
		if (this->emitter != nullptr)
		{
			this->_applyEnabled();
		}
		tovanui::Object::update(timeDelta);
	}

	void Emitter::draw()
	{
		// Applying the transform at draw time lets the emitter follow the object's latest position
		// in the same frame.
		if (this->spaceObject != nullptr && this->emitter != nullptr)
		{
			this->_applyTransform();
		}
	}
}
