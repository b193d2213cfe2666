#pragma once
// The named node of a dataset, shared by visual objects and animators: name, tag, parent,
// ordered children, enabled state, z-order, string-keyed properties and the recursive update.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "tovanui/EventReceiver.h"
#include "tovanui/PropertyDescription.h"

namespace tovanui
{
	class Animator;
	class Object;

	class BaseObject : public EventReceiver
	{
	public:
		friend class Object;
		friend class Dataset;

		BaseObject(const qstr& name);
		// Clones the events and copies name, tag, enabled and z-order; no parent, children or dataset.
		BaseObject(const BaseObject& other);
		~BaseObject() override;

		BaseObject* clone() override;

		// The class's name, also its factory name.
		virtual qstr getClassName() const;
		// The dataset the object is registered in; null before registration.
		virtual Dataset* getDataset() const;
		// Whether any animation runs on the object; false here.
		virtual bool isAnimated();
		// Whether any animation runs or waits for its delay; false here.
		virtual bool isWaitingAnimation();
		// The class's property names and kinds: its parent class's first.
		virtual qarray<PropertyDescription> getPropertyDescriptions() const;
		// The value text of a property; "" for a name the class does not know.
		virtual qstr getProperty(const qstr& name);
		// Sets a property from text; false for a name the class does not know.
		virtual bool setProperty(const qstr& name, const qstr& value);
		// Updates the child objects, then the child animators, as they were at the call.
		virtual void update(float timeDelta);

		qstr getName() const { return this->name; }
		qstr getTag() const { return this->tag; }
		void setTag(const qstr& value) { this->tag = value; }
		// "<dataset>.<name>" inside a dataset, else the name.
		qstr getFullName() const;
		Object* getParent() const { return this->parent; }
		bool isEnabled() const { return this->enabled; }
		// Stores the flag; a change notifies "EnabledChanged".
		void setEnabled(bool value);
		int getZOrder() const { return this->zorder; }
		// Stores the z-order; a change re-sorts the parent's children.
		void setZOrder(int value);
		// The band the object sorts in among its siblings: every object of a higher layer lies
		// above every one of a lower layer, whatever their z-orders. 0 unless set; a program
		// keeps its own overlays above what a dataset loads.
		int getLayer() const { return this->layer; }
		// Stores the layer; a change re-sorts the parent's children.
		void setLayer(int value);
		// The child objects in z-order, then the child animators.
		qarray<BaseObject*> getChildren() const;
		qarray<Object*> getChildObjects() const { return this->childObjects; }
		qarray<Animator*> getChildAnimators() const { return this->childAnimators; }
		// The children, then each child object's descendants in turn.
		qarray<BaseObject*> getDescendants() const;
		// Stable sort of the child objects by layer, then z-order.
		void sortChildren();
		// Whether the ancestor is met walking up the parents; false for null.
		bool isDescendantOf(Object* ancestor) const;
		// Enabled, and so is every ancestor.
		bool isDerivedEnabled() const;
		// Destroys every child animator, then every child object, through the dataset.
		void destroyChildren();

		// The order of sortChildren: a before b when its layer is lower, or within one layer
		// when its z-order is lower.
		static bool compareZOrder(BaseObject* a, BaseObject* b);

	protected:
		qstr name;
		qstr tag;
		Object* parent;
		qarray<Object*> childObjects;
		qarray<Animator*> childAnimators;
		bool enabled;
		int zorder;
		int layer;
	};
}
