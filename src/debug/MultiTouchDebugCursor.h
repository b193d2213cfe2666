#pragma once
// The pointer while Alt is held in debug mode: it simulates two fingers, the pointer and its
// mirror about a pivot (a third at the pivot while Ctrl is held), sent to the user interface
// as touches while the primary button is down. Shift drags the pivot along with the pointer.

#include <quarn/qarray.h>
#include <vekta/Vector2.h>
#include <tovanui/Object.h>

class DebugUI;

class MultiTouchDebugCursor : public tovanui::Object
{
public:
	// The pivot at the centre of the user-interface root.
	MultiTouchDebugCursor(const qstr& name, DebugUI* owner);
	// An unfinished touch ends with the empty list.
	~MultiTouchDebugCursor() override;
	MultiTouchDebugCursor(const MultiTouchDebugCursor&) = delete;
	MultiTouchDebugCursor& operator=(const MultiTouchDebugCursor&) = delete;

	// The one cursor; null while there is none.
	static MultiTouchDebugCursor* instance;

	qstr getClassName() const override;
	// Follows the pointer, sends moved touches while pressed and draws a marker per point.
	void draw() override;
	// Starts a touch with the current points (true) or ends it with the empty list (false).
	void setPressed(bool value);
	// The parent's position (the pointer), its mirror about the pivot, and the pivot while
	// Ctrl is held.
	qarray<vekta::Vector2> getTouchPoints() const;

	vekta::Vector2 pivot;
	vekta::Vector2 lastCursor;
	bool pressed = false;
	qarray<vekta::Vector2> touchPoints;

protected:
	DebugUI* owner = nullptr;
};
