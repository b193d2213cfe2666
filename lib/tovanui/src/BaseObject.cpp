/*
 * Common core of what a dataset holds: a name and tag, the enabled flag, a layer and z-order for
 * sorting, a parent pointer and separate child lists for objects and animators. update walks the
 * children, objects before animators, and a parent re-sorts its object list by layer and then
 * z-order whenever a child's key changes. Properties are read and written as strings by name, and
 * subclasses check their own names before falling back here. Objects are destroyed through their
 * dataset, and registration there fixes the name.
 */
#include "tovanui/BaseObject.h"

#include <algorithm>

#include <quarn/qlog.h>

#include "tovanui/Animator.h"
#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/Object.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	BaseObject::BaseObject(const qstr& name) :
		EventReceiver(), name(name), parent(nullptr), enabled(true), zorder(0), layer(0)
	{
	}

	// The copy has no parent and takes no children; it keeps the name, so registering it beside
	// the original needs a new name first.
	BaseObject::BaseObject(const BaseObject& other) :
		EventReceiver(other), name(other.name), tag(other.tag), parent(nullptr), enabled(other.enabled), zorder(other.zorder),
		layer(other.layer)
	{
	}

	BaseObject::~BaseObject()
	{
	}

	BaseObject* BaseObject::clone()
	{
		return new BaseObject(*this);
	}

	qstr BaseObject::getClassName() const
	{
		return "BaseObject";
	}

	Dataset* BaseObject::getDataset() const
	{
		return this->dataset;
	}

	bool BaseObject::isAnimated()
	{
		return false;
	}

	bool BaseObject::isWaitingAnimation()
	{
		return false;
	}

	qarray<PropertyDescription> BaseObject::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions << PropertyDescription("name", PropertyDescription::STRING);
			descriptions << PropertyDescription("full_name", PropertyDescription::STRING);
			descriptions << PropertyDescription("tag", PropertyDescription::STRING);
			descriptions << PropertyDescription("enabled", PropertyDescription::BOOL);
			descriptions << PropertyDescription("zorder", PropertyDescription::INT);
		}
		return descriptions;
	}

	qstr BaseObject::getProperty(const qstr& name)
	{
		if (name == "name")
		{
			return this->getName();
		}
		if (name == "full_name")
		{
			return this->getFullName();
		}
		if (name == "tag")
		{
			return this->getTag();
		}
		if (name == "enabled")
		{
			// Written as 1 or 0.
			return qstr((int)this->enabled);
		}
		if (name == "zorder")
		{
			return qstr(this->zorder);
		}
		// Unknown names give an empty string; full_name can be read but not set, so setProperty
		// returns false for it.
		return "";
	}

	bool BaseObject::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "name")
		{
			// The dataset's maps are keyed by name, so renaming a registered object would break
			// its lookup; the request is refused but still reported as handled.
			if (this->dataset != nullptr)
			{
				qlog::errorf(logTag, "Cannot set name of object '%s', it is already registered in a dataset!", this->name.c_str());
			}
			else
			{
				this->name = value;
			}
			return true;
		}
		if (name == "tag")
		{
			this->tag = value;
			return true;
		}
		if (name == "enabled")
		{
			this->setEnabled(value.toBool());
			return true;
		}
		if (name == "zorder")
		{
			this->setZOrder(value.toInt());
			return true;
		}
		return false;
	}

	void BaseObject::update(float timeDelta)
	{
		// Copies: a child attached or removed during the walk counts from the next update.
		qarray<Object*> objects = this->childObjects;
		qarray<Animator*> animators = this->childAnimators;
		// Objects update before animators.
		for (Object* object : objects)
		{
			object->update(timeDelta);
		}
		for (Animator* animator : animators)
		{
			animator->update(timeDelta);
		}
	}

	qstr BaseObject::getFullName() const
	{
		if (this->dataset != nullptr)
		{
			// The same dataset.name form that dataset lookups split at the dot.
			return this->dataset->getName() + "." + this->name;
		}
		return this->name;
	}

	void BaseObject::setEnabled(bool value)
	{
		// Only a real change sends EnabledChanged.
		if (this->enabled != value)
		{
			this->enabled = value;
			this->notifyEvent(Event::EnabledChanged, nullptr);
		}
	}

	void BaseObject::setZOrder(int value)
	{
		if (this->zorder != value)
		{
			this->zorder = value;
			// Only the parent's list depends on this key, so only that list is re-sorted.
			if (this->parent != nullptr)
			{
				this->parent->sortChildren();
			}
		}
	}

	void BaseObject::setLayer(int value)
	{
		if (this->layer != value)
		{
			this->layer = value;
			if (this->parent != nullptr)
			{
				this->parent->sortChildren();
			}
		}
	}

	qarray<BaseObject*> BaseObject::getChildren() const
	{
		// Objects first, then animators.
		qarray<BaseObject*> result(this->childObjects.begin(), this->childObjects.end());
		result.insert(result.end(), this->childAnimators.begin(), this->childAnimators.end());
		return result;
	}

	qarray<BaseObject*> BaseObject::getDescendants() const
	{
		qarray<BaseObject*> result = this->getChildren();
		// All direct children come before any grandchild, and only child objects are descended
		// into.
		for (Object* object : this->childObjects)
		{
			qarray<BaseObject*> descendants = object->getDescendants();
			result.insert(result.end(), descendants.begin(), descendants.end());
		}
		return result;
	}

	bool BaseObject::compareZOrder(BaseObject* a, BaseObject* b)
	{
		// Layer wins over z-order: layer 0 with z-order 5 sorts before layer 1 with z-order 0.
		return (a->layer != b->layer ? a->layer < b->layer : a->zorder < b->zorder);
	}

	void BaseObject::sortChildren()
	{
		// Stable, so equal keys keep their insertion order; the animator list is not sorted.
		std::stable_sort(this->childObjects.begin(), this->childObjects.end(), &BaseObject::compareZOrder);
	}

	bool BaseObject::isDescendantOf(Object* ancestor) const
	{
		if (ancestor == nullptr)
		{
			return false;
		}
		// Starts at the parent, so an object is not its own descendant.
		for (Object* object = this->parent; object != nullptr; object = object->parent)
		{
			if (object == ancestor)
			{
				return true;
			}
		}
		return false;
	}

	bool BaseObject::isDerivedEnabled() const
	{
		// False if this object or any ancestor is disabled.
		return (this->enabled && (this->parent == nullptr || this->parent->isDerivedEnabled()));
	}

	void BaseObject::destroyChildren()
	{
		if (this->dataset == nullptr)
		{
			// Children are owned by a dataset; without one there is nobody to destroy them.
			qlog::errorf(logTag, "Cannot destroy the children of object '%s', it is not registered in a dataset!", this->name.c_str());
			return;
		}
		// Each destroyObjects call takes the child out of this list or throws, so reading the
		// front again ends the loop; animators go before objects.
		while (this->childAnimators.size() > 0)
		{
			this->dataset->destroyObjects(this->childAnimators.front());
		}
		while (this->childObjects.size() > 0)
		{
			this->dataset->destroyObjects(this->childObjects.front());
		}
	}
}
