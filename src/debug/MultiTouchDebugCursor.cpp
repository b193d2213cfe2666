/*
 * Turns the mouse into simulated multi-finger touch. The parent's position stands for the pointer,
 * and getTouchPoints derives the pointer, its mirror about the pivot and, with Ctrl, the pivot
 * itself. setPressed sends those points, or the empty list on release, to UI::instance->onTouch
 * and stores them in touchPoints. draw runs each frame: it moves the pivot while Shift is held,
 * sends the points again when they differ from touchPoints while pressed, and draws one square per
 * point. The static instance refers to the most recently constructed cursor and is cleared only by
 * that cursor's destructor.
 */
#include "debug/MultiTouchDebugCursor.h"

#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>

#include "debug/DebugUI.h"
#include "ui/UI.h"

MultiTouchDebugCursor* MultiTouchDebugCursor::instance = nullptr;

namespace
{
	void sendTouch(const qarray<vekta::Vector2>& points)
	{
		if (UI::instance != nullptr)
		{
			UI::instance->onTouch(points);
		}
	}
}

MultiTouchDebugCursor::MultiTouchDebugCursor(const qstr& name, DebugUI* owner) : tovanui::Object(name), owner(owner)
{
	tovanui::Object* root = (UI::instance != nullptr ? UI::instance->getRootObject() : nullptr);
	if (root != nullptr)
	{
		// Half the root's size; with no UI or root the pivot keeps its default value.
		this->pivot = root->getSize() * 0.5f;
	}
	MultiTouchDebugCursor::instance = this;
}

MultiTouchDebugCursor::~MultiTouchDebugCursor()
{
	if (MultiTouchDebugCursor::instance == this)
	{
		MultiTouchDebugCursor::instance = nullptr;
	}
	if (this->pressed)
	{
		sendTouch(qarray<vekta::Vector2>());
	}
}

qstr MultiTouchDebugCursor::getClassName() const
{
	return "MultiTouchDebugCursor";
}

qarray<vekta::Vector2> MultiTouchDebugCursor::getTouchPoints() const
{
	tovanui::Object* parent = dynamic_cast<tovanui::Object*>(this->getParent());
	vekta::Vector2 p = (parent != nullptr ? parent->getPosition() : vekta::Vector2());
	qarray<vekta::Vector2> points;
	points.push_back(p);
	// Mirror of p about the pivot, since p + 2(pivot - p) = 2·pivot - p; for example, pivot
	// (100,100) and pointer (80,90) give (120,110).
	points.push_back(p + (this->pivot - p) * 2.0f);
	if (this->owner != nullptr && this->owner->ctrlDown)
	{
		points.push_back(this->pivot);
	}
	return points;
}

void MultiTouchDebugCursor::setPressed(bool value)
{
	this->pressed = value;
	// touchPoints records what was last sent, and draw compares the current points against it.
	qarray<vekta::Vector2> points = (value ? this->getTouchPoints() : qarray<vekta::Vector2>());
	sendTouch(points);
	this->touchPoints = points;
}

void MultiTouchDebugCursor::draw()
{
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	if (tovan::window != nullptr)
	{
		cursor = tovanui::transformWindowPoint(tovan::window->getCursorPosition());
		tovanui::setCursorPosition(cursor);
	}
	if (this->owner != nullptr && this->owner->shiftDown)
	{
		// Shift moves the pivot by the pointer's movement since the last draw, so both fingers
		// move together and keep their spread.
		this->pivot += cursor - this->lastCursor;
	}
	tovanui::Object* root = (UI::instance != nullptr ? UI::instance->getRootObject() : nullptr);
	// Marker side is a fiftieth of the root's width, so a width of 800 gives 16; it is 16 when
	// there is no root.
	float a = (root != nullptr ? root->getWidth() / 50.0f : 16.0f);
	qarray<vekta::Vector2> points = this->getTouchPoints();
	if (this->pressed && points != this->touchPoints)
	{
		sendTouch(points);
	}
	tovanui::Object* parent = dynamic_cast<tovanui::Object*>(this->getParent());
	vekta::Vector2 origin = (parent != nullptr ? parent->getPosition() : vekta::Vector2());
	tovan::RenderSystem* rs = tovan::renderSystem;
	for (int i = 0; rs != nullptr && i < (int)points.size(); ++i)
	{
		// The points are absolute but drawing is relative to the parent's position, so the origin
		// is subtracted and the square is centred on the point.
		vekta::Rectangle square(points[i].x - origin.x - a * 0.5f, points[i].y - origin.y - a * 0.5f, a, a);
		// Green falls with the index: 255, 128 and 1 for the first three points.
		tovan::Color color(255, (unsigned char)(255 - ((127 * i) % 256)), 0, 200);
		uint32_t native = rs->getNativeColorUInt(color);
		tovan::ColoredVertex corners[4];
		const float xs[4] = { square.x, square.x + a, square.x, square.x + a };
		const float ys[4] = { square.y, square.y, square.y + a, square.y + a };
		for (int k = 0; k < 4; ++k)
		{
			corners[k].x = xs[k];
			corners[k].y = ys[k];
			corners[k].color = native;
		}
		// The four corners in strip order (top-left, top-right, bottom-left, bottom-right) fill
		// the square, and the black outline is drawn over it.
		rs->render(tovan::TRIANGLE_STRIP, corners, 4);
		rs->drawRect(square, tovan::Color(0, 0, 0, 255));
	}
	// lastCursor changes only here, so the Shift delta always spans one draw call.
	this->lastCursor = cursor;
}
