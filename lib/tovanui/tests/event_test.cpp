/*
 * Tests the event queue of objects registered in a dataset. triggerEvent only queues a call, and
 * processEvents on the dataset, or the global one, drains the queue in order. Calls queued while
 * draining run in the same drain. The fixture registers two objects, a and b, in a dataset "menu",
 * and most handlers append "name:string" to a shared journal. The tests also cover each trigger
 * overload's arguments, deprecated-name mapping, dropping queued calls, the per-frame cap,
 * deleting the dataset from inside a handler, cloning and focus.
 */
#include <functional>

#include <gtest/gtest.h>
#include <tovanui/tovanui.h>

#include "support.h"

using namespace tovanui;

namespace
{
	void record(EventArgs* args)
	{
		// Falls back to "?" when the args carry no base object, for example args built for an
		// animator.
		qstr who = (args->baseObject != nullptr ? args->baseObject->getName() : qstr("?"));
		eventJournal().push_back(who + ":" + args->string);
	}

	// A handler that triggers a follow-up event on its receiver while the queue drains.
	void recordAndChain(EventArgs* args)
	{
		record(args);
		// args->object is the receiver of the current call, so this queues "Second" on that same
		// object while the drain is running.
		args->object->triggerEvent("Second", qstr("chained"), nullptr);
	}

	// Every run queues another "Loop", so the queue can never empty by itself.
	void retrigger(EventArgs* args)
	{
		args->object->triggerEvent("Loop", (void*)nullptr);
	}

	// Keeps the fields of the last call only. The -1 and "none" defaults show whether the first
	// call really overwrote each field.
	class Counter
	{
	public:
		int calls = 0;
		tovan::Key keyCode = -1;
		int buttonCode = -1;
		float x = -1.0f;
		qstr string = "none";
		void* userData = nullptr;
		void onEvent(EventArgs* args)
		{
			++this->calls;
			this->keyCode = args->keyCode;
			this->buttonCode = args->buttonCode;
			this->x = args->x;
			this->string = args->string;
			this->userData = args->userData;
		}
	};

	class EventsTest : public GuiTest
	{
	protected:
		Dataset* menu = nullptr;
		Object* a = nullptr;
		Object* b = nullptr;

		void SetUp() override
		{
			GuiTest::SetUp();
			// The journal is shared by all tests, so it is cleared before each one.
			eventJournal().clear();
			this->menu = new Dataset("", "menu");
			this->a = new Object("a");
			this->b = new Object("b");
			// Registration is what lets triggers queue at all. Triggers on an object outside any
			// dataset return false.
			this->menu->registerObjects(this->a);
			this->menu->registerObjects(this->b);
		}
	};
}

TEST_F(EventsTest, TriggersQueueUntilTheDrainAndRunInOrder)
{
	a->registerEvent("First", new CallbackEvent(&recordAndChain));
	a->registerEvent("Second", new CallbackEvent(&record));
	b->registerEvent("First", new CallbackEvent(&record));
	EXPECT_TRUE(a->triggerEvent("First", qstr("one"), nullptr));
	EXPECT_TRUE(b->triggerEvent("First", qstr("two"), nullptr));
	// Triggering runs nothing yet. Both calls wait for the drain.
	EXPECT_TRUE(eventJournal().empty());
	menu->processEvents();
	// The event queued from inside a handler runs in the same drain, after those queued before it.
	EXPECT_EQ(eventJournal(), std::vector<std::string>({ "a:one", "b:two", "a:chained" }));
	eventJournal().clear();
	menu->processEvents();
	// The first drain consumed the queue, so a second drain has nothing to run.
	EXPECT_TRUE(eventJournal().empty());
}

TEST_F(EventsTest, TriggerWithoutAnEventQueuesNothing)
{
	// Both overloads return false while no event is registered under the name.
	EXPECT_FALSE(a->triggerEvent("Click", (void*)nullptr));
	EXPECT_FALSE(a->triggerEvent("Click", 1));
	a->registerEvent("Click", new CallbackEvent(nullptr));
	// Registering an event with a null function is enough to make the trigger succeed.
	EXPECT_TRUE(a->triggerEvent("Click", 1));
	// An event without a function is a placeholder and runs as nothing.
	menu->processEvents();
}

TEST_F(EventsTest, ArgsOfEachTriggerForm)
{
	Counter counter;
	a->registerEvent("E", new MemberCallbackEvent<Counter>(&counter, &Counter::onEvent));
	int data = 0;
	struct Form
	{
		const char* name;
		std::function<void()> trigger;
		tovan::Key keyCode;
		int buttonCode;
		float x;
		const char* string;
		void* userData;
	};
	tovanui::setCursorPosition(vekta::Vector2(7.0f, 8.0f));
	// Each row lists the fields one overload should deliver. The key-only forms report x as 7, the
	// cursor position set just above when they trigger. The forms without a key report x as 0.
	const Form forms[] =
	{
		{ "user data", [&] { a->triggerEvent("E", &data); }, 0, 0, 0.0f, "", &data },
		{ "string", [&] { a->triggerEvent("E", qstr("s"), &data); }, 0, 0, 0.0f, "s", &data },
		{ "button", [&] { a->triggerEvent("E", 11, qstr("b"), &data); }, 0, 11, 0.0f, "b", &data },
		{ "key and position", [&] { a->triggerEvent("E", 2, vekta::Vector2(3.0f, 4.0f), qstr("k"), &data); }, 2, 0, 3.0f, "k", &data },
		{ "key and string", [&] { a->triggerEvent("E", 1, qstr("c")); }, 1, 0, 7.0f, "c", nullptr },
		{ "key", [&] { a->triggerEvent("E", 1); }, 1, 0, 7.0f, "", nullptr },
	};
	for (const Form& form : forms)
	{
		SCOPED_TRACE(form.name);
		int calls = counter.calls;
		form.trigger();
		// The key forms take the cursor of the trigger, not of the drain.
		tovanui::setCursorPosition(vekta::Vector2(99.0f, 99.0f));
		menu->processEvents();
		// Restores the cursor, so the next form triggers at 7,8 again.
		tovanui::setCursorPosition(vekta::Vector2(7.0f, 8.0f));
		ASSERT_EQ(counter.calls, calls + 1);
		EXPECT_EQ(counter.keyCode, form.keyCode);
		EXPECT_EQ(counter.buttonCode, form.buttonCode);
		EXPECT_FLOAT_EQ(counter.x, form.x);
		EXPECT_EQ(counter.string, form.string);
		EXPECT_EQ(counter.userData, form.userData);
	}
	// Six forms, one call each.
	EXPECT_EQ(counter.calls, 6);

	// The record itself: checked once more, while it is alive, inside a handler.
	struct Check
	{
		static void run(EventArgs* args)
		{
			// For an object's event, receiver, baseObject and object all point to the same
			// instance.
			EXPECT_EQ(args->receiver, (EventReceiver*)args->object);
			EXPECT_EQ(args->baseObject, (BaseObject*)args->object);
			EXPECT_EQ(args->animator, nullptr);
			EXPECT_EQ(args->dataset, nullptr);
			EXPECT_EQ(args->keyCode, 2);
			EXPECT_FLOAT_EQ(args->x, 3.0f);
			EXPECT_FLOAT_EQ(args->y, 4.0f);
			EXPECT_EQ(args->string, "k");
		}
	};
	b->registerEvent("E", new CallbackEvent(&Check::run));
	b->triggerEvent("E", 2, vekta::Vector2(3.0f, 4.0f), qstr("k"), nullptr);
	menu->processEvents();

	TestAnimator animator("n");
	// EventArgs built for an animator or a dataset fill only their own pointer and leave the
	// object pointers null.
	EventArgs animatorArgs(&animator, (void*)nullptr);
	EXPECT_EQ(animatorArgs.animator, &animator);
	EXPECT_EQ(animatorArgs.object, nullptr);
	EventArgs datasetArgs(menu);
	EXPECT_EQ(datasetArgs.dataset, menu);
	EXPECT_EQ(datasetArgs.baseObject, nullptr);
}

TEST_F(EventsTest, DeprecatedNamesAreMappedWithAWarning)
{
	LogListener log;
	const char* renames[][2] =
	{
		{ "RegisterInDataset", "RegisteredInDataset" }, { "UnregisterFromDataset", "UnregisteredFromDataset" },
		{ "AttachToObject", "AttachedToObject" }, { "DetachFromObject", "DetachedFromObject" },
		{ "OnEnableChanged", "EnabledChanged" }, { "GainFocus", "FocusGained" }, { "LoseFocus", "FocusLost" },
		{ "onTextChanged", "TextChanged" }, { "onTextKeyChanged", "TextKeyChanged" },
		{ "onLocalizationChanged", "LocalizationChanged" }, { "Submit", "SubmitEditText" },
		{ "SkinChange", "ScrollSkinChanged" }, { "Set", "SetProgressValue" },
		{ "OnDelayEnd", "AnimationDelayExpired" }, { "DelayExpired", "AnimationDelayExpired" },
	};
	for (const auto& rename : renames)
	{
		SCOPED_TRACE(rename[0]);
		Event* event = new CallbackEvent(&record);
		// Fifteen old names map onto fourteen new ones, because OnDelayEnd and DelayExpired both
		// become AnimationDelayExpired.
		EXPECT_TRUE(a->registerEvent(rename[0], event));
		EXPECT_EQ(a->getEvent(rename[1]), event);
		EXPECT_EQ(a->getEvent(rename[0]), nullptr);
		// The event is stored only under its new name, so triggering by the old name finds
		// nothing.
		EXPECT_FALSE(a->triggerEvent(rename[0], (void*)nullptr));
		// Expects exactly one warning per old name, raised by its registration.
		EXPECT_EQ(log.count(std::string("WARNING: The event '") + rename[0] + "' is deprecated. Use '" + rename[1] + "' instead."), 1);
	}
	// Both old names of one event share it: the later registration wins.
	EXPECT_EQ(a->getEvents().size(), 14u);
	// Names differing in letter case are not deprecated names.
	EXPECT_TRUE(a->registerEvent("gainfocus", new CallbackEvent(&record)));
	EXPECT_NE(a->getEvent("gainfocus"), nullptr);
}

TEST_F(EventsTest, ReplacedAndUnregisteredEventsNeverRunFromTheQueue)
{
	a->registerEvent("Click", new CallbackEvent(&record));
	a->triggerEvent("Click", qstr("old"), nullptr);
	// Replacing the event drops the call already queued for the old one, so "old" never runs.
	a->registerEvent("Click", new CallbackEvent(&record));
	a->triggerEvent("Click", qstr("new"), nullptr);
	b->registerEvent("Click", new CallbackEvent(&record));
	b->triggerEvent("Click", qstr("gone"), nullptr);
	EXPECT_TRUE(b->unregisterEvent("Click"));
	// A second unregister of the same name reports that nothing was removed.
	EXPECT_FALSE(b->unregisterEvent("Click"));
	// A null event is refused.
	EXPECT_FALSE(a->registerEvent("Null", nullptr));
	menu->processEvents();
	EXPECT_EQ(eventJournal(), std::vector<std::string>({ "a:new" }));
}

TEST_F(EventsTest, RegisteringTheHeldEventAgainKeepsIt)
{
	Event* event = new CallbackEvent(&record);
	a->registerEvent("Click", event);
	a->triggerEvent("Click", qstr("queued"), nullptr);
	// Registering the very same pointer again is not a replacement, so the call queued as "queued"
	// survives.
	EXPECT_TRUE(a->registerEvent("Click", event));
	EXPECT_EQ(a->getEvent("Click"), event);
	a->triggerEvent("Click", qstr("again"), nullptr);
	menu->processEvents();
	EXPECT_EQ(eventJournal(), std::vector<std::string>({ "a:queued", "a:again" }));
}

TEST_F(EventsTest, DestroyedReceiverTakesItsQueuedCallsWithIt)
{
	a->registerEvent("Click", new CallbackEvent(&record));
	b->registerEvent("Click", new CallbackEvent(&record));
	a->triggerEvent("Click", qstr("a"), nullptr);
	b->triggerEvent("Click", qstr("b"), nullptr);
	// Destroying a drops its queued call, while b's call still runs.
	menu->destroyObjects(a);
	menu->processEvents();
	EXPECT_EQ(eventJournal(), std::vector<std::string>({ "b:b" }));
}

TEST_F(EventsTest, TriggerOutsideADatasetReturnsFalseWithADebugLine)
{
	LogListener log;
	Object loose("loose");
	loose.registerEvent("Click", new CallbackEvent(&record));
	EXPECT_FALSE(loose.triggerEvent("Click", (void*)nullptr));
	EXPECT_FALSE(loose.triggerEvent("Click", 1));
	// One debug line per rejected trigger, two in all.
	EXPECT_EQ(log.count("DEBUG: Event 'Click' triggered on a receiver outside a dataset, ignored."), 2);
}

TEST_F(EventsTest, AHandlerThatRetriggersItselfCannotHangAFrame)
{
	LogListener log;
	a->registerEvent("Loop", new CallbackEvent(&retrigger));
	a->triggerEvent("Loop", (void*)nullptr);
	menu->processEvents();
	// The drain stops after 100000 calls and logs once, instead of looping forever on the
	// self-retriggering handler.
	EXPECT_EQ(log.count("ran 100000 queued events in one frame"), 1);
	// The loop goes on next frame, one drain at a time; unregistering ends it.
	a->unregisterEvent("Loop");
	menu->processEvents();
}

TEST_F(EventsTest, AHandlerMayDeleteItsOwnDataset)
{
	struct Deleter
	{
		// Deletes the dataset that is draining its own queue at this moment.
		static void run(EventArgs* args) { delete args->object->getDataset(); }
	};
	a->registerEvent("Close", new CallbackEvent(&Deleter::run));
	b->registerEvent("Click", new CallbackEvent(&record));
	a->triggerEvent("Close", (void*)nullptr);
	b->triggerEvent("Click", qstr("after"), nullptr);
	// Uses the global drain, because "menu" is gone after the first handler and cannot be drained
	// through its pointer.
	tovanui::processEvents();
	EXPECT_FALSE(tovanui::getDatasets().hasKey("menu"));
	// b's queued call died with the dataset, so nothing was recorded.
	EXPECT_TRUE(eventJournal().empty());
}

TEST_F(EventsTest, SystemEventNames)
{
	const qstr names[] =
	{
		Event::RegisteredInDataset, Event::UnregisteredFromDataset, Event::AttachedToObject, Event::DetachedFromObject,
		Event::MouseDown, Event::MouseUp, Event::MouseMove, Event::MouseScroll, Event::MouseCancel, Event::Click,
		Event::KeyDown, Event::KeyUp, Event::ButtonDown, Event::ButtonUp, Event::ButtonTrigger, Event::EnabledChanged,
		Event::Resized, Event::FocusGained, Event::FocusLost, Event::HoverStarted, Event::HoverFinished,
		Event::TextChanged, Event::TextKeyChanged, Event::LocalizationChanged, Event::SubmitEditText,
		Event::ScrollSkinChanged, Event::SetProgressValue, Event::SelectedChanged, Event::NodeExpanded,
		Event::NodeCollapsed, Event::AnimationDelayExpired, Event::AnimationExpired,
	};
	qarray<qstr> all(std::begin(names), std::end(names));
	// The constants are listed in the same order as the expected string, so any renamed or
	// reordered value breaks the join.
	EXPECT_EQ(all.joined(","),
		"RegisteredInDataset,UnregisteredFromDataset,AttachedToObject,DetachedFromObject,MouseDown,MouseUp,MouseMove,"
		"MouseScroll,MouseCancel,Click,KeyDown,KeyUp,ButtonDown,ButtonUp,ButtonTrigger,EnabledChanged,Resized,"
		"FocusGained,FocusLost,HoverStarted,HoverFinished,TextChanged,TextKeyChanged,LocalizationChanged,"
		"SubmitEditText,ScrollSkinChanged,SetProgressValue,SelectedChanged,NodeExpanded,NodeCollapsed,"
		"AnimationDelayExpired,AnimationExpired");
}

TEST_F(EventsTest, CopiesCloneTheirEvents)
{
	Counter counter;
	a->registerEvent("E", new MemberCallbackEvent<Counter>(&counter, &Counter::onEvent));
	// The clone gets its own copy of the event, keeps the name, and belongs to no dataset.
	Object* copy = a->clone();
	EXPECT_NE(copy->getEvent("E"), nullptr);
	EXPECT_NE(copy->getEvent("E"), a->getEvent("E"));
	EXPECT_EQ(copy->getDataset(), nullptr);
	EXPECT_EQ(copy->getName(), "a");
	// The clone is owned by the test, so the test deletes it itself.
	delete copy;
}

TEST_F(EventsTest, FocusMovesWithItsEvents)
{
	std::vector<std::string> journal;
	RecordingObject* c = new RecordingObject("c", &journal);
	menu->registerObjects(c);
	a->registerEvent("FocusLost", new CallbackEvent(&record));
	a->registerEvent("FocusGained", new CallbackEvent(&record));
	c->registerEvent("FocusGained", new CallbackEvent(&record));
	a->setFocused(true);
	EXPECT_TRUE(a->isFocused());
	menu->focus(c);
	EXPECT_EQ(menu->getFocusedObject(), c);
	// RecordingObject logs to its own journal synchronously, as the change happens, while the
	// registered handlers wait for the drain.
	EXPECT_EQ(journal, std::vector<std::string>({ "c:RegisteredInDataset", "c:FocusGained" }));
	menu->processEvents();
	// The strings are empty, so each entry is just "name:". In order, a gained focus, a lost it,
	// and then c gained it.
	EXPECT_EQ(eventJournal(), std::vector<std::string>({ "a:", "a:", "c:" }));
	// A focused object that is destroyed gives the focus up.
	int hides = window.keyboardHides;
	menu->destroyObjects(c);
	EXPECT_EQ(menu->getFocusedObject(), nullptr);
	// Losing focus through destruction hides the on-screen keyboard once.
	EXPECT_EQ(window.keyboardHides, hides + 1);
}
