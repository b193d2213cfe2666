/*
 * Turns pointer, wheel and touch input into scale and position changes of the active scene's root
 * inside the viewport object. The press, move and touch handlers move mode between IDLE, PRESSED,
 * DRAGGING and ZOOMING; drags go through _drag, wheel steps and pinches through _zoomTo, and most
 * placements end in setPanClamped, which keeps the scaled root covering the viewport's visible
 * rectangle. focusPoint instead animates the root towards a clamped target. The pointer, wheel and
 * touch handlers stop before moving anything while getMaxZoomScale gives 1.
 */
#include "ui/SceneZoomController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>

#include "Scene.h"
#include "Session.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

static tovanui::Object* activeSceneRoot()
{
	return (Session::activeScene != nullptr ? Session::activeScene->getRootObject() : nullptr);
}

// Every method reaches the root through this pointer rather than through Session directly.
tovanui::Object* (*SceneZoomController::getActiveSceneRoot)() = &activeSceneRoot;

static float lengthOf(const vekta::Vector2& v)
{
	return std::hypot(v.x, v.y);
}

float SceneZoomController::getMaxZoomScale()
{
	lua_State* L = LuaInterface::luaState;
	// An absent variable gives 1 without reading any string.
	if (L == nullptr || !LuaInterface::isDefined(L, "chapter.scene.__maxZoomScale"))
	{
		return 1.0f;
	}
	float value = 0.0f;
	// An unreadable value becomes 0, which the check below turns into 1: "2.5" gives 2.5, while
	// "0.5" or "abc" give 1.
	if (sscanf(LuaInterface::getGlobalString(L, "chapter.scene.__maxZoomScale").c_str(), "%f", &value) != 1)
	{
		value = 0.0f;
	}
	// Below 1 every clamp would shrink the scene away; treat it as no zoom.
	return (std::isfinite(value) && value >= 1.0f ? value : 1.0f);
}

vekta::Vector2 SceneZoomController::_viewportSize()
{
	return (Session::viewport != nullptr ? Session::viewport->getSize() : vekta::Vector2());
}

void SceneZoomController::_viewportRect(float& x, float& y, float& w, float& h)
{
	KelmViewportObject* viewport = Session::viewport;
	// The four properties are fractions of the viewport's size; callers must have checked that
	// Session::viewport exists.
	x = viewport->getProperty("viewport_x").toFloat();
	y = viewport->getProperty("viewport_y").toFloat();
	w = viewport->getProperty("viewport_w").toFloat();
	h = viewport->getProperty("viewport_h").toFloat();
}

void SceneZoomController::setPanClamped(float scale, float x, float y)
{
	tovanui::Object* root = getActiveSceneRoot();
	if (root == nullptr || Session::viewport == nullptr)
	{
		return;
	}
	vekta::Vector2 size = this->_viewportSize();
	float fx, fy, fw, fh;
	this->_viewportRect(fx, fy, fw, fh);
	// The upper limits: with scale 2, size.x 1000 and fx 0.1, x is at most -1000 * 0.1 * 1 = -100;
	// at scale 1 the limit is 0.
	x = std::min(x, -size.x * fx * (scale - 1.0f));
	y = std::min(y, -size.y * fy * (scale - 1.0f));
	// The lower limit, applied after the upper one so it wins when they conflict: for fx + fw = 1,
	// size.x 1000, width 1000 and scale 2, x is at least 1000 - 2000 = -1000.
	if ((fx + fw) * size.x > root->getWidth() * scale * (fx + fw) + x)
	{
		x = (fx + fw) * size.x - root->getWidth() * scale * (fx + fw);
	}
	if ((fy + fh) * size.y > root->getHeight() * scale * (fy + fh) + y)
	{
		y = (fy + fh) * size.y - root->getHeight() * scale * (fy + fh);
	}
	// Running move and scale animations are stopped so they cannot overwrite the new position.
	if (root->isAnimated())
	{
		root->moveStop();
		root->scaleStop();
	}
	root->setPosition(x, y);
}

void SceneZoomController::updateEdgePan(float seconds)
{
	tovanui::Object* root = getActiveSceneRoot();
	// Only acts zoomed in, with a window, with the camera on and for idiom 1.
	if (root == nullptr || root->getScale().x <= 1.0f || tovan::window == nullptr || UI::instance == nullptr ||
		this->getMaxZoomScale() <= 1.0f || UI::instance->getUIIdiom() != 1)
	{
		return;
	}
	vekta::Vector2 position = root->getPosition();
	vekta::Vector2 size = this->_viewportSize();
	vekta::Vector2 window = tovan::window->getSize();
	vekta::Vector2 cursor = tovan::window->getCursorPosition();
	// The cursor as a fraction of the window, clamped to 0..1 so a cursor beyond the border pans
	// at full speed.
	float c[2] = { std::clamp(cursor.x / window.x, 0.0f, 1.0f), std::clamp(cursor.y / window.y, 0.0f, 1.0f) };
	float* p[2] = { &position.x, &position.y };
	float extent[2] = { size.x, size.y };
	for (int axis = 0; axis < 2; ++axis)
	{
		// Speed rises linearly across the 2 % band: at c = 0.01 with extent 1000 and 0.016
		// seconds, the root moves 1000 * 0.016 * 0.5 = 8 pixels.
		if (c[axis] < 0.02f)
		{
			*p[axis] += extent[axis] * seconds * (0.02f - c[axis]) / 0.02f;
		}
		else if (c[axis] > 0.98f)
		{
			*p[axis] -= extent[axis] * seconds * (c[axis] - 0.98f) / 0.02f;
		}
	}
	// Only a changed position is clamped and applied; otherwise running animations are left alone.
	if (position != root->getPosition())
	{
		this->setPanClamped(root->getScale().x, position.x, position.y);
	}
}

void SceneZoomController::focusPoint(bool byDistance, const vekta::Vector2& point, float speed, float zoom)
{
	tovanui::Object* root = getActiveSceneRoot();
	if (root == nullptr)
	{
		return;
	}
	float current = root->getScale().x;
	// A negative zoom keeps the current scale, one below 1 becomes 1, and others are capped, e.g.
	// 5 becomes 3 under a maximum of 3.
	if (zoom < 0.0f)
	{
		zoom = current;
	}
	else if (zoom < 1.0f)
	{
		zoom = 1.0f;
	}
	else
	{
		zoom = std::min(zoom, this->getMaxZoomScale());
	}
	vekta::Vector2 size = this->_viewportSize();
	if (byDistance && speed < 0.0f)
	{
		// A negative speed in distance mode becomes the viewport diagonal, about 1836 for
		// 1600x900.
		speed = lengthOf(size);
	}
	// At scale 1 with the zoom unchanged there is nothing to pan.
	if (current <= 1.0f && zoom == current)
	{
		return;
	}
	// The target puts the scaled point at the viewport's middle, then clamps it between 0 and size
	// minus the scaled root: point (800, 450) at zoom 2 in 1600x900 gives (800 - 1600, 450 - 900)
	// = (-800, -450).
	vekta::Vector2 target = size * 0.5f - point * zoom;
	target.x = std::max(std::min(target.x, 0.0f), size.x - root->getWidth() * zoom);
	target.y = std::max(std::min(target.y, 0.0f), size.y - root->getHeight() * zoom);
	float distance = lengthOf(target - root->getPosition());
	root->moveStop();
	root->scaleStop();
	// In distance mode the rate is speed divided by distance, e.g. 1836 over 918 gives 2; a zero
	// distance uses 1 instead of dividing.
	float rate = (byDistance ? (distance == 0.0f ? 1.0f : speed / distance) : speed);
	root->move(target.x, target.y, rate);
	// The scale is animated only when it changes, at the same rate as the move.
	if (zoom != current)
	{
		root->scale(zoom, zoom, rate);
	}
}

vekta::Vector2 SceneZoomController::_pointerPosition()
{
	// Callers check _hasInterface(true) first, since the interface root and the window are used
	// unchecked. E.g. cursor (960, 540) in a 1920x1080 window with a 1024x768 root at 0 gives
	// (512, 384).
	tovanui::Object* ui = UI::instance->getRootObject();
	vekta::Vector2 window = tovan::window->getSize();
	return tovan::window->getCursorPosition() * ui->getSize() / window + ui->getPosition();
}

bool SceneZoomController::_isOverScene(const vekta::Vector2& point, bool mouse)
{
	tovanui::Object* ui = UI::instance->getRootObject();
	KelmViewportObject* viewport = Session::viewport;
	// With the mouse, a hit on the bare root also counts, so areas around the viewport still reach
	// the camera.
	tovanui::Object* hit = ui->getChildUnderPoint(point * ui->getScale());
	return (hit != nullptr && (hit == viewport || hit->isDescendantOf(viewport) || (mouse && hit == ui)));
}

bool SceneZoomController::_hasInterface(bool mouse)
{
	return (UI::instance != nullptr && UI::instance->getRootObject() != nullptr && Session::viewport != nullptr &&
		(!mouse || tovan::window != nullptr));
}

void SceneZoomController::_pinch(const qarray<vekta::Vector2>& points)
{
	// onTouch calls this only when previousPoints holds at least two points.
	float before = lengthOf(this->previousPoints[1] - this->previousPoints[0]);
	if (before == 0.0f)
	{
		return;
	}
	// Fingers going from 200 to 300 pixels apart give 1.5, so scale 2 becomes 3 before _zoomTo
	// caps it.
	float ratio = lengthOf(points[1] - points[0]) / before;
	vekta::Vector2 oldMiddle = (this->previousPoints[0] + this->previousPoints[1]) * 0.5f;
	vekta::Vector2 newMiddle = (points[0] + points[1]) * 0.5f;
	float oldScale = getActiveSceneRoot()->getScale().x;
	this->_zoomTo(oldScale, oldScale * ratio, newMiddle, oldMiddle);
}

void SceneZoomController::_cancelClick()
{
	// Clearing the primary pointer flag and sending a cancel for button 1 keeps the release from
	// counting as a click on what lay under the press.
	UI::instance->primaryPointerDown = false;
	UI::instance->getRootObject()->dispatchMouseCancel(1);
}

void SceneZoomController::onPointerPressed()
{
	tovanui::Object* root = getActiveSceneRoot();
	if (this->getMaxZoomScale() <= 1.0f || root == nullptr || !this->_hasInterface(true))
	{
		return;
	}
	// Set before the scene check, so a press outside the scene still marks the button as down for
	// onPointerMoved.
	this->dragFlag = true;
	vekta::Vector2 q = this->_pointerPosition();
	if (!this->_isOverScene(q, true))
	{
		return;
	}
	// At scale 1 there is nothing to pan, so no anchor is taken and the press stays an ordinary
	// click.
	if (root->getScale().x > 1.0f)
	{
		this->anchor = q;
		this->mode = PRESSED;
	}
}

void SceneZoomController::cancel()
{
	this->mode = IDLE;
	this->dragFlag = false;
	// An empty previousPoints makes the next touch report a fresh start.
	this->previousPoints.clear();
}

void SceneZoomController::onPointerMoved()
{
	tovanui::Object* root = getActiveSceneRoot();
	// Moves are ignored while mode is ZOOMING, so a drag can only begin once something else has
	// changed the mode.
	if (root == nullptr || !this->_hasInterface(true) || this->getMaxZoomScale() <= 1.0f || !this->dragFlag || this->mode == ZOOMING)
	{
		return;
	}
	vekta::Vector2 q = this->_pointerPosition();
	if (!this->_isOverScene(q, true))
	{
		return;
	}
	// A drag starts once the pointer is more than 1 % of the viewport diagonal from the anchor,
	// about 18 pixels for 1600x900.
	if (this->mode == PRESSED && lengthOf(q - this->anchor) > 0.01f * lengthOf(this->_viewportSize()))
	{
		this->mode = DRAGGING;
		this->_cancelClick();
	}
	if (this->mode == DRAGGING)
	{
		this->_drag(q);
	}
}

void SceneZoomController::_drag(const vekta::Vector2& point)
{
	tovanui::Object* root = getActiveSceneRoot();
	// The root moves by the pointer's travel since the anchor.
	vekta::Vector2 target = root->getPosition() + (point - this->anchor);
	this->setPanClamped(root->getScale().x, target.x, target.y);
	vekta::Vector2 placed = root->getPosition();
	// On a clamped axis the anchor stays, so the extra travel keeps counting until the pointer
	// comes back.
	if (placed.x == target.x)
	{
		this->anchor.x = point.x;
	}
	if (placed.y == target.y)
	{
		this->anchor.y = point.y;
	}
}

void SceneZoomController::onPointerScroll(float x, float y)
{
	tovanui::Object* root = getActiveSceneRoot();
	if (root == nullptr || !this->_hasInterface(true) || this->getMaxZoomScale() <= 1.0f)
	{
		return;
	}
	vekta::Vector2 q = this->_pointerPosition();
	// During a drag the wheel works wherever the cursor is, otherwise only over the scene.
	if (this->mode != DRAGGING && !this->_isOverScene(q, true))
	{
		return;
	}
	// A wheel step ends mouse dragging: dragFlag is cleared and mode becomes ZOOMING.
	this->dragFlag = false;
	KelmViewportObject* viewport = Session::viewport;
	// The cursor in the viewport's local space is the point the zoom keeps still.
	vekta::Vector2 local = viewport->transformToLocalSpace(q, viewport);
	this->mode = ZOOMING;
	float factor = 1.0f;
	// Any positive amount zooms out by 1 / 1.1 and any negative one in by 1.1, whatever its size;
	// scale 2 becomes about 1.818 or 2.2, and zero on both axes keeps it.
	if (x > 0.0f || y > 0.0f)
	{
		factor = 0.9090909f;
	}
	else if (x < 0.0f || y < 0.0f)
	{
		factor = 1.1f;
	}
	// _zoomTo sets both axes to the same value, so the y scale stands for both.
	float oldScale = root->getScale().y;
	this->_zoomTo(oldScale, oldScale * factor, local, local);
}

void SceneZoomController::_zoomTo(float oldScale, float newScale, const vekta::Vector2& fixedNew, const vekta::Vector2& fixedOld)
{
	tovanui::Object* root = getActiveSceneRoot();
	// The negated test also rejects NaN.
	if (!(oldScale > 0.0f))
	{
		return;
	}
	// The new scale is clamped to 1..maximum before the factor k is taken.
	newScale = std::min(std::max(newScale, 1.0f), this->getMaxZoomScale());
	float k = newScale / oldScale;
	if (root->isAnimated())
	{
		root->moveStop();
		root->scaleStop();
	}
	root->setScale(vekta::Vector2(newScale, newScale));
	// Zooming in or staying keeps the picture point under fixedOld at fixedNew: position (0, 0),
	// point (400, 300) and k 1.1 give (-40, -30).
	if (k >= 0.99999f)
	{
		vekta::Vector2 position = fixedNew - (fixedOld - root->getPosition()) * k;
		this->setPanClamped(newScale, position.x, position.y);
	}
	else if (newScale == 1.0f)
	{
		root->setPosition(0.0f, 0.0f);
	}
	else
	{
		// Zooming out above 1 uses the overhang split instead of a fixed point.
		vekta::Vector2 position = this->_zoomOutPosition(oldScale, newScale);
		this->setPanClamped(newScale, position.x, position.y);
	}
}

vekta::Vector2 SceneZoomController::_zoomOutPosition(float oldScale, float newScale)
{
	tovanui::Object* root = getActiveSceneRoot();
	vekta::Vector2 position = root->getPosition();
	vekta::Vector2 near = -position;
	// near is how far the root reaches past the viewport's near edge, far how far past the
	// opposite one.
	vekta::Vector2 far = position + root->getSize() * oldScale - this->_viewportSize();
	vekta::Vector2 shrink = root->getSize() * (oldScale - newScale);
	// With nothing beyond either side the shrinking is split evenly.
	float shareX = (near.x + far.x != 0.0f ? near.x / (near.x + far.x) : 0.5f);
	float shareY = (near.y + far.y != 0.0f ? near.y / (near.y + far.y) : 0.5f);
	// Width 1000, scale 2 to 1.5, viewport 1000 and x -300 give near 300, far -300 + 2000 - 1000 =
	// 700 and shrink 500, so x becomes -300 + 500 * 0.3 = -150.
	return position + vekta::Vector2(shrink.x * shareX, shrink.y * shareY);
}

void SceneZoomController::onTouch(const qarray<vekta::Vector2>& points)
{
	// Touch never uses the mouse drag flag.
	this->dragFlag = false;
	tovanui::Object* root = getActiveSceneRoot();
	if (root == nullptr || !this->_hasInterface(false))
	{
		return;
	}
	KelmViewportObject* viewport = Session::viewport;
	// Unless a drag is running, fingers whose average lies off the scene only refresh
	// previousPoints, so a later report compares with current positions.
	if (points.size() > 0 && this->mode != DRAGGING)
	{
		vekta::Vector2 average;
		for (const vekta::Vector2& point : points)
		{
			average += point;
		}
		average /= (float)points.size();
		if (!this->_isOverScene(average, false))
		{
			this->previousPoints = viewport->transformToLocalSpace(points, viewport);
			return;
		}
	}
	if (this->getMaxZoomScale() <= 1.0f)
	{
		return;
	}
	qarray<vekta::Vector2> local = viewport->transformToLocalSpace(points, viewport);
	int n = (int)local.size();
	int m = (int)this->previousPoints.size();
	// A second finger arriving, two now and fewer before, starts a pinch with these points as its
	// base.
	if (n == 2 && m < 2)
	{
		this->mode = ZOOMING;
		this->previousPoints = local;
	}
	else if (this->mode == ZOOMING)
	{
		// Going down to one finger during a pinch turns it into a drag from that finger; none or
		// three or more end it.
		if (n == 1)
		{
			this->anchor = local[0];
			this->mode = DRAGGING;
		}
		else if (n != 2)
		{
			this->mode = IDLE;
		}
	}
	else if (this->mode == IDLE && n == 1 && m == 0 && root->getScale().x > 1.0f)
	{
		this->mode = PRESSED;
		this->anchor = local[0];
	}
	else if (this->mode == PRESSED || this->mode == DRAGGING)
	{
		// Any count but one ends a press or drag; one finger past 1 % of the diagonal starts the
		// drag.
		if (n != 1)
		{
			this->mode = IDLE;
		}
		else if (this->mode == PRESSED && lengthOf(local[0] - this->anchor) > 0.01f * lengthOf(this->_viewportSize()))
		{
			this->mode = DRAGGING;
			this->_cancelClick();
		}
	}
	// A pinch step needs two points now and before, and a change since the last report.
	if (this->mode == ZOOMING && local != this->previousPoints)
	{
		if (n >= 2 && m >= 2)
		{
			this->_pinch(local);
		}
	}
	else if (this->mode == DRAGGING && n >= 1)
	{
		this->_drag(local[0]);
	}
	// Stored on every path past the camera check, so the next report compares with this one.
	this->previousPoints = local;
}
