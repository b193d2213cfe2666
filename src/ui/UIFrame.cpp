// The user-interface object's start and frame: set-up, initialisation, update, draw and the
// cursor.
#include "ui/UI.h"

#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <tovan/AsyncTextureLoader.h>
#include <tovan/Cursor.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>
#include <tovanui/Container.h>
#include <tovanui/Texture.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "debug/DebugServices.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "ui/SceneZoomController.h"

namespace
{
	// Each subfolder here is one system cursor, loaded from a resource named like the folder
	// inside that folder and kept in systemCursors under the folder name; for example the folder
	// "hand" loads "data/ui/cursors/hand/hand".
	const char* const cursorsFolder = "data/ui/cursors";
	// The start waits this long for the interface's textures, then goes on with what is in.
	const float startTextureWaitSeconds = 30.0f;

	// Without a window the size is (0,0), so set-up and the size replay after init still get a
	// rectangle instead of failing.
	vekta::Vector2 windowSize()
	{
		if (tovan::window == nullptr)
		{
			return vekta::Vector2();
		}
		return vekta::Vector2((float)tovan::window->getWidth(), (float)tovan::window->getHeight());
	}
}

// Order matters here: the root and later the viewport are registered in the chapter before the
// generated Lua looks them up by full name, "ui.setup" runs only once "ui.root_object" is set, and
// the viewport joins the root's children last, after the start-up loading screen is up. The
// viewport is also published to the session through Session::viewport.
void UI::setup()
{
	Chapter* chapter = new Chapter("data/ui/ui.dts");
	this->dataset = chapter;
	vekta::Vector2 size = windowSize();
	vekta::Rectangle screen(0.0f, 0.0f, size.x, size.y);
	// The interface viewport and the render system's orthographic projection both span the same
	// rectangle from the origin to the window size, so they agree on coordinates.
	tovanui::setViewport(screen);
	if (tovan::renderSystem != nullptr)
	{
		tovan::renderSystem->setOrthoProjection(screen);
	}
	this->root = new tovanui::Container("root");
	this->root->setSize(size.x, size.y);
	chapter->registerObjects(this->root);
	this->root->setCenter(vekta::Vector2(0.0f, 0.0f));
	this->execute("ui.root_object = object.getObject('ui.root')");
	if (LuaInterface::isFunction(LuaInterface::luaState, "ui.setup"))
	{
		this->execute("ui.setup()");
	}
	this->onBeginLoading("ui");

	tovanui::Object* created = tovanui::createObject("KelmViewport", "kelm");
	KelmViewportObject* viewport = dynamic_cast<KelmViewportObject*>(created);
	// The factory gave no object or one of another type: nothing holds it yet, so it is deleted
	// here before set-up fails with an exception.
	if (viewport == nullptr)
	{
		delete created;
		throw quarn::exception("No viewport object: the factory 'KelmViewport' is missing", __FILE__, __LINE__);
	}
	Session::viewport = viewport;
	viewport->setSize(size.x, size.y);
	chapter->registerObjects(viewport);
	viewport->setCenter(vekta::Vector2(0.0f, 0.0f));
	// The full name goes in as a quoted literal, so the generated lookup finds the object whatever
	// characters its name holds.
	LuaInterface::execute(LuaInterface::luaState, "kelm.viewport = object.getObject(" + UI::quote(viewport->getFullName()) + ")");
	this->root->addChild(viewport);
}

// Set-up runs from here only when no dataset exists yet, so a caller may run setup first or leave
// it to init. A failing first scene goes to the error screen rather than out of init, so
// initialized is still set and a pending size is still delivered.
void UI::init()
{
	this->frameCount = 0;
	UIMessageBoxManager::init();
	if (this->dataset == nullptr)
	{
		this->setup();
	}
	// Only a Chapter dataset is loaded, kept resident and given the root; the dataset setup makes
	// is a Chapter.
	Chapter* chapter = dynamic_cast<Chapter*>(this->dataset);
	if (chapter != nullptr)
	{
		chapter->load();
		chapter->resident = true;
		chapter->setRoot(this->root);
	}
	VariableDictionary::freezeDefaults();
	// From here on only values change: profiles can be loaded, no variable is added.
	VariableDictionary::system().locked = true;
	this->callHandler("ui.init", "ui.init()");
	this->debugUI->init();

	if (qrdir::exists(cursorsFolder, true))
	{
		qlog::write("kelm", "creating system cursors");
		qarray<qstr> names = qrdir::directories(cursorsFolder);
		for (const qstr& name : names)
		{
			tovan::Cursor* cursor = (tovan::window != nullptr ?
				tovan::window->createCursorFromResource(qstr(cursorsFolder) + "/" + name + "/" + name) : nullptr);
			if (cursor != nullptr)
			{
				qlog::write("kelm", "  - " + qlog::escaped(name));
				// A cursor already stored under the same name is deleted before it is replaced;
				// for a new name tryGet gives null, and deleting null does nothing.
				delete this->systemCursors.tryGet(name, nullptr);
				this->systemCursors[name] = cursor;
			}
		}
	}
	else
	{
		qlog::write("kelm", "WARNING: " + qstr(cursorsFolder) + " not found, skipping system cursor creation", 2);
	}

	bool touch = (tovan::window != nullptr && tovan::window->getInputMode() == tovan::Window::TOUCH);
	// Hover effects need the pc idiom (1) and an input mode other than touch.
	tovanui::setHoverEffectEnabled(!touch && this->getUIIdiom() == 1);

	qarray<tovanui::Texture*> textures;
	Session::collectTextures(this->root, textures);
	for (tovanui::Texture* texture : textures)
	{
		texture->loadAsync(false);
	}
	// Every texture under the root is requested without blocking, then the start waits at most
	// startTextureWaitSeconds; textures still loading after that arrive later while the game
	// already runs.
	tovan::AsyncTextureLoader::waitForIdle(startTextureWaitSeconds);
	if (tovan::AsyncTextureLoader::isRunning())
	{
		qlog::write("kelm", qsprintf("WARNING: interface textures still loading after %.0f seconds, starting without them", startTextureWaitSeconds), 2);
	}
	this->onFinishLoading("ui");

	qstr scene = Session::getCfg("scene");
	if (!scene.empty())
	{
		try
		{
			Session::switchScene(scene, "", 0.0f, "");
		}
		catch (const quarn::exception& e)
		{
			this->showScriptingError(e.getMessage());
		}
	}
	this->initialized = true;
	// A size change that came before init was held as the note "size"; it is removed first and
	// then replayed once with the window's current size.
	if (this->pendingNotifications.contains("size"))
	{
		this->pendingNotifications.remove("size");
		vekta::Vector2 size = windowSize();
		this->onWindowSizeChanged(size.x, size.y);
	}
}

// Nothing runs until the dataset is loaded. During a loading screen the zoom camera, message boxes
// and queued interface events wait, while tovanui::update still runs. With the error screen up
// only the cursor and the dataset's events advance, so the session and "ui.update" stay frozen. A
// script failure goes to the error screen, and the in-game loading step still runs afterwards.
void UI::update(float seconds)
{
	if (this->dataset == nullptr)
	{
		throw quarn::exception("Error updating UI, dataset is NULL!", __FILE__, __LINE__);
	}
	if (!this->dataset->isLoaded())
	{
		return;
	}
	// The loading state at the start of the frame decides which steps are skipped, even if a later
	// step changes it.
	bool wasLoading = this->loading;
	this->debugUI->update(seconds);
	if (!wasLoading)
	{
		this->zoomController->updateEdgePan(seconds);
		try
		{
			UIMessageBoxManager::update();
		}
		catch (const quarn::exception& e)
		{
			this->showScriptingError(e.getMessage());
		}
		tovanui::processEvents();
	}
	tovanui::update(seconds);
	if (this->isErrorScreenShown())
	{
		this->updateCursor();
		this->dataset->processEvents();
		return;
	}
	try
	{
		Session::update(seconds);
		// The frame's handlers are called, never compiled; errors name the call as code.
		LuaInterface::pushNumber(LuaInterface::luaState, seconds);
		LuaInterface::callNamed(LuaInterface::luaState, "", "ui.update", false, 1, 0,
			[seconds] { return LuaInterface::makeContextText(qsprintf("if ui.update ~= nil then ui.update(%f) end", seconds), ""); });
		// A locked scene drops the selected item through selectItem, which also clears a pending
		// item use.
		if (Session::sceneLocked && !this->selectedItem.empty())
		{
			this->selectItem("");
		}
		this->updateCursor();
	}
	catch (const quarn::exception& e)
	{
		this->showScriptingError(e.getMessage());
	}
	this->updateInGameLoading(seconds);
}

void UI::draw()
{
	// The frame's own turn has just read the window system in.
	if (tovan::window == nullptr || !tovan::window->isKnownGone())
	{
		this->drawFrame();
	}
}

void UI::drawFrame()
{
	// The count goes up on every drawn frame; getUIIdiom caches on it, so the idiom is computed at
	// most once between two draws.
	++this->frameCount;
	if (tovan::renderSystem != nullptr)
	{
		tovan::renderSystem->clear(true, false);
	}
	if (this->root != nullptr)
	{
		this->root->drawTree();
	}
	if (this->isDebugModeEnabled())
	{
		this->debugUI->drawFpsCounter();
	}
}

bool UI::updateCursorPosition()
{
	// The GUI cursor follows the window's cursor only with the pc idiom, while the primary button
	// or first touch is down, or during a zoom drag; otherwise it stays where it was and false is
	// returned.
	if (!(this->getUIIdiom() == 1 || this->primaryPointerDown || this->zoomController->mode == SceneZoomController::DRAGGING))
	{
		return false;
	}
	if (tovan::window != nullptr)
	{
		vekta::Vector2 point = tovanui::transformWindowPoint(tovan::window->getCursorPosition());
		if (point != tovanui::getCursorPosition())
		{
			tovanui::setCursorPosition(point);
			// A press queued where it happened moves the pointer within a frame: what a move of
			// the same frame found under the old place is no answer for the new one.
			UI::forgetObjectsUnderCursor();
		}
	}
	// The scripts are not told while the error screen is up, yet the result stays true because the
	// cursor was allowed to move.
	if (!this->isErrorScreenShown())
	{
		lua_State* L = LuaInterface::luaState;
		vekta::Vector2 position = this->getCursorPosition();
		try
		{
			LuaInterface::pushNumber(L, position.x);
			LuaInterface::pushNumber(L, position.y);
			LuaInterface::callNamed(L, "", "ui.updateCursorPosition", true, 2, 0,
				[position] { return LuaInterface::makeContextText(qsprintf("ui.updateCursorPosition(%f,%f)", position.x, position.y), ""); });
		}
		catch (const quarn::exception& e)
		{
			this->showScriptingError(e.getMessage());
		}
	}
	return true;
}

void UI::forgetObjectsUnderCursor()
{
	for (const auto& entry : tovanui::getDatasets())
	{
		entry.second->clearChildUnderCursor();
	}
}

// The debug window's cursor name comes before the scripts, and the scripts are asked only while
// the pointer is inside the window. The first result of "ui.getCursorMode" is the scripted
// cursor's mode and the second is the system cursor's name. A change of either rebuilds the cursor
// object.
void UI::updateCursor()
{
	qstr debugName = this->debugUI->getCursorName();
	qstr systemName;
	this->updateCursorPosition();
	qstr mode;
	if (!debugName.empty())
	{
		mode = debugName;
	}
	else if (tovan::window != nullptr && tovan::window->isCursorInside())
	{
		lua_State* L = LuaInterface::luaState;
		// The stack top is saved and restored, so any number of results, or a failure, leaves the
		// Lua stack as it was.
		int top = lua_gettop(L);
		qarray<qstr> results;
		try
		{
			int count = LuaInterface::callNamed(L, "", "ui.getCursorMode", true, 0, LUA_MULTRET,
				[] { return LuaInterface::makeContextText("return ui.getCursorMode()", ""); });
			// Results are read from the deepest one up: with two results, index -2 (the first) is
			// read before -1, so results keeps the call's order.
			for (int i = count; i > 0; --i)
			{
				results.push_back(LuaInterface::valueToString(L, -i));
			}
		}
		catch (const quarn::exception& e)
		{
			this->showScriptingError(e.getMessage());
		}
		lua_settop(L, top);
		if (results.size() > 0)
		{
			mode = results[0];
		}
		if (results.size() > 1)
		{
			systemName = results[1];
		}
	}
	// The system cursor is applied only with the pc idiom and only when its name differs from the
	// one last applied.
	bool applySystem = (this->getUIIdiom() == 1 && systemName != this->systemCursorName);
	if (mode != this->cursorMode || applySystem)
	{
		if (this->cursorObject != nullptr)
		{
			if (LuaInterface::isFunction(LuaInterface::luaState, "ui.destroyCursor"))
			{
				// The scripts destroy the cursor first; if the dataset still holds this same
				// object under its name afterwards, it is destroyed here.
				this->execute("ui.destroyCursor(object.getObject(" + UI::quote(this->cursorObject->getFullName()) + "))");
				// A script that kept the object leaves it to the dataset.
				if (this->dataset->tryGetObject(this->cursorObject->getName()) == this->cursorObject)
				{
					this->dataset->destroyObjects(this->cursorObject);
				}
			}
			else
			{
				this->dataset->destroyObjects(this->cursorObject);
			}
			this->cursorObject = nullptr;
		}
		if (!mode.empty())
		{
			bool scripted = LuaInterface::isFunction(LuaInterface::luaState, "ui.createCursor");
			if (scripted || !debugName.empty())
			{
				// The generated name is unique and registered, so the scripts can fetch the object
				// by full name; z-order 100000 and cursorLayer keep it above the tree and the
				// error screen, and the recursive hit-test switch keeps it from taking the pointer
				// from what lies beneath.
				tovanui::Container* cursor = new tovanui::Container(tovan::generateName("kelm_cursor"));
				this->dataset->registerObjects(cursor);
				cursor->setZOrder(100000);
				// Above the error screen too, so that the pointer is seen on it.
				cursor->setLayer(UI::cursorLayer);
				cursor->setHitTest(tovanui::Object::DISABLED_RECURSIVE);
				this->root->addChild(cursor);
				this->cursorObject = cursor;
				if (!debugName.empty())
				{
					this->debugUI->createCursor(debugName, cursor);
				}
				else
				{
					this->execute("ui.createCursor(" + UI::quote(mode) + ", object.getObject(" + UI::quote(cursor->getFullName()) + "))");
				}
			}
			else
			{
				this->showScriptingError("Unable to create " + mode + " cursor UI, function ui.createCursor() doesn't exist.");
			}
		}
		this->cursorMode = mode;
		if (applySystem)
		{
			this->systemCursorName = systemName;
			// "default" gives the window a null cursor; an empty name leaves the system cursor
			// unchanged. An unknown name is already stored, so its error is not shown again every
			// frame.
			if (systemName == "default")
			{
				if (tovan::window != nullptr)
				{
					tovan::window->setCursor(nullptr);
				}
			}
			else if (!systemName.empty())
			{
				tovan::Cursor* cursor = this->systemCursors.tryGet(systemName, nullptr);
				if (cursor != nullptr)
				{
					if (tovan::window != nullptr)
					{
						tovan::window->setCursor(cursor);
					}
				}
				else
				{
					this->showScriptingError("Unable to set system cursor '" + systemName + "', cursor not found.");
				}
			}
		}
	}
	if (this->cursorObject != nullptr)
	{
		this->cursorObject->setPosition(this->getCursorPosition());
	}
	// The window's cursor is visible only when the scripts named a system cursor this frame, and
	// its visibility changes only while the pointer is inside the window.
	bool visible = !systemName.empty();
	if (tovan::window != nullptr && tovan::window->isCursorVisible() != visible && tovan::window->isCursorInside())
	{
		tovan::window->setCursorVisible(visible);
	}
}
