/*
 * Keeps a game viewport as a normalised rectangle, four values held within 0..1, with the width
 * and height bounded by the space left after x and y. setProperty reads the current rectangle,
 * changes the named parts and sends the result through setViewport, so every path is clamped. Each
 * update advances the children with zero time while the session is paused or the UI is loading,
 * then adds or removes the debug overlay child. Mouse input stops here while the scene is locked
 * or a transition or load is running.
 */
#include "objects/KelmViewportObject.h"

#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovanui/Dataset.h>
#include <tovanui/tovanuiMain.h>

#include "Session.h"
#include "objects/ViewportDebugObject.h"
#include "ui/SceneZoomController.h"
#include "ui/UI.h"

namespace
{
	// Written so that a value that is not a number fails the first test and lands on the low end.
	float clamped(float value, float low, float high)
	{
		if (!(value >= low))
		{
			return low;
		}
		return (value > high ? high : value);
	}
}


KelmViewportObject::KelmViewportObject(const qstr& name) : PausableObject(name)
{
}

tovanui::Object* KelmViewportObject::createInstance(const qstr& name)
{
	return new KelmViewportObject(name);
}

KelmViewportObject* KelmViewportObject::clone()
{
	return new KelmViewportObject(*this);
}

qstr KelmViewportObject::getClassName() const
{
	return "kelm.Viewport";
}

qarray<tovanui::PropertyDescription> KelmViewportObject::getPropertyDescriptions() const
{
	// Built on the first call and shared by every instance after that.
	static qarray<tovanui::PropertyDescription> descriptions;
	if (descriptions.size() == 0)
	{
		descriptions = tovanui::Object::getPropertyDescriptions();
		descriptions << tovanui::PropertyDescription("viewport_x", tovanui::PropertyDescription::FLOAT);
		descriptions << tovanui::PropertyDescription("viewport_y", tovanui::PropertyDescription::FLOAT);
		descriptions << tovanui::PropertyDescription("viewport_w", tovanui::PropertyDescription::FLOAT);
		descriptions << tovanui::PropertyDescription("viewport_h", tovanui::PropertyDescription::FLOAT);
		descriptions << tovanui::PropertyDescription("viewport", tovanui::PropertyDescription::STRING);
		descriptions << tovanui::PropertyDescription("debug", tovanui::PropertyDescription::BOOL);
	}
	return descriptions;
}

qstr KelmViewportObject::getProperty(const qstr& name)
{
	if (name == "viewport_x") return qsprintf("%f", this->viewportX);
	if (name == "viewport_y") return qsprintf("%f", this->viewportY);
	if (name == "viewport_w") return qsprintf("%f", this->viewportW);
	if (name == "viewport_h") return qsprintf("%f", this->viewportH);
	if (name == "viewport")
	{
		return qsprintf("%f,%f,%f,%f", this->viewportX, this->viewportY, this->viewportW, this->viewportH);
	}
	if (name == "debug") return (this->debug ? "1" : "0");
	return PausableObject::getProperty(name);
}

bool KelmViewportObject::setProperty(const qstr& name, const qstr& value)
{
	// Starts from the current rectangle, so a single-part property changes only that part.
	float x = this->viewportX;
	float y = this->viewportY;
	float width = this->viewportW;
	float height = this->viewportH;
	if (name == "viewport_x") x = value.toFloat();
	else if (name == "viewport_y") y = value.toFloat();
	else if (name == "viewport_w") width = value.toFloat();
	else if (name == "viewport_h") height = value.toFloat();
	else if (name == "viewport")
	{
		qarray<qstr> parts = value.split(",");
		// A list without exactly four parts is ignored but still reported as handled.
		if (parts.size() != 4)
		{
			return true;
		}
		x = parts[0].toFloat();
		y = parts[1].toFloat();
		width = parts[2].toFloat();
		height = parts[3].toFloat();
	}
	else if (name == "debug")
	{
		this->debug = value.toBool();
		// Returns before setViewport, leaving the rectangle untouched.
		return true;
	}
	else
	{
		return PausableObject::setProperty(name, value);
	}
	this->setViewport(x, y, width, height);
	return true;
}

void KelmViewportObject::setViewport(float x, float y, float width, float height)
{
	// x and y are clamped first because they bound width and height: x 0.8 with width 0.5 gives
	// width 0.2, and x -0.3 becomes 0, allowing a width up to 1.
	this->viewportX = clamped(x, 0.0f, 1.0f);
	this->viewportW = clamped(width, 0.0f, 1.0f - this->viewportX);
	this->viewportY = clamped(y, 0.0f, 1.0f);
	this->viewportH = clamped(height, 0.0f, 1.0f - this->viewportY);
}

void KelmViewportObject::getViewport(float& x, float& y, float& width, float& height) const
{
	x = this->viewportX;
	y = this->viewportY;
	width = this->viewportW;
	height = this->viewportH;
}

void KelmViewportObject::update(float timeDelta)
{
	bool frozen = (Session::isPaused() || (UI::instance != nullptr && UI::instance->loading));
	// Not through PausableObject::update: the loading screen freezes the game too.
	tovanui::Object::update(frozen ? 0.0f : timeDelta);
	// The overlay is checked every frame, after the children have been updated.
	this->_updateDebugChild();
}

// While this holds, presses and releases are reported as consumed and moves as not handled, so
// none reach the scene.
bool KelmViewportObject::_isInputBlocked() const
{
	return (Session::isSceneLocked() || Session::isTransitionOrLoadingActive());
}

bool KelmViewportObject::dispatchMouseDown(tovan::Key keyCode)
{
	if (this->_isInputBlocked())
	{
		return true;
	}
	return PausableObject::dispatchMouseDown(keyCode);
}

bool KelmViewportObject::dispatchMouseUp(tovan::Key keyCode)
{
	// The release that ends a zoom pan is the pan's, not a click on the scene.
	bool panning = (UI::instance != nullptr && UI::instance->zoomController != nullptr &&
		UI::instance->zoomController->mode == SceneZoomController::DRAGGING);
	if (this->_isInputBlocked() || panning)
	{
		return true;
	}
	return PausableObject::dispatchMouseUp(keyCode);
}

bool KelmViewportObject::dispatchMouseMove()
{
	if (this->_isInputBlocked())
	{
		return false;
	}
	return PausableObject::dispatchMouseMove();
}

ViewportDebugObject* KelmViewportObject::getDebugChild() const
{
	// Looked up, not kept: whoever empties this object's children may take the overlay with them.
	for (tovanui::Object* child : this->childObjects)
	{
		ViewportDebugObject* overlay = dynamic_cast<ViewportDebugObject*>(child);
		if (overlay != nullptr)
		{
			return overlay;
		}
	}
	return nullptr;
}

void KelmViewportObject::_updateDebugChild()
{
	// The overlay needs the object's debug flag, the library's debug mode and developer mode all
	// at once.
	bool wanted = (this->debug && tovanui::isDebugMode() && UI::instance != nullptr && UI::instance->isDeveloperModeEnabled());
	ViewportDebugObject* overlay = this->getDebugChild();
	// After a failed registration the failure flag stays set, so the overlay is not tried again
	// each frame.
	if (wanted && overlay == nullptr && !this->debugChildFailed)
	{
		overlay = new ViewportDebugObject(this->getName() + "/debug");
		overlay->setSize(this->getSize());
		// The overlay takes no pointer input, gets a very high z-order, and is anchored on all
		// four sides so it follows this object's size.
		overlay->setHitTest(tovanui::Object::DISABLED_RECURSIVE);
		overlay->setZOrder(10000000);
		overlay->setAnchorLeft(true);
		overlay->setAnchorRight(true);
		overlay->setAnchorTop(true);
		overlay->setAnchorBottom(true);
		try
		{
			this->registerChild(overlay);
		}
		catch (const quarn::exception& e)
		{
			delete overlay;
			this->debugChildFailed = true;
			qlog::error("kelm", "Unable to show the viewport overlay: " + e.getMessage());
		}
	}
	else if (!wanted && overlay != nullptr)
	{
		// With a dataset the overlay is destroyed through it; without one it is detached and
		// deleted here.
		tovanui::Dataset* dataset = this->getDataset();
		if (dataset != nullptr)
		{
			dataset->destroyObjects(overlay);
		}
		else
		{
			this->removeChild(overlay);
			delete overlay;
		}
	}
}
