// Hidden objects and delayed calls on the test game: finding sets the variable and queues one
// reset of the scene, a selected item makes a failed use, the hit area grows with the idiom;
// delayed calls fire once and go.

#include <memory>
#include <string>
#include <vector>

#include <tovanui/CallbackEvent.h>
#include <tovanui/EventArgs.h>
#include <tovanui/tovanuiMain.h>

#include "UnknownVariableException.h"
#include "game_support.h"
#include "objects/DelayedCall.h"
#include "objects/HiddenObject.h"
#include "objects/PausableObject.h"

namespace
{
	std::vector<std::string>& fired()
	{
		static std::vector<std::string> lines;
		return lines;
	}

	void noteFound(tovanui::EventArgs* args)
	{
		fired().push_back("Found " + std::string(args->object->getName()));
	}

	// Notes the call and whether its object still exists as it runs.
	void noteCallback(tovanui::EventArgs* args)
	{
		tovanui::Dataset* dataset = args->object->getDataset();
		fired().push_back("callback " + std::string(args->object->getName()) + (dataset->tryGetObject(args->object->getName()) != nullptr ? " alive" : " gone"));
	}

	class HiddenObjectTest : public GameTest
	{
	protected:
		void SetUp() override
		{
			GameTest::SetUp();
			fired().clear();
			HiddenObject::hitScale = 1.0f;
			Session::cfg["target"] = "pc";
			this->switchTo("intro.hall");
			ASSERT_NE(Session::activeScene, nullptr);
			VariableDictionary::create("vase_found", "0", true);
			VariableDictionary::create("key_found", "0", true);
		}

		void TearDown() override
		{
			HiddenObject::hitScale = 1.0f;
			GameTest::TearDown();
		}

		void step(float seconds)
		{
			tovanui::processEvents();
			this->frame(seconds);
		}

		HiddenObject* hidden(const qstr& name, const qstr& var, float x)
		{
			HiddenObject* object = dynamic_cast<HiddenObject*>(HiddenObject::createInstance(name));
			object->setRect(x, 100.0f, 40.0f, 20.0f);
			object->setCenter(vekta::Vector2(20.0f, 10.0f));
			object->setProperty("var", var);
			object->setProperty("value", "1");
			object->registerEvent("Found", new tovanui::CallbackEvent(&noteFound));
			Session::activeScene->attachObject(object);
			return object;
		}

		// A left press and release with the cursor at a point of the object's own space.
		void click(HiddenObject* object, float x, float y)
		{
			tovanui::setCursorPosition(object->getDerivedPoint(vekta::Vector2(x, y)));
			for (const auto& entry : tovanui::getDatasets())
			{
				entry.second->clearChildUnderCursor();
			}
			tovanui::Object* root = Session::activeScene->getRootObject();
			root->dispatchMouseDown(tovan::Key(1));
			root->dispatchMouseUp(tovan::Key(1));
			tovanui::processEvents();
		}

		std::string variable(const char* name) { return VariableDictionary::system().get(name).getValue(); }
	};
}

TEST_F(HiddenObjectTest, FindingSetsTheVariableAndQueuesOneResetOfTheScene)
{
	HiddenObject* vase = this->hidden("vase", "vase_found", 100.0f);
	HiddenObject* key = this->hidden("key", "key_found", 300.0f);
	this->click(vase, 20.0f, 10.0f);
	EXPECT_EQ(this->variable("vase_found"), "1");
	EXPECT_EQ(fired(), std::vector<std::string>({ "Found vase" }));
	// The scene's name goes in as a string literal.
	ASSERT_EQ(Session::queuedCalls.size(), 1u);
	EXPECT_EQ(std::string(Session::queuedCalls[0]), "scene._queued_reset(\"hall\")");

	// A second find in the same frame adds no second reset; a found object is found once.
	this->click(key, 20.0f, 10.0f);
	this->click(vase, 20.0f, 10.0f);
	EXPECT_EQ(fired(), std::vector<std::string>({ "Found vase", "Found key" }));
	EXPECT_EQ(Session::queuedCalls.size(), 1u);

	// The queued reset runs the scene's script again.
	gametest::journal().clear();
	Session::executeQueuedCalls();
	EXPECT_NE(std::find(gametest::journal().begin(), gametest::journal().end(), "lua:script intro.hall"), gametest::journal().end());
	EXPECT_TRUE(Session::queuedCalls.empty());

	// Other keys and releases off the object find nothing.
	VariableDictionary::system().get("vase_found").set("0", true);
	HiddenObject* again = dynamic_cast<HiddenObject*>(Session::activeScene->getChapter()->tryGetObject("vase"));
	if (again == nullptr)
	{
		again = this->hidden("vase", "vase_found", 100.0f);
	}
	tovanui::setCursorPosition(again->getDerivedPoint(vekta::Vector2(20.0f, 10.0f)));
	Session::activeScene->getChapter()->clearChildUnderCursor();
	EXPECT_FALSE(again->onMouseDown(tovan::Key(2)));
	EXPECT_FALSE(again->onMouseUp(tovan::Key(2)));
	EXPECT_EQ(this->variable("vase_found"), "0");
}

TEST_F(HiddenObjectTest, ASelectedItemMakesAFailedUseAndAMissingVariableIsAnError)
{
	LuaInterface::execute(LuaInterface::luaState, "function ui.OnUseItemFail(item) note('failed ' .. item) end");
	HiddenObject* vase = this->hidden("vase", "vase_found", 100.0f);
	this->ui->selectItem("o'clock");
	gametest::journal().clear();
	this->click(vase, 20.0f, 10.0f);
	EXPECT_EQ(std::string(this->ui->getSelectedItem()), "");
	EXPECT_EQ(this->variable("vase_found"), "0") << "not found";
	EXPECT_TRUE(fired().empty());
	EXPECT_TRUE(Session::queuedCalls.empty());
	EXPECT_NE(std::find(gametest::journal().begin(), gametest::journal().end(), "lua:failed o'clock"), gametest::journal().end());

	// A clone answers its own failed uses.
	std::unique_ptr<HiddenObject> copy(vase->clone());
	EXPECT_EQ(std::string(copy->getProperty("var")), "vase_found");
	EXPECT_EQ(std::string(copy->getProperty("value")), "1");
	EXPECT_EQ(std::string(copy->getClassName()), "kelm.HiddenObject");

	HiddenObject* lost = this->hidden("lost", "no_such_variable", 300.0f);
	EXPECT_THROW(lost->onFound(), _UnknownVariableException);
}

TEST_F(HiddenObjectTest, TheHitAreaGrowsWithTheIdiomAroundThePivot)
{
	// Points at multiples of the half size from the pivot, along x.
	struct Case
	{
		const char* target;
		float scale;
		float inside;
		float outside;
	};
	const Case cases[] =
	{
		{ "pc", 1.0f, 0.9f, 1.1f },
		{ "tablet", 1.5f, 1.4f, 1.6f },
		{ "mobile", 2.0f, 1.9f, 2.1f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.target);
		HiddenObject::hitScale = 1.0f;
		Session::cfg["target"] = c.target;
		++this->ui->frameCount;
		std::unique_ptr<tovanui::Object> probe(HiddenObject::createInstance("probe"));
		EXPECT_EQ(HiddenObject::hitScale, c.scale);
		HiddenObject* object = this->hidden(qstr("box_") + c.target, "vase_found", 200.0f);
		for (float side : { -1.0f, 1.0f })
		{
			vekta::Vector2 in = object->getDerivedPoint(vekta::Vector2(20.0f + side * c.inside * 20.0f, 10.0f));
			vekta::Vector2 out = object->getDerivedPoint(vekta::Vector2(20.0f + side * c.outside * 20.0f, 10.0f));
			EXPECT_TRUE(object->isPointInside(in)) << side;
			EXPECT_FALSE(object->isPointInside(out)) << side;
		}
		EXPECT_EQ(object->getScale(), vekta::Vector2(1.0f, 1.0f)) << "the scale is the object's again";
		Session::activeScene->getChapter()->destroyObjects(object);
	}
	// A pc keeps whatever scale it finds.
	Session::cfg["target"] = "pc";
	++this->ui->frameCount;
	HiddenObject::hitScale = 1.5f;
	std::unique_ptr<tovanui::Object> probe(HiddenObject::createInstance("probe"));
	EXPECT_EQ(HiddenObject::hitScale, 1.5f);
}

TEST_F(HiddenObjectTest, DelayedCallsFireOnceAndGo)
{
	// Steps of 1/4 s are exact: 1.0 is used up by the fourth update and fires at the fifth.
	struct Case
	{
		const char* name;
		float delay;
		int fireStep;
	};
	const Case cases[] = { { "now", 0.0f, 1 }, { "later", 1.0f, 5 }, { "never", -0.5f, 0 } };
	for (const Case& c : cases)
	{
		DelayedCall* call = new DelayedCall(c.name);
		call->delay = c.delay;
		call->registerEvent("callback", new tovanui::CallbackEvent(&noteCallback));
		Session::activeScene->attachObject(call);
	}
	tovanui::Dataset* chapter = Session::activeScene->getChapter();
	for (int i = 1; i <= 7; ++i)
	{
		this->step(0.25f);
		for (const Case& c : cases)
		{
			bool exists = chapter->tryGetObject(c.name) != nullptr;
			// The queue runs at the start of the step after the firing update.
			EXPECT_EQ(exists, c.fireStep == 0 || i <= c.fireStep) << c.name << " after step " << i;
		}
	}
	this->step(0.25f);
	EXPECT_EQ(fired(), std::vector<std::string>({ "callback now alive", "callback later alive" })) << "each once, before it goes";

	DelayedCall call("d");
	EXPECT_EQ(std::string(call.getProperty("delay")), "1.000000");
	call.setProperty("delay", "0.5");
	call.update(0.25f);
	EXPECT_EQ(std::string(call.getProperty("delay")), "0.250000") << "the time left";
	std::unique_ptr<DelayedCall> copy(call.clone());
	EXPECT_EQ(copy->delay, 0.25f);
	EXPECT_EQ(std::string(copy->getClassName()), "kelm.DelayedCall");
}

TEST_F(HiddenObjectTest, DelayedCallsWaitWhilePausedAndLeaveNothingQueuedWhenDestroyed)
{
	PausableObject* pausable = new PausableObject("pausable");
	Session::activeScene->attachObject(pausable);
	DelayedCall* call = new DelayedCall("paused_call");
	call->delay = 0.0f;
	call->registerEvent("callback", new tovanui::CallbackEvent(&noteCallback));
	Session::activeScene->getChapter()->registerObjects(call);
	pausable->addChild(call);
	Session::paused = true;
	for (int i = 0; i < 3; ++i)
	{
		this->step(0.25f);
	}
	EXPECT_TRUE(fired().empty());
	EXPECT_EQ(call->delay, 0.0f);
	Session::paused = false;

	// Fired, then destroyed with its container before the queue runs: its callback and its
	// destruction leave the queue with it.
	this->frame(0.25f);
	Session::activeScene->getChapter()->destroyObjects(pausable);
	this->step(0.25f);
	EXPECT_TRUE(fired().empty());
}
