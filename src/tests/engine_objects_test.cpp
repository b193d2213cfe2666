// The engine's object classes by name, and the pausable subtree.

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>
#include <tovanvideo/tovanvideoMain.h>

#include "Session.h"
#include "objects/EngineObjects.h"
#include "objects/InventoryPane.h"

// Each test starts with the GUI and video libraries freshly initialised, and TearDown shuts them
// down in reverse order.
class EngineObjectFactoriesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		tovanui::init();
		// Registers the library's video object, which the engine's replaces.
		tovanvideo::init(2);
	}

	void TearDown() override
	{
		tovanvideo::destroy();
		tovanui::destroy();
	}
};

TEST_F(EngineObjectFactoriesTest, RegistersTheClassesInOrder)
{
	// Each row holds the factory key, the class name the object reports, and its dynamic type.
	// Only the viewport's key differs from its class name, and the image box keeps the library's
	// plain "ImageBox" name.
	const struct { const char* key; const char* className; std::type_index type; } rows[] =
	{
		{ "KelmViewport", "kelm.Viewport", typeid(KelmViewportObject) },
		{ "ImageBox", "ImageBox", typeid(KelmImageBox) },
		{ "kelm.VideoObject", "kelm.VideoObject", typeid(KelmVideoObject) },
		{ "kelm.PausableObject", "kelm.PausableObject", typeid(PausableObject) },
		{ "kelm.LineObject", "kelm.LineObject", typeid(LineObject) },
		{ "kelm.LoopSound", "kelm.LoopSound", typeid(LoopSound) },
		{ "kelm.DraggableContainer", "kelm.DraggableContainer", typeid(DraggableContainer) },
		{ "kelm.HiddenObject", "kelm.HiddenObject", typeid(HiddenObject) },
		{ "kelm.ItemReceiver", "kelm.ItemReceiver", typeid(ItemReceiver) },
		{ "kelm.InventoryPane", "kelm.InventoryPane", typeid(InventoryPane) },
		{ "kelm.ActionMap", "kelm.ActionMap", typeid(ActionMapObject) },
		{ "kelm.DelayedCall", "kelm.DelayedCall", typeid(DelayedCall) },
		{ "kelm.ObjectDestructor", "kelm.ObjectDestructor", typeid(ObjectDestructor) },
		{ "kelm.SceneSwitchDestructor", "kelm.SceneSwitchDestructor", typeid(SceneSwitchDestructor) },
	};
	EngineObjectFactories::registerViewport();
	qarray<qstr> keys = EngineObjectFactories::registerObjects();
	keys.insert(keys.begin(), "KelmViewport");
	// ASSERT rather than EXPECT, because with a different count the indexed loop would read past
	// the returned keys.
	ASSERT_EQ(keys.size(), std::size(rows));
	for (size_t i = 0; i < std::size(rows); ++i)
	{
		EXPECT_EQ(std::string(keys[(int)i]), rows[i].key) << "position " << i;
		// Each object is built through the factory table, so a key bound to the wrong creator
		// shows up as a type or class-name mismatch below.
		std::unique_ptr<tovanui::Object> object(tovanui::createObject(rows[i].key, "probe"));
		ASSERT_NE(object, nullptr) << rows[i].key;
		EXPECT_EQ(std::type_index(typeid(*object)), rows[i].type) << rows[i].key;
		EXPECT_EQ(std::string(object->getClassName()), rows[i].className) << rows[i].key;
		EXPECT_EQ(std::string(object->getName()), "probe");
	}
	// Replaced, or a class name that is not a key.
	for (const char* key : { "tovanvideo.VideoObject", "kelm.Viewport", "kelm.Object", "kelm.ViewportDebugObject" })
	{
		// The first key names the library's video object, which registerObjects replaces; the
		// others are class names that have no factory.
		EXPECT_EQ(tovanui::createObject(key, "probe"), nullptr) << key;
	}
	EXPECT_THROW(EngineObjectFactories::registerViewport(), tovanui::_ObjectFactoryExistsException);
}

TEST_F(EngineObjectFactoriesTest, AViewportFactoryTakenBeforeTheStartIsAnError)
{
	// Any factory already under "KelmViewport", even an unrelated one, makes registerViewport
	// throw.
	tovanui::registerObjectFactory("KelmViewport", &PausableObject::createInstance);
	EXPECT_THROW(EngineObjectFactories::registerViewport(), tovanui::_ObjectFactoryExistsException);
}

TEST(EngineObjectTest, ClonesKeepClassAndPropertiesButNoChildren)
{
	// Outside a dataset nothing owns children: the test does.
	std::vector<std::unique_ptr<tovanui::Object>> originals;
	// The children live in their own vector because addChild does not take ownership outside a
	// dataset.
	std::vector<std::unique_ptr<tovanui::Object>> children;
	originals.emplace_back(new KelmObject("plain"));
	originals.emplace_back(new PausableObject("pausable"));
	for (const std::unique_ptr<tovanui::Object>& original : originals)
	{
		original->setRect(10.0f, 20.0f, 30.0f, 40.0f);
		original->setAlpha(99);
		children.emplace_back(new tovanui::Object("child"));
		original->addChild(children.back().get());
		// Cloned while the original has a child. The copy must keep the dynamic type, rect and
		// alpha but come out with an empty child list.
		std::unique_ptr<tovanui::Object> copy(original->clone());
		EXPECT_EQ(std::type_index(typeid(*copy)), std::type_index(typeid(*original)));
		EXPECT_EQ(copy->getClassName(), original->getClassName());
		EXPECT_EQ(copy->getProperty("rect"), original->getProperty("rect"));
		EXPECT_EQ(copy->getAlpha(), 99);
		EXPECT_TRUE(copy->getChildObjects().empty());
	}
	EXPECT_EQ(std::string(originals[0]->getClassName()), "kelm.Object");
	EXPECT_EQ(std::string(originals[1]->getClassName()), "kelm.PausableObject");
}

namespace
{
	// Notes every time step it is given.
	class StepRecorder : public tovanui::Object
	{
	public:
		explicit StepRecorder(const qstr& name) : tovanui::Object(name) { }
		// Records the step exactly as the parent passed it, then runs the base update so the moveX
		// motion still advances by that step.
		void update(float timeDelta) override
		{
			this->steps.push_back(timeDelta);
			tovanui::Object::update(timeDelta);
		}
		std::vector<float> steps;
	};
}

TEST(PausableObjectTest, ThePausedSubtreeStandsStillAndTheRestGoesOn)
{
	// Outside a dataset nothing owns children: the test does.
	tovanui::Object root("root");
	// Only inside is below the PausableObject; outside hangs directly off root, so the pause must
	// not touch it.
	std::unique_ptr<PausableObject> game(new PausableObject("game"));
	std::unique_ptr<StepRecorder> inside(new StepRecorder("inside"));
	std::unique_ptr<StepRecorder> outside(new StepRecorder("outside"));
	root.addChild(game.get());
	game->addChild(inside.get());
	root.addChild(outside.get());
	// 100 units in one second.
	inside->moveX(100.0f, 1.0f);
	outside->moveX(100.0f, 1.0f);

	// Seven steps of 0.1 s, with the fourth and fifth paused. The flag is global and is read
	// during the update, so it is set before each call.
	const bool pausedAtStep[] = { false, false, false, true, true, false, false };
	for (bool paused : pausedAtStep)
	{
		Session::paused = paused;
		root.update(0.1f);
	}
	// Reset so the global pause does not leak into later tests.
	Session::paused = false;
	// While paused, the children are still updated but with a zero step. Inside therefore still
	// gets seven entries, two of them 0.
	EXPECT_EQ(inside->steps, std::vector<float>({ 0.1f, 0.1f, 0.1f, 0.0f, 0.0f, 0.1f, 0.1f }));
	EXPECT_EQ(outside->steps, std::vector<float>(7, 0.1f));
	// Resumed where it stopped: five steps of motion inside, seven outside.
	EXPECT_NEAR(inside->getX(), 50.0f, 0.01f);
	// Outside moved for 7 × 0.1 s at 100 units/s, giving 70; inside moved for five steps, giving
	// 50.
	EXPECT_NEAR(outside->getX(), 70.0f, 0.01f);
}
