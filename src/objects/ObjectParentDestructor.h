#pragma once
// The object that destroys its parent after a delay.

#include <quarn/qstr.h>

#include "objects/CountdownObject.h"
#include "objects/ObjectDestructorEvent.h"

// Destroys its parent once its delay has run out; a delay of 0 at the first update with
// time passing.
class ObjectDestructor : public CountdownObject
{
public:
	// No delay.
	explicit ObjectDestructor(const qstr& name);
	ObjectDestructor(const ObjectDestructor& other) = default;
	~ObjectDestructor() override;

	static tovanui::Object* createInstance(const qstr& name);

	ObjectDestructor* clone() override;
	qstr getClassName() const override;
	// Without a parent nothing runs. Otherwise counts the delay down; once it is below 0
	// the parent's destruction is queued (once).
	void update(float timeDelta) override;
};
