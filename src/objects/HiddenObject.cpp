/*
 * Implements a clickable hidden-object picture on top of KelmImageBox. Clicks arrive through
 * onMouseUp. With no item selected, onFound writes the configured value into the system variable,
 * fires "Found" and queues a scene reset. With an item selected, the selection is cleared and
 * "_ItemUseFail" passes the item name to the UI. A static hitScale, recomputed from the UI idiom
 * at each creation, enlarges the object's scale during hit tests and sizes the debug overlay.
 */
#include "objects/HiddenObject.h"

#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/EventArgs.h>
#include <tovanui/Image.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/tovanuiMain.h>

#include "Inventory.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "debug/DebugServices.h"
#include "lua/LuaScene.h"
#include "ui/UI.h"

// Shared by all instances; 1 means the unscaled hit test.
float HiddenObject::hitScale = 1.0f;

namespace
{
	const char* const itemUseFail = "_ItemUseFail";

	// Puts the object's scale back however the test ends.
	class ScaleRestore
	{
	public:
		// The scale is multiplied on construction and the saved value restored on destruction, so
		// the scale returns even if the test throws.
		ScaleRestore(tovanui::Object* object, float factor) : object(object), saved(object->getScale())
		{
			object->setScale(this->saved * factor);
		}
		~ScaleRestore() { this->object->setScale(this->saved); }
		ScaleRestore(const ScaleRestore&) = delete;
		ScaleRestore& operator=(const ScaleRestore&) = delete;

	private:
		tovanui::Object* object;
		vekta::Vector2 saved;
	};
}

HiddenObject::HiddenObject(const qstr& name) : KelmImageBox(name)
{
	this->_registerItemUseFail();
}

HiddenObject::HiddenObject(const HiddenObject& other) : KelmImageBox(other), var(other.var), value(other.value)
{
	// The copied event would call back into the original object.
	this->_registerItemUseFail();
}

HiddenObject::~HiddenObject()
{
}

void HiddenObject::_registerItemUseFail()
{
	// Each instance registers a callback bound to itself under the same event name.
	this->registerEvent(itemUseFail, new tovanui::MemberCallbackEvent<HiddenObject>(this, &HiddenObject::onItemUseFail));
}

float HiddenObject::hitScaleForIdiom(int idiom, float current)
{
	if (idiom == 1)
	{
		return current;
	}
	// Idiom 3 gives 1.5 and every other idiom except 1 gives 2.0; for example, idiom 2 gives 2.0.
	return (idiom == 3 ? 1.5f : 2.0f);
}

tovanui::Object* HiddenObject::createInstance(const qstr& name)
{
	if (UI::instance != nullptr)
	{
		// This runs at every creation and the value is static, so the newest creation's idiom also
		// applies to existing hidden objects.
		hitScale = hitScaleForIdiom(UI::instance->getUIIdiom(), hitScale);
	}
	return new HiddenObject(name);
}

HiddenObject* HiddenObject::clone()
{
	return new HiddenObject(*this);
}

qstr HiddenObject::getClassName() const
{
	return "kelm.HiddenObject";
}

qarray<tovanui::PropertyDescription> HiddenObject::getPropertyDescriptions() const
{
	// The list is built on the first call and shared by every instance afterwards.
	static qarray<tovanui::PropertyDescription> descriptions;
	if (descriptions.size() == 0)
	{
		descriptions = KelmImageBox::getPropertyDescriptions();
		descriptions << tovanui::PropertyDescription("item", tovanui::PropertyDescription::STRING);
		descriptions << tovanui::PropertyDescription("var", tovanui::PropertyDescription::STRING);
		descriptions << tovanui::PropertyDescription("value", tovanui::PropertyDescription::STRING);
	}
	return descriptions;
}

qstr HiddenObject::getProperty(const qstr& name)
{
	if (name == "item")		return this->item;
	if (name == "var")		return this->var;
	if (name == "value")	return this->value;
	return KelmImageBox::getProperty(name);
}

bool HiddenObject::setProperty(const qstr& name, const qstr& value)
{
	if (name == "item")
	{
		this->setItem(value);
		return true;
	}
	if (name == "var")
	{
		this->var = value;
		return true;
	}
	if (name == "value")
	{
		this->value = value;
		return true;
	}
	return KelmImageBox::setProperty(name, value);
}

void HiddenObject::setItem(const qstr& name)
{
	this->item = name;
	DebugTab_Scene::recordItem(name);
}

bool HiddenObject::isPointInside(const vekta::Vector2& point)
{
	// At exactly 1 the scale is neither changed nor restored.
	if (hitScale == 1.0f)
	{
		return KelmImageBox::isPointInside(point);
	}
	ScaleRestore scaled(this, hitScale);
	return KelmImageBox::isPointInside(point);
}

void HiddenObject::draw()
{
	tovan::Color color = this->color;
	if (this->inheritAlpha)
	{
		int parentAlpha = (this->getParent() != nullptr ? this->getParent()->getDerivedAlpha() : 255);
		// For alpha 200 and parent alpha 128, the result is 200*128/255 = 100 in integer
		// arithmetic; without a parent, 255 leaves the alpha as it is.
		color.a = (unsigned char)(color.a * parentAlpha / 255);
	}
	if (!this->isDerivedEnabled())
	{
		// Halving comes after inheriting, so the example above gives 50 when disabled.
		color.a /= 2;
	}
	if (tovanui::isDebugMode() && tovan::renderSystem != nullptr)
	{
		// The debug area scales the centre and size by hitScale, matching the enlarged test in
		// isPointInside.
		vekta::Rectangle area(-this->center.x * hitScale, -this->center.y * hitScale, this->rect.width * hitScale, this->rect.height * hitScale);
		tovan::renderSystem->drawFilledRect(area, tovan::Color(0, 164, 128, 96));
		tovan::renderSystem->drawRect(area, tovan::Color(255, 255, 255, 96));
	}
	// Without an image nothing shows but the debug area.
	if (this->image != nullptr)
	{
		this->image->draw(this->getDrawRect(), color);
	}
}

bool HiddenObject::onMouseDown(tovan::Key keyCode)
{
	return tovanui::ButtonBase::onMouseDown(keyCode);
}

bool HiddenObject::onMouseUp(tovan::Key keyCode)
{
	// When the base rejects the release, nothing is found and false goes back to the caller.
	if (!tovanui::ButtonBase::onMouseUp(keyCode))
	{
		return false;
	}
	// Only key code 1 acts; other buttons return true without effect.
	if (keyCode == 1)
	{
		qstr selected = Inventory::getSelectedItem();
		if (selected.empty())
		{
			this->onFound();
		}
		else
		{
			// The selection is cleared before the event, and the item's name travels as the
			// event's string.
			Inventory::selectItem("");
			this->triggerEvent(itemUseFail, tovan::Key(0), selected);
		}
	}
	return true;
}

void HiddenObject::onFound()
{
	Variable& variable = VariableDictionary::system().get(this->var);
	// If the value is already set, nothing happens: no "Found" and no reset, so repeated clicks do
	// nothing.
	if (variable.getValue() == this->value)
	{
		return;
	}
	// The variable is set before "Found" and the reset, so both see the new value.
	variable.set(this->value);
	this->triggerEvent("Found", (void*)nullptr);
	lua_scene::queueReset(Session::getActiveSceneName());
}

void HiddenObject::onItemUseFail(tovanui::EventArgs* args)
{
	// Without a UI instance the failure is dropped.
	if (UI::instance != nullptr)
	{
		UI::instance->onUseItemFail(args->string);
	}
}
