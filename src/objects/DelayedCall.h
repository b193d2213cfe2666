#pragma once
// Runs its "callback" event once after a delay, then destroys itself through the queue: the
// callback runs first, then the object goes.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/PropertyDescription.h>

#include "objects/KelmObject.h"
#include "objects/ObjectParentDestructor.h"

class DelayedCall : public KelmObject
{
public:
	explicit DelayedCall(const qstr& name);
	// The object part and the delay; nothing queued.
	DelayedCall(const DelayedCall& other);
	~DelayedCall() override;

	static tovanui::Object* createInstance(const qstr& name);

	DelayedCall* clone() override;
	qstr getClassName() const override;
	// The object's table and "delay".
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	// "delay": the seconds left, "%f".
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;
	// Counts down; once the delay is below 0 queues "callback" and then its own destruction.
	// A delay below 0 at the start never fires.
	void update(float timeDelta) override;

	// Seconds left.
	float delay = 1.0f;

protected:
	PendingDestruction pending;
};
