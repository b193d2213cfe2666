// In-game message boxes: the priority queue with pre-emption, the pause around a run of
// boxes, the built-in layout, the scripts' own layout, dismissal through every button, fades
// and parameters that hold script values.

#include <fenro/Renderer.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/TextImageButton.h>

#include "debug/DebugServices.h"
#include "lua/LuaCallbackEvent.h"
#include "objects/EngineObjects.h"
#include "ui/MessageBoxRecord.h"
#include "game_support.h"
#include "ui_support.h"

namespace
{
	// The session as the boxes see it, under the test's control.
	class BoxUI : public UI
	{
	public:
		// paused and transition feed the overrides below; pauseCalls keeps every value passed to
		// setGamePaused, in order, so tests can check that a run pauses and unpauses once.
		bool paused = false;
		bool transition = false;
		std::vector<bool> pauseCalls;

		bool isGamePaused() override { return this->paused; }
		void setGamePaused(bool value) override
		{
			this->paused = value;
			this->pauseCalls.push_back(value);
		}
		bool isTransitionOrLoadingActive() override { return this->transition; }
	};

	// test.addFunctionButton(box, f): what the script API's object functions would do: a
	// button in the box whose click calls f.
	int addFunctionButton(lua_State* L)
	{
		// The box table's __name is "ui." followed by the object name; the part after the first
		// dot is used to find the object.
		lua_getfield(L, 1, "__name");
		qstr fullName = lua_tostring(L, -1);
		lua_pop(L, 1);
		lua_pushvalue(L, 2);
		// luaL_ref pops the copied function and keeps it in the registry; the click event gets
		// that reference.
		int ref = luaL_ref(L, LUA_REGISTRYINDEX);
		tovanui::Dataset* dataset = UI::instance->dataset;
		tovanui::Object* box = dataset->getObject(fullName.split('.', 1)[1]);
		// Named under the box as "<box>/fn", so tests find it from the box's name.
		auto* button = new tovanui::TextImageButton(box->getName() + "/fn");
		dataset->registerObjects(button);
		button->registerEvent(tovanui::Event::Click, new LuaInterface::LuaFunctionCallbackEvent(ref, {}));
		box->addChild(button);
		return 0;
	}
}

class MessageBoxTest : public uitest::UITest
{
protected:
	BoxUI* boxes() { return static_cast<BoxUI*>(this->ui); }

	// The fixture builds a BoxUI so pause and transition state are under the test's control.
	UI* createUI() override { return new BoxUI(); }

	void SetUp() override
	{
		UITest::SetUp();
		this->ui->init();
		LuaInterface::registerFunction(this->L, &addFunctionButton, "test.addFunctionButton");
	}

	// One frame of the parts the boxes live in: the manager, the queued events, the objects.
	void step(float seconds = 0.1f)
	{
		// Order matters: the manager picks or builds a box, queued events such as clicks run, then
		// objects advance by seconds, which drives the fades.
		this->ui->update();
		this->dataset->processEvents();
		this->root->update(seconds);
	}

	void queue(const qstr& type, int priority, qmap<qstr, qstr> params = {})
	{
		// The priority goes in as text, like any other parameter.
		params["priority"] = qstr(priority);
		this->ui->queueMessageBox(type, params);
	}

	tovanui::Object* shownRoot() { return (this->ui->active != nullptr ? this->ui->active->object : nullptr); }

	// The buttons of the built-in layout, left to right.
	std::vector<tovanui::TextImageButton*> buttons()
	{
		std::vector<tovanui::TextImageButton*> result;
		// The built-in buttons are children of "<root>/wnd". Sorting by x gives left to right, so
		// "no" comes before "yes".
		tovanui::Object* window = this->dataset->tryGetObject(this->shownRoot()->getName() + "/wnd");
		for (tovanui::Object* child : window->getChildObjects())
		{
			if (auto* button = dynamic_cast<tovanui::TextImageButton*>(child))
			{
				result.push_back(button);
			}
		}
		std::sort(result.begin(), result.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
		return result;
	}

	void click(tovanui::Object* button)
	{
		// A failed ASSERT here returns only from this helper. processEvents then runs the code the
		// click queued.
		ASSERT_TRUE(button->triggerEvent(tovanui::Event::Click, nullptr)) << button->getName();
		this->dataset->processEvents();
	}
};

TEST_F(MessageBoxTest, BoxesShowByPriorityThenArrival)
{
	// Higher priority shows first, and equal priority keeps arrival order. "many" reads as 0, so
	// it shows after 1 and before -1.
	const struct { const char* what; std::vector<std::pair<const char*, const char*>> boxes; std::vector<std::string> order; } cases[] =
	{
		{ "higher first", { { "low", "0" }, { "high", "5" } }, { "high", "low" } },
		{ "equal in arrival order", { { "a", "2" }, { "b", "2" }, { "c", "2" } }, { "a", "b", "c" } },
		{ "unreadable priority is 0", { { "junk", "many" }, { "one", "1" }, { "neg", "-1" } }, { "one", "junk", "neg" } },
	};
	for (const auto& c : cases)
	{
		for (const auto& box : c.boxes)
		{
			this->ui->queueMessageBox(box.first, { { "priority", box.second } });
		}
		std::vector<std::string> shown;
		// One step shows the next box; cancelling it lets the following step show another.
		for (size_t i = 0; i < c.boxes.size(); ++i)
		{
			this->step();
			shown.push_back(this->ui->getActiveMessageBoxType());
			this->ui->cancelActiveMessageBox();
		}
		EXPECT_EQ(shown, c.order) << c.what;
		EXPECT_EQ(this->ui->getActiveMessageBoxType(), "nil") << c.what;
	}
}

TEST_F(MessageBoxTest, AHigherBoxPreemptsTheShownOneWhichReturnsRebuilt)
{
	this->queue("low", 0);
	this->step();
	tovanui::Object* first = this->shownRoot();
	ASSERT_NE(first, nullptr);
	this->queue("high", 5);
	// Replaced at once; the replaced box fades out behind its click blocker.
	EXPECT_EQ(this->ui->getActiveMessageBoxType(), "nil");
	EXPECT_NE(this->dataset->tryGetObject(first->getName() + "/click_blocker"), nullptr);
	EXPECT_EQ(this->ui->getNumQueuedMessageBoxTypes(""), 2);
	this->step();
	EXPECT_EQ(this->ui->getActiveMessageBoxType(), "high");
	this->ui->cancelActiveMessageBox();
	this->step();
	EXPECT_EQ(this->ui->getActiveMessageBoxType(), "low");
	// The low box comes back as a new object, not the replaced one.
	EXPECT_NE(this->shownRoot(), first);
	// One run from the first box to the last: paused once, unpaused once.
	this->ui->cancelActiveMessageBox();
	EXPECT_EQ(this->boxes()->pauseCalls, std::vector<bool>({ true, false }));
}

TEST_F(MessageBoxTest, ARunOfBoxesPausesTheGameUnlessItWasPaused)
{
	// A running game is paused for the run and unpaused after it. An already paused game gets no
	// calls. A transition in a running game holds every box back. A transition in a paused game
	// does not.
	const struct { const char* what; bool paused; bool transition; std::vector<bool> calls; bool shows; } cases[] =
	{
		{ "running game", false, false, { true, false }, true },
		{ "already paused", true, false, {}, true },
		{ "transition waits", false, true, {}, false },
		{ "transition while paused shows", true, true, {}, true },
	};
	for (const auto& c : cases)
	{
		this->boxes()->paused = c.paused;
		this->boxes()->transition = c.transition;
		this->boxes()->pauseCalls.clear();
		this->queue("a", 0);
		this->queue("b", 0);
		this->step();
		EXPECT_EQ(this->ui->active != nullptr, c.shows) << c.what;
		if (c.shows)
		{
			// runCount counts the boxes left in the run, the shown one included: 2 for a and b, 1
			// after cancelling a.
			EXPECT_EQ(this->ui->runCount, 2) << c.what;
			this->ui->cancelActiveMessageBox();
			EXPECT_EQ(this->ui->runCount, 1) << c.what;
			this->step();
			this->ui->cancelActiveMessageBox();
			EXPECT_EQ(this->boxes()->paused, c.paused) << c.what;
		}
		this->ui->clearQueuedMessageBoxes();
		EXPECT_EQ(this->boxes()->pauseCalls, c.calls) << c.what;
		EXPECT_EQ(this->ui->runCount, 0) << c.what;
	}
}

TEST_F(MessageBoxTest, CountsAndClearing)
{
	EXPECT_EQ(this->ui->getActiveMessageBoxType(), "nil");
	this->queue("quest", 0);
	this->queue("hint", 0);
	// Duplicates count per type, and "" counts all three, the shown one included.
	this->queue("quest", 0);
	this->step();
	EXPECT_EQ(this->ui->getNumQueuedMessageBoxTypes(""), 3);
	EXPECT_EQ(this->ui->getNumQueuedMessageBoxTypes("quest"), 2);
	EXPECT_EQ(this->ui->getNumQueuedMessageBoxTypes("hint"), 1);
	EXPECT_EQ(this->ui->getNumQueuedMessageBoxTypes("none"), 0);
	tovanui::Object* root = this->shownRoot();
	// Clearing ends the run: the game is unpaused, and the shown box fades out behind its blocker.
	this->ui->clearQueuedMessageBoxes();
	EXPECT_EQ(this->ui->getNumQueuedMessageBoxTypes(""), 0);
	EXPECT_FALSE(this->boxes()->paused);
	EXPECT_NE(this->dataset->tryGetObject(root->getName() + "/click_blocker"), nullptr);
	// Dismissing without a box only counts what waits.
	LuaInterface::execute(this->L, "ui.__dismissMessageBox()");
	EXPECT_EQ(this->ui->runCount, 0);
}

TEST_F(MessageBoxTest, BuiltInLayoutHasATextAndButtonsInKeyOrder)
{
	this->queue("plain", 0);
	this->step();
	tovanui::Object* root = this->shownRoot();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(root->getParent(), this->root);
	// The box fills the root above other content at z 1000, and its frame sits a quarter in from
	// each edge at half the root's size.
	EXPECT_EQ(root->getZOrder(), 1000);
	EXPECT_EQ(root->getSize(), vekta::Vector2(RootWidth, RootHeight));
	EXPECT_EQ(root->getName().find("kelm_messagebox"), 0u);
	tovanui::Object* frame = this->dataset->getObject(root->getName() + "/wnd_bg");
	EXPECT_EQ(frame->getRect(), vekta::Rectangle(RootWidth / 4, RootHeight / 4, RootWidth / 2, RootHeight / 2));
	auto* label = this->dataset->getObject<tovanui::Label>(root->getName() + "/label");
	// Without a text parameter the label shows an error text key.
	EXPECT_EQ(label->getTextKey(), "{%s} {ERROR: MessageBox text not defined!}");
	std::vector<tovanui::TextImageButton*> only = this->buttons();
	ASSERT_EQ(only.size(), 1u);
	// Without button parameters there is a single "ok" button.
	EXPECT_EQ(only[0]->getText(), "ok");
	// The OK button only closes the box.
	this->click(only[0]);
	EXPECT_EQ(this->ui->active, nullptr);

	this->queue("question", 0, { { "text", "{%s} {Sure?}" }, { "yes_button", "answer = 'yes'" }, { "no_button", "answer = 'no'" } });
	this->step();
	std::vector<tovanui::TextImageButton*> two = this->buttons();
	ASSERT_EQ(two.size(), 2u);
	EXPECT_EQ(two[0]->getText(), "no");
	EXPECT_EQ(two[1]->getText(), "yes");
	auto* code = dynamic_cast<LuaInterface::LuaCallbackEvent*>(two[1]->getEvent(tovanui::Event::Click));
	ASSERT_NE(code, nullptr);
	// A button parameter's value is Lua code, run after the dismissal.
	EXPECT_EQ(code->code, "ui.__dismissMessageBox(); answer = 'yes'");
	this->click(two[1]);
	EXPECT_EQ(this->global("answer"), "yes");
	EXPECT_EQ(this->ui->active, nullptr);
	EXPECT_FALSE(this->boxes()->paused);
}

TEST_F(MessageBoxTest, BoxesFadeInAndOutBehindAClickBlocker)
{
	this->queue("fade", 0);
	// A zero-length step builds the box at alpha 1.
	this->step(0.0f);
	tovanui::Object* root = this->shownRoot();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(root->getAlpha(), 1);
	// Speed 4: a quarter of a second to full alpha.
	for (int i = 0; i < 3; ++i)
	{
		this->step(0.1f);
	}
	// At speed 4 the fade needs 0.25 seconds; three steps of 0.1 give 0.3, so alpha is full.
	EXPECT_EQ(root->getAlpha(), 255);
	this->ui->cancelActiveMessageBox();
	// Cancelling adds a blocker of the root's size at z 1000 and an ObjectDestructor child with a
	// one-second delay.
	tovanui::Object* blocker = this->dataset->getObject(root->getName() + "/click_blocker");
	EXPECT_EQ(blocker->getSize(), root->getSize());
	EXPECT_EQ(blocker->getZOrder(), 1000);
	ObjectDestructor* destructor = nullptr;
	for (tovanui::Object* child : root->getChildObjects())
	{
		// Keeps the first ObjectDestructor found among the children.
		destructor = (destructor != nullptr ? destructor : dynamic_cast<ObjectDestructor*>(child));
	}
	ASSERT_NE(destructor, nullptr);
	EXPECT_EQ(destructor->delay, 1.0f);
	for (int i = 0; i < 3; ++i)
	{
		this->step(0.1f);
	}
	// The fade out runs at the same speed, so 0.3 seconds bring alpha to 0.
	EXPECT_EQ(root->getAlpha(), 0);
}

TEST_F(MessageBoxTest, ScriptsBuildTheirOwnBoxWithScriptValues)
{
	this->run("function ui.createMessageBox(box, kind, params) got = { box = box.__name, kind = kind, params = params };"
		" test.addFunctionButton(box, params.callback) end");
	// The prefix followed by the registry reference marks the parameter as a script value, not
	// text.
	int ref = this->reference("function() trail = (trail or '') .. 'cb' end");
	this->queue("custom", 0, { { "callback", LuaInterface::luaRefPrefix + qstr(ref) }, { "title", "Hi" } });
	MessageBoxRecord* waiting = this->ui->queue[0];
	// Parameters are listed by key; the function shows as <function>, and priority was added as 0.
	EXPECT_EQ(waiting->getParamsText(), "callback: <function>, priority: 0, title: Hi");
	this->step();
	tovanui::Object* root = this->shownRoot();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(this->global("got.kind"), "custom");
	EXPECT_EQ(this->global("got.box"), "ui." + root->getName());
	EXPECT_EQ(this->global("type(got.params.callback)"), "function");
	EXPECT_EQ(this->global("got.params.title"), "Hi");
	// ok_button reaches the script as an empty string although it was never given.
	EXPECT_EQ(this->global("got.params.ok_button"), "");
	// The function handler runs first, the dismissal after it.
	auto* button = this->dataset->getObject(root->getName() + "/fn");
	auto* handler = dynamic_cast<LuaInterface::LuaFunctionCallbackEvent*>(button->getEvent(tovanui::Event::Click));
	ASSERT_NE(handler, nullptr);
	EXPECT_EQ(handler->codeAfter, "ui.__dismissMessageBox()");
	// The dismissal is wrapped so that it appends 'd'; "cbd" then shows the callback ran before
	// the dismissal.
	this->run("local dismiss = ui.__dismissMessageBox; ui.__dismissMessageBox = function() trail = trail .. 'd'; dismiss() end");
	this->click(button);
	EXPECT_EQ(this->global("trail"), "cbd");
}

TEST_F(MessageBoxTest, APreemptedBoxKeepsItsScriptValues)
{
	this->run("function ui.createMessageBox(box, kind, params) test.addFunctionButton(box, params.callback) end");
	this->run("calls = 0");
	int ref = this->reference("function() calls = calls + 1 end");
	this->queue("low", 0, { { "callback", LuaInterface::luaRefPrefix + qstr(ref) } });
	this->step();
	this->queue("high", 5, { { "callback", LuaInterface::luaRefPrefix + qstr(this->reference("function() end")) } });
	// The copy holds a reference of its own; the shown record released the old one.
	MessageBoxRecord* copy = this->ui->queue[1];
	int copied = 0;
	ASSERT_TRUE(MessageBoxRecord::parseReference(copy->params["callback"], copied));
	EXPECT_NE(copied, ref);
	// luaL_ref can reuse a freed slot, so this string may take the slot the released reference
	// had; the low box must still call the counting function.
	int reused = this->reference("'stranger'");
	this->step();
	this->ui->cancelActiveMessageBox();
	this->step();
	ASSERT_EQ(this->ui->getActiveMessageBoxType(), "low");
	this->click(this->dataset->getObject(this->shownRoot()->getName() + "/fn"));
	EXPECT_EQ(this->global("calls"), "1");
	// Releases the extra reference so the registry is left as it was.
	luaL_unref(this->L, LUA_REGISTRYINDEX, reused);
}

TEST_F(MessageBoxTest, ACreateFunctionThatFailsOrBuildsNothingGetsTheBuiltInBox)
{
	// Building nothing and failing both fall back to the built-in box, with an error text listing
	// the parameters. Only the failure also shows the error screen.
	const struct { const char* what; const char* function; bool errorScreen; } cases[] =
	{
		{ "creates nothing", "function ui.createMessageBox() end", false },
		{ "fails", "function ui.createMessageBox() error('layout broken') end", true },
	};
	for (const auto& c : cases)
	{
		this->run(c.function);
		this->queue("broken", 0, { { "text", "{Say {x}}" } });
		this->step();
		ASSERT_NE(this->shownRoot(), nullptr) << c.what;
		auto* label = this->dataset->getObject<tovanui::Label>(this->shownRoot()->getName() + "/label");
		EXPECT_EQ(label->getTextKey().find("{%s} {ERROR: Unable to create Message Box!\ncreateMessageBox() exists but it didn't create any"
			" objects.\n\nParams:\nok_button: , priority: 0, text: <Say <x>>}"), 0u) << c.what << ": " << label->getTextKey();
		// The fallback box has just the OK button.
		EXPECT_EQ(this->buttons().size(), 1u) << c.what;
		EXPECT_EQ(this->ui->isErrorScreenShown(), c.errorScreen) << c.what;
		if (c.errorScreen)
		{
			auto* body = this->dataset->getObject<tovanui::Label>("kelm_ui_error_bg/label");
			EXPECT_NE(body->getText().find("MessageBox: callback = ui.createMessageBox, params = ok_button: , priority: 0, text: {Say {x}}"),
				std::string::npos) << body->getText();
			this->ui->hideScriptingError(nullptr);
		}
		// Clearing between cases keeps one case's box from showing in the next.
		this->ui->clearQueuedMessageBoxes();
	}
}

class MessageBoxPicture : public uitest::PictureUITest
{
};

TEST_F(MessageBoxPicture, TheBuiltInBoxOverTheGame)
{
	this->ui->init();
	// The debug font becomes the default so the box text can be drawn.
	DebugUI::createDebugFont();
	fenro::renderer->setDefaultFont("debug");
	tovanui::ImageBox* scene = new tovanui::ImageBox("scene");
	scene->setRect(0, 0, RootWidth, RootHeight);
	this->dataset->registerObjects(scene);
	scene->setImageByName("0x0000FF");
	this->root->addChild(scene);
	this->ui->queueMessageBox("question", { { "text", "{%s} {Open the door?}" }, { "yes_button", "" }, { "no_button", "" } });
	this->ui->update();
	// One second of updates finishes the fade-in before the frame is drawn.
	this->root->update(1.0f);
	std::unique_ptr<tovan::Image> shot = this->drawFrame("message_box.png");
	ASSERT_NE(shot, nullptr);
	// Pixels are read from rows shot->width wide, four bytes each, using the first three bytes as
	// colour.
	auto pixel = [&](int x, int y) { const unsigned char* p = shot->data + ((size_t)y * shot->width + x) * 4; return tovan::Color(p[0], p[1], p[2]); };
	// The game dimmed by black at a quarter, the white frame, the black window inside.
	EXPECT_NEAR(pixel(10, 10).b, 255 * (255 - 0x3F) / 255, 3);
	// The frame is sampled just inside its left edge at half height; the window is sampled 20
	// pixels in from the frame's corner.
	tovan::Color frame = pixel((int)(RootWidth / 4) + 1, (int)(RootHeight / 2));
	EXPECT_GT(frame.r, 240);
	EXPECT_GT(frame.g, 240);
	tovan::Color window = pixel((int)(RootWidth / 4) + 20, (int)(RootHeight / 4) + 20);
	EXPECT_LT(window.r + window.g + window.b, 30);
}

// The boxes in the running session: its pause reaches the scripts' handlers, and a box waits
// for a transition to end.
class MessageBoxSessionTest : public GameTest
{
protected:
	// Counts the journal lines exactly equal to line.
	int count(const std::string& line)
	{
		return (int)std::count(gametest::journal().begin(), gametest::journal().end(), line);
	}
};

TEST_F(MessageBoxSessionTest, ABoxPausesTheSessionAndWaitsForATransition)
{
	// Only the message box part of the UI is initialised.
	this->ui->UIMessageBoxManager::init();
	Session::switchScene("intro.hall", "", 0.0f, "");
	this->frame();
	this->ui->queueMessageBox("first", {});
	this->ui->update();
	EXPECT_EQ(this->ui->getActiveMessageBoxType(), "first");
	EXPECT_TRUE(Session::isPaused());
	// The pause reached the scripts' onGamePaused handler once.
	EXPECT_EQ(this->count("ui:onGamePaused"), 1);
	ASSERT_NO_THROW(LuaInterface::execute(LuaInterface::luaState, "ui.__dismissMessageBox()"));
	EXPECT_FALSE(Session::isPaused());
	EXPECT_EQ(this->count("ui:onGameUnpaused"), 1);

	// A one-second fade starts before the box is queued.
	Session::switchScene("cellar", "fade", 1.0f, "");
	this->ui->queueMessageBox("second", {});
	// Eight frames of 0.125 add up to exactly the transition's second, yet the box still waits; it
	// shows on the ninth frame.
	for (int i = 0; i < 8; ++i)
	{
		this->frame(0.125f);
		this->ui->update();
		EXPECT_EQ(this->ui->getActiveMessageBoxType(), "nil") << "frame " << i;
	}
	this->frame(0.125f);
	this->ui->update();
	EXPECT_EQ(this->ui->getActiveMessageBoxType(), "second");
	EXPECT_TRUE(Session::isPaused());
	// Clearing the queue ends the run and unpauses the session.
	this->ui->clearQueuedMessageBoxes();
	EXPECT_FALSE(Session::isPaused());
}

TEST_F(MessageBoxTest, ABoxWithoutTheInterfaceIsDroppedWithAnError)
{
	this->queue("early", 0);
	// Without a root the update throws, and the box is dropped rather than retried; the root is
	// restored for the rest of the test.
	this->ui->root = nullptr;
	EXPECT_THROW(this->ui->update(), quarn::exception);
	this->ui->root = this->root;
	// Dropped, not tried again every frame; the game is not left paused by it.
	EXPECT_EQ(this->ui->getNumQueuedMessageBoxTypes(""), 0);
	EXPECT_FALSE(this->boxes()->paused);
	this->ui->update();
	EXPECT_EQ(this->ui->active, nullptr);
}
