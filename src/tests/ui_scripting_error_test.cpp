// The scripting-error screen: the overlay built in the user-interface dataset for a script
// failure, its texts and markup, its scrolling body, and its Quit and Continue buttons.

#include <climits>
#include <functional>
#include <set>

#include <fenro/Renderer.h>
#include <tovanui/CallbackEvent.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/TextImageButton.h>

#include "LogCapture.h"
#include "PlainWindow.h"
#include "debug/DebugUI.h"
#include "game_support.h"
#include "lua/LuaCallbackEvent.h"
#include "ui_support.h"

namespace
{
	const char* const tracedMessage =
		"<string \"x\">:1: boom\nstack traceback:\n\t<C>: in function 'error'\n\t<string \"x\">:1: in main chunk\n"
		"Context: 'error(\"boom\")'\nC++ file: src/lua/LuaInterface.cpp:700";
}

class ScriptingErrorTest : public uitest::UITest
{
protected:
	tovanui::Object* object(const char* name) { return this->dataset->tryGetObject(name); }

	std::string bodyText()
	{
		auto* label = dynamic_cast<tovanui::Label*>(this->object("kelm_ui_error_bg/label"));
		return (label != nullptr ? std::string(label->getText()) : std::string());
	}

	// Clicks the button as the dataset delivers it.
	void click(const char* name)
	{
		tovanui::Object* button = this->object(name);
		ASSERT_NE(button, nullptr) << name;
		ASSERT_TRUE(button->triggerEvent(tovanui::Event::Click, nullptr)) << name;
		this->dataset->processEvents();
	}
};

TEST_F(ScriptingErrorTest, BodyTextMarksUpTraceAndContext)
{
	const struct { const char* what; const char* message; bool warning; const char* text; } cases[] =
	{
		{ "plain message", "bad thing\nContext: 'x()'\nC++ file: a.cpp:3", false,
			"bad thing\n[c:FFFF00]Context:[/c] 'x()'\n[c:FFFF00]C++ file:[/c] a.cpp:3" },
		{ "traceback", "boom\nstack traceback:\n\tline 1\n\tline 2\nContext: 'f()'\nC++ file: b.cpp:9", false,
			"[x:1.3]boom[/x]\n\n[c:00FF00]STACK TRACE[/c]\n\tline 1\n\tline 2\n[c:00FF00]-----------------[/c]\n"
			"[c:FFFF00]Context:[/c] 'f()'\n[c:FFFF00]C++ file:[/c] b.cpp:9" },
		{ "traceback without context", "boom\nstack traceback:\n\tline 1\n", false,
			"[x:1.3]boom[/x]\n\n[c:00FF00]STACK TRACE[/c]\n\tline 1\n[c:00FF00]-----------------[/c]\n[c:FFFF00]Context:[/c] " },
		{ "warning", "WARNING: careful\nContext: 'g()'", true,
			"careful\n[c:FFFF00]Context:[/c] 'g()'\n[c:00FF00]-----------------[/c]\n[c:00FFFF]This is a 'Warning Error'. It's not a "
			"critical issue so it won't show up in a Release build, however you should treat it as seriously as any other error.[/c]" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(UI::makeErrorText(c.message, c.warning), c.text) << c.what;
	}
}

TEST_F(ScriptingErrorTest, AFailureShowsTheOverlayOnce)
{
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "scripting", false, false });
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	this->ui->showScriptingError(tracedMessage);
	ASSERT_TRUE(this->ui->isErrorScreenShown());

	const struct { const char* name; const char* className; const char* parent; } objects[] =
	{
		{ "kelm_ui_error_bg", "ImageBox", "root" },
		{ "kelm_ui_error_bg/title", "Label", "kelm_ui_error_bg" },
		{ "kelm_ui_error_bg/label", "Label", "kelm_ui_error_bg" },
		{ "kelm_ui_error_bg/quit", "TextImageButton", "kelm_ui_error_bg" },
		{ "kelm_ui_error_bg/continue", "TextImageButton", "kelm_ui_error_bg" },
	};
	for (const auto& o : objects)
	{
		tovanui::Object* found = this->object(o.name);
		ASSERT_NE(found, nullptr) << o.name;
		EXPECT_EQ(found->getClassName(), o.className) << o.name;
		ASSERT_NE(found->getParent(), nullptr) << o.name;
		EXPECT_EQ(found->getParent()->getName(), o.parent) << o.name;
	}
	EXPECT_EQ(this->object("kelm_ui_error_bg/container"), nullptr);
	tovanui::Object* background = this->object("kelm_ui_error_bg");
	EXPECT_EQ(background->getZOrder(), 5000);
	EXPECT_EQ(background->getRect(), vekta::Rectangle(0, 0, RootWidth, RootHeight));
	EXPECT_TRUE(background->isAnchorLeft() && background->isAnchorRight() && background->isAnchorTop() && background->isAnchorBottom());
	auto* title = dynamic_cast<tovanui::Label*>(this->object("kelm_ui_error_bg/title"));
	EXPECT_EQ(title->getText(), "Scripting Error!");
	EXPECT_EQ(title->getTextColor(), tovan::Color(255, 255, 0));
	EXPECT_EQ(title->getRect(), vekta::Rectangle(0, 0, RootWidth, 0.17f * RootHeight));
	EXPECT_EQ(this->bodyText().find("[x:1.3]<string \"x\">:1: boom[/x]"), 0u) << this->bodyText();
	auto* quit = dynamic_cast<tovanui::TextImageButton*>(this->object("kelm_ui_error_bg/quit"));
	auto* resume = dynamic_cast<tovanui::TextImageButton*>(this->object("kelm_ui_error_bg/continue"));
	EXPECT_EQ(quit->getText(), "Quit Game");
	EXPECT_EQ(resume->getText(), "Continue");
	// The buttons sit side by side around the middle, at the bottom.
	EXPECT_FLOAT_EQ(quit->getX() + quit->getWidth(), 0.48f * RootWidth);
	EXPECT_FLOAT_EQ(resume->getX(), 0.52f * RootWidth);
	EXPECT_NEAR(RootHeight - quit->getY(), 1.5f * quit->getHeight(), 1e-3f);
	EXPECT_GT(quit->getWidth(), 0.0f);
	// The body font is the debug font scaled; the title's is half as large again.
	std::string bodyFont = quit->getFont();
	ASSERT_EQ(bodyFont.find("debug:"), 0u);
	EXPECT_EQ(resume->getFont(), bodyFont);
	EXPECT_EQ(dynamic_cast<tovanui::Label*>(this->object("kelm_ui_error_bg/label"))->getFont(), bodyFont);
	float scale = std::stof(bodyFont.substr(6));
	EXPECT_GT(scale, 0.0f);
	EXPECT_NEAR(std::stof(std::string(title->getFont()).substr(6)), 1.5f * scale, 1e-5f);

	// A second failure is logged but leaves the first on screen.
	this->ui->showScriptingError("second failure");
	EXPECT_EQ(this->bodyText().find("[x:1.3]<string \"x\">:1: boom[/x]"), 0u);
	ASSERT_EQ(log.lines().size(), 2u);
	EXPECT_EQ(log.lines()[0], "Scripting Error: " + std::string(tracedMessage));
	EXPECT_EQ(log.lines()[1], "Scripting Error: second failure");
}

TEST_F(ScriptingErrorTest, AWarningShowsInCyanWithoutItsPrefix)
{
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "scripting", false, false });
	this->ui->showScriptingError("WARNING: slow call");
	auto* title = dynamic_cast<tovanui::Label*>(this->object("kelm_ui_error_bg/title"));
	ASSERT_NE(title, nullptr);
	EXPECT_EQ(title->getText(), "Warning!");
	EXPECT_EQ(title->getTextColor(), tovan::Color(0, 255, 255));
	EXPECT_EQ(this->bodyText().find("slow call\n"), 0u);
	EXPECT_NE(this->bodyText().find("This is a 'Warning Error'"), std::string::npos);
	ASSERT_EQ(log.lines().size(), 1u);
	EXPECT_EQ(log.lines()[0], "WARNING: slow call");
}

TEST_F(ScriptingErrorTest, OnlyALongTraceScrolls)
{
	std::string trace;
	for (int i = 0; i < 200; ++i)
	{
		trace += "\t<string \"deep\">:" + std::to_string(i) + ": in function 'f'\n";
	}
	this->ui->showScriptingError("deep\nstack traceback:\n" + trace + "Context: 'f()'");
	tovanui::Object* label = this->object("kelm_ui_error_bg/label");
	tovanui::Object* container = this->object("kelm_ui_error_bg/container");
	tovanui::Object* area = this->object("kelm_ui_error_bg/scrollarea");
	tovanui::Object* bar = this->object("kelm_ui_error_bg/scrollbar");
	ASSERT_NE(container, nullptr);
	ASSERT_NE(area, nullptr);
	ASSERT_NE(bar, nullptr);
	EXPECT_EQ(area->getClassName(), "ScrollArea");
	EXPECT_EQ(bar->getClassName(), "ScrollBarV");
	EXPECT_EQ(area->getProperty("allow_drag"), "1");
	EXPECT_EQ(bar->getProperty("use_fading"), "0");
	EXPECT_EQ(container->getParent()->getName(), "kelm_ui_error_bg");
	EXPECT_EQ(area->getParent(), container);
	EXPECT_EQ(bar->getParent(), container);
	EXPECT_EQ(label->getParent(), area);
	EXPECT_EQ(label->getPosition(), vekta::Vector2(0, 0));
	// The label is as tall as its text, the area as the label; the bar stands beside them.
	EXPECT_GT(label->getHeight(), container->getHeight());
	EXPECT_EQ(area->getHeight(), label->getHeight());
	EXPECT_EQ(bar->getX(), container->getWidth());
	EXPECT_FLOAT_EQ(bar->getWidth(), 0.01f * RootWidth);
}

TEST_F(ScriptingErrorTest, ContinueRemovesTheOverlayAndQuitEndsTheProgram)
{
	this->ui->showScriptingError("first");
	this->click("kelm_ui_error_bg/continue");
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	EXPECT_EQ(this->object("kelm_ui_error_bg/label"), nullptr);
	EXPECT_EQ(this->root->getChildObjects().size(), 0u);

	// The next failure gets a new overlay.
	this->ui->showScriptingError("second");
	EXPECT_EQ(this->bodyText(), "second");
	EXPECT_EQ(uitest::endProgramCalls(), 0);
	this->click("kelm_ui_error_bg/quit");
	EXPECT_EQ(uitest::endProgramCalls(), 1);
}

namespace
{
	int gameClicks = 0;

	void countGameClick(tovanui::EventArgs*)
	{
		++gameClicks;
	}

	// A game in debug mode, where the debug window answers its keys.
	class DebugModeUI : public UI
	{
	public:
		bool isDebugModeEnabled() override { return true; }
	};
}

class ScriptingErrorInput : public ScriptingErrorTest
{
protected:
	UI* createUI() override { return new DebugModeUI(); }

	// A press and a release where the pointer is, as the window delivers them.
	void clickAt(tovanui::Object* object)
	{
		vekta::Rectangle bounds = object->getBoundingRect();
		tovanui::setCursorPosition(vekta::Vector2(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2));
		this->root->clearChildUnderCursor();
		this->ui->onPointerMoved(vekta::Vector2());
		this->ui->onPointerPressed(vekta::Vector2(), 1);
		this->ui->onPointerReleased(vekta::Vector2(), 1);
		this->dataset->processEvents();
	}

	void tap(int key)
	{
		this->ui->onKeyDown(key);
		this->ui->onKeyUp(key);
	}
};

// A game's menu over the whole screen, above the overlay's z-order, and the game's key and
// pointer handlers: while the overlay is up none of them, nor the debug window, hears a thing.
TEST_F(ScriptingErrorInput, TheOverlayAloneTakesThePointerAndTheKeys)
{
	gameClicks = 0;
	tovanui::TextImageButton* menu = new tovanui::TextImageButton("menu");
	menu->setRect(0.0f, 0.0f, RootWidth, RootHeight);
	this->dataset->registerObjects(menu);
	menu->setZOrder(20000);
	menu->registerEvent(tovanui::Event::Click, new tovanui::CallbackEvent(&countGameClick));
	this->root->addChild(menu);
	this->run("heard = '' "
		"function ui.OnKeyDown(k) heard = heard .. 'key ' end "
		"function ui.OnPointerPressed() heard = heard .. 'press ' end "
		"function ui.OnPointerReleased() heard = heard .. 'release ' end");

	this->ui->showScriptingError("boom");
	this->clickAt(this->object("kelm_ui_error_bg/continue"));
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	EXPECT_EQ(gameClicks, 0);
	EXPECT_EQ(this->global("heard"), "");

	this->ui->showScriptingError("boom again");
	const int f1 = 112;
	const int tab = 9;
	this->tap(f1);
	this->tap(tab);
	this->tap(27);
	EXPECT_FALSE(this->ui->debugUI->isVisible());
	EXPECT_EQ(this->global("heard"), "");
	this->clickAt(this->object("kelm_ui_error_bg/quit"));
	EXPECT_EQ(uitest::endProgramCalls(), 1);
	EXPECT_EQ(gameClicks, 0);

	// Once the overlay is gone, the game hears its input again.
	this->clickAt(this->object("kelm_ui_error_bg/continue"));
	this->tap(65);
	this->clickAt(menu);
	EXPECT_EQ(gameClicks, 1);
	EXPECT_EQ(this->global("heard"), "key press release ");
	this->tap(f1);
	EXPECT_TRUE(this->ui->debugUI->isVisible());
}

// Every step of every input event asks whether the overlay is up (eventEnded), so the
// overlay is kept at hand: it is the background this object made, not whatever holds its name, and whichever
// way it goes (alone, with its tree, with its dataset, or after this object), nothing read
// later is left of it.
TEST_F(ScriptingErrorInput, TheOverlayKeptAtHandIsTheOneMadeAndGoesWithItsObjectOrDataset)
{
	this->run("heard = 0 function ui.OnPointerPressed() heard = heard + 1 end");
	auto gameHearsAPress = [this]() {
		const std::string before = this->global("heard");
		this->ui->onPointerPressed(vekta::Vector2(), 1);
		this->ui->onPointerReleased(vekta::Vector2(), 1);
		return this->global("heard") != before;
	};
	struct Case
	{
		const char* what;
		std::function<void(tovanui::Object* screen)> takeAway;
	};
	const Case cases[] = {
		{ "a script destroys it", [this](tovanui::Object*) { this->run("object.destroy(object.getObject('ui.kelm_ui_error_bg'))"); } },
		{ "destroyed with the root's children", [this](tovanui::Object*) { this->root->destroyChildren(); } },
		{ "unregistered, registered again, then destroyed", [this](tovanui::Object* screen) {
			 this->dataset->unregisterObjects(screen);
			 EXPECT_FALSE(this->ui->isErrorScreenShown());
			 this->dataset->registerObjects(screen);
			 EXPECT_TRUE(this->ui->isErrorScreenShown());
			 this->dataset->destroyObjects(screen);
		 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		this->ui->showScriptingError("boom");
		tovanui::Object* screen = this->ui->getErrorScreen();
		ASSERT_NE(screen, nullptr);
		EXPECT_TRUE(this->ui->isErrorScreenShown());
		EXPECT_FALSE(gameHearsAPress());
		c.takeAway(screen);
		EXPECT_FALSE(this->ui->isErrorScreenShown());
		EXPECT_EQ(this->ui->getErrorScreen(), nullptr);
		EXPECT_TRUE(gameHearsAPress());
	}

	// The game's own object of the overlay's name is no overlay: the game keeps its input. As
	// ever, it keeps a failure's overlay out (the failure is logged).
	tovanui::ImageBox* namesake = new tovanui::ImageBox("kelm_ui_error_bg");
	this->dataset->registerObjects(namesake);
	this->root->addChild(namesake);
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	EXPECT_EQ(this->ui->getErrorScreen(), nullptr);
	EXPECT_TRUE(gameHearsAPress());
	this->ui->showScriptingError("boom");
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	this->dataset->destroyObjects(namesake);

	// The interface moves to another dataset: the overlay left in the old one is not up, and
	// the old one's deletion takes it.
	this->ui->showScriptingError("boom");
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	tovanui::Dataset* old = this->dataset;
	uitest::UIDataset* fresh = new uitest::UIDataset("ui_reloaded");
	this->root = new tovanui::Container("root");
	fresh->registerObjects(this->root);
	this->ui->dataset = this->dataset = fresh;
	this->ui->root = this->root;
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	delete old;
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	this->ui->showScriptingError("boom");
	EXPECT_TRUE(this->ui->isErrorScreenShown());

	// This object goes before its dataset: the overlay's deletion later touches nothing of it.
	this->ui->dataset = nullptr;
	this->ui->root = nullptr;
	delete this->ui;
	this->ui = nullptr;
	delete fresh;
	this->dataset = nullptr;
	this->root = nullptr;
}

namespace
{
	// A widget that keeps the keys it saw go down and not yet up, as an edit box keeps Shift.
	// Like an edit box whose Enter submits, it first runs the scripts' holderKey(key) when they
	// define it, and keeps the key whether or not that failed.
	class KeyHolder : public tovanui::Object
	{
	public:
		KeyHolder() : tovanui::Object("key_holder") { }
		bool onKeyDown(tovan::Key key) override
		{
			if (LuaInterface::isFunction(LuaInterface::luaState, "holderKey"))
			{
				UI::instance->execute(qsprintf("holderKey(%d)", (int)key));
			}
			this->held.insert(key);
			return false;
		}
		bool onKeyUp(tovan::Key key) override
		{
			this->held.erase(key);
			return false;
		}
		std::set<int> held;
	};
}

class HeldInputOnFailure : public ScriptingErrorInput
{
protected:
	tovanui::TextImageButton* door = nullptr;
	KeyHolder* holder = nullptr;

	void SetUp() override
	{
		ScriptingErrorInput::SetUp();
		gameClicks = 0;
		// A game button in the top left quarter, running doorPressed() on its press when the
		// scripts define it, and a widget that holds keys.
		this->door = new uitest::ScriptedButton("door", "doorPressed");
		this->door->setRect(0.0f, 0.0f, RootWidth / 2, RootHeight / 2);
		this->dataset->registerObjects(this->door);
		this->door->registerEvent(tovanui::Event::Click, new tovanui::CallbackEvent(&countGameClick));
		this->root->addChild(this->door);
		this->holder = new KeyHolder();
		this->dataset->registerObjects(this->holder);
		this->root->addChild(this->holder);
	}

	void pointAt(float x, float y)
	{
		tovanui::setCursorPosition(vekta::Vector2(x, y));
		this->root->clearChildUnderCursor();
		this->ui->onPointerMoved(vekta::Vector2());
	}

	// A press on the door that fails, its release under the screen, and Continue once the
	// failing handler is mended.
	void pressTheDoorThroughAFailure(const std::string& mend)
	{
		this->pointAt(0.25f * RootWidth, 0.25f * RootHeight);
		this->ui->onPointerPressed(vekta::Vector2(), 1);
		ASSERT_TRUE(this->ui->isErrorScreenShown());
		this->ui->onPointerReleased(vekta::Vector2(), 1);
		this->run(mend);
		this->clickAt(this->object("kelm_ui_error_bg/continue"));
		ASSERT_FALSE(this->ui->isErrorScreenShown());
	}

	// After Continue: a press begun beside the door and let go over it is no click; a whole
	// click on it is one.
	void expectTheDoorClicksOnlyWhenClicked()
	{
		this->pointAt(0.75f * RootWidth, 0.75f * RootHeight);
		this->ui->onPointerPressed(vekta::Vector2(), 1);
		this->pointAt(0.25f * RootWidth, 0.25f * RootHeight);
		this->ui->onPointerReleased(vekta::Vector2(), 1);
		this->dataset->processEvents();
		EXPECT_EQ(gameClicks, 0) << "a release over the door ended a press the failure cut short";
		this->clickAt(this->door);
		EXPECT_EQ(gameClicks, 1);
	}
};

// The player holds the door's button down and keys (one of them the debug window's) when a
// failure comes; the releases go to the screen alone, so the game lets go of them at once.
TEST_F(HeldInputOnFailure, TheGameLetsGoOfWhatThePlayerHolds)
{
	const int shift = 16;
	const int alt = 18;
	this->pointAt(0.25f * RootWidth, 0.25f * RootHeight);
	this->ui->onPointerPressed(vekta::Vector2(), 1);
	this->ui->onKeyDown(shift);
	this->ui->onKeyDown(alt);
	ASSERT_EQ(this->holder->held, std::set<int>({ shift, alt }));
	ASSERT_TRUE(this->ui->debugUI->isAltPressed());

	this->ui->showScriptingError("boom");
	EXPECT_TRUE(this->holder->held.empty());
	EXPECT_FALSE(this->ui->debugUI->isAltPressed());
	this->ui->onPointerReleased(vekta::Vector2(), 1);
	this->ui->onKeyUp(shift);
	this->ui->onKeyUp(alt);
	this->clickAt(this->object("kelm_ui_error_bg/continue"));
	ASSERT_FALSE(this->ui->isErrorScreenShown());
	EXPECT_EQ(gameClicks, 0);
	this->expectTheDoorClicksOnlyWhenClicked();
	// Keys pressed after Continue reach the tree again.
	this->ui->onKeyDown(shift);
	EXPECT_EQ(this->holder->held, std::set<int>({ shift }));
}

// A key let go that the tree never saw go down (Enter after Alt+Enter, which the window keeps
// to itself to switch full screen) is heard as any release, and nothing fails.
TEST_F(HeldInputOnFailure, AReleaseWithoutItsPressIsHeard)
{
	const int enter = 13;
	this->run("heard = '' function ui.OnKeyUp(k) heard = heard .. 'up ' .. k end");
	this->ui->onKeyUp(enter);
	EXPECT_EQ(this->global("heard"), "up 13");
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	this->ui->onKeyDown(enter);
	this->ui->onKeyUp(enter);
	EXPECT_EQ(this->global("heard"), "up 13up 13");
	EXPECT_TRUE(this->holder->held.empty());
}

// A handler that fails on its own event brings the screen up in the middle of it: the rest of
// that event (the tree's press, a scene's) is dropped rather than begun under the screen.
TEST_F(HeldInputOnFailure, AHandlerFailingOnItsEventEndsThatEvent)
{
	const int shift = 16;
	this->run("function ui.OnPointerPressed() error('press broke') end function ui.OnKeyDown(k) error('key broke') end");
	ASSERT_NO_FATAL_FAILURE(this->pressTheDoorThroughAFailure("ui.OnPointerPressed = nil"));
	this->expectTheDoorClicksOnlyWhenClicked();

	// The tree sees a key go down before the scripts do: a failure there lets go of it.
	this->ui->onKeyDown(shift);
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	EXPECT_TRUE(this->holder->held.empty());
}

// A tree object's own handler fails on the key or the press it was given, before it takes
// them: that event ends there (the scripts hear nothing more of it), and once the event is
// over the object lets go of what it took, with everything else the player held.
TEST_F(HeldInputOnFailure, AnObjectFailingOnItsOwnInputEndsThatEvent)
{
	const int enter = 13;
	this->run("heard = '' function ui.OnKeyDown(k) heard = heard .. 'down ' end function ui.OnKeyUp(k) heard = heard .. 'up ' end "
		"function holderKey(k) error('submit broke') end");
	this->ui->onKeyDown(enter);
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	EXPECT_TRUE(this->holder->held.empty()) << "the object keeps Enter held";
	this->ui->onKeyUp(enter);
	this->run("holderKey = nil");
	this->clickAt(this->object("kelm_ui_error_bg/continue"));
	ASSERT_FALSE(this->ui->isErrorScreenShown());
	EXPECT_TRUE(this->holder->held.empty()) << "the object keeps Enter held after Continue";
	EXPECT_EQ(this->global("heard"), "") << "a handler ran after the failure";

	this->run("function doorPressed() error('door broke') end");
	ASSERT_NO_FATAL_FAILURE(this->pressTheDoorThroughAFailure("doorPressed = nil"));
	EXPECT_EQ(gameClicks, 0);
	this->expectTheDoorClicksOnlyWhenClicked();
	this->ui->onKeyDown(enter);
	EXPECT_EQ(this->holder->held, std::set<int>({ enter }));
	EXPECT_EQ(this->global("heard"), "down ");
}

namespace
{
	// The scripted cursor, counting the times it is put on a parent or taken off one.
	class CountingCursor : public tovanui::Container
	{
	public:
		CountingCursor() : tovanui::Container("kelm_cursor1") { }
		void notifyEvent(const qstr& type, tovanui::EventArgs* args) override
		{
			if (type == tovanui::Event::AttachedToObject || type == tovanui::Event::DetachedFromObject)
			{
				++this->moves;
			}
			tovanui::Container::notifyEvent(type, args);
		}
		int moves = 0;
	};
}

// A game that keeps a box at the highest z-order: the screen stays above it and the cursor
// above both, frame after frame, without either being taken off the root and put back.
TEST_F(ScriptingErrorTest, TheOverlayStaysOnTopWithoutBeingMovedEachFrame)
{
	CountingCursor* cursor = new CountingCursor();
	this->dataset->registerObjects(cursor);
	cursor->setZOrder(100000);
	cursor->setLayer(UI::cursorLayer);
	this->root->addChild(cursor);
	this->ui->cursorObject = cursor;
	ASSERT_EQ(cursor->moves, 1);

	this->ui->showScriptingError("boom");
	tovanui::Object* screen = this->object("kelm_ui_error_bg");
	for (const char* name : { "top_box", "later_box" })
	{
		tovanui::ImageBox* box = new tovanui::ImageBox(name);
		box->setRect(0, 0, RootWidth, RootHeight);
		this->dataset->registerObjects(box);
		box->setZOrder(INT_MAX);
		this->root->addChild(box);
		for (int frame = 0; frame < 3; ++frame)
		{
			this->ui->draw();
		}
		qarray<tovanui::Object*> children = this->root->getChildObjects();
		ASSERT_GE(children.size(), 3u);
		EXPECT_EQ(children[children.size() - 2], screen) << name;
		EXPECT_EQ(children.back(), cursor) << name;
	}
	EXPECT_EQ(screen->getZOrder(), 5000);
	EXPECT_EQ(cursor->moves, 1);
}

// The scene took a press when a failure came. Its scripts are frozen under the screen, so it
// hears that the press was cancelled once Continue wakes them, and no later release is taken
// for the end of that press.
class ScenePressOnFailure : public GameTest
{
protected:
	// What the scripts noted.
	static std::vector<std::string> heard()
	{
		std::vector<std::string> lines;
		for (const std::string& line : gametest::journal())
		{
			if (line.rfind("lua:", 0) == 0)
			{
				lines.push_back(line.substr(4));
			}
		}
		return lines;
	}
};

TEST_F(ScenePressOnFailure, TheSceneHearsTheCancelOnContinue)
{
	this->switchTo("intro.hall");
	ASSERT_NE(Session::activeScene, nullptr);
	ASSERT_NO_THROW(LuaInterface::execute(LuaInterface::luaState, "function OnPointerPressed() note('pressed') end "
		"function OnPointerReleased() note('released') end function OnPointerCanceled(b) note('canceled ' .. b) end", "intro.hall"));
	gametest::journal().clear();
	this->window.pointAt(400.0f, 300.0f);
	this->ui->onPointerPressed(vekta::Vector2(), 1);
	ASSERT_EQ(heard(), std::vector<std::string>({ "pressed" }));

	this->ui->showScriptingError("boom");
	this->ui->onPointerReleased(vekta::Vector2(), 1);
	EXPECT_EQ(heard(), std::vector<std::string>({ "pressed" })) << "no script runs under the screen";
	this->ui->hideScriptingError(nullptr);
	EXPECT_EQ(heard(), std::vector<std::string>({ "pressed", "canceled 1" }));
	this->ui->onPointerReleased(vekta::Vector2(), 1);
	EXPECT_EQ(heard(), std::vector<std::string>({ "pressed", "canceled 1" }));
	// The next press and release are the scene's again.
	this->ui->onPointerPressed(vekta::Vector2(), 1);
	this->ui->onPointerReleased(vekta::Vector2(), 1);
	EXPECT_EQ(heard(), std::vector<std::string>({ "pressed", "canceled 1", "pressed", "released" }));
}

// An item used on an object of the scene: the object's Lua handler runs within the release.
// When it fails, the release ends there: the scripts hear of no failed use under the screen,
// and the item stays in hand.
TEST_F(ScenePressOnFailure, AnObjectsHandlerFailingOnAnItemEndsTheRelease)
{
	this->switchTo("intro.hall");
	ASSERT_NE(Session::activeScene, nullptr);
	tovanui::TextImageButton* chest = new tovanui::TextImageButton("chest");
	chest->setRect(0.0f, 0.0f, 800.0f, 600.0f);
	this->chapter("intro")->registerObjects(chest);
	chest->registerEvent(tovanui::Event::Click, new LuaInterface::LuaCallbackEvent("note('opening') error('lock broke')", nullptr));
	Session::activeScene->getRootObject()->addChild(chest);
	ASSERT_EQ(this->run("function ui.OnUseItemFail(item) note('use failed ' .. item) end"), "");
	gametest::journal().clear();

	this->ui->selectItem("key");
	this->window.pointAt(400.0f, 300.0f);
	this->ui->onPointerPressed(vekta::Vector2(), 1);
	this->ui->onPointerReleased(vekta::Vector2(), 1);
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	EXPECT_EQ(heard(), std::vector<std::string>({ "opening" }));
	EXPECT_EQ(this->ui->getSelectedItem(), "key");
	this->ui->hideScriptingError(nullptr);
	EXPECT_EQ(this->ui->getSelectedItem(), "key");
	EXPECT_FALSE(this->ui->itemUsePending);
}

TEST_F(ScriptingErrorTest, ExecuteShowsTheFailureAndGoesOn)
{
	EXPECT_EQ(this->ui->execute("partial = 1; error('stop here'); partial = 2"), 0);
	EXPECT_EQ(this->global("partial"), "1");
	EXPECT_NE(this->bodyText().find("stop here"), std::string::npos);
	this->ui->hideScriptingError(nullptr);

	qarray<qstr> results;
	this->ui->evaluate("return 1, 'two'", results);
	ASSERT_EQ(results.size(), 2u);
	EXPECT_EQ(results[1], "two");
	this->ui->evaluate("return nil + 1", results);
	EXPECT_TRUE(results.empty());
	EXPECT_TRUE(this->ui->isErrorScreenShown());
}

TEST_F(ScriptingErrorTest, AFailureWithoutTheInterfaceEndsInTheFatalBox)
{
	this->ui->root = nullptr;
	EXPECT_EXIT(this->ui->showScriptingError("too early"), testing::ExitedWithCode(1), "");
	EXPECT_EXIT(this->ui->execute("error('fatal one')", true), testing::ExitedWithCode(1), "");
	this->ui->root = this->root;
}

class ScriptingErrorPicture : public uitest::PictureUITest
{
};

TEST_F(ScriptingErrorPicture, TheOverlayDimsTheGameAndShowsItsTexts)
{
	// A red scene under the overlay.
	tovanui::ImageBox* scene = new tovanui::ImageBox("scene");
	scene->setRect(0, 0, RootWidth, RootHeight);
	this->dataset->registerObjects(scene);
	scene->setImageByName("0xFF0000");
	this->root->addChild(scene);
	this->ui->showScriptingError(tracedMessage);
	this->root->update(0.0f);
	std::unique_ptr<tovan::Image> shot = this->drawFrame("scripting_error.png");
	ASSERT_NE(shot, nullptr);

	auto pixel = [&](int x, int y) { const unsigned char* p = shot->data + ((size_t)y * shot->width + x) * 4; return tovan::Color(p[0], p[1], p[2]); };
	// Red under black at alpha 0xAF.
	tovan::Color dimmed = pixel(5, (int)(RootHeight * 0.5f));
	EXPECT_NEAR(dimmed.r, 255 * (255 - 0xAF) / 255, 3);
	EXPECT_EQ(dimmed.g, 0);
	// Yellow title text somewhere in the top band; body text below it.
	auto countColored = [&](int y0, int y1, bool (*test)(tovan::Color)) {
		int n = 0;
		for (int y = y0; y < y1; ++y)
			for (int x = 0; x < shot->width; ++x)
				n += test(pixel(x, y)) ? 1 : 0;
		return n;
	};
	EXPECT_GT(countColored(0, (int)(0.17f * RootHeight), [](tovan::Color c) { return c.r > 150 && c.g > 150 && c.b < 60; }), 50);
	EXPECT_GT(countColored((int)(0.175f * RootHeight), (int)(0.6f * RootHeight), [](tovan::Color c) { return c.g > 150 && c.r < 60; }), 20);
}

TEST_F(ScriptingErrorPicture, ALongTraceScrollsWithABar)
{
	std::string trace;
	for (int i = 0; i < 120; ++i)
	{
		trace += "\t<string \"deep\">:" + std::to_string(i) + ": in function 'recurse'\n";
	}
	this->ui->showScriptingError("<string \"deep\">:1: stack overflow\nstack traceback:\n" + trace + "Context: 'recurse()'");
	tovanui::Object* bar = this->dataset->getObject("kelm_ui_error_bg/scrollbar");
	tovanui::Object* area = this->dataset->getObject("kelm_ui_error_bg/scrollarea");
	this->root->update(0.1f);
	std::unique_ptr<tovan::Image> shot = this->drawFrame("scripting_error_scrolling.png");
	ASSERT_NE(shot, nullptr);
	vekta::Rectangle bounds = this->dataset->getObject("kelm_ui_error_bg/container")->getBoundingRect();
	EXPECT_GT(area->getHeight(), bounds.height);
	// The bar shows as a white strip beside the text.
	int barX = (int)(bar->getDerivedPosition().x + bar->getWidth() / 2);
	int lit = 0;
	for (int y = (int)bounds.y; y < (int)(bounds.y + bounds.height); ++y)
	{
		const unsigned char* p = shot->data + ((size_t)y * shot->width + barX) * 4;
		lit += (p[0] > 200 && p[1] > 200 && p[2] > 200) ? 1 : 0;
	}
	EXPECT_GT(lit, 10);
}

// Whatever the game shows over the overlay's own z-order (its loading picture, a box it opens
// while the overlay is up, even at the highest z-order) lies under the overlay; the scripted
// cursor stays on top.
TEST_F(ScriptingErrorPicture, TheOverlayCoversWhatTheGameRaisedAboveIt)
{
	const struct { const char* name; const char* colour; float x; int zorder; bool afterFailure; } covers[] =
	{
		{ "loading", "0xFF0000", 0.0f, 20000, false },
		{ "late_box", "0x00FF00", RootWidth / 2, INT_MAX, true },
	};
	auto add = [&](bool afterFailure) {
		for (const auto& c : covers)
		{
			if (c.afterFailure != afterFailure)
			{
				continue;
			}
			tovanui::ImageBox* box = new tovanui::ImageBox(c.name);
			box->setRect(c.x, 0, RootWidth / 2, RootHeight);
			this->dataset->registerObjects(box);
			box->setImageByName(c.colour);
			box->setZOrder(c.zorder);
			box->setHitTest(tovanui::Object::DISABLED_RECURSIVE);
			this->root->addChild(box);
		}
	};
	// The scripted cursor as the frame makes it, with a white square for its picture.
	kelmtest::PlainWindow window;
	window.pointAt(740.0f, 20.0f);
	tovan::Window* screen = tovan::window;
	tovan::window = &window;
	this->run("function ui.getCursorMode() return 'arrow' end function ui.createCursor(mode, holder) end");
	this->ui->updateCursor();
	tovan::window = screen;
	tovanui::Container* cursor = this->ui->cursorObject;
	ASSERT_NE(cursor, nullptr);
	tovanui::ImageBox* arrow = new tovanui::ImageBox("arrow");
	arrow->setRect(0, 0, 20, 20);
	this->dataset->registerObjects(arrow);
	arrow->setImageByName("0xFFFFFF");
	cursor->addChild(arrow);
	cursor->setPosition(740.0f, 20.0f);

	add(false);
	this->ui->showScriptingError(tracedMessage);
	add(true);
	this->root->update(0.0f);
	std::unique_ptr<tovan::Image> shot = this->drawFrame("scripting_error_on_top.png");
	ASSERT_NE(shot, nullptr);
	auto pixel = [&](int x, int y) { const unsigned char* p = shot->data + ((size_t)y * shot->width + x) * 4; return tovan::Color(p[0], p[1], p[2]); };
	// Each cover dimmed by the black at alpha 0xAF.
	const int dimmed = 255 * (255 - 0xAF) / 255;
	EXPECT_NEAR(pixel(5, 300).r, dimmed, 3) << "loading picture";
	EXPECT_NEAR(pixel(795, 300).g, dimmed, 3) << "late box";
	// The title in yellow, and the cursor undimmed.
	int title = 0;
	for (int y = 0; y < (int)(0.17f * RootHeight); ++y)
	{
		for (int x = 0; x < (int)RootWidth; ++x)
		{
			tovan::Color c = pixel(x, y);
			title += (c.r > 200 && c.g > 200 && c.b < 60) ? 1 : 0;
		}
	}
	EXPECT_GT(title, 50);
	EXPECT_EQ(pixel(750, 30), tovan::Color(255, 255, 255));
}
