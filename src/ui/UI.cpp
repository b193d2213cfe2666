#include "ui/UI.h"

#include <quarn/qlog.h>

#include "Session.h"
#include "debug/DebugServices.h"
#include "lua/LuaInterface.h"
#include "ui/SceneZoomController.h"

UI* UI::instance = nullptr;

UI::UI()
{
	UI::instance = this;
	this->debugUI = new DebugUI();
	this->zoomController = new SceneZoomController();
}

UI::~UI()
{
	delete this->zoomController;
	delete this->debugUI;
	if (UI::instance == this)
	{
		UI::instance = nullptr;
	}
}

int UI::execute(const qstr& code, bool fatal)
{
	try
	{
		return LuaInterface::execute(LuaInterface::luaState, code, "", "");
	}
	catch (const quarn::exception& e)
	{
		if (fatal)
		{
			qlog::error("kelm", e.getMessage());
			Session::showFatalMessageBox("Scripting Error!", e.getMessage());
		}
		else
		{
			this->showScriptingError(e.getMessage());
		}
	}
	return 0;
}

void UI::evaluate(const qstr& code, qarray<qstr>& results)
{
	try
	{
		LuaInterface::evaluate(LuaInterface::luaState, code, "", results);
	}
	catch (const quarn::exception& e)
	{
		results.clear();
		this->showScriptingError(e.getMessage());
	}
}

void UI::log(const qstr& message)
{
	qlog::write("ui", message);
}
