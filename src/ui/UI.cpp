/*
 * Holds the single user-interface instance with its dataset, debug interface, zoom controller and
 * system cursors, all released in the destructor. Script execution and evaluation use the shared
 * Lua state and turn exceptions into the scripting error screen or, for fatal runs, a fatal
 * message box. It also maps the cursor into the root's space, forces a redraw outside the normal
 * loop and saves the profile on the way out.
 */
#include "ui/UI.h"

#include <quarn/qlog.h>
#include <tovan/Cursor.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/tovanuiMain.h>

#include "Profile.h"
#include "Session.h"
#include "debug/DebugServices.h"
#include "lua/LuaInterface.h"
#include "lua/LuaStringLiteral.h"
#include "ui/SceneZoomController.h"

UI* UI::instance = nullptr;

UI::UI()
{
	// A second UI replaces the first as UI::instance.
	UI::instance = this;
	this->debugUI = new DebugUI();
	this->zoomController = new SceneZoomController();
}

UI::~UI()
{
	this->releaseErrorScreen();
	for (const auto& entry : this->systemCursors)
	{
		delete entry.second;
	}
	this->systemCursors.clear();
	delete this->debugUI;
	this->debugUI = nullptr;
	delete this->dataset;
	this->dataset = nullptr;
	this->root = nullptr;
	this->cursorObject = nullptr;
	delete this->zoomController;
	this->zoomController = nullptr;
	// Cleared only when this object is still the instance, so a newer one stays in place.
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
	// Reached only after an exception has been reported.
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
		// A failed evaluation leaves no partial results.
		results.clear();
		this->showScriptingError(e.getMessage());
	}
}

void UI::log(const qstr& message)
{
	qlog::write("ui", message);
}

qstr UI::quote(const qstr& text)
{
	return LuaInterface::makeStringLiteral(text);
}

void UI::callButtonHandler(const qstr& primary, const qstr& other, int button)
{
	// Button 1 calls the primary handler with no arguments; others call the other handler with the
	// button number, e.g. "f(2)".
	if (button == 1)
	{
		this->callHandler(primary, primary + "()");
	}
	else
	{
		this->callHandler(other, other + qsprintf("(%d)", button));
	}
}

void UI::callHandler(const qstr& function, const qstr& code)
{
	// Nothing runs when no Lua state exists or the function is undefined.
	if (LuaInterface::luaState != nullptr && LuaInterface::isFunction(LuaInterface::luaState, function))
	{
		this->execute(code);
	}
}

vekta::Vector2 UI::getCursorPosition()
{
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	if (this->root == nullptr)
	{
		return cursor;
	}
	vekta::Rectangle bounds = this->root->getBoundingRect();
	vekta::Vector2 size = this->root->getSize();
	vekta::Vector2 result = cursor;
	// Each axis maps the screen cursor into the root's size, and a zero-sized bounding side keeps
	// the raw cursor: bounds x 100, width 800, size 1600 and cursor 500 give 800.
	if (bounds.width != 0.0f)
	{
		result.x = (cursor.x - bounds.x) * size.x / bounds.width;
	}
	if (bounds.height != 0.0f)
	{
		result.y = (cursor.y - bounds.y) * size.y / bounds.height;
	}
	return result;
}

void UI::redrawNow()
{
	if (UI::windowGone())
	{
		return;
	}
	if (this->dataset != nullptr)
	{
		// The dataset is updated with zero elapsed time before the frame is drawn and presented.
		this->dataset->update(0.0f);
	}
	this->drawFrame();
	if (tovan::renderSystem != nullptr)
	{
		tovan::renderSystem->presentFrame();
	}
}

bool UI::windowGone()
{
	// A missing window does not count as gone.
	return (tovan::window != nullptr && tovan::window->isGone());
}

void UI::saveProfile()
{
	Profile* profile = Session::profile;
	if (profile == nullptr)
	{
		return;
	}
	// Syncs with the scripts' say before it writes. Nothing here may stop the quit.
	qstr failure;
	try
	{
		profile->saveToFile();
		// A failure may arrive through saveError instead of an exception.
		failure = profile->saveError;
	}
	catch (const quarn::exception& e)
	{
		failure = e.getMessage();
	}
	catch (const std::exception& e)
	{
		failure = e.what();
	}
	// Every way out comes here, often twice (the quit, then the shutdown): said once.
	static uint64_t saidFor = 0;
	// saidFor holds the serial last reported, so a repeated failure for the same profile is logged
	// once.
	if (!failure.empty() && saidFor != profile->serial)
	{
		saidFor = profile->serial;
		qlog::error("kelm", "Quitting without saving the latest progress (" + failure + ").");
	}
}
