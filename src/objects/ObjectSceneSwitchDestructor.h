#pragma once
// Destroys its parent when a scene switch begins. It refuses to be attached under the
// active scene's root, the engine's viewport or the user-interface root: it is taken off
// again and the attachment raises the refusal.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/PropertyDescription.h>

#include "objects/KelmObject.h"
#include "objects/ObjectDestructorEvent.h"

class SceneSwitchDestructor : public KelmObject
{
public:
	explicit SceneSwitchDestructor(const qstr& name);
	// The object part; the chapter stays empty and nothing is queued.
	SceneSwitchDestructor(const SceneSwitchDestructor& other);
	~SceneSwitchDestructor() override;

	static tovanui::Object* createInstance(const qstr& name);

	SceneSwitchDestructor* clone() override;
	qstr getClassName() const override;
	// The object's table and "chapter".
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	// "chapter" is stored and given back; it has no other effect.
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;
	// "AttachedToObject" under a root raises quarn::exception; "SceneChanging" queues the
	// parent's destruction (once).
	void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;

protected:
	qstr chapter;
	PendingDestruction pending;
};
