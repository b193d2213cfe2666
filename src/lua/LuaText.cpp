// The text table: whether a text key exists and its text, plain or composite. A key names
// its dataset through a prefix cut at the last dot, or is the active scene chapter's; a
// composite key ("{format}args") belongs to the user-interface dataset.
#include <tovanui/Dataset.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "lua/LuaCppFunction.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"
#include "ui/UI.h"

namespace lua_text
{
	using LuaInterface::LuaCppFunction;

	// The dataset that holds the key; a dataset prefix is cut off the key.
	static tovanui::Dataset* getDataset(lua_State* L, qstr& key)
	{
		if (key.find('{') != qstr::npos)
		{
			tovanui::Dataset* dataset = (UI::instance != nullptr ? UI::instance->getDataset() : nullptr);
			if (dataset == nullptr)
			{
				LuaInterface::raiseError(L, "Unable to get text key '" + key + "', the user interface isn't initialised.");
			}
			return dataset;
		}
		size_t dot = key.rfind('.');
		if (dot == qstr::npos)
		{
			if (Session::activeScene == nullptr)
			{
				LuaInterface::raiseError(L, "Unable to get text key '" + key + "', there's no active scene.");
			}
			Chapter* chapter = Session::activeScene->getChapter();
			if (chapter == nullptr)
			{
				LuaInterface::raiseError(L, "Unable to get text key '" + key + "', active scene's dataset isn't initialised.");
			}
			return chapter;
		}
		qstr name = key.substr(0, dot);
		tovanui::Dataset* dataset = nullptr;
		try
		{
			dataset = tovanui::getDatasetByName(name);
		}
		catch (const tovanui::_GenericException& e)
		{
			LuaInterface::raiseError(L, "Unable to get text key '" + key + "', " + e.getMessage());
		}
		// The game's texts live in chapters; any other dataset is refused rather than guessed at.
		if (dynamic_cast<Chapter*>(dataset) == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to get text key '" + key + "', dataset '" + name + "' is not a chapter.");
		}
		key = key.substr(dot + 1);
		return dataset;
	}

	class exists : public LuaCppFunction
	{
	public:
		exists() : LuaCppFunction("exists", "s") { }
		void execute() override
		{
			qstr key = this->getStringArg(1);
			tovanui::Dataset* dataset = getDataset(this->L, key);
			// A composite key is assembled on demand, so it is always there.
			lua_pushboolean(this->L, key.startsWith("{") || dataset->hasText(key));
			++this->resultCount;
		}
	};

	class getText : public LuaCppFunction
	{
	public:
		getText() : LuaCppFunction("getText", "s") { }
		void execute() override
		{
			qstr key = this->getStringArg(1);
			tovanui::Dataset* dataset = getDataset(this->L, key);
			this->pushString(dataset->getCompositeText(key));
		}
	};

	// Kept for the scripts that call it; answers nothing.
	class table : public LuaCppFunction
	{
	public:
		table() : LuaCppFunction("table") { }
		void execute() override { }
	};

	void registerFunctions()
	{
		LuaInterface::registrationPrefix = "text.";
		LuaCppFunction::registerEntry<exists>("exists");
		LuaCppFunction::registerEntry<getText>("getText");
		LuaCppFunction::registerEntry<table>("table");
		LuaInterface::registrationPrefix = "";
	}
}
