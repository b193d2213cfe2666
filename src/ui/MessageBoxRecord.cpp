/*
 * Builds, shows and tears down one message box whose parameters came from scripts. activate
 * creates a full-window root in the user-interface dataset, fills it through the scripts'
 * ui.createMessageBox or the built-in layout, and makes every Click handler dismiss the box. close
 * fades it out and leaves its removal to a delayed destructor object. Parameters naming Lua
 * registry references are pushed to the script as their values, re-referenced when the record is
 * copied and released in the destructor. The stored object pointer is only used after _liveObject
 * confirms the dataset still holds it under the saved name.
 */
#include "ui/MessageBoxRecord.h"

#include <cstdio>
#include <cstring>

#include <tovan/tovanUtil.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/TextImageButton.h>

#include "lua/LuaCallbackEvent.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"
#include "objects/EngineObjects.h"
#include "ui/CodeObjects.h"
#include "ui/UI.h"

// Parameters whose key ends in this suffix are buttons, and the part before it is the caption,
// e.g. "ok_button" gives "ok".
static const char* const buttonSuffix = "_button";

static bool isButtonKey(const qstr& key)
{
	return key.endsWith(buttonSuffix);
}

// An object registered in the user-interface dataset.
template <class T> static T* makeObject(const qstr& name, float x, float y, float width, float height)
{
	return UIObjects::create<T>(UI::instance->dataset, name, x, y, width, height);
}

bool MessageBoxRecord::parseReference(const qstr& value, int& ref)
{
	if (!value.startsWith(LuaInterface::luaRefPrefix.c_str()))
	{
		return false;
	}
	char extra = 0;
	// The trailing %c rejects anything after the number: "<prefix>12" gives one match and ref 12,
	// while "<prefix>12x" gives two and is refused; a missing number is refused as well.
	return (sscanf(value.c_str() + LuaInterface::luaRefPrefix.size(), "%d%c", &ref, &extra) == 1);
}

MessageBoxRecord::MessageBoxRecord(const qstr& type, const qmap<qstr, qstr>& params) : type(type), params(params)
{
	// tryGet with an empty default makes a missing priority fail the scan and end as 0; a value
	// such as "5x" still reads as 5.
	if (sscanf(params.tryGet("priority", qstr()).c_str(), "%d", &this->priority) != 1)
	{
		this->priority = 0;
	}
}

// object and objectName keep their defaults, so the copy shows nothing until its own activate.
MessageBoxRecord::MessageBoxRecord(const MessageBoxRecord& other) : type(other.type), priority(other.priority), params(other.params)
{
	// Each reference is replaced by a fresh copy so that both records can release theirs in their
	// destructors without freeing the other's value.
	for (auto& entry : this->params)
	{
		int ref = 0;
		if (parseReference(entry.second, ref))
		{
			entry.second = LuaInterface::luaRefPrefix + qstr(LuaInterface::copyReference(ref));
		}
	}
}

MessageBoxRecord::~MessageBoxRecord()
{
	// Only an object the dataset still holds under the saved name is destroyed; one the scripts
	// already removed is left alone.
	tovanui::Object* root = this->_liveObject();
	if (root != nullptr)
	{
		UI::instance->dataset->destroyObjects(root);
	}
	// Without a Lua state the references cannot be released and are skipped.
	if (LuaInterface::luaState != nullptr)
	{
		for (const auto& entry : this->params)
		{
			int ref = 0;
			if (parseReference(entry.second, ref))
			{
				luaL_unref(LuaInterface::luaState, LUA_REGISTRYINDEX, ref);
			}
		}
	}
}

tovanui::Object* MessageBoxRecord::_liveObject() const
{
	// A box never shown, already closed, or a torn-down interface all give null here.
	if (this->object == nullptr || UI::instance == nullptr || UI::instance->dataset == nullptr)
	{
		return nullptr;
	}
	// A script may have destroyed the box itself; only the object still registered is ours.
	return (UI::instance->dataset->tryGetObject(this->objectName) == this->object ? this->object : nullptr);
}

void MessageBoxRecord::activate()
{
	// All three are needed before any object exists, because the root takes its size from the
	// user-interface root.
	if (UI::instance == nullptr || UI::instance->dataset == nullptr || UI::instance->getRootObject() == nullptr)
	{
		throw quarn::exception("Unable to show message box '" + this->type + "', the user interface does not exist yet", __FILE__, __LINE__);
	}
	tovanui::Object* uiRoot = UI::instance->getRootObject();
	tovanui::Object* root = this->_liveObject();
	// A box still alive from an earlier activate is detached and reattached below, so it shows
	// again without being rebuilt.
	if (root != nullptr)
	{
		if (root->getParent() != nullptr)
		{
			root->getParent()->removeChild(root);
		}
	}
	else
	{
		// The generated name is what _liveObject later checks the dataset against.
		this->objectName = tovan::generateName("kelm_messagebox");
		tovanui::ImageBox* box = makeObject<tovanui::ImageBox>(this->objectName, 0.0f, 0.0f, uiRoot->getWidth(), uiRoot->getHeight());
		this->object = root = box;
		UIObjects::anchorAllSides(box);
		box->setImageByName("0x0000003F");
		box->setZOrder(1000);
		// A missing text gets an error text so the box still shows something, and a box with no
		// button key gets an ok_button with empty code.
		if (!this->params.hasKey("text"))
		{
			this->params["text"] = "{%s} {ERROR: MessageBox text not defined!}";
		}
		bool hasButton = false;
		for (const auto& entry : this->params)
		{
			hasButton = hasButton || isButtonKey(entry.first);
		}
		if (!hasButton)
		{
			this->params["ok_button"] = "";
		}
		// The built-in layout is used only when ui.createMessageBox is not a function.
		if (LuaInterface::isFunction(LuaInterface::luaState, "ui.createMessageBox"))
		{
			this->callCreateFunction();
		}
		else
		{
			this->buildDefaultBox();
		}
		// Every button closes the box: a code handler first, a function handler after its call.
		qarray<tovanui::BaseObject*> members = root->getDescendants();
		// The root is put first so its own Click handler is wired too.
		members.insertAt(0, root);
		for (tovanui::BaseObject* member : members)
		{
			tovanui::Event* click = member->getEvent(tovanui::Event::Click);
			if (auto* code = dynamic_cast<LuaInterface::LuaCallbackEvent*>(click))
			{
				// Prepending makes the dismissal run before the button's own code.
				code->code = "ui.__dismissMessageBox(); " + code->code;
			}
			else if (auto* function = dynamic_cast<LuaInterface::LuaFunctionCallbackEvent*>(click))
			{
				function->codeAfter = "ui.__dismissMessageBox()";
			}
		}
	}
	// Both new and reused boxes restart from alpha 1 and fade towards 255, with 4.0 as fadeAlpha's
	// speed argument.
	root->setAlpha(1);
	root->fadeAlpha(255, 4.0f);
	uiRoot->addChild(root);
}

void MessageBoxRecord::callCreateFunction()
{
	lua_State* L = LuaInterface::luaState;
	// top is restored on every path, which also pops the traceback handler.
	int top = lua_gettop(L);
	// The handler's stack index is passed to lua_pcall so errors come back with a traceback.
	int handler = LuaInterface::pushTraceback(L);
	lua_pushstring(L, "ui");
	lua_rawget(L, LUA_GLOBALSINDEX);
	// When ui is a table it is replaced on the stack by its createMessageBox field, which becomes
	// the callee.
	if (lua_istable(L, -1))
	{
		lua_pushstring(L, "createMessageBox");
		lua_rawget(L, -2);
		lua_remove(L, -2);
	}
	// Arguments: the root object, the type string and a table of all parameters.
	lua_object::pushObject(L, this->object);
	LuaInterface::pushString(L, this->type);
	lua_newtable(L);
	for (const auto& entry : this->params)
	{
		LuaInterface::pushString(L, entry.first);
		int ref = 0;
		// Referenced values are pushed as the stored Lua value, all others as strings.
		if (parseReference(entry.second, ref))
		{
			lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
		}
		else
		{
			LuaInterface::pushString(L, entry.second);
		}
		lua_rawset(L, -3);
	}
	// Three arguments and no results; a failure shows the scripting error screen instead of
	// throwing, and the checks below still run.
	if (lua_pcall(L, 3, 0, handler) != 0)
	{
		qstr message = LuaInterface::getErrorText(L);
		lua_settop(L, top);
		_LuaError error(message, "MessageBox: callback = ui.createMessageBox, params = " + this->getParamsText(), __FILE__, __LINE__);
		UI::instance->showScriptingError(error.getMessage());
	}
	lua_settop(L, top);
	// If the script destroyed the root, object is cleared so nothing touches it later, and the
	// exception leaves activate before the handlers are wired.
	if (this->_liveObject() == nullptr)
	{
		this->object = nullptr;
		throw quarn::exception("ui.createMessageBox destroyed the message box " + this->objectName, __FILE__, __LINE__);
	}
	// A creator that added no children falls back to the built-in layout with an ok button and the
	// parameters in the error text, their braces turned into angle brackets since that text is
	// itself written in braces.
	if (this->object->getChildObjects().empty())
	{
		this->params["ok_button"] = "";
		this->params["text"] = "{%s} {ERROR: Unable to create Message Box!\ncreateMessageBox() exists but it didn't create any objects.\n\nParams:\n" +
			this->getParamsText().replaced("{", "<").replaced("}", ">") + "}";
		this->buildDefaultBox();
	}
}

qstr MessageBoxRecord::getParamsText()
{
	lua_State* L = LuaInterface::luaState;
	qarray<qstr> parts;
	for (const auto& entry : this->params)
	{
		int ref = 0;
		if (parseReference(entry.second, ref))
		{
			// Without a Lua state the type cannot be looked up and shows as "no value".
			qstr typeName = "no value";
			if (L != nullptr)
			{
				// The value is pushed and popped again, leaving the stack as it was.
				lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
				typeName = lua_typename(L, lua_type(L, -1));
				lua_pop(L, 1);
			}
			parts.push_back(qsprintf("%s: <%s>", entry.first.c_str(), typeName.c_str()));
		}
		else
		{
			parts.push_back(entry.first + ": " + entry.second);
		}
	}
	// E.g. text "Hi" and ok_button "" give "ok_button: , text: Hi".
	return parts.joined(", ");
}

void MessageBoxRecord::buildDefaultBox()
{
	tovanui::Object* uiRoot = UI::instance->getRootObject();
	float X = uiRoot->getX();
	float Y = uiRoot->getY();
	float RW = uiRoot->getWidth();
	float RH = uiRoot->getHeight();
	// k is the mean of the root's half sides and scales every margin: a 1024x768 root gives k =
	// (512 + 384) / 2 = 448, so a 0.01 k border is about 4.5 pixels.
	float k = (RW / 2.0f + RH / 2.0f) / 2.0f;
	qstr text = this->params.tryGet("text", "{%s} {ERROR: Message text not found!}");
	qstr name = this->object->getName();

	// The frame is half the root's width and height, starting a quarter in, so it sits in the
	// middle; its children are placed relative to it.
	tovanui::ImageBox* frame = makeObject<tovanui::ImageBox>(name + "/wnd_bg", X + RW / 4.0f, Y + RH / 4.0f, RW / 2.0f, RH / 2.0f);
	frame->setImageByName("0xFFFFFF");
	this->object->addChild(frame);
	tovanui::ImageBox* window = makeObject<tovanui::ImageBox>(name + "/wnd", 0.01f * k, 0.01f * k, RW / 2.0f - 0.02f * k, RH / 2.0f - 0.02f * k);
	window->setImageByName("0x000000");
	frame->addChild(window);
	// The label takes the window height less 0.22 k, leaving room below for the button row (a 0.03
	// k gap, 0.12 k tall).
	float labelHeight = RH / 2.0f - 0.22f * k;
	tovanui::Label* label = makeObject<tovanui::Label>(name + "/label", 0.02f * k, 0.02f * k, RW / 2.0f - 0.06f * k, labelHeight);
	label->setHorzFormatting(fenro::Horizontal::CENTER_WRAPPED);
	label->setTextKey(text);
	window->addChild(label);

	qarray<qstr> keys;
	for (const auto& entry : this->params)
	{
		if (isButtonKey(entry.first))
		{
			keys.push_back(entry.first);
		}
	}
	// The row width is split into equal slots, one per button key; each button is 90 % of its slot
	// with a 5 % margin on its left.
	float slot = (RW / 2.0f - 0.06f * k) / (float)keys.size();
	for (int i = 0; i < (int)keys.size(); ++i)
	{
		const qstr& key = keys[i];
		tovanui::TextImageButton* button = makeObject<tovanui::TextImageButton>(tovan::generateName("msgbox_" + key),
			0.02f * k + 0.05f * slot + (float)i * slot, 0.02f * k + labelHeight + 0.03f * k, 0.9f * slot, 0.12f * k);
		button->setText(key.subString(0, (int)(key.size() - strlen(buttonSuffix))));
		button->setImageByName("0xFFFFFF3F");
		// The click runs the parameter's value as code; activate later prefixes the dismissal.
		button->registerEvent(tovanui::Event::Click, new LuaInterface::LuaCallbackEvent(this->params[key], nullptr));
		window->addChild(button);
	}
}

void MessageBoxRecord::close()
{
	tovanui::Object* root = this->_liveObject();
	// object is cleared first, so a second close or the destructor finds no live object and does
	// nothing more.
	this->object = nullptr;
	if (root == nullptr)
	{
		return;
	}
	tovanui::Dataset* dataset = UI::instance->dataset;
	// The blocker covers the whole box and keeps clicks off its buttons during the fade; it is
	// added only when the dataset holds none under that name.
	if (dataset->tryGetObject(this->objectName + "/click_blocker") == nullptr)
	{
		tovanui::ImageBox* blocker = makeObject<tovanui::ImageBox>(this->objectName + "/click_blocker", 0.0f, 0.0f, root->getWidth(),
			root->getHeight());
		UIObjects::anchorAllSides(blocker);
		blocker->setImageByName("null");
		blocker->setZOrder(1000);
		root->addChild(blocker);
	}
	// A fade-in still running is stopped before the fade to 0.
	root->fadeAlphaStop();
	root->fadeAlpha(0, 4.0f);
	// The zero-sized destructor object, a child of the root with delay 1.0, is what later removes
	// the box's objects.
	ObjectDestructor* destructor = makeObject<ObjectDestructor>(tovan::generateName(this->objectName), 0.0f, 0.0f, 0.0f, 0.0f);
	destructor->delay = 1.0f;
	root->addChild(destructor);
}
