#pragma once
// A findable picture of a hidden-object scene. Clicked with no inventory item selected it is
// found: its state variable takes its value, "Found" runs and a reset of the active scene is
// queued, so the scene's scripts rebuild the scene from the variables. Clicked with an item
// selected it clears the selection and reports a failed item use. Its hit area grows with
// the user-interface idiom.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/PropertyDescription.h>

#include "objects/KelmImageBox.h"

namespace tovanui
{
	class EventArgs;
}

class HiddenObject : public KelmImageBox
{
public:
	explicit HiddenObject(const qstr& name);
	// The image box part, var and value; the item stays empty.
	HiddenObject(const HiddenObject& other);
	~HiddenObject() override;

	// Sets hitScale from the idiom (pc leaves it as it is), then creates the object.
	static tovanui::Object* createInstance(const qstr& name);
	// The hit scale an idiom asks for; pc (1) keeps the current one.
	static float hitScaleForIdiom(int idiom, float current);

	HiddenObject* clone() override;
	qstr getClassName() const override;
	// The image box's table, "item", "var" and "value".
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;
	// The object's own test with its scale times hitScale, for the test alone.
	bool isPointInside(const vekta::Vector2& point) override;
	// The image in the object's colour (alpha halved while disabled); in the debug overlay
	// the hit area too.
	void draw() override;
	// Presses without any handler, firing nothing.
	bool onMouseDown(tovan::Key keyCode) override;
	// Always what the pointer is over, handlers or not.
	bool _isPointTarget() const override { return true; }
	// A completed left click finds the object, or with an item selected reports the failed
	// use; a missing state variable raises the dictionary's exception.
	bool onMouseUp(tovan::Key keyCode) override;

	// Nothing when the variable holds the value already; else sets it, runs "Found" and
	// queues the active scene's reset (once at the head of the queue).
	void onFound();
	// Also records the name among the scene's items for the debug UI.
	void setItem(const qstr& name);
	qstr getItem() const { return this->item; }

	// Applied to every hidden object's hit area.
	static float hitScale;

protected:
	qstr item;
	qstr var;
	qstr value = "0";

	void _registerItemUseFail();
	// "_ItemUseFail": the user interface's failed-use handler with the item's name.
	void onItemUseFail(tovanui::EventArgs* args);
};
