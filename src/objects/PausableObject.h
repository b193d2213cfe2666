#pragma once
// A plain container whose whole subtree stands still while the game is paused: its children
// and their animators get a time step of 0, so they resume where they stopped.

#include <quarn/qstr.h>
#include <tovanui/Object.h>

class PausableObject : public tovanui::Object
{
public:
	explicit PausableObject(const qstr& name);
	PausableObject(const PausableObject& other) = default;

	static tovanui::Object* createInstance(const qstr& name);

	PausableObject* clone() override;
	qstr getClassName() const override;
	void update(float timeDelta) override;
};
