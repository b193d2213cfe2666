// Scenes: completion, queued calls before and after it, a missing background, reset with
// retained objects, and attaching objects.
#include <tovanui/ImageBox.h>

#include "LogCapture.h"
#include "game_support.h"

TEST_F(GameTest, SceneUpdatesOnlyOnceCompleted)
{
	Session::switchScene("intro.hall", "", 0.0f, "");
	Scene* hall = Session::activeScene;
	hall->queuedCalls.push_back("note('queued')");
	hall->update(0.1f);
	EXPECT_EQ(this->global("frames"), "0") << "no OnUpdate before completion";
	EXPECT_EQ(hall->queuedCalls.size(), 1u) << "queued calls wait for completion";
	this->frame();
	EXPECT_EQ(hall->queuedCalls.size(), 1u) << "the frame that completes it ran the session before completion";
	EXPECT_EQ(this->global("frames"), "0");
	this->frame();
	EXPECT_TRUE(hall->queuedCalls.empty());
	EXPECT_EQ(gametest::journal().back(), "lua:queued");
	EXPECT_EQ(this->global("frames"), "1");

	tovanui::ImageBox* root = hall->getRootObject();
	hall->activate(false);
	EXPECT_EQ(hall->getRootObject(), root) << "activating again keeps the root";
}

TEST_F(GameTest, SceneWithoutItsPictureRunsWithoutBackground)
{
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	this->switchTo("forest.cave");
	EXPECT_EQ(this->active(), "forest.cave");
	EXPECT_TRUE(Session::activeScene->getRootObject()->isVisible());
	EXPECT_EQ(gametest::journal().back(), "event:SceneChanged") << "completion ran to its end";
	EXPECT_EQ(log.count("WARNING: scene 'forest.cave' has no background image 'cave' in its chapter"), 1);
}

TEST_F(GameTest, ResetKeepsRetainedObjectsTheScriptTakesBack)
{
	this->switchTo("intro.hall");
	Scene* hall = Session::activeScene;
	Chapter* intro = this->chapter("intro");
	tovanui::ImageBox* root = hall->getRootObject();
	tovanui::Object* group = new tovanui::Object("group");
	tovanui::Object* lamp = new tovanui::Object("lamp__retain");
	tovanui::Object* rug = new tovanui::Object("rug__retain");
	tovanui::Object* chair = new tovanui::Object("chair");
	group->addChild(lamp);
	group->addChild(rug);
	root->addChild(group);
	root->addChild(chair);
	intro->registerObjects(group);
	intro->registerObjects(chair);

	// The scene's script takes the lamp back, as object.create does for "...__retain" names.
	LuaInterface::registerFunction(LuaInterface::luaState, [](lua_State*) -> int {
		tovanui::Object* taken = Session::activeScene->takeRetainedObject("lamp__retain");
		if (taken != nullptr)
		{
			Session::activeScene->attachObject(taken);
		}
		return 0;
	}, "takeLamp");
	size_t mark = gametest::journal().size();
	hall->reset();
	std::vector<std::string> seen(gametest::journal().begin() + (long)mark, gametest::journal().end());
	EXPECT_EQ(seen.front(), "ui:onSceneResetting");
	EXPECT_EQ(seen.back(), "ui:onSceneReset");
	EXPECT_EQ(hall->getRootObject(), root) << "the shown root stays";
	EXPECT_TRUE(root->isVisible());
	EXPECT_EQ(intro->tryGetObject("chair"), nullptr);
	EXPECT_EQ(intro->tryGetObject("group"), nullptr);
	EXPECT_EQ(intro->tryGetObject("rug__retain"), nullptr) << "a retained object nobody took back is destroyed";
	ASSERT_EQ(intro->tryGetObject("lamp__retain"), lamp) << "the one the script took back stays";
	EXPECT_EQ(lamp->getParent(), (tovanui::Object*)root);
	EXPECT_NE(std::find(seen.begin(), seen.end(), "lua:script intro.hall"), seen.end()) << "the script ran again";
	EXPECT_EQ(VariableDictionary::system().get("prev_scene").value, "intro.hall");
	EXPECT_EQ(this->global("intro.hall.root_object.__name"), "intro.hall_sceneRootObject") << "the namespace is made again";

	Session::activeScene = nullptr;
	tovanui::Object stray("stray");
	EXPECT_THROW(hall->attachObject(&stray), quarn::exception);
	Session::activeScene = hall;
}
