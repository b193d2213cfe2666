// The functions the engine adds to the interface scripts' table "ui": the idiom, the selected
// item, the message-box queue, the GUI cursor and the pointer state. All of them work on the
// one user-interface object and refuse to run before it exists.
#include <quarn/qmap.h>
#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>

#include "Inventory.h"
#include "lua/LuaCppFunction.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"
#include "ui/MessageBoxRecord.h"
#include "ui/UI.h"

namespace lua_ui
{
	using LuaInterface::LuaCppFunction;

	// A function of the table: the interface must exist before its body runs. The table's
	// checks word their errors as the plain script functions do, under the dotted name.
	class UIFunction : public LuaCppFunction
	{
	public:
		// No count or type check.
		explicit UIFunction(const char* shortName) : LuaCppFunction(shortName) { }
		// Exactly one argument per signature letter, checked before the interface is looked for;
		// the errors name the function checkName, "ui." and the short name by default.
		UIFunction(const char* shortName, const char* signature, const char* checkName = nullptr) :
			LuaCppFunction(shortName), checkSignature(signature), checkName(checkName != nullptr ? qstr(checkName) : "ui." + qstr(shortName))
		{
		}

		void execute() override
		{
			if (!this->checkSignature.empty())
			{
				LuaInterface::checkArgCount(this->L, (int)this->checkSignature.size(), this->checkName.c_str(), this->checkSignature.c_str());
			}
			if (UI::instance == nullptr)
			{
				LuaInterface::raiseError(this->L, "Lua function needs to access the UI instance, but UI hasn't been initialised yet.");
			}
			this->run(UI::instance);
		}

	protected:
		qstr checkSignature;
		qstr checkName;

		virtual void run(UI* ui) = 0;

		void pushBoolean(bool value)
		{
			lua_pushboolean(this->L, value);
			++this->resultCount;
		}

		void pushNumber(lua_Number value)
		{
			lua_pushnumber(this->L, value);
			++this->resultCount;
		}
	};

	class getUIIdiom : public UIFunction
	{
	public:
		getUIIdiom() : UIFunction("getUIIdiom") { }
		void run(UI* ui) override
		{
			static const char* const words[] = { "unknown", "pc", "mobile", "tablet", "gamepad" };
			int idiom = ui->getUIIdiom();
			this->pushString(words[idiom >= 1 && idiom <= 4 ? idiom : 0]);
		}
	};

	class selectItem : public UIFunction
	{
	public:
		selectItem() : UIFunction("selectItem", "s", "selectItem") { }
		void run(UI* ui) override
		{
			qstr name = this->getStringArg(1);
			// The name becomes part of hook names and of the item list: only plain names.
			if (!name.empty())
			{
				Inventory::checkName(name);
			}
			try
			{
				ui->selectItem(name);
			}
			catch (const _ItemImageError&)
			{
				LuaInterface::raiseError(this->L, "Item image '" + name + "' not found!");
			}
		}
	};

	class getSelectedItem : public UIFunction
	{
	public:
		getSelectedItem() : UIFunction("getSelectedItem") { }
		void run(UI* ui) override { this->pushString(ui->getSelectedItem()); }
	};

	class messageBox : public UIFunction
	{
	public:
		messageBox() : UIFunction("messageBox", "t") { }
		void run(UI* ui) override
		{
			if (lua_type(this->L, 1) != LUA_TTABLE)
			{
				LuaInterface::raiseError(this->L, "ui.messageBox: expected a table of message box parameters, got " + this->getArgTypeName(1));
			}
			qstr type;
			qmap<qstr, qstr> params;
			try
			{
				this->readParams(type, params);
			}
			catch (...)
			{
				releaseReference(type);
				releaseReferences(params);
				throw;
			}
			// The type is only ever compared as text: a reference behind it would never be let go.
			releaseReference(type);
			ui->queueMessageBox(type, params);
			this->pushBoolean(ui->active == nullptr);
		}

	protected:
		static void releaseReference(const qstr& value)
		{
			int ref = 0;
			if (MessageBoxRecord::parseReference(value, ref))
			{
				luaL_unref(LuaInterface::luaState, LUA_REGISTRYINDEX, ref);
			}
		}

		static void releaseReferences(const qmap<qstr, qstr>& params)
		{
			for (const auto& entry : params)
			{
				releaseReference(entry.second);
			}
		}

		// Keys as text; strings and numbers as text, any other value kept in the registry.
		void readParams(qstr& type, qmap<qstr, qstr>& params)
		{
			lua_State* L = this->L;
			lua_settop(L, 1);
			lua_pushnil(L);
			while (lua_next(L, 1) != 0)
			{
				// A copy: converting the key itself would upset the walk.
				lua_pushvalue(L, -2);
				qstr key = LuaInterface::toString(L, -1);
				lua_pop(L, 1);
				qstr value;
				int valueType = lua_type(L, -1);
				if (valueType == LUA_TSTRING || valueType == LUA_TNUMBER)
				{
					value = LuaInterface::toString(L, -1);
					lua_pop(L, 1);
				}
				else
				{
					value = LuaInterface::luaRefPrefix + qstr(luaL_ref(L, LUA_REGISTRYINDEX));
				}
				if (key == "type")
				{
					releaseReference(type);
					type = value;
					continue;
				}
				// A key met twice (1 and "1") keeps the later value; the earlier one's reference goes.
				if (params.hasKey(key))
				{
					releaseReference(params[key]);
				}
				params[key] = value;
			}
		}
	};

	class isMessageBoxActive : public UIFunction
	{
	public:
		isMessageBoxActive() : UIFunction("isMessageBoxActive") { }
		void run(UI* ui) override { this->pushBoolean(ui->active != nullptr); }
	};

	class getActiveMessageBoxType : public UIFunction
	{
	public:
		getActiveMessageBoxType() : UIFunction("getActiveMessageBoxType") { }
		void run(UI* ui) override
		{
			qstr type = ui->getActiveMessageBoxType();
			this->pushString(type == "nil" ? nullptr : type.c_str());
		}
	};

	class getNumQueuedMessageBoxTypes : public UIFunction
	{
	public:
		getNumQueuedMessageBoxTypes() : UIFunction("getNumQueuedMessageBoxTypes", "s") { }
		void run(UI* ui) override { this->pushNumber(ui->getNumQueuedMessageBoxTypes(this->getStringArg(1))); }
	};

	class cancelActiveMessageBox : public UIFunction
	{
	public:
		cancelActiveMessageBox() : UIFunction("cancelActiveMessageBox") { }
		void run(UI* ui) override { ui->cancelActiveMessageBox(); }
	};

	class clearQueuedMessageBoxes : public UIFunction
	{
	public:
		clearQueuedMessageBoxes() : UIFunction("clearQueuedMessageBoxes") { }
		void run(UI* ui) override { ui->clearQueuedMessageBoxes(); }
	};

	class getCursorPos : public UIFunction
	{
	public:
		getCursorPos() : UIFunction("getCursorPos") { }
		void run(UI* ui) override
		{
			vekta::Vector2 position = ui->getCursorPosition();
			this->pushNumber(position.x);
			this->pushNumber(position.y);
		}
	};

	class setCursorPos : public UIFunction
	{
	public:
		setCursorPos() : UIFunction("setCursorPos") { }
		void run(UI* ui) override
		{
			vekta::Vector2 position((float)this->numberArg(1), (float)this->numberArg(2));
			tovanui::Container* root = ui->getRootObject();
			if (root != nullptr)
			{
				// Not the inverse of getCursorPos unless the root's bounds are its own rectangle.
				vekta::Rectangle bounds = root->getBoundingRect();
				vekta::Vector2 size = root->getSize();
				position.x = (position.x + bounds.x) * (size.x != 0.0f ? bounds.width / size.x : 1.0f);
				position.y = (position.y + bounds.y) * (size.y != 0.0f ? bounds.height / size.y : 1.0f);
			}
			tovanui::setCursorPosition(position);
		}

	protected:
		lua_Number numberArg(int index)
		{
			return (lua_type(this->L, index) == LUA_TNUMBER ? lua_tonumber(this->L, index) : 0.0);
		}
	};

	class isPointerPressed : public UIFunction
	{
	public:
		isPointerPressed() : UIFunction("isPointerPressed") { }
		void run(UI* ui) override { this->pushBoolean(ui->primaryPointerDown); }
	};

	void registerFunctions()
	{
		LuaInterface::registrationPrefix = "ui.";
		LuaCppFunction::registerEntry<getUIIdiom>("getUIIdiom");
		LuaCppFunction::registerEntry<selectItem>("selectItem");
		LuaCppFunction::registerEntry<getSelectedItem>("getSelectedItem");
		LuaCppFunction::registerEntry<messageBox>("messageBox");
		LuaCppFunction::registerEntry<isMessageBoxActive>("isMessageBoxActive");
		LuaCppFunction::registerEntry<getActiveMessageBoxType>("getActiveMessageBoxType");
		LuaCppFunction::registerEntry<getNumQueuedMessageBoxTypes>("getNumQueuedMessageBoxTypes");
		LuaCppFunction::registerEntry<cancelActiveMessageBox>("cancelActiveMessageBox");
		LuaCppFunction::registerEntry<clearQueuedMessageBoxes>("clearQueuedMessageBoxes");
		LuaCppFunction::registerEntry<getCursorPos>("getCursorPos");
		LuaCppFunction::registerEntry<setCursorPos>("setCursorPos");
		LuaCppFunction::registerEntry<isPointerPressed>("isPointerPressed");
		LuaInterface::registrationPrefix = "";
	}
}
