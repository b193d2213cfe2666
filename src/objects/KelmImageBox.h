#pragma once
// The image box every dataset gets for "ImageBox": it draws as the library's does, and acts
// as a button ("MouseDown", "MouseUp", "MouseCancel", "Click") only when it has a "Click",
// "MouseDown" or "MouseUp" handler; without one it takes no pointer input, so clicks pass
// through to what lies below. Its class name stays "ImageBox".

#include <quarn/qstr.h>
#include <tovanui/ImageBox.h>
#include <tovanui/WithButton.h>

class KelmImageBox : public tovanui::WithButton<tovanui::ImageBox>
{
public:
	explicit KelmImageBox(const qstr& name);
	// The image box and the hovered and pushed flags.
	KelmImageBox(const KelmImageBox& other) = default;
	~KelmImageBox() override;

	static tovanui::Object* createInstance(const qstr& name);

	KelmImageBox* clone() override;
	// The mix-in's first (it knows none), then the image box's.
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;

	// The hover state is recomputed on press, release and cancel only, not every frame.
	using tovanui::ImageBox::update;

	bool onMouseDown(tovan::Key keyCode) override;
	bool onMouseUp(tovan::Key keyCode) override;
	void onMouseCancel(tovan::Key keyCode) override;

	// Whether the box has a "Click", "MouseDown" or "MouseUp" handler.
	bool hasButtonHandlers() const;
	// Without button handlers the box is not what the pointer is over, so the objects below
	// it are hovered and take the press.
	bool _isPointTarget() const override;
};
