#pragma once
// The game's video object: the video library's object that also stands still while the game
// is paused when it lies inside a pausable object, and whose soundtrack videos follow the
// debug time warp so fast-forwarded or slowed games keep their videos in step.

#include <quarn/qstr.h>
#include <tovanvideo/VideoObject.h>

class KelmVideoObject : public tovanvideo::VideoObject
{
public:
	explicit KelmVideoObject(const qstr& name);
	KelmVideoObject(const KelmVideoObject& other) = default;

	static tovanui::Object* createInstance(const qstr& name);

	KelmVideoObject* clone() override;
	qstr getClassName() const override;
	qstr getProperty(const qstr& name) override;
	// "speed": a text that is not a finite number, or a negative one, gives 0.
	bool setProperty(const qstr& name, const qstr& value) override;
	void update(float timeDelta) override;
	// Also paused while the game is, inside a pausable object.
	bool isPaused() override;

	// -1: not looked up yet (it is, once the object has a parent); 0: no pausable ancestor;
	// 1: one. Kept for the object's life.
	int pausableAncestor = -1;
	// "speed" as set; the video's own speed gets the effective one.
	float speed = 1.0f;

protected:
	// The debug window's time warp; 1 without one.
	static float _timeFactor();
};
