#pragma once
// Runs and draws one space of a System object's system, named by "system_object" and
// "space"; the references are resolved again on every update.

#include <tovanui/Object.h>

namespace tovanparticle
{
	class Space;
}

namespace tovanuiparticle
{
	class Emitter;
	class System;

	class Space : public tovanui::Object
	{
	public:
		Space(const qstr& name);
		// The two names only.
		Space(const Space& other);
		// Leaves its System object; its Emitter objects forget it.
		~Space() override;

		static tovanui::Object* createInstance(const qstr& name);

		Space* clone() override;
		// "Resized" fits the bound space's emitters to the object.
		void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;
		qstr getClassName() const override;
		qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// Binds, steps the space while enabled, then updates as an object.
		void update(float timeDelta) override;
		void draw() override;

		System* getSystemObject() const { return this->systemObject; }
		tovanparticle::Space* getSpace() const { return this->space; }
		const qarray<Emitter*>& getEmitterObjects() const { return this->emitterObjects; }

	protected:
		friend class Emitter;
		friend class System;

		System* systemObject;
		tovanparticle::Space* space;
		qstr systemObjectName;
		qstr spaceName;
		// Bound to it; not owned.
		qarray<Emitter*> emitterObjects;

		void _bindSystemObject();
		void _bindSpace();
		// Forgets the space, and the emitters its Emitter objects drive.
		void _unbindSpace();
	};
}
