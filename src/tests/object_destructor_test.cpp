// Destroying objects from inside the event flow: after a delay, at a scene change, never the
// engine's roots, and never leaving a queued event behind its owner.

#include <string>

#include <tovanui/Dataset.h>

#include "LogCapture.h"
#include "game_support.h"
#include "objects/ObjectParentDestructor.h"
#include "objects/ObjectSceneSwitchDestructor.h"

namespace
{
	class DestructorTest : public GameTest
	{
	protected:
		void SetUp() override
		{
			GameTest::SetUp();
			this->switchTo("intro.hall");
			ASSERT_NE(Session::activeScene, nullptr);
		}

		// A frame as the user-interface object runs it: the queued events first.
		void step(float seconds)
		{
			tovanui::processEvents();
			this->frame(seconds);
		}

		// A plain object under the active scene's root.
		tovanui::Object* box(const qstr& name)
		{
			KelmObject* object = new KelmObject(name);
			Session::activeScene->attachObject(object);
			return object;
		}

		bool exists(const qstr& name) { return Session::activeScene->getChapter()->tryGetObject(name) != nullptr; }

		ObjectDestructor* destructorUnder(tovanui::Object* parent, float delay)
		{
			ObjectDestructor* destructor = new ObjectDestructor(parent->getName() + "_destructor");
			destructor->delay = delay;
			tovanui::Dataset* dataset = (parent->getDataset() != nullptr ? parent->getDataset() : Session::activeScene->getChapter());
			dataset->registerObjects(destructor);
			parent->addChild(destructor);
			return destructor;
		}
	};
}

TEST_F(DestructorTest, ObjectDestructorDestroysItsParentOnceTheDelayHasRunOut)
{
	// Steps of 1/8 s are exact: 0.5 runs out on the fifth update, and the queue runs at the next frame.
	tovanui::Object* parent = this->box("lamp");
	tovanui::Object* child = new KelmObject("lamp/flame");
	Session::activeScene->getChapter()->registerObjects(child);
	parent->addChild(child);
	this->destructorUnder(parent, 0.5f);
	for (int i = 0; i < 5; ++i)
	{
		this->step(0.125f);
		EXPECT_TRUE(this->exists("lamp")) << "frame " << i;
	}
	this->step(0.125f);
	EXPECT_FALSE(this->exists("lamp"));
	EXPECT_FALSE(this->exists("lamp/flame")) << "the whole subtree goes";
	EXPECT_FALSE(this->exists("lamp_destructor"));

	// A delay of 0 goes at the first update that passes time, and only with a parent.
	this->destructorUnder(this->box("candle"), 0.0f);
	this->step(0.0f);
	this->step(0.0f);
	EXPECT_TRUE(this->exists("candle")) << "no time passed";
	this->step(0.1f);
	this->step(0.1f);
	EXPECT_FALSE(this->exists("candle"));

	ObjectDestructor orphan("orphan");
	orphan.update(1.0f);
	EXPECT_EQ(orphan.delay, 0.0f) << "without a parent nothing counts";
}

TEST_F(DestructorTest, PropertiesAndClonesCarryTheDelayOnly)
{
	ObjectDestructor destructor("d");
	EXPECT_EQ(std::string(destructor.getClassName()), "kelm.ObjectDestructor");
	EXPECT_EQ(std::string(destructor.getProperty("delay")), "0.000000");
	EXPECT_TRUE(destructor.setProperty("delay", "1.25"));
	EXPECT_EQ(destructor.delay, 1.25f);
	EXPECT_TRUE(destructor.setProperty("delay", "soon"));
	EXPECT_EQ(destructor.delay, 0.0f) << "text that does not parse reads as 0";
	destructor.delay = 2.5f;
	std::unique_ptr<ObjectDestructor> copy(destructor.clone());
	EXPECT_EQ(copy->delay, 2.5f);
	EXPECT_EQ(std::string(copy->getClassName()), "kelm.ObjectDestructor");
	EXPECT_EQ(destructor.getPropertyDescriptions().size(), KelmObject("k").getPropertyDescriptions().size() + 1);
}

TEST_F(DestructorTest, TheEngineRootsAreRefusedWithAWarning)
{
	struct Case
	{
		const char* what;
		tovanui::Object* object;
		const char* text;
	};
	const Case cases[] =
	{
		{ "scene root", Session::activeScene->getRootObject(), "ObjectDestructor trying to destroy scene root object, operation not allowed!" },
		{ "viewport", Session::viewport, "ObjectDestructor trying to destroy KELM Viewport object, operation not allowed!" },
		{ "ui root", this->ui->getRootObject(), "ObjectDestructor trying to destroy UI root object, operation not allowed!" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(std::string(ObjectDestructorEvent::getRefusal(c.object)), c.text) << c.what;
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		tovanui::Dataset* dataset = c.object->getDataset();
		qstr name = c.object->getName();
		this->destructorUnder(c.object, 0.0f);
		this->step(0.1f);
		this->step(0.1f);
		EXPECT_EQ(dataset->tryGetObject(name), c.object) << c.what;
		EXPECT_EQ(log.count(std::string("WARNING: [ObjectDestructorEvent.cpp:")), 1) << c.what;
		EXPECT_TRUE(log.contains(c.text)) << c.what;
		EXPECT_FALSE(this->ui->isErrorScreenShown()) << "outside debug mode only the log";
		ASSERT_TRUE(dataset->tryGetObject(name + "_destructor") != nullptr);
		dataset->destroyObjects(dataset->getObject(name + "_destructor"));
	}
	EXPECT_EQ(std::string(ObjectDestructorEvent::getRefusal(this->box("plain"))), "");
	EXPECT_EQ(std::string(ObjectDestructorEvent::getRefusal(Session::viewport, "SceneSwitchDestructor")),
		"SceneSwitchDestructor trying to destroy KELM Viewport object, operation not allowed!");
	EXPECT_THROW(ObjectDestructorEvent::checkDestroyable(Session::viewport), quarn::exception);

	// In debug mode the warning also goes up on the error screen.
	this->ui->debug = true;
	this->destructorUnder(this->ui->getRootObject(), 0.0f);
	this->step(0.1f);
	this->step(0.1f);
	EXPECT_TRUE(this->ui->isErrorScreenShown());
}

TEST_F(DestructorTest, AnOwnerGoneBeforeItsEventRunsLeavesNothingQueued)
{
	// The parent is destroyed by other means between the queueing and the queue's run: the
	// owner goes with it and takes its event out of the queue (the sanitizer sees any use).
	tovanui::Object* parent = this->box("vase");
	this->destructorUnder(parent, 0.0f);
	this->frame(0.1f);
	Session::activeScene->getChapter()->destroyObjects(parent);
	this->step(0.1f);
	EXPECT_FALSE(this->exists("vase"));

	// Two destructors under one parent: the first event destroys both owners, the second
	// event's entry goes with its owner.
	tovanui::Object* shelf = this->box("shelf");
	this->destructorUnder(shelf, 0.0f);
	ObjectDestructor* second = new ObjectDestructor("shelf_second");
	Session::activeScene->getChapter()->registerObjects(second);
	shelf->addChild(second);
	this->frame(0.1f);
	this->step(0.1f);
	EXPECT_FALSE(this->exists("shelf"));
	EXPECT_FALSE(this->exists("shelf_second"));
}

TEST_F(DestructorTest, SceneSwitchDestructorsGoWithTheSceneButNeverUnderARoot)
{
	// An overlay of the interface chapter and an object of the scene, each with one.
	tovanui::Object* overlay = new KelmObject("overlay");
	this->uiChapter->registerObjects(overlay);
	this->ui->getRootObject()->addChild(overlay);
	SceneSwitchDestructor* first = new SceneSwitchDestructor("overlay_destructor");
	this->uiChapter->registerObjects(first);
	overlay->addChild(first);
	tovanui::Object* lamp = this->box("lamp");
	SceneSwitchDestructor* second = new SceneSwitchDestructor("lamp_destructor");
	Session::activeScene->getChapter()->registerObjects(second);
	lamp->addChild(second);
	this->step(0.1f);
	this->step(0.1f);
	EXPECT_NE(this->uiChapter->tryGetObject("overlay"), nullptr) << "only a scene switch";

	Session::switchScene("intro.cellar", "", 0.0f, "");
	// The scene's root went with the old scene, taking the queued event with its owner.
	for (int i = 0; i < 3; ++i)
	{
		this->step(0.1f);
	}
	EXPECT_EQ(this->active(), "intro.cellar");
	EXPECT_EQ(this->uiChapter->tryGetObject("overlay"), nullptr);
	EXPECT_EQ(this->uiChapter->tryGetObject("overlay_destructor"), nullptr);

	struct Case
	{
		const char* what;
		tovanui::Object* parent;
		const char* text;
	};
	const Case cases[] =
	{
		{ "scene root", Session::activeScene->getRootObject(), "SceneSwitchDestructor trying to destroy scene root object, operation not allowed!" },
		{ "viewport", Session::viewport, "SceneSwitchDestructor trying to destroy KELM Viewport object, operation not allowed!" },
		{ "ui root", this->ui->getRootObject(), "SceneSwitchDestructor trying to destroy UI root object, operation not allowed!" },
	};
	for (const Case& c : cases)
	{
		SceneSwitchDestructor* refused = new SceneSwitchDestructor("refused");
		this->uiChapter->registerObjects(refused);
		try
		{
			c.parent->addChild(refused);
			ADD_FAILURE() << c.what;
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find(c.text), std::string::npos) << e.getMessage();
			EXPECT_NE(e.getMessage().find("ObjectSceneSwitchDestructor.cpp"), std::string::npos) << e.getMessage();
		}
		EXPECT_EQ(refused->getParent(), nullptr) << c.what << ": taken off again";
		this->uiChapter->destroyObjects(refused);
	}
	EXPECT_EQ(this->active(), "intro.cellar");
}

TEST_F(DestructorTest, SceneSwitchDestructorKeepsItsChapterText)
{
	SceneSwitchDestructor destructor("d");
	EXPECT_EQ(std::string(destructor.getClassName()), "kelm.SceneSwitchDestructor");
	EXPECT_TRUE(destructor.setProperty("chapter", "forest"));
	EXPECT_EQ(std::string(destructor.getProperty("chapter")), "forest");
	std::unique_ptr<SceneSwitchDestructor> copy(destructor.clone());
	EXPECT_EQ(std::string(copy->getProperty("chapter")), "") << "a copy starts without a chapter";
	destructor.notifyEvent("SceneChanging", nullptr);
}
