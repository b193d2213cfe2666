/*
 * Runs the debug layer each frame and screens key and pointer events before the game sees them; a
 * handler returns false to stop an event and true to let it pass. update, onKeyDown and onKeyUp
 * return at once outside debug mode, so there everything passes untouched. update may scale the
 * frame step by the Space time warp, then drives the console, the tabs and, every 0.2 s, the
 * status text written into the window title. The key handlers track held modifiers through
 * getKeyFlag and map function keys to actions. Both end in applyConsoleRule, which routes keys to
 * the console while it is open.
 */
#include "debug/DebugUI.h"

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/FontTtf.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/Stream.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <sorn/Clipboard.h>
#include <tovan/SystemInfo.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/EditBox.h>
#include <tovanui/ImageBox.h>
#include <tovanui/tovanuiMain.h>

#include "Scene.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "debug/DebugTab_Audio.h"
#include "debug/DebugTab_Dashboard.h"
#include "debug/DebugTab_Scene.h"
#include "debug/DebugTab_Texture.h"
#include "debug/DebugTab_Video.h"
#include "debug/DebugUI_Console.h"
#include "debug/MultiTouchDebugCursor.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

extern const unsigned char kelmDebugFontData[];
extern const size_t kelmDebugFontSize;

bool DebugUI::actionMapOverlay = false;
bool (*DebugUI::clipboardWriter)(const qstr& text) = &sorn::setClipboardText;

namespace
{
	const char* const localVariablesPath = "cfg/vars.local";

	// This is also false while no UI exists, so every entry point guarded by it does nothing
	// before the UI is built.
	bool debugMode()
	{
		return (UI::instance != nullptr && UI::instance->isDebugModeEnabled());
	}

	// Having no window counts as focused, so without one update never clears the held keys.
	bool windowFocused()
	{
		return (tovan::window == nullptr || tovan::window->isFocused());
	}

	tovanui::Object* objectUnderCursor()
	{
		tovanui::Object* root = (UI::instance != nullptr ? UI::instance->getRootObject() : nullptr);
		return (root != nullptr ? root->getChildUnderPoint(tovanui::getCursorPosition()) : nullptr);
	}
}

DebugUI::DebugUI()
{
	// The order here sets the buttons from left to right. It also matters to getCurrentTab, which
	// falls back to tabs[1], the Scene tab.
	this->console = new DebugUI_Console(this);
	this->tabs.push_back(new DebugTab_Dashboard());
	this->tabs.push_back(new DebugTab_Scene());
	this->tabs.push_back(new DebugTab_Texture());
	this->tabs.push_back(new DebugTab_Audio());
	this->tabs.push_back(new DebugTab_Video());
}

DebugUI::~DebugUI()
{
	// The hook is taken out before anything is deleted, so log lines written while the tabs and
	// console go away no longer reach the console's queue.
	DebugUI_Console::removeLogHook();
	this->deleteTabs();
	delete this->console;
	this->console = nullptr;
}

DebugTab_Scene* DebugUI::getSceneTab() const
{
	return DebugTab_Scene::instance;
}

tovanui::Object* DebugUI::getWindow() const
{
	return (tovanui::Object*)this->root;
}

void DebugUI::log(const qstr& text)
{
	qlog::write("DebugUI", text, 4);
}

float DebugUI::getTimeFactor() const
{
	if (!this->spaceDown)
	{
		return 1.0f;
	}
	return (this->ctrlDown ? 0.2f : 5.0f);
}

void DebugUI::createDebugFont()
{
	// This check makes the call cheap to repeat every frame: it returns at once when there is no
	// renderer or the font is already registered.
	if (fenro::renderer == nullptr || fenro::renderer->hasFont("debug"))
	{
		return;
	}
	// The font keeps reading its stream, so it gets a copy of its own.
	quarn::Stream stream(kelmDebugFontData, (int)kelmDebugFontSize);
	try
	{
		fenro::renderer->registerFont(new fenrottf::FontTtf(stream, "debug", 44.0f, 0.5f, 0.0f, 0.0f), true);
	}
	catch (const quarn::exception& e)
	{
		// On failure no "debug" font exists; drawFpsCounter checks getFont for null and then draws
		// nothing.
		qlog::error("kelm", "Unable to create the debug font: " + e.getMessage());
	}
}

void DebugUI::init()
{
	DebugUI_Console::installLogHook();
	// A missing file is skipped silently; a failed load is logged and startup goes on.
	if (quarn::File::exists(quarn::Resource::resolvePath(localVariablesPath), true))
	{
		qlog::write("kelm", qstr("Loading local variable diff from ") + localVariablesPath);
		try
		{
			VariableDictionary::system().loadDiff(localVariablesPath, false, false, false, true);
		}
		catch (const quarn::exception& e)
		{
			qlog::error("kelm", qstr("Unable to load ") + localVariablesPath + ": " + e.getMessage());
		}
	}
}

void DebugUI::update(float& timeDelta)
{
	if (!debugMode())
	{
		return;
	}
	// The held keys are cleared before the factor is read, so a Space held while focus leaves ends
	// the warp instead of sticking, since its release goes elsewhere.
	if (!windowFocused())
	{
		this->releaseHeldKeys();
	}
	// The caller's step is changed in place. With Space held, 0.016 s becomes 0.08 s; with
	// Ctrl+Space it becomes 0.0032 s. The console, the tabs and the status countdown below all use
	// the warped value.
	timeDelta *= this->getTimeFactor();
	this->console->update(timeDelta);
	this->updateTabs(timeDelta);
	this->statusCountdown -= timeDelta;
	// The title is rewritten at most every 0.2 s of warped time, so it updates more often during a
	// 5x warp.
	if (this->statusCountdown < 0.0f)
	{
		this->statusCountdown = 0.2f;
		this->updateStatusLine();
	}
}

uint32_t DebugUI::getActionMapColorUnderCursor() const
{
	ActionMapObject* object = dynamic_cast<ActionMapObject*>(objectUnderCursor());
	if (object == nullptr)
	{
		return 0;
	}
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	// Shifting right by 8 drops the lowest byte, so 0x12345678 gives 0x123456. A result of 0 means
	// no action map, or a zero colour, under the cursor.
	return object->getColorAt(cursor.x, cursor.y) >> 8;
}

void DebugUI::updateStatusLine()
{
	if (tovan::window == nullptr)
	{
		return;
	}
	// The prefix is taken once from the first title, so later rewrites replace the status instead
	// of piling onto it. With the title "Game" the result reads like "Game: scene [ 120 x 45 ] -
	// PAUSED".
	if (this->titlePrefix.empty())
	{
		this->titlePrefix = tovan::window->getTitle() + ": ";
	}
	qstr status = (Session::activeScene != nullptr ? Session::activeScene->getFullName() : qstr());
	uint32_t color = this->getActionMapColorUnderCursor();
	if (color != 0)
	{
		status += qsprintf(" %06X", color);
	}
	vekta::Vector2 position = Session::getCursorPositionInScene();
	status += qsprintf(" [ %.0f x %.0f ]", position.x, position.y);
	if (Session::sceneLocked)
	{
		status += " - SCENE LOCKED";
	}
	if (Session::paused)
	{
		status += " - PAUSED";
	}
	tovan::window->setTitle(this->titlePrefix + status);
}

void DebugUI::drawFpsCounter()
{
	if (Session::getCfg("fps_counter") != "1" || fenro::renderer == nullptr || UI::instance == nullptr || UI::instance->getRootObject() == nullptr)
	{
		return;
	}
	DebugUI::createDebugFont();
	fenro::Font* font = fenro::renderer->getFont("debug");
	if (font == nullptr)
	{
		return;
	}
	float dpi = tovan::getSystemInfo().displayDpi;
	// The text is sized to a quarter inch: a font 44 px high at 96 dpi is 0.458 in, which gives a
	// scale of about 0.55.
	float scale = 0.25f / (font->getHeight() / dpi);
	tovanui::Object* root = UI::instance->getRootObject();
	vekta::Rectangle rect = root->getRect();
	// The root's rectangle is converted to screen pixels and inset by 2, so the number sits just
	// inside the top-left corner.
	rect.width *= root->getScale().x;
	rect.height *= root->getScale().y;
	rect.x += 2.0f;
	rect.y += 2.0f;
	int fps = (tovan::window != nullptr ? tovan::window->getFps() : 0);
	fenro::renderer->drawText(qsprintf("debug:%f", scale), qsprintf("[b]%d[/b]", fps), fenro::Horizontal::LEFT, fenro::Vertical::TOP,
		tovan::Color(0xFF, 0xCC, 0x00, 0xFF), rect, vekta::Vector2(0.0f, 0.0f));
}

bool DebugUI::applyConsoleRule(int key, bool down)
{
	// With the console closed, every key passes on.
	if (!DebugUI_Console::isShown())
	{
		return true;
	}
	switch (key)
	{
	case KEY_LEFT:
	case KEY_RIGHT:
	case KEY_BACKSPACE:
	case KEY_DELETE:
	case KEY_SHIFT:
	case KEY_CTRL:
	case 162:
	case 163:
	case KEY_HOME:
	case KEY_END:
		// Editing and modifier keys, including the two numeric codes listed, pass on to the
		// focused edit box.
		return true;
	case KEY_UP:
	case KEY_DOWN:
		// Up and Down are stopped here because onKeyDown has already used them to step the
		// history.
		return false;
	default:
		break;
	}
	// Every other key goes to the console panel and is kept from the game.
	tovanui::Dataset* dataset = (UI::instance != nullptr ? UI::instance->getDataset() : nullptr);
	tovanui::Object* panel = (dataset != nullptr ? dataset->tryGetObject(DebugUI_Console::objectName) : nullptr);
	if (panel != nullptr)
	{
		if (down)
		{
			panel->dispatchKeyDown(key);
		}
		else
		{
			panel->dispatchKeyUp(key);
		}
	}
	return false;
}

bool* DebugUI::getKeyFlag(int key)
{
	// Several codes set the same flag, so 16, 160 and 161 all set shiftDown, and releasing any one
	// of them clears it.
	if (key == KEY_SHIFT || key == 160 || key == 161)
	{
		return &this->shiftDown;
	}
	if (key == KEY_CTRL || key == 162 || key == 163 || key == 1117 || key == 1118)
	{
		return &this->ctrlDown;
	}
	if (key == KEY_ALT || key == 164 || key == 165)
	{
		return &this->altDown;
	}
	return (key == KEY_SPACE ? &this->spaceDown : nullptr);
}

void DebugUI::releaseHeldKeys()
{
	this->shiftDown = false;
	this->altDown = false;
	this->ctrlDown = false;
	this->spaceDown = false;
}

bool DebugUI::onKeyDown(int key)
{
	if (!debugMode())
	{
		return true;
	}
	bool* flag = this->getKeyFlag(key);
	if (flag != nullptr)
	{
		// No time warp starts while typing or looking at the window.
		if (key != KEY_SPACE || (!this->isVisible() && !DebugUI_Console::isShown()))
		{
			*flag = true;
		}
	}
	else if ((key == KEY_UP || key == KEY_DOWN) && DebugUI_Console::isShown())
	{
		// Up steps to older entries (-1) and Down to newer ones; applyConsoleRule then stops the
		// key.
		this->console->stepHistory(key == KEY_UP ? -1 : 1);
	}
	return this->applyConsoleRule(key, true);
}

bool DebugUI::onKeyUp(int key)
{
	if (!debugMode())
	{
		return true;
	}
	// A release always clears its flag, Space included, so a warp started before the window opened
	// still ends.
	bool* flag = this->getKeyFlag(key);
	if (flag != nullptr)
	{
		*flag = false;
	}
	else if (key == KEY_F1)
	{
		if (this->isVisible())
		{
			this->hide();
		}
		else
		{
			this->show();
		}
		// F1 and TAB are stopped outright; the other shortcuts below fall through to
		// applyConsoleRule.
		return false;
	}
	else if (key == KEY_TAB)
	{
		if (this->isVisible())
		{
			// While the window is open, TAB only closes it; the console toggles only when the
			// window is closed.
			this->hide();
		}
		else if (DebugUI_Console::isShown())
		{
			this->console->hide();
		}
		else
		{
			this->console->show();
		}
		return false;
	}
	else if (key == KEY_Q)
	{
		// The debugMode() check at the top guarantees UI::instance is non-null here.
		tovanui::Dataset* dataset = UI::instance->getDataset();
		// There is no quitting while an edit box has focus, so typing q in the console never ends
		// the program.
		bool editing = (dataset != nullptr && dynamic_cast<tovanui::EditBox*>(dataset->getFocusedObject()) != nullptr);
		if (UI::instance->isDeveloperModeEnabled() && !editing && tovan::window != nullptr)
		{
			tovan::window->terminateMainLoop();
		}
	}
	else if (key == KEY_F2)
	{
		tovanui::setDebugMode(!tovanui::isDebugMode());
	}
	else if (key == KEY_F5)
	{
		DebugUI::actionMapOverlay = !DebugUI::actionMapOverlay;
	}
	else if (key == KEY_F6)
	{
		this->printActiveScene();
	}
	else if (key == KEY_F8)
	{
		if (Session::activeScene != nullptr)
		{
			Session::activeScene->reset();
		}
	}
	else if (key == KEY_C && this->ctrlDown)
	{
		this->copyActionMapColor();
	}
	return this->applyConsoleRule(key, false);
}

void DebugUI::report(const qstr& markedUp, const qstr& plain)
{
	// Asks the scripts' state whether ui.debugPrint is a function, so the marked-up text goes on
	// screen only when the scripts define it.
	if (LuaInterface::isFunction(LuaInterface::luaState, "ui.debugPrint"))
	{
		UI::instance->execute("ui.debugPrint(" + UI::quote(markedUp) + ")");
	}
	else
	{
		DebugUI::log(plain);
	}
}

void DebugUI::printActiveScene()
{
	qstr name = (Session::activeScene != nullptr ? Session::activeScene->getFullName() : qstr());
	this->report("Active Scene: [c:FFCC00]" + name + "[/c]", "Active Scene: " + name);
}

void DebugUI::copyActionMapColor()
{
	// The text is an underscore and six hex digits, such as "_123456". With nothing under the
	// cursor the colour is 0, and "_000000" is copied.
	qstr text = qsprintf("_%06X", this->getActionMapColorUnderCursor());
	// A null writer is treated the same as a failed write.
	if (DebugUI::clipboardWriter != nullptr && DebugUI::clipboardWriter(text))
	{
		this->report("Copied [c:FFCC00]" + text + "[/c] to system clipboard.", "Copied " + text + " to system clipboard.");
	}
	else
	{
		DebugUI::log("Unable to copy action map color to system clipboard, clipboard not supported on this platform.");
	}
}

bool DebugUI::editActionMapCenter()
{
	ActionMapObject* object = dynamic_cast<ActionMapObject*>(objectUnderCursor());
	vekta::Vector2 cursor = tovanui::getCursorPosition();
	// This uses getColorAt's value unshifted. Zero means no region, and the release is then left
	// to the later checks.
	uint32_t color = (object != nullptr ? object->getColorAt(cursor.x, cursor.y) : 0);
	if (color == 0)
	{
		return false;
	}
	ActionMap* map = object->getMap();
	if (map != nullptr)
	{
		// The cursor is converted to the object's own coordinates and truncated to whole units, so
		// 12.7 becomes 12.
		vekta::Vector2 local = object->transformToLocalSpace(cursor);
		try
		{
			map->setCenter(color, (int)local.x, (int)local.y);
			map->save();
		}
		catch (const quarn::exception& e)
		{
			qlog::error("DebugUI", "Unable to move the centre of region " + qsprintf("%06X", color >> 8) + ": " + e.getMessage());
		}
	}
	// Returns true whenever a region was hit, even with no map or a failed save, so the click is
	// consumed either way.
	return true;
}

bool DebugUI::onPointerReleased(int button)
{
	// Releases of button 2 are swallowed while the window is open.
	if (button == 2 && this->isVisible())
	{
		return false;
	}
	// Only runs while the window is hidden, so a Ctrl+click on the tab row never moves a centre.
	if (button == 1 && this->ctrlDown && DebugUI::actionMapOverlay && !this->isVisible() && this->editActionMapCenter())
	{
		return false;
	}
	if (MultiTouchDebugCursor::instance != nullptr)
	{
		// While a multi-touch cursor exists, every remaining release clears its press and stops
		// there.
		MultiTouchDebugCursor::instance->setPressed(false);
		return false;
	}
	return true;
}
