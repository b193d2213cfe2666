/*
 * Destroys its parent when a "SceneChanging" event arrives, by handing it to the
 * pending-destruction member. On attachment it asks ObjectDestructorEvent for a refusal. If one
 * comes back, it takes itself off the parent and throws. The "chapter" string property is only
 * stored and read back here.
 */
#include "objects/ObjectSceneSwitchDestructor.h"

#include <quarn/exception.h>
#include <tovanui/Event.h>
#include <tovanui/Object.h>

SceneSwitchDestructor::SceneSwitchDestructor(const qstr& name) : KelmObject(name)
{
}

// Copies only the KelmObject part: chapter and pending are default-constructed in the copy.
SceneSwitchDestructor::SceneSwitchDestructor(const SceneSwitchDestructor& other) : KelmObject(other)
{
}

SceneSwitchDestructor::~SceneSwitchDestructor()
{
}

tovanui::Object* SceneSwitchDestructor::createInstance(const qstr& name)
{
	return new SceneSwitchDestructor(name);
}

SceneSwitchDestructor* SceneSwitchDestructor::clone()
{
	return new SceneSwitchDestructor(*this);
}

qstr SceneSwitchDestructor::getClassName() const
{
	return "kelm.SceneSwitchDestructor";
}

qarray<tovanui::PropertyDescription> SceneSwitchDestructor::getPropertyDescriptions() const
{
	// Built on the first call and shared by every instance afterwards; a non-empty table is never
	// rebuilt.
	static qarray<tovanui::PropertyDescription> descriptions;
	if (descriptions.size() == 0)
	{
		descriptions = KelmObject::getPropertyDescriptions();
		descriptions << tovanui::PropertyDescription("chapter", tovanui::PropertyDescription::STRING);
	}
	return descriptions;
}

qstr SceneSwitchDestructor::getProperty(const qstr& name)
{
	if (name == "chapter")
	{
		return this->chapter;
	}
	return KelmObject::getProperty(name);
}

bool SceneSwitchDestructor::setProperty(const qstr& name, const qstr& value)
{
	if (name == "chapter")
	{
		this->chapter = value;
		return true;
	}
	return KelmObject::setProperty(name, value);
}

void SceneSwitchDestructor::notifyEvent(const qstr& type, tovanui::EventArgs* args)
{
	// The base sees every event first, so its handling has already run when the refusal throws
	// below.
	KelmObject::notifyEvent(type, args);
	tovanui::Object* parent = this->getParent();
	if (type == tovanui::Event::AttachedToObject && parent != nullptr)
	{
		qstr refusal = ObjectDestructorEvent::getRefusal(parent, "SceneSwitchDestructor");
		if (!refusal.empty())
		{
			// Left attached it would try again at every switch.
			parent->removeChild(this);
			// The throw comes after removeChild, so the caller catching it no longer finds this
			// object under the parent.
			throw quarn::exception(refusal, __FILE__, __LINE__);
		}
	}
	else if (type == "SceneChanging" && parent != nullptr)
	{
		// Each "SceneChanging" with a parent reaches queue again; guarding against a repeat is
		// left to pending.
		this->pending.queue(parent);
	}
}
