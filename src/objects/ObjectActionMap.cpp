/*
 * Clickable object whose area is split into coloured regions. The regions come from an action map
 * of a chapter or, without one, from the object's own colour and a rectangle or ellipse shape. A
 * press records its region colour in the shared pressedColor. A release on that region, or on any
 * region while an item is selected, builds Lua that calls the handler named after the region's
 * RGB, and queues it on the dataset; the dataset later runs it through _onAction and runAction.
 * Select mode turns off the object's own hit test and gives its parent a point test that asks the
 * parent's ActionMap children.
 */
#include "objects/ObjectActionMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/Vertex.h>
#include <tovan/tovanMain.h>
#include <tovanui/Dataset.h>
#include <tovanui/Event.h>
#include <tovanui/EventArgs.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "ActionMap.h"
#include "Chapter.h"
#include "Inventory.h"
#include "Scene.h"
#include "Session.h"
#include "debug/DebugServices.h"
#include "lua/LuaInterface.h"
#include "lua/LuaStringLiteral.h"
#include "objects/KelmViewportObject.h"
#include "ui/UI.h"

// Shared by all objects: the colour of the region the current press began on; 0 when no press is
// on a region.
uint32_t ActionMapObject::pressedColor = 0;

namespace
{
	const char* const logTag = "kelm";
	const char* const actionEvent = "Action";

	// Map pixel of a local coordinate; false where the product is no number an int holds.
	bool toMapPixel(double mapSize, double objectSize, double local, int& pixel)
	{
		// Example: a 512-pixel-wide map on a 256-wide object turns local x 100.7 into 201.4, pixel
		// 201. NaN, infinity and values outside int fail the comparison and return false.
		double value = mapSize / objectSize * local;
		if (!(value > -2147483648.0 && value < 2147483648.0))
		{
			return false;
		}
		pixel = (int)value;
		return true;
	}

	int nextPowerOfTwo(int size)
	{
		int result = 1;
		// Smallest power of two not below size, capped at 2^30: 300 gives 512; 0 or 1 give 1.
		while (result < size && result < (1 << 30))
		{
			result <<= 1;
		}
		return result;
	}

	uint32_t rgbOf(const tovan::Color& color)
	{
		// The RGB in the low 24 bits, alpha dropped: the same form as a region colour shifted
		// right by 8.
		return ((uint32_t)color.r << 16) | ((uint32_t)color.g << 8) | (uint32_t)color.b;
	}

	qstr parameterOf(const qstr& name)
	{
		qstr head;
		qstr rest;
		name.split(":", head, rest);
		return rest;
	}

	// "x,y" after the colon of a parametrised property name.
	vekta::Vector2 pointParameter(const qstr& name)
	{
		qarray<qstr> parts = parameterOf(name).split(',');
		// A missing y reads as 0: "color:10" gives (10, 0).
		return vekta::Vector2(parts[0].toFloat(), parts.size() > 1 ? parts[1].toFloat() : 0.0f);
	}
}

ActionMapObject::ActionMapObject(const qstr& name) : tovanui::WithButton<KelmObject>(name)
{
	this->_registerActionEvent();
}

ActionMapObject::ActionMapObject(const ActionMapObject& other) :
	tovanui::WithButton<KelmObject>(other), ownColor(other.ownColor), shape(other.shape), mapChapter(other.mapChapter), mapName(other.mapName)
{
	// The copied event would call the original.
	this->_registerActionEvent();
}

ActionMapObject::~ActionMapObject()
{
	this->_dropDebugTexture();
	if (this->selectMode)
	{
		this->_removeParentTest();
	}
	// The event receiver's destructor drops the queued actions: they never run for a
	// destroyed object.
}

tovanui::Object* ActionMapObject::createInstance(const qstr& name)
{
	return new ActionMapObject(name);
}

ActionMapObject* ActionMapObject::clone()
{
	return new ActionMapObject(*this);
}

qstr ActionMapObject::getClassName() const
{
	return "kelm.ActionMap";
}

void ActionMapObject::_registerActionEvent()
{
	// The callback is bound to this object; queued actions come back through this event.
	this->registerEvent(actionEvent, new tovanui::MemberCallbackEvent<ActionMapObject>(this, &ActionMapObject::_onAction));
}

// ---- Map ----

ActionMap* ActionMapObject::getMap() const
{
	// No map name: the object uses its shape.
	if (this->mapName.empty())
	{
		return nullptr;
	}
	// Looked up by chapter name on each call, so an unloaded chapter gives null.
	Chapter* chapter = dynamic_cast<Chapter*>(tovanui::datasets.tryGet(this->mapChapter, nullptr));
	if (chapter == nullptr)
	{
		return nullptr;
	}
	try
	{
		return chapter->getActionMap(this->mapName);
	}
	catch (const quarn::exception&)
	{
		// The chapter was unloaded or no longer has the map.
		return nullptr;
	}
}

void ActionMapObject::setMap(const qstr& name)
{
	if (name.empty())
	{
		this->mapChapter = qstr();
		this->mapName = qstr();
		this->_dropDebugTexture();
		return;
	}
	Chapter* chapter = dynamic_cast<Chapter*>(this->getDataset());
	if (chapter == nullptr)
	{
		throw quarn::exception("ActionMapObject '" + this->getName() + "' is not in a chapter, unable to find action map '" + name + "'", __FILE__, __LINE__);
	}
	// Throws for a missing map.
	chapter->getActionMap(name);
	qstr chapterName;
	qstr mapPart;
	// A name with a dot stores the chapter part and the map part apart; a name without one uses
	// the object's own chapter.
	if (name.split(".", chapterName, mapPart))
	{
		this->mapChapter = chapterName;
		this->mapName = mapPart;
	}
	else
	{
		this->mapChapter = chapter->getName();
		this->mapName = name;
	}
	// A new map clears the remembered error, so its first failure is reported again, and drops the
	// debug texture made for the old map.
	this->mapError = qstr();
	this->_dropDebugTexture();
}

void ActionMapObject::_reportMapError(const quarn::exception& e)
{
	// Said once, not on every hit test or frame.
	if (e.getMessage() != this->mapError)
	{
		this->mapError = e.getMessage();
		qlog::error(logTag, "ActionMapObject '" + this->getFullName() + "': " + this->mapError);
	}
}

// ---- Colours ----

uint32_t ActionMapObject::getRegionColorAt(float x, float y)
{
	vekta::Vector2 local = this->transformToLocalSpace(vekta::Vector2(x, y));
	float width = this->getWidth();
	float height = this->getHeight();
	// A flat object or map holds no point.
	if (!(width > 0.0f) || !(height > 0.0f))
	{
		return 0;
	}
	// When a map name is set the map alone decides, and a missing map gives 0; the shape is used
	// only without a map name.
	if (!this->mapName.empty())
	{
		ActionMap* map = this->getMap();
		if (map == nullptr)
		{
			return 0;
		}
		try
		{
			int mapWidth = map->getWidth();
			int mapHeight = map->getHeight();
			int mx = 0;
			int my = 0;
			if (mapWidth <= 0 || mapHeight <= 0 || !toMapPixel(mapWidth, width, local.x, mx) || !toMapPixel(mapHeight, height, local.y, my))
			{
				return 0;
			}
			return map->getColorAt(mx, my);
		}
		catch (const quarn::exception& e)
		{
			// A broken or missing file: the object holds no region.
			this->_reportMapError(e);
			return 0;
		}
	}
	switch (this->shape)
	{
	case SHAPE_RECT:
		// Half-open: a point on the right or bottom edge is outside.
		if (local.x >= 0.0f && local.x < width && local.y >= 0.0f && local.y < height)
		{
			return this->ownColor.toUInt();
		}
		return 0;
	case SHAPE_ELLIPSE:
	{
		// Centre-relative units in [-0.5, 0.5]; inside within radius 0.5, so the ellipse touches
		// all four sides. Example: corner (0, 0) gives u = v = -0.5, sum 0.5, not below 0.25, so
		// outside.
		float u = local.x / width - 0.5f;
		float v = local.y / height - 0.5f;
		return (u * u + v * v < 0.25f ? this->ownColor.toUInt() : 0);
	}
	default:
		return 0;
	}
}

uint32_t ActionMapObject::getColorAt(float x, float y)
{
	uint32_t color = this->getRegionColorAt(x, y);
	// While a press from another region is held and no item is selected, every other region reads
	// as 0.
	if (pressedColor != 0 && pressedColor != color && Inventory::getSelectedItem().empty())
	{
		return 0;
	}
	return color;
}

bool ActionMapObject::isPointInside(const vekta::Vector2& point)
{
	// Both the box test and a non-zero region colour are needed: a point on colour 0 is outside.
	return (tovanui::Object::isPointInside(point) && this->getRegionColorAt(point.x, point.y) != 0);
}

// ---- Input ----

bool ActionMapObject::onMouseDown(tovan::Key keyCode)
{
	if (!tovanui::ButtonBase::onMouseDown(keyCode))
	{
		return false;
	}
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	uint32_t color = this->getRegionColorAt(cursor.x, cursor.y);
	if (color == 0)
	{
		return false;
	}
	// Kept for the release and for getColorAt while the button is held.
	pressedColor = color;
	return true;
}

bool ActionMapObject::onMouseUp(tovan::Key keyCode)
{
	// A release over the object counts even when the press began elsewhere.
	this->_updateHover();
	if (this->hovered)
	{
		this->pushed = true;
	}
	if (!tovanui::ButtonBase::onMouseUp(keyCode))
	{
		return false;
	}
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	uint32_t color = this->getRegionColorAt(cursor.x, cursor.y);
	if (color == 0)
	{
		return false;
	}
	qstr item = Inventory::getSelectedItem();
	if (pressedColor != 0 && pressedColor != color && item.empty())
	{
		// The press began on another region.
		return true;
	}
	// The handler name comes from the top 24 bits: colour 0xFF000080 gives rgb 0xFF0000 and
	// handler "_FF0000".
	uint32_t rgb = color >> 8;
	qstr handler = qsprintf("_%06X", rgb);
	qstr doubleClickEvent = "DoubleClick" + handler;
	// A double click needs the same region, a release within 0.5 seconds of the last one, and a
	// DoubleClick event for that handler on this object; otherwise it is a plain click.
	bool doubleClick = (rgb == this->lastClickColor && this->doubleClickTimer > 0.0f && this->getEvent(doubleClickEvent) != nullptr);
	this->lastClickColor = rgb;
	this->doubleClickTimer = 0.5f;
	// The Click event fires for every release that gets here, before the action is queued.
	this->triggerEvent(tovanui::Event::Click, (tovan::Key)1);
	// A selected item, as toBool reads it, turns the click into an item use, even within
	// double-click time.
	if (item.toBool())
	{
		this->_queueAction(makeItemUseText(handler, item));
	}
	else if (doubleClick)
	{
		this->triggerEvent(doubleClickEvent, (tovan::Key)1);
		// The timer is cleared so a third click starts a new pair.
		this->doubleClickTimer = 0.0f;
	}
	else
	{
		this->_queueAction(makeClickText(handler));
	}
	return true;
}

void ActionMapObject::onMouseCancel(tovan::Key keyCode)
{
	(void)keyCode;
	this->pushed = false;
	this->_updateHover();
	// A cancelled press forgets its region for every object.
	pressedColor = 0;
}

void ActionMapObject::update(float timeDelta)
{
	// A press whose release never reached an object is forgotten once the primary pointer is up.
	if (pressedColor != 0 && (UI::instance == nullptr || !UI::instance->primaryPointerDown))
	{
		pressedColor = 0;
	}
	KelmObject::update(timeDelta);
	this->_updateHover();
	if (this->doubleClickTimer > 0.0f)
	{
		this->doubleClickTimer = std::max(0.0f, this->doubleClickTimer - timeDelta);
	}
}

// ---- Actions ----

qstr ActionMapObject::makeClickText(const qstr& handler)
{
	// Example: "_FF0000" gives "if _FF0000 ~= nil then _FF0000[1]() end": the handler is a table
	// whose first element is the function.
	return "if " + handler + " ~= nil then " + handler + "[1]() end";
}

qstr ActionMapObject::makeItemUseText(const qstr& handler, const qstr& item)
{
	// The item's name goes in as a literal: an apostrophe in it is just a character.
	qstr literal = LuaInterface::makeStringLiteral(item);
	// The handler runs only when its allow_items field is 1; a true result keeps the item
	// selected, any other deselects it. A refused use deselects and calls ui.OnUseItemFail with
	// the item when that is defined.
	return "if " + handler + " ~= nil and " + handler + "['allow_items'] == 1 then\n" +
		"ret=" + handler + "[1]()\n\t\t\tif ret ~= true then \t\t\tui.selectItem('') \t\t\telse \t\t\tui.selectItem(" + literal +
		") \t\t\tend\n\t\t\telse \t\t\tui.selectItem('') \t\t\tif ui.OnUseItemFail ~= nil then ui.OnUseItemFail(" + literal +
		") end \t\t\tend";
}

void ActionMapObject::_queueAction(const qstr& text)
{
	tovanui::Event* event = this->getEvent(actionEvent);
	if (this->dataset == nullptr || event == nullptr)
	{
		qlog::warn(logTag, "ActionMapObject '" + this->getName() + "' is in no dataset, its action is dropped");
		return;
	}
	// Goes through the dataset's callback queue instead of running during input handling.
	this->dataset->queueCallback(event, new tovanui::EventArgs(this, text));
}

void ActionMapObject::_onAction(tovanui::EventArgs* args)
{
	this->runAction(args->object, args->string);
}

void ActionMapObject::runAction(tovanui::Object* object, const qstr& text)
{
	(void)object;
	// The Lua may destroy this object: nothing of it is read after the call.
	const qstr environment = this->environment;
	const qstr code = text;
	try
	{
		if (!environment.empty())
		{
			// A named environment runs in that Lua environment; otherwise the code runs in the
			// active scene.
			LuaInterface::execute(LuaInterface::luaState, code, environment, qstr());
		}
		else if (Session::activeScene != nullptr)
		{
			Session::activeScene->execute(code, true);
		}
		else
		{
			qlog::error(logTag, "ActionMap action without an environment and no active scene, not run: " + code);
		}
	}
	catch (const quarn::exception& e)
	{
		// Script errors are logged and shown, not passed on to the input or callback code that
		// called.
		qlog::write(logTag, "scripting error: " + e.getMessage(), 4);
		if (UI::instance != nullptr)
		{
			UI::instance->showScriptingError("Error while executing ActionMap action in namespace '" + environment + "':\n\n" + e.getMessage());
		}
	}
}

// ---- Select mode ----

void ActionMapObject::setSelectMode(bool value)
{
	this->selectMode = value;
	if (value)
	{
		// The object is hit-tested no more; the parent's point test, which asks its ActionMap
		// children, stands in.
		this->setHitTest(tovanui::Object::DISABLED_RECURSIVE);
		this->_installParentTest();
	}
	else
	{
		this->setHitTest(tovanui::Object::ENABLED);
		this->_removeParentTest();
	}
	// Select mode changes the debug texture to a white inside with a black rim, so it is built
	// again.
	this->_dropDebugTexture();
}

void ActionMapObject::_installParentTest()
{
	if (this->parent != nullptr)
	{
		this->parent->setPointInsideCallback(&ActionMapObject::isPointInsideCallback);
	}
}

void ActionMapObject::_removeParentTest()
{
	// Only our own test: another may have been installed since.
	if (this->parent != nullptr && this->parent->getPointInsideCallback() == &ActionMapObject::isPointInsideCallback)
	{
		this->parent->setPointInsideCallback(nullptr);
	}
}

void ActionMapObject::notifyEvent(const qstr& type, tovanui::EventArgs* args)
{
	// Select mode set before the object had a parent takes effect once it has one.
	if (this->selectMode && type == tovanui::Event::AttachedToObject)
	{
		this->_installParentTest();
	}
	else if (this->selectMode && type == tovanui::Event::DetachedFromObject)
	{
		this->_removeParentTest();
	}
	KelmObject::notifyEvent(type, args);
}

bool ActionMapObject::isPointInsideCallback(tovanui::Object* parent, float x, float y)
{
	bool found = false;
	vekta::Vector2 point(x, y);
	// Inside when some ActionMap child holds the point and, for a child with its own colour, the
	// region there has exactly that colour; a child with colour 0 accepts any region.
	for (tovanui::Object* child : parent->getChildObjects())
	{
		ActionMapObject* map = dynamic_cast<ActionMapObject*>(child);
		if (map == nullptr)
		{
			continue;
		}
		found = true;
		if (!map->isPointInside(point))
		{
			continue;
		}
		uint32_t own = map->ownColor.toUInt();
		if (own == 0 || map->getRegionColorAt(x, y) == own)
		{
			return true;
		}
	}
	// There are ActionMap children but none was hit: outside.
	if (found)
	{
		return false;
	}
	qlog::warn(logTag, "ActionMapObject::isPointInsideCallback - no ActionMapObject found in children of object '" + parent->getName() + "'");
	vekta::Vector2 local = parent->transformToLocalSpace(point);
	// No ActionMap child at all: falls back to the parent's own half-open box.
	return (local.x >= 0.0f && local.y >= 0.0f && local.x < parent->getWidth() && local.y < parent->getHeight());
}

// ---- Properties ----

qarray<tovanui::PropertyDescription> ActionMapObject::getPropertyDescriptions() const
{
	static qarray<tovanui::PropertyDescription> descriptions;
	if (descriptions.size() == 0)
	{
		descriptions = KelmObject::getPropertyDescriptions();
		for (const char* name : { "color:%", "raw_color:%", "color_rect:%", "color_rect", "environment", "colors", "center:%", "file", "shape", "color" })
		{
			descriptions << tovanui::PropertyDescription(name, tovanui::PropertyDescription::STRING);
		}
		descriptions << tovanui::PropertyDescription("select_mode", tovanui::PropertyDescription::BOOL);
	}
	return descriptions;
}

qstr ActionMapObject::getProperty(const qstr& name)
{
	if (name.startsWith("color:"))
	{
		vekta::Vector2 point = pointParameter(name);
		// color:x,y applies the pressed-region filter, raw_color does not; both give eight hex
		// digits.
		return qsprintf("%08X", this->getColorAt(point.x, point.y));
	}
	if (name.startsWith("raw_color:"))
	{
		vekta::Vector2 point = pointParameter(name);
		return qsprintf("%08X", this->getRegionColorAt(point.x, point.y));
	}
	if (name == "color_rect" || name.startsWith("color_rect:"))
	{
		ActionMap* map = this->getMap();
		if (map == nullptr)
		{
			// Without a map: the whole object box.
			return qsprintf("%d,%d,%d,%d", 0, 0, (int)this->getWidth(), (int)this->getHeight());
		}
		// color_rect uses the own colour, color_rect:<colour> the given one; the first region with
		// that RGB wins, none gives "0,0,0,0", and width is right minus left.
		uint32_t rgb = (name == "color_rect" ? rgbOf(this->ownColor) : rgbOf(tovan::Color(parameterOf(name))));
		for (const ActionMap::Region& region : map->getRegions())
		{
			if ((region.color >> 8) == rgb)
			{
				return qsprintf("%d,%d,%d,%d", region.left, region.top, region.right - region.left, region.bottom - region.top);
			}
		}
		return "0,0,0,0";
	}
	if (name == "environment")
	{
		return this->environment;
	}
	if (name == "colors")
	{
		ActionMap* map = this->getMap();
		if (map == nullptr)
		{
			return this->ownColor.hex(true);
		}
		qstr result;
		for (const ActionMap::Region& region : map->getRegions())
		{
			// Comma-separated RGB of each region, in map order.
			result += (result.empty() ? "" : ",") + qsprintf("%06X", region.color >> 8);
		}
		return result;
	}
	if (name.startsWith("center:"))
	{
		ActionMap* map = this->getMap();
		if (map == nullptr)
		{
			return qsprintf("%d,%d", (int)this->center.x, (int)this->center.y);
		}
		qstr wanted = parameterOf(name);
		for (const ActionMap::Region& region : map->getRegions())
		{
			// Compared as upper-case six-digit hex text; a parameter written otherwise finds no
			// region and goes to the base property.
			if (qsprintf("%06X", region.color >> 8) == wanted)
			{
				return qsprintf("%d,%d", region.centerX, region.centerY);
			}
		}
		return KelmObject::getProperty(name);
	}
	if (name == "file")
	{
		ActionMap* map = this->getMap();
		return (map != nullptr ? map->getName() : qstr());
	}
	if (name == "shape")
	{
		static const char* const words[] = { "none", "rect", "ellipse" };
		return words[this->shape];
	}
	if (name == "color")
	{
		return this->ownColor.hex(true);
	}
	if (name == "select_mode")
	{
		return (this->selectMode ? "1" : "0");
	}
	return KelmObject::getProperty(name);
}

bool ActionMapObject::setProperty(const qstr& name, const qstr& value)
{
	if (name == "environment")
	{
		this->environment = value;
		return true;
	}
	if (name.startsWith("center:"))
	{
		qarray<qstr> parts = value.split(',');
		// Exactly two parts, or it throws.
		if (parts.size() != 2)
		{
			throw quarn::exception("Error while setting action map object center property, expecting value in format 'X,Y', got: " + value, __FILE__, __LINE__);
		}
		ActionMap* map = this->getMap();
		if (map != nullptr)
		{
			// With a map the centre goes to the map's region of the given colour, in map pixels;
			// without one it goes to the object.
			map->setCenter(tovan::Color(parameterOf(name)).toUInt(), parts[0].toInt(), parts[1].toInt());
		}
		else
		{
			this->center = vekta::Vector2(parts[0].toFloat(), parts[1].toFloat());
		}
		return true;
	}
	if (name == "file")
	{
		// Throws for a missing map or an object outside a chapter, and keeps the old map then.
		this->setMap(value);
		return true;
	}
	if (name == "shape")
	{
		if (value == "none")
		{
			this->shape = SHAPE_NONE;
		}
		else if (value == "rect")
		{
			this->shape = SHAPE_RECT;
		}
		else if (value == "ellipse")
		{
			this->shape = SHAPE_ELLIPSE;
		}
		else
		{
			// An unknown word throws and leaves the shape as it was.
			throw quarn::exception("Unknown ActionMapObject shape: " + value, __FILE__, __LINE__);
		}
		this->_dropDebugTexture();
		return true;
	}
	if (name == "color")
	{
		this->ownColor.set(value);
		this->_dropDebugTexture();
		return true;
	}
	if (name == "select_mode")
	{
		this->setSelectMode(value == "1");
		return true;
	}
	return KelmObject::setProperty(name, value);
}

// ---- Debug drawing ----

void ActionMapObject::_dropDebugTexture()
{
	delete this->debugTexture;
	this->debugTexture = nullptr;
}

void ActionMapObject::_buildDebugTexture(ActionMap* map)
{
	tovan::RenderSystem* renderSystem = tovan::renderSystem;
	if (renderSystem == nullptr)
	{
		return;
	}
	int maxSide = renderSystem->getCaps().maxTextureSize;
	uint32_t rgb = rgbOf(this->ownColor);
	std::vector<unsigned char> pixels = map->paintRegions(rgb, maxSide);
	int mapWidth = map->getWidth();
	int mapHeight = map->getHeight();
	if (pixels.empty())
	{
		return;
	}
	// The debug rectangle: the box of the object's region, or of all regions; inclusive
	// boxes, so the last row and column are shown too.
	int left = mapWidth;
	int top = mapHeight;
	int right = mapWidth - 1;
	int bottom = mapHeight - 1;
	// With an own colour: the box of the last region of that colour; without: the union of all
	// boxes. No match leaves width and height 0.
	bool any = false;
	for (const ActionMap::Region& region : map->getRegions())
	{
		if (rgb != 0)
		{
			if ((region.color >> 8) == rgb)
			{
				left = region.left;
				top = region.top;
				right = region.right;
				bottom = region.bottom;
				any = true;
			}
		}
		else if (!any)
		{
			left = region.left;
			top = region.top;
			right = region.right;
			bottom = region.bottom;
			any = true;
		}
		else
		{
			left = std::min(left, region.left);
			top = std::min(top, region.top);
			right = std::max(right, region.right);
			bottom = std::max(bottom, region.bottom);
		}
	}
	// Inclusive bounds: left 10 and right 19 give width 10.
	int width = (any ? right - left + 1 : 0);
	int height = (any ? bottom - top + 1 : 0);
	const size_t rowLength = (size_t)mapWidth;
	auto painted = [&](const std::vector<unsigned char>& buffer, long long x, long long y)
	{
		// Tests the pixel's alpha; anything off the map counts as unpainted, so pixels at the
		// map's edge count as rim.
		return (x >= 0 && y >= 0 && x < mapWidth && y < mapHeight && buffer[((size_t)y * rowLength + (size_t)x) * 4 + 3] != 0);
	};
	if (this->selectMode && any)
	{
		// White inside, black on a rim: a pixel is inside when its whole 5 x 5 square is painted.
		const std::vector<unsigned char> original = pixels;
		for (int y = top; y <= bottom; ++y)
		{
			for (int x = left; x <= right; ++x)
			{
				if (!painted(original, x, y))
				{
					continue;
				}
				bool inside = true;
				for (int dy = -2; dy <= 2 && inside; ++dy)
				{
					for (int dx = -2; dx <= 2 && inside; ++dx)
					{
						inside = painted(original, (long long)x + dx, (long long)y + dy);
					}
				}
				unsigned char* pixel = &pixels[((size_t)y * rowLength + (size_t)x) * 4];
				// Only RGB changes; alpha stays as painted.
				pixel[0] = pixel[1] = pixel[2] = (inside ? 255 : 0);
			}
		}
	}
	int textureWidth = nextPowerOfTwo(width);
	int textureHeight = nextPowerOfTwo(height);
	// Example: a 300 x 70 box needs 512 x 128. If a side is over the device maximum nothing is
	// built, and draw tries again on the next frame.
	if (textureWidth > maxSide || textureHeight > maxSide)
	{
		qlog::errorf(logTag, "%s.amp: a %d x %d debug texture is larger than the largest texture (%d)", map->getName().c_str(), textureWidth, textureHeight, maxSide);
		return;
	}
	// Zero-filled, so the padding beyond the box is transparent.
	std::vector<unsigned char> texels((size_t)textureWidth * (size_t)textureHeight * 4, 0);
	for (int row = 0; row < height; ++row)
	{
		const unsigned char* from = &pixels[((size_t)(top + row) * rowLength + (size_t)left) * 4];
		// Copies the box row by row into the texture's top-left corner.
		std::copy(from, from + (size_t)width * 4, &texels[(size_t)row * (size_t)textureWidth * 4]);
	}
	qlog::debugf(logTag, "%s.amp: creating %d x %d debug texture", map->getName().c_str(), textureWidth, textureHeight);
	tovan::Texture* texture = renderSystem->_deviceCreateTexture(false);
	// A failed create leaves debugTexture null, so draw tries again on the next frame.
	if (texture != nullptr && !texture->create(textureWidth, textureHeight, texels.data(), tovan::Image::RGBA, tovan::Texture::MANAGED))
	{
		delete texture;
		texture = nullptr;
	}
	this->debugTexture = texture;
	// The box origin in map pixels; draw scales it by the drawing size over the map size.
	this->debugX = (float)(any ? left : mapWidth);
	this->debugY = (float)(any ? top : mapHeight);
	this->debugWidth = (float)width;
	this->debugHeight = (float)height;
}

void ActionMapObject::draw()
{
	tovan::RenderSystem* renderSystem = tovan::renderSystem;
	if (!DebugUI::actionMapOverlay || renderSystem == nullptr)
	{
		return;
	}
	vekta::Rectangle r = this->getDrawRect();
	float side = 0.0f;
	// Marker side is 0.5% of the viewport diagonal: 1920 x 1080 gives about 11.
	if (Session::viewport != nullptr)
	{
		vekta::Vector2 size = Session::viewport->getSize();
		side = 0.005f * std::sqrt(size.x * size.x + size.y * size.y);
	}
	// Marker centres in the drawing rectangle's space.
	std::vector<vekta::Vector2> markers;
	ActionMap* map = this->getMap();
	bool mapDrawn = false;
	if (map != nullptr)
	{
		try
		{
			int mapWidth = map->getWidth();
			int mapHeight = map->getHeight();
			if (mapWidth > 0 && mapHeight > 0)
			{
				if (this->debugTexture == nullptr)
				{
					this->_buildDebugTexture(map);
				}
				float sx = r.width / (float)mapWidth;
				float sy = r.height / (float)mapHeight;
				if (this->debugTexture != nullptr)
				{
					float textureWidth = (float)this->debugTexture->getWidth();
					float textureHeight = (float)this->debugTexture->getHeight();
					if (textureWidth > 0.0f && textureHeight > 0.0f)
					{
						renderSystem->bindTexture(this->debugTexture);
						renderSystem->drawTexturedRect(vekta::Rectangle(r.x + this->debugX * sx, r.y + this->debugY * sy, this->debugWidth * sx, this->debugHeight * sy),
							vekta::Rectangle(0.0f, 0.0f, this->debugWidth / textureWidth, this->debugHeight / textureHeight));
						renderSystem->bindTexture(nullptr);
					}
				}
				// Centres are map pixels: scaled by the map's size, so they sit on their regions.
				for (const ActionMap::Region& region : map->getRegions())
				{
					markers.push_back(vekta::Vector2(r.x + region.centerX * sx, r.y + region.centerY * sy));
				}
				mapDrawn = true;
			}
		}
		catch (const quarn::exception& e)
		{
			this->_reportMapError(e);
			// A failing map draws nothing more, markers included.
			return;
		}
	}
	// The shape is drawn only without a map; a map with a zero side draws neither texture nor
	// shape.
	if (!mapDrawn && map == nullptr)
	{
		// Half-transparent: white in select mode, otherwise the own colour.
		tovan::Color fill = (this->selectMode ? tovan::Color(255, 255, 255, 128) : tovan::Color(this->ownColor.r, this->ownColor.g, this->ownColor.b, 128));
		tovan::Color black(0, 0, 0, 255);
		if (this->shape == SHAPE_RECT)
		{
			renderSystem->drawFilledRect(r, fill);
			if (this->selectMode)
			{
				renderSystem->drawRect(r, black);
			}
		}
		else if (this->shape == SHAPE_ELLIPSE)
		{
			const float pi = 3.14159265358979f;
			float cx = r.x + r.width / 2.0f;
			float cy = r.y + r.height / 2.0f;
			tovan::PlainVertex fan[92];
			fan[0].x = cx;
			fan[0].y = cy;
			// 91 rim points every 4 degrees, the last repeating the first, so both the fan and the
			// outline close.
			for (int i = 0; i <= 90; ++i)
			{
				float angle = (float)(i * 4) * pi / 180.0f;
				fan[i + 1].x = std::sin(angle) * r.width / 2.0f + cx;
				fan[i + 1].y = std::cos(angle) * r.height / 2.0f + cy;
			}
			renderSystem->render(tovan::TRIANGLE_FAN, fan, 92, fill);
			if (this->selectMode)
			{
				renderSystem->render(tovan::LINE_STRIP, fan + 1, 91, black);
			}
		}
		float width = this->getWidth();
		float height = this->getHeight();
		if (width > 0.0f && height > 0.0f)
		{
			// The centre is in object units, scaled to the drawing rectangle.
			markers.push_back(vekta::Vector2(this->center.x * r.width / width + r.x, this->center.y * r.height / height + r.y));
		}
	}
	if (this->selectMode)
	{
		// Select mode shows no markers.
		return;
	}
	for (const vekta::Vector2& marker : markers)
	{
		vekta::Rectangle square(marker.x - side / 2.0f, marker.y - side / 2.0f, side, side);
		renderSystem->drawFilledRect(square, tovan::Color(0, 0, 0, 127));
		renderSystem->drawRect(square, tovan::Color(255, 255, 255, 127));
	}
}
