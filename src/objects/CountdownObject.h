#pragma once
// The part the delayed engine objects share: a "delay" in seconds counted down by update,
// and the destruction event they queue once it has run out.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/PropertyDescription.h>

#include "objects/KelmObject.h"
#include "objects/ObjectDestructorEvent.h"

class CountdownObject : public KelmObject
{
public:
	CountdownObject(const qstr& name, float delay);
	// The object part and the delay; nothing queued.
	CountdownObject(const CountdownObject& other);
	~CountdownObject() override;

	// The object's table and "delay".
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	// "delay": the seconds left as "%f"; set read with "%f" (0 when it does not parse).
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;

	// Seconds left; below 0 once run out.
	float delay;

protected:
	PendingDestruction pending;

	// Lowers a delay of 0 or more by the step; true at the step that takes it below 0. A
	// delay below 0 never runs out again.
	bool _countDown(float timeDelta);
};
