/*
 * Runs the Lua console: a log view, an input line and an Execute button in a panel that grows down
 * from the top of the screen. Log lines from anywhere pass through a chained log hook into a queue
 * guarded by a mutex. update drains that queue into the capped, coloured line list, redraws the
 * label, then runs any command submitted since. A submitted line is first tried as an expression
 * so its values can be shown; it runs as a statement when that parse fails on an assignment.
 * Submitted lines are kept in memory and appended to a history file in the user folder, which the
 * arrow keys cycle through.
 */
#include "debug/DebugUI_Console.h"

#include <cmath>
#include <utility>

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <quarn/File.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/EditBox.h>
#include <tovanui/Event.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/TextImageButton.h>
#include <tovanui/tovanuiMain.h>

#include "Scene.h"
#include "Session.h"
#include "debug/DebugTab.h"
#include "debug/DebugUI.h"
#include "lua/LuaError.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "ui/CodeObjects.h"
#include "ui/UI.h"

const char* const DebugUI_Console::objectName = "kelm_debug_console";
// The console the log hook feeds. The constructor sets it; the destructor clears it only if it
// still points to that console.
DebugUI_Console* DebugUI_Console::instance = nullptr;
// The log callback installed before the hook, which the hook calls first for every line.
std::atomic<void (*)(const qstr&, const qstr&)> DebugUI_Console::chainedCallback{ nullptr };

namespace
{
	// When the history file is loaded, only this many of its newest lines are kept.
	const int historyLimit = 100;
	// The error of "return (" + line + ")" when the line is an assignment: then it runs as a statement.
	const char* const statementError = "<>:1: ')' expected near '='\n";

	tovanui::Dataset* uiDataset()
	{
		return (UI::instance != nullptr ? UI::instance->getDataset() : nullptr);
	}

	// Square brackets become angle brackets so typed text or error text cannot open or close
	// markup tags; "a[1]" shows as "a<1>".
	qstr angled(const qstr& text)
	{
		return text.replaced("[", "<").replaced("]", ">");
	}

	qstr environmentName()
	{
		return (Session::activeScene != nullptr ? Session::activeScene->getFullName() : qstr());
	}

	// The text of the result at the index, in the colour of its type.
	qstr colorResult(lua_State* L, int index)
	{
		int type = lua_type(L, index);
		if (type == LUA_TNIL)
		{
			return "[c:00FFFF][b]nil[/b][/c]\n";
		}
		// Strings as they are, also those that read as numbers.
		qstr text = (type == LUA_TSTRING ? qstr(lua_tostring(L, index)) : LuaInterface::valueToString(L, index));
		const char* color = "FFFFFF";
		// Numbers and strings that read as numbers share a colour, so the string "42" looks like
		// the number 42; booleans and other strings each get their own colour.
		if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, index)))
		{
			color = "FFCC00";
		}
		else if (type == LUA_TBOOLEAN)
		{
			color = "7FFF00";
		}
		else if (type == LUA_TSTRING)
		{
			color = "FF5FFF";
		}
		return qstr("[c:") + color + "][b]" + text + "[/b][/c]\n";
	}
}

DebugUI_Console::DebugUI_Console(DebugUI* owner) : owner(owner)
{
	// The newest console becomes the one the log hook feeds.
	DebugUI_Console::instance = this;
}

DebugUI_Console::~DebugUI_Console()
{
	if (DebugUI_Console::instance == this)
	{
		DebugUI_Console::instance = nullptr;
	}
}

void DebugUI_Console::installLogHook()
{
	// A second call does nothing, which keeps the hook from chaining to itself and calling itself
	// endlessly.
	qlog::LogCallback current = qlog::logCallback.load();
	if (current != &DebugUI_Console::logHook)
	{
		DebugUI_Console::chainedCallback = current;
		qlog::logCallback = &DebugUI_Console::logHook;
	}
}

void DebugUI_Console::removeLogHook()
{
	// The previous callback is restored only while the hook is still current; a callback installed
	// later is left in place.
	if (qlog::logCallback.load() == &DebugUI_Console::logHook)
	{
		qlog::logCallback = DebugUI_Console::chainedCallback.load();
	}
	DebugUI_Console::chainedCallback = nullptr;
}

void DebugUI_Console::logHook(const qstr& tag, const qstr& message)
{
	qlog::LogCallback next = DebugUI_Console::chainedCallback.load();
	if (next != nullptr)
	{
		next(tag, message);
	}
	// Lines starting with "WARNING: " or "DEBUG: " reach only the chained callback, unless the tag
	// is "scripting".
	if (tag != "scripting" && (message.startsWith("WARNING: ") || message.startsWith("DEBUG: ")))
	{
		return;
	}
	DebugUI_Console* console = DebugUI_Console::instance;
	if (console != nullptr)
	{
		// The line is queued, not shown: tag "io" and message "x" queue "[io] x", and only update
		// touches the view.
		console->queueLine("[" + tag + "] " + message);
	}
}

void DebugUI_Console::queueLine(const qstr& line)
{
	// The hook and update's swap both use the queue, so both go through pendingLock.
	std::lock_guard<std::mutex> lock(this->pendingLock);
	int limit = this->pendingLimit.load();
	// The oldest lines are dropped to keep the queue below the limit update last set, so a flood
	// of logging while the console is closed keeps only the newest lines.
	while ((int)this->pendingLines.size() >= limit && !this->pendingLines.empty())
	{
		this->pendingLines.removeFirst();
	}
	this->pendingLines.push_back(line);
}

qarray<qstr> DebugUI_Console::getPendingLines()
{
	std::lock_guard<std::mutex> lock(this->pendingLock);
	return this->pendingLines;
}

int DebugUI_Console::getLineLimit()
{
	// The limit is 40 lines for UI idiom 2 and 100 otherwise; both the queue and the shown lines
	// use it.
	return (UI::instance != nullptr && UI::instance->getUIIdiom() == 2 ? 40 : 100);
}

qstr DebugUI_Console::getHistoryPath()
{
	return Session::getUserFolder() + "console.txt";
}

bool DebugUI_Console::isShown()
{
	tovanui::Dataset* dataset = uiDataset();
	return (dataset != nullptr && dataset->tryGetObject(DebugUI_Console::objectName) != nullptr);
}

tovanui::Object* DebugUI_Console::getPart(const char* suffix) const
{
	tovanui::Dataset* dataset = uiDataset();
	// Parts are named by the panel's name plus a suffix, so "" gives the panel itself.
	return (dataset != nullptr ? dataset->tryGetObject(qstr(DebugUI_Console::objectName) + suffix) : nullptr);
}

qstr DebugUI_Console::colorLogLine(const qstr& line)
{
	// Only lines starting with a tag get a colour; lines that already start with markup, such as
	// command echoes and results, are left alone.
	if (!line.startsWith("[") || line.startsWith("[c:"))
	{
		return line;
	}
	static const char* const colors[] = { "FF0000", "FF7F00", "FFFF00", "7FFF00", "00FF00", "00FF7F", "00FFFF", "00AAFF", "00CCFF", "CCAA00" };
	unsigned int hash = 0;
	const char* text = line.c_str();
	// The hash covers the opening bracket and the tag, so each tag always gets the same colour:
	// "[ab] x" sums 91 + 2*97 + 3*98 = 579, which picks entry 9.
	for (size_t i = 0; i < line.size() && text[i] != ']'; ++i)
	{
		hash += (unsigned int)((int)(i + 1) * (int)(signed char)text[i]);
	}
	// Only the tag's bracket closes the colour: brackets in the message stay as they are.
	qstr rest = line.substr(1);
	size_t end = rest.find(']');
	if (end != qstr::npos)
	{
		rest = rest.substr(0, end) + ":[/c]" + rest.substr(end + 1);
	}
	// The opening bracket is dropped and the closing one becomes a colon, so "[ab] x" shows the
	// tag "ab:" in its colour, followed by " x".
	return qstr("[c:") + colors[hash % 10] + "]" + rest;
}

void DebugUI_Console::appendLine(const qstr& line)
{
	int limit = DebugUI_Console::getLineLimit();
	// The oldest shown lines go first, keeping the view within the current limit.
	while ((int)this->lines.size() >= limit && !this->lines.empty())
	{
		this->lines.removeFirst();
	}
	this->lines.push_back(DebugUI_Console::colorLogLine(line));
}

void DebugUI_Console::loadHistory()
{
	// The history is read at most once per console; later shows reuse the lines in memory.
	if (this->historyLoaded)
	{
		return;
	}
	this->historyLoaded = true;
	qstr path = DebugUI_Console::getHistoryPath();
	if (!quarn::File::exists(path))
	{
		return;
	}
	qarray<qstr> entries;
	try
	{
		// A read failure is logged and leaves the history empty.
		entries = quarn::File::read(path).split("\n");
	}
	catch (const quarn::exception& e)
	{
		qlog::error("DebugUI", "Unable to read the console history: " + e.getMessage());
		return;
	}
	// Every entry ends in a line feed: the part after the last one is no entry.
	if (!entries.empty() && entries.back().empty())
	{
		entries.removeLast();
	}
	if ((int)entries.size() > historyLimit)
	{
		// With 130 stored lines, the last 100 are kept, and the rewritten file holds those with a
		// line feed after each.
		entries.removeFirst((int)entries.size() - historyLimit);
		// Only the newest lines are ever read: the file keeps no more.
		if (!quarn::File::writeAtomically(path, entries.joined("\n") + "\n"))
		{
			qlog::error("DebugUI", "Unable to trim the console history " + path);
		}
	}
	this->history = entries;
}

void DebugUI_Console::show()
{
	UI* ui = UI::instance;
	tovanui::Dataset* dataset = uiDataset();
	tovanui::Object* uiRoot = (ui != nullptr ? ui->getRootObject() : nullptr);
	// Nothing happens while a panel exists, including one that is still closing.
	if (dataset == nullptr || uiRoot == nullptr || DebugUI_Console::isShown())
	{
		return;
	}
	this->loadHistory();
	float rw = uiRoot->getWidth();
	float rh = uiRoot->getHeight();
	vekta::Vector2 s = DebugTab::getScale();
	DebugUI::createDebugFont();
	qstr fontName = qsprintf("debug:%.2f", s.y);
	// The row height is 4% of the screen height at the debug scale, raised to 1.5 times the font's
	// height when the font is known.
	float lineHeight = rh * 0.04f * s.y;
	fenro::Font* font = (fenro::renderer != nullptr ? fenro::renderer->getFont(fontName) : nullptr);
	if (font != nullptr)
	{
		lineHeight = std::max(lineHeight, font->getHeight() * 1.5f);
	}
	qstr name = DebugUI_Console::objectName;

	// The panel starts with no height and fully transparent; the animations at the end grow it and
	// fade it in.
	tovanui::ImageBox* panel = UIObjects::create<tovanui::ImageBox>(dataset, name, 0.0f, 0.0f, rw, 0.0f);
	panel->setImageByName("0x0000007F");
	panel->setZOrder(10000);
	panel->setAlpha(0);
	UIObjects::anchorAllSides(panel);
	uiRoot->addChild(panel);

	tovanui::Container* container = UIObjects::create<tovanui::Container>(dataset, name + "/log_container", rw * 0.005f, 0.0f, rw * 0.99f,
		-rh * 0.005f - lineHeight);
	UIObjects::anchorAllSides(container);
	panel->addChild(container);
	float cw = container->getWidth();

	tovanui::ScrollArea* area = UIObjects::create<tovanui::ScrollArea>(dataset, name + "/log_scrollarea", 0.0f, 0.0f, cw, 0.0f);
	area->setAnchorLeft(true);
	area->setAnchorRight(true);
	area->setAnchorTop(true);
	area->setAllowDrag(true);
	container->addChild(area);

	// The vertical scroll bar comes from the factory table and is registered by hand; it sits
	// along the container's right edge.
	tovanui::Object* bar = tovanui::objectFactories["ScrollBarV"](name + "/log_scrollbar");
	bar->setRect(cw - 5.0f, 0.0f, 5.0f, container->getHeight());
	dataset->registerObjects(bar);
	bar->setAnchorLeft(false);
	bar->setAnchorRight(true);
	bar->setAnchorTop(true);
	bar->setAnchorBottom(true);
	container->addChild(bar);

	tovanui::Label* log = UIObjects::create<tovanui::Label>(dataset, name + "/log", 0.0f, 0.0f, cw, 0.0f);
	log->setFont(fontName);
	log->setHorzFormatting(fenro::Horizontal::LEFT_WRAPPED);
	// The text is bottom-aligned and wraps at the label's width, so the newest lines sit at the
	// foot.
	log->setVertFormatting(fenro::Vertical::BOTTOM);
	log->setAnchorLeft(true);
	log->setAnchorRight(true);
	log->setAnchorTop(true);
	log->setText("");
	area->addChild(log);

	tovanui::EditBox* input = UIObjects::create<tovanui::EditBox>(dataset, name + "/input", rw * 0.005f, -lineHeight, rw * 0.84f, lineHeight);
	input->setFont(fontName);
	input->setEffect(tovanui::LabelBase::EFFECT_BORDER);
	input->setProperty("selectable", "1");
	input->setProperty("selection_color", "00C000C0");
	input->setText("");
	input->setAnchorLeft(true);
	input->setAnchorRight(true);
	input->setAnchorTop(false);
	input->setAnchorBottom(true);
	// Both Enter in the edit box and the Execute button call onSubmit.
	input->registerEvent(tovanui::Event::SubmitEditText, new tovanui::MemberCallbackEvent<DebugUI_Console>(this, &DebugUI_Console::onSubmit));
	panel->addChild(input);

	tovanui::TextImageButton* ok = UIObjects::create<tovanui::TextImageButton>(dataset, name + "/ok", rw * 0.85f, -lineHeight, rw * 0.145f,
		lineHeight);
	ok->setAnchorLeft(false);
	ok->setAnchorRight(true);
	ok->setAnchorTop(false);
	ok->setAnchorBottom(true);
	ok->setText("Execute");
	ok->setBackgroundColor(tovan::Color("0000007F"));
	ok->setTextColor(tovan::Color("FFFFFF"));
	ok->setProperty("hover_text_color", "FFCC00");
	ok->setProperty("pushed_text_color", "00FF00");
	ok->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugUI_Console>(this, &DebugUI_Console::onSubmit));
	// The caption shrinks until it fits on one line, down to half the scale.
	float buttonScale = s.y;
	qstr buttonFont = fontName;
	if (fenro::renderer != nullptr)
	{
		// The caption fits when its height at the button's width equals that of a single
		// character. Each failed try lowers the scale by 0.05, so a scale of 1 tries 0.95, then
		// 0.90, and stops near 0.5 at the latest.
		while (fenro::renderer->getTextHeight(buttonFont, "Execute", ok->getWidth()) != fenro::renderer->getTextHeight(buttonFont, "-", ok->getWidth()) &&
			buttonScale > s.y * 0.5f)
		{
			buttonScale -= 0.05f;
			buttonFont = qsprintf("debug:%f", buttonScale);
		}
	}
	ok->setFont(buttonFont);
	panel->addChild(ok);

	if (this->owner != nullptr)
	{
		float none = 0.0f;
		// A zero step through the owner's update moves the lines queued while the console was
		// closed into the view and runs any pending command, without advancing time.
		this->owner->update(none);
	}
	this->refreshLog();
	// Places the log's bottom edge at 44% of the screen height.
	area->setY(rh * 0.44f - area->getHeight());

	// Focus is removed from every dataset and the virtual keyboard is closed, so the console's
	// input gets the keys.
	for (const auto& entry : tovanui::getDatasets())
	{
		if (entry.second->getFocusedObject() != nullptr)
		{
			if (tovan::window != nullptr)
			{
				tovan::window->hideVirtualKeyboard();
			}
			entry.second->removeFocus();
		}
	}
	panel->resizeY(rh * 0.49f, 3.0f);
	panel->fadeAlpha(255, 3.0f);
	input->setFocused(true);
}

void DebugUI_Console::hide()
{
	tovanui::Dataset* dataset = uiDataset();
	tovanui::Object* panel = (dataset != nullptr ? dataset->tryGetObject(DebugUI_Console::objectName) : nullptr);
	// Does nothing while a destructor child already exists or the panel is still animating, so
	// pressing TAB during opening or closing has no effect.
	if (panel == nullptr || this->getPart("/destructor") != nullptr || panel->isAnimated())
	{
		return;
	}
	panel->fadeAlpha(0, 3.0f);
	panel->resizeY(0.0f, 3.0f);
	// The child's name is the panel's name plus "/destructor", which is exactly what the check
	// above looks for; it is given a 0.4 s delay.
	ObjectDestructor* destructor = new ObjectDestructor(qstr(DebugUI_Console::objectName) + "/destructor");
	destructor->setProperty("delay", "0.4");
	dataset->registerObjects(destructor);
	panel->addChild(destructor);
}

void DebugUI_Console::update(float timeDelta)
{
	// The cap is set every frame so the queue follows the idiom even while the console is closed.
	this->pendingLimit = DebugUI_Console::getLineLimit();
	tovanui::Object* panel = this->getPart("");
	if (panel != nullptr)
	{
		// Taken out under the lock; the view is built after it is released, since building
		// may log and the log calls the hook.
		qarray<qstr> taken;
		{
			std::lock_guard<std::mutex> lock(this->pendingLock);
			// Swapping leaves the queue empty and holds the lock only for the swap itself.
			std::swap(taken, this->pendingLines);
		}
		if (!taken.empty())
		{
			for (const qstr& line : taken)
			{
				this->appendLine(line);
			}
			this->refreshLog();
		}
	}
	if (!this->command.empty())
	{
		// A command submitted since the last frame runs here, after the drain, so its output shows
		// on the next update.
		this->evaluateCommand();
	}
	if (panel != nullptr && panel->isAnimated())
	{
		// While the panel grows or shrinks, the log is pinned to the end every frame, and for 0.5
		// s afterwards.
		this->scrollCountdown = 0.5f;
	}
	else if (this->scrollCountdown <= 0.0f)
	{
		this->scrollCountdown = 0.0f;
		return;
	}
	this->scrollToEnd();
	this->scrollCountdown = std::max(0.0f, this->scrollCountdown - timeDelta);
}

void DebugUI_Console::scrollToEnd()
{
	tovanui::Object* container = this->getPart("/log_container");
	tovanui::Object* area = this->getPart("/log_scrollarea");
	if (container != nullptr && area != nullptr)
	{
		// A negative offset scrolls a taller area up to its bottom: a container of 200 and an area
		// of 500 give -300. A shorter area stays at 0.
		float y = container->getHeight() - area->getHeight();
		area->setY(y < 0.0f ? y : 0.0f);
	}
}

void DebugUI_Console::evaluateCommand()
{
	qstr code = this->command;
	this->command = "";
	lua_State* L = LuaInterface::luaState;
	qstr environment = environmentName();
	// The stack top is saved so every path below, success or error, can restore it.
	int top = lua_gettop(L);
	try
	{
		// The line is first tried as an expression, so "1+1" or "x" shows its value; an assignment
		// such as "x = 1" fails to parse in that form.
		int count = LuaInterface::executeWithResults(L, "return (" + code + ")", environment, "console");
		// Nothing is shown for no results or a single nil.
		if (count > 1 || (count == 1 && !lua_isnil(L, -1)))
		{
			qstr text;
			// Results are read from the deepest, -count, up to -1, so they appear in order, one
			// per line; the final line feed is then removed.
			for (int i = count; i > 0; --i)
			{
				text += colorResult(L, -i);
			}
			text.pop_back();
			this->queueLine(text);
		}
		lua_settop(L, top);
		return;
	}
	catch (const quarn::exception& e)
	{
		lua_settop(L, top);
		qstr message = e.getMessage();
		// Only the assignment parse error falls through to running the line as a statement; any
		// other error is shown with its brackets turned into angle brackets.
		if (!message.startsWith(statementError))
		{
			this->queueLine("[c:FF3F00][b]" + angled(message) + "[/b][/c]");
			return;
		}
	}
	try
	{
		qarray<qstr> results;
		// Runs the line as a statement and queues each returned result as its own line.
		LuaInterface::evaluate(L, code, environment, results, "console");
		for (const qstr& result : results)
		{
			this->queueLine("[c:FFFF00]" + result + "[/c]");
		}
	}
	catch (const quarn::exception& e)
	{
		this->queueLine("[c:FF3F00][b]" + angled(e.getMessage()) + "[/b][/c]");
	}
	// The stack is restored whether or not the statement failed.
	lua_settop(L, top);
}

void DebugUI_Console::refreshLog()
{
	tovanui::Label* log = dynamic_cast<tovanui::Label*>(this->getPart("/log"));
	tovanui::Object* container = this->getPart("/log_container");
	tovanui::Object* area = this->getPart("/log_scrollarea");
	if (log == nullptr || container == nullptr || area == nullptr)
	{
		return;
	}
	// All kept lines are joined; if the measured height is unchanged, nothing else is adjusted.
	log->setText(this->lines.joined("\n"));
	float height = (fenro::renderer != nullptr ? fenro::renderer->getTextHeight(log->getFont(), log->getText(), log->getWidth()) : 0.0f);
	if (height == log->getHeight())
	{
		return;
	}
	float ch = container->getHeight();
	// The log is never shorter than the container, so a short log still fills it.
	height = std::max(height, ch);
	float oldY = area->getY();
	float oldHeight = area->getHeight();
	log->setHeight(height);
	area->setHeight(height);
	// The view follows the end only if the area's bottom was within 10% of the container's height
	// from the container's bottom. With a container of 200 and an area at -300 that is 500 tall,
	// the bottom is at 200, so after growing to 600 the area moves to -400. A view scrolled up
	// stays where it is.
	if (std::fabs(oldHeight + oldY - ch) < ch * 0.1f)
	{
		area->setY(ch - height);
	}
}

void DebugUI_Console::onSubmit(tovanui::EventArgs*)
{
	tovanui::EditBox* input = dynamic_cast<tovanui::EditBox*>(this->getPart("/input"));
	if (input == nullptr)
	{
		return;
	}
	qstr text = input->getText();
	// Lines of only spaces and tabs are neither run nor recorded, but the input is still cleared.
	if (!text.trimmed().trimmed('\t').empty())
	{
		this->scrollToEnd();
		this->queueLine("[c:CCFF00][b]>>> " + angled(text) + "[/b][/c]");
		// A repeat of the previous entry is not stored again in memory, though it is still
		// appended to the file.
		if (this->history.empty() || this->history.back() != text)
		{
			this->history.push_back(text);
		}
		// The ring is emptied so the next arrow key starts again from the newest entry.
		this->recallRing.clear();
		qstr path = DebugUI_Console::getHistoryPath();
		try
		{
			quarn::File file;
			file.open(path, quarn::File::Append);
			file.writef("%s\n", text.c_str());
		}
		catch (const quarn::exception& e)
		{
			// The line still runs: only its record is lost.
			qlog::error("DebugUI", "Unable to add the line to the console history " + path + ": " + e.getMessage());
		}
		// The command runs on the next update rather than inside the submit event.
		this->command = text;
	}
	input->setText("");
	input->setFocused(true);
}

void DebugUI_Console::stepHistory(int direction)
{
	if (this->history.empty())
	{
		return;
	}
	if (this->lastDirection == 0)
	{
		this->lastDirection = direction;
	}
	// A fresh ring is a copy of the history; because it rotates, stepping past the oldest entry
	// wraps round to the newest.
	if (this->recallRing.empty())
	{
		this->recallRing = this->history;
		this->lastDirection = direction;
	}
	// Reversing direction turns the ring twice so the previously shown entry comes back. With
	// history a, b, c: Up gives c, Up gives b, then Down turns [b, c, a] twice and gives c.
	int turns = (direction != this->lastDirection ? 2 : 1);
	qstr recalled;
	for (int i = 0; i < turns; ++i)
	{
		if (direction < 0)
		{
			recalled = this->recallRing.removeLast();
			this->recallRing.insertAt(0, recalled);
		}
		else
		{
			recalled = this->recallRing.removeFirst();
			this->recallRing.push_back(recalled);
		}
	}
	this->lastDirection = direction;
	tovanui::EditBox* input = dynamic_cast<tovanui::EditBox*>(this->getPart("/input"));
	if (input != nullptr)
	{
		input->setText(recalled);
		// The caret goes to the end of the recalled line.
		input->setCaretIndex((int)recalled.size());
		input->setFocused(true);
	}
}
