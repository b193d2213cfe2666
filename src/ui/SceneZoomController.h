#pragma once
// The scene zoom camera: lets the player magnify the active scene and pan across it, by
// changing the scale and position of the scene's root inside the viewport object. A scene
// turns it on by defining chapter.scene.__maxZoomScale, its largest scale. The wheel and a
// two-finger pinch zoom, a mouse or one-finger drag pans, and with the pc idiom the window
// border pans too. The camera keeps no reference to a scene: every call reads the active
// scene's root, the viewport and the user-interface root anew. Main thread only.

#include <quarn/qarray.h>
#include <vekta/Vector2.h>

namespace tovanui
{
	class Object;
}

class SceneZoomController
{
public:
	enum Mode
	{
		IDLE = 0,
		// An anchor is set, no drag yet.
		PRESSED = 1,
		DRAGGING = 2,
		// After a wheel step or while two fingers pinch.
		ZOOMING = 3
	};

	// The largest scale, read anew each call: chapter.scene.__maxZoomScale, else 1. A value
	// that does not read as a number of at least 1 also gives 1 (camera off).
	float getMaxZoomScale();
	// Places the scene root at (x, y) within the bounds for the scale; the scale itself is
	// the caller's to set.
	void setPanClamped(float scale, float x, float y);
	// Animates the root so that the point (in its unscaled coordinates) comes to the middle
	// of the viewport at the zoom (negative: the current one). Speed by distance makes the
	// speed a rate in pixels per second (negative: the viewport's diagonal per second).
	void focusPoint(bool byDistance, const vekta::Vector2& point, float speed, float zoom);
	// Pans while the cursor is in the outer 2 % of the window (pc idiom, zoomed in).
	void updateEdgePan(float seconds);
	void onPointerPressed();
	void onPointerMoved();
	// The wheel amounts as the window reports them: positive zooms out, negative in.
	void onPointerScroll(float x, float y);
	// The touch points, in the user-interface root's space.
	void onTouch(const qarray<vekta::Vector2>& points);
	// Ends a press, drag or pinch in progress: the pointer's and the fingers' next reports go
	// elsewhere, and later ones start anew.
	void cancel();

	// Mode above; touched directly by the pointer release, the cursor update and the touch emulation.
	int mode = IDLE;
	// The points of the last touch report, in the viewport's local space.
	qarray<vekta::Vector2> previousPoints;
	// Where a drag is measured from.
	vekta::Vector2 anchor;
	// The mouse button went down while the camera was on; mouse moves drag only while set.
	bool dragFlag = false;

	// The root of the active scene; null when no scene with a root is active. Tests may
	// point it at a root of their own.
	static tovanui::Object* (*getActiveSceneRoot)();

protected:
	// The drag step towards the point; on an axis where the pan was clamped the anchor stays.
	void _drag(const vekta::Vector2& point);
	// Sets the root's scale to the new one and places it: around the point that stays still
	// when zooming in, by the overhangs when zooming out, at the origin at scale 1.
	void _zoomTo(float oldScale, float newScale, const vekta::Vector2& fixedNew, const vekta::Vector2& fixedOld);
	// The position after shrinking from the old scale to the new: the shrinking is shared
	// between the near and far sides in proportion to what lies beyond each.
	vekta::Vector2 _zoomOutPosition(float oldScale, float newScale);
	// The cursor in the user-interface root's space.
	vekta::Vector2 _pointerPosition();
	// Whether the point (in the user-interface root's space) lies on the viewport or below
	// it; the mouse also counts the bare user-interface root.
	bool _isOverScene(const vekta::Vector2& point, bool mouse);
	// The viewport's size and its viewport rectangle (fractions of its size).
	vekta::Vector2 _viewportSize();
	void _viewportRect(float& x, float& y, float& w, float& h);
	// The pinch step: the scale follows the fingers' distance, the picture point between them
	// follows their middle. Two previous points in one place give no ratio and are skipped.
	void _pinch(const qarray<vekta::Vector2>& points);
	// The user-interface root and the viewport exist (and, for the mouse, the window).
	bool _hasInterface(bool mouse);
	// Ends the press as a click for the objects under the pointer: the drag took it.
	void _cancelClick();
};
