#pragma once
// The container the game's scenes are shown in, "kelm" under the user-interface root, one per
// run. It freezes the game while it is paused or a loading screen shows, keeps pointer input
// from the scenes while they must not react (locked scene, transition, loading, the end of a
// zoom pan) and carries the game viewport: the part of its area, in fractions of its size,
// the game uses. In developer mode it can show that part with an overlay child. The engine
// reaches the one viewport through Session::viewport.

#include <quarn/qstr.h>

#include "objects/PausableObject.h"

class ViewportDebugObject;

class KelmViewportObject : public PausableObject
{
public:
	explicit KelmViewportObject(const qstr& name);
	// The viewport and the debug flag; like every child, the overlay child is not copied.
	KelmViewportObject(const KelmViewportObject& other) = default;

	static tovanui::Object* createInstance(const qstr& name);

	KelmViewportObject* clone() override;
	qstr getClassName() const override;
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;
	// Freezes while paused or loading; in developer mode keeps the overlay child in line with
	// the debug flag and the object-bounds overlay.
	void update(float timeDelta) override;
	bool dispatchMouseDown(tovan::Key keyCode) override;
	bool dispatchMouseUp(tovan::Key keyCode) override;
	bool dispatchMouseMove() override;

	// Clamped in this order, each against what is already clamped: x to [0, 1], width to
	// [0, 1 - x], y to [0, 1], height to [0, 1 - y]. A value that is not a number becomes 0.
	void setViewport(float x, float y, float width, float height);
	void getViewport(float& x, float& y, float& width, float& height) const;
	bool isDebug() const { return this->debug; }
	// The overlay child while it exists; null otherwise.
	ViewportDebugObject* getDebugChild() const;

	// The game viewport in fractions of the object's size; setViewport keeps them in range.
	float viewportX = 0.0f;
	float viewportY = 0.0f;
	float viewportW = 1.0f;
	float viewportH = 1.0f;

protected:
	bool debug = false;
	// The overlay child could not be made (its name is taken); said once.
	bool debugChildFailed = false;

	// Whether pointer input must not reach the scenes now.
	bool _isInputBlocked() const;
	void _updateDebugChild();
};
