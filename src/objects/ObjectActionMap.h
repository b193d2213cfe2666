#pragma once
// The clickable hotspot layer of a scene, "kelm.ActionMap". It takes pointer input only where
// a region of its action map lies (or, without a map, inside its own rectangle or ellipse).
// A click on a region queues a short Lua text as the object's "Action" event, calling the
// scene script's handler table named after the region's colour ("_FF0000" for pure red);
// the text runs when the dataset's queue is next processed, in the object's environment or
// the active scene's. Item use and double clicks go the same way. In select mode the
// regions become the hit area of the parent instead.

#include <cstdint>

#include <quarn/qstr.h>
#include <tovan/Color.h>
#include <tovanui/WithButton.h>

#include "objects/KelmObject.h"

namespace quarn
{
	class exception;
}

namespace tovan
{
	class Texture;
}

namespace tovanui
{
	class EventArgs;
}

class ActionMap;

class ActionMapObject : public tovanui::WithButton<KelmObject>
{
public:
	enum Shape
	{
		SHAPE_NONE = 0,
		SHAPE_RECT = 1,
		SHAPE_ELLIPSE = 2
	};

	explicit ActionMapObject(const qstr& name);
	// The map, shape, colour and button flags; no environment, select mode or debug texture.
	ActionMapObject(const ActionMapObject& other);
	~ActionMapObject() override;
	ActionMapObject& operator=(const ActionMapObject&) = delete;

	static tovanui::Object* createInstance(const qstr& name);

	ActionMapObject* clone() override;
	qstr getClassName() const override;
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	qstr getProperty(const qstr& name) override;
	bool setProperty(const qstr& name, const qstr& value) override;
	void update(float timeDelta) override;
	using tovanui::Object::isPointInside;
	// The object's rectangle and a region under the point.
	bool isPointInside(const vekta::Vector2& point) override;
	void draw() override;
	bool onMouseDown(tovan::Key keyCode) override;
	bool onMouseUp(tovan::Key keyCode) override;
	void onMouseCancel(tovan::Key keyCode) override;
	bool onMouseMove() override { return tovanui::ButtonBase::onMouseMove(); }
	void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;

	// 0xRRGGBBAA of the region (or own shape) under a point in GUI coordinates, 0 for none.
	uint32_t getRegionColorAt(float x, float y);
	// The same, but 0 while a press that began on another region is held without an item.
	uint32_t getColorAt(float x, float y);
	// The "Action" handler: runs the text in the environment, else in the active scene.
	void runAction(tovanui::Object* object, const qstr& text);
	// On: the object stops taking input and its regions become the parent's hit area.
	void setSelectMode(bool value);
	bool isSelectMode() const { return this->selectMode; }
	// The parent's point test in select mode: a region of an action-map child under the point.
	static bool isPointInsideCallback(tovanui::Object* parent, float x, float y);

	// The Lua texts a click queues, for the handler table name ("_RRGGBB").
	static qstr makeClickText(const qstr& handler);
	static qstr makeItemUseText(const qstr& handler, const qstr& item);

	// The map, resolved by name on each use so that an unloaded chapter leaves nothing
	// dangling; null for none or when the map is gone.
	ActionMap* getMap() const;
	// Names a map in the object's chapter or "<chapter>.<map>"; "" removes it. A missing map
	// throws the chapter's resource-not-exists exception.
	void setMap(const qstr& name);

	// The region colour under the pointer when the left button last went down on one.
	static uint32_t pressedColor;

	qstr environment;
	tovan::Color ownColor = tovan::Color(0, 0, 0, 0);
	Shape shape = SHAPE_NONE;
	uint32_t lastClickColor = 0;
	float doubleClickTimer = 0.0f;

protected:
	// Chapter and name of the map; both empty for none.
	qstr mapChapter;
	qstr mapName;
	bool selectMode = false;
	tovan::Texture* debugTexture = nullptr;
	// In map pixels: the part of the map the debug texture shows.
	float debugX = 0.0f;
	float debugY = 0.0f;
	float debugWidth = 0.0f;
	float debugHeight = 0.0f;
	// The last failure to read the map, logged once rather than on every hit test.
	qstr mapError;

	void _registerActionEvent();
	// Logs a failure to read the map unless it is the one logged last.
	void _reportMapError(const quarn::exception& e);
	void _onAction(tovanui::EventArgs* args);
	void _queueAction(const qstr& text);
	void _dropDebugTexture();
	void _buildDebugTexture(ActionMap* map);
	void _installParentTest();
	void _removeParentTest();
};
