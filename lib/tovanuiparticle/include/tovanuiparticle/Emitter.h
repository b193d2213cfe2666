#pragma once
// Drives one emitter of a Space object's system, named by "space_object" and "emitter":
// the emitter follows the object's position, angle and scale from the moment it was bound.

#include <tovanui/Object.h>
#include <vekta/Vector2.h>
#include <vekta/Vector3.h>

namespace tovanparticle
{
	class Emitter;
}

namespace tovanuiparticle
{
	class Space;

	class Emitter : public tovanui::Object
	{
	public:
		Emitter(const qstr& name);
		// The names and the values saved at binding; no bindings.
		Emitter(const Emitter& other);
		// Leaves its Space object.
		~Emitter() override;

		static tovanui::Object* createInstance(const qstr& name);

		Emitter* clone() override;
		// "EnabledChanged" passes the enabled state on to the bound emitter.
		void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;
		qstr getClassName() const override;
		qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		void update(float timeDelta) override;
		// Moves, turns and scales the bound emitter after the object; draws nothing itself.
		void draw() override;

		Space* getSpaceObject() const { return this->spaceObject; }
		tovanparticle::Emitter* getEmitter() const { return this->emitter; }

	protected:
		friend class Space;
		friend class System;

		Space* spaceObject;
		tovanparticle::Emitter* emitter;
		qstr spaceObjectName;
		qstr emitterName;
		// What the emitter and the object were when bound.
		vekta::Vector2 bindLocalPosition;
		float bindAngle;
		vekta::Vector3 bindPosition;
		vekta::Vector3 bindMinDirection;
		vekta::Vector3 bindMaxDirection;
		vekta::Vector2 bindMinSize;
		vekta::Vector2 bindMaxSize;

		void _bindSpaceObject();
		void _bindEmitter();
		void _applyEnabled();
		void _applyTransform();
	};
}
