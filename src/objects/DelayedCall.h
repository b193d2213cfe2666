#pragma once
// Runs its "callback" event once after a delay, then destroys itself through the queue: the
// callback runs first, then the object goes.

#include <quarn/qstr.h>

#include "objects/CountdownObject.h"

class DelayedCall : public CountdownObject
{
public:
	// A delay of 1 s.
	explicit DelayedCall(const qstr& name);
	DelayedCall(const DelayedCall& other) = default;
	~DelayedCall() override;

	static tovanui::Object* createInstance(const qstr& name);

	DelayedCall* clone() override;
	qstr getClassName() const override;
	// Counts down; once the delay is below 0 queues "callback" and then its own destruction.
	void update(float timeDelta) override;
};
