// Scenes: completion, queued calls before and after it, handlers, a missing background,
// reset with retained objects, attaching objects, and unloading the scene's textures.
#include <memory>

#include <tovan/RenderSystem.h>
#include <tovanui/CompositeImage.h>
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/Texture.h>

#include "LogCapture.h"
#include "game_support.h"

TEST_F(GameTest, SceneUpdatesOnlyOnceCompleted)
{
	// Switching with a zero-length transition still leaves the scene incomplete until a frame
	// runs, so the direct update below neither calls OnUpdate nor drains the queued Lua call.
	Session::switchScene("intro.hall", "", 0.0f, "");
	Scene* hall = Session::activeScene;
	hall->queuedCalls.push_back("note('queued')");
	hall->update(0.1f);
	EXPECT_EQ(this->global("frames"), "0") << "no OnUpdate before completion";
	EXPECT_EQ(hall->queuedCalls.size(), 1u) << "queued calls wait for completion";
	this->frame();
	EXPECT_EQ(hall->queuedCalls.size(), 1u) << "the frame that completes it ran the session before completion";
	EXPECT_EQ(this->global("frames"), "0");
	// The second frame drains the queue, so the journal ends with the queued note, and OnUpdate
	// runs exactly once, taking the frame counter from 0 to 1.
	this->frame();
	EXPECT_TRUE(hall->queuedCalls.empty());
	EXPECT_EQ(gametest::journal().back(), "lua:queued");
	EXPECT_EQ(this->global("frames"), "1");

	// The root pointer is read before re-activating so that the check compares identity, not
	// merely that some root exists.
	tovanui::ImageBox* root = hall->getRootObject();
	hall->activate(false);
	EXPECT_EQ(hall->getRootObject(), root) << "activating again keeps the root";
}

TEST_F(GameTest, SceneWithoutItsPictureRunsWithoutBackground)
{
	// Captures lines logged under "kelm" so the missing-background warning can be counted; exactly
	// one is expected, not one per frame or retry.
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
	// These objects are built with new and handed to the scene tree and chapter; after reset they
	// are no longer found, except the one taken back. The group holds both retained children, and
	// the chair sits directly on the root.
	tovanui::Object* group = new tovanui::Object("group");
	tovanui::Object* lamp = new tovanui::Object("lamp__retain");
	tovanui::Object* rug = new tovanui::Object("rug__retain");
	tovanui::Object* chair = new tovanui::Object("chair");
	group->addChild(lamp);
	group->addChild(rug);
	root->addChild(group);
	root->addChild(chair);
	// Registering with the chapter is what lets tryGetObject find each object by name before and
	// after the reset.
	intro->registerObjects(group);
	intro->registerObjects(chair);

	// The scene's script takes the lamp back, as object.create does for "...__retain" names.
	LuaInterface::registerFunction(LuaInterface::luaState, [](lua_State*) -> int {
		// The guard allows for a null result, so nothing is attached when the lamp is not
		// available to take; otherwise it goes under the active scene's root, which the getParent
		// check below expects.
		tovanui::Object* taken = Session::activeScene->takeRetainedObject("lamp__retain");
		if (taken != nullptr)
		{
			Session::activeScene->attachObject(taken);
		}
		return 0;
	}, "takeLamp");
	// Marking the journal size limits the comparison to entries written by reset itself, which
	// must open with onSceneResetting and close with onSceneReset.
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

	// With no active scene, attachObject throws instead of attaching; the hall is restored
	// afterward so later code sees it active again.
	Session::activeScene = nullptr;
	tovanui::Object stray("stray");
	EXPECT_THROW(hall->attachObject(&stray), quarn::exception);
	Session::activeScene = hall;
}

TEST_F(GameTest, SceneHandlersComeFromTheNamespaceWithTheirValues)
{
	this->switchTo("intro.hall");
	Scene* hall = Session::activeScene;
	ASSERT_NE(hall, nullptr);
	// The step reaches the handler as a number, not as rounded text.
	LuaInterface::execute(LuaInterface::luaState, "function OnUpdate(dt) step = dt end", "intro.hall");
	hall->update(0.1234567f);
	// The float 0.1234567f is about 0.12345670, so seven decimals give back 0.1234567 only if the
	// handler received the full number.
	EXPECT_EQ(this->global("string.format('step %.7f', intro.hall.step)"), "step 0.1234567");
	EXPECT_EQ(this->global("step"), "nil") << "the handler ran in the scene's namespace";

	// A cancelled pointer goes to OnPointerCanceled when the scene has that function, else to OnPointerReleased.
	struct Case
	{
		const char* handlers;
		const char* seen;
		bool error;
	};
	// Pointer id 2 is passed on, so a real OnPointerCanceled yields "canceled2"; nil or a
	// non-function value such as 5 falls back to OnPointerReleased; a failing OnPointerCanceled
	// shows the error screen without falling back; with neither handler nothing runs and no error
	// appears.
	const Case cases[] = {
		{ "function OnPointerCanceled(b) seen = 'canceled' .. b end function OnPointerReleased() seen = 'released' end", "canceled2", false },
		{ "OnPointerCanceled = nil function OnPointerReleased() seen = 'released' end", "released", false },
		{ "OnPointerCanceled = 5 function OnPointerReleased() seen = 'released' end", "released", false },
		{ "function OnPointerCanceled() error('cancel broke') end function OnPointerReleased() seen = 'released' end", "nil", true },
		{ "OnPointerCanceled = nil OnPointerReleased = nil", "nil", false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.handlers);
		// "seen = nil" is prepended so that each case starts without the previous case's value.
		LuaInterface::execute(LuaInterface::luaState, std::string("seen = nil ") + c.handlers, "intro.hall");
		hall->onPointerCanceled(2);
		EXPECT_EQ(this->global("intro.hall.seen"), c.seen);
		EXPECT_EQ(this->ui->isErrorScreenShown(), c.error);
		// Even after a failing handler, the scene must leave its executing state and the Lua stack
		// must be empty.
		EXPECT_FALSE(hall->isExecuting());
		EXPECT_EQ(lua_gettop(LuaInterface::luaState), 0);
		// Hiding the error screen after every case keeps each case's isErrorScreenShown check
		// independent of the cases before it.
		this->ui->hideScriptingError(nullptr);
	}

	// A failing frame handler names the scene's file, and the next frame calls it again.
	LuaInterface::execute(LuaInterface::luaState, "frames = 0 function OnUpdate(dt) frames = frames + 1 error('step broke') end", "intro.hall");
	hall->update(0.1f);
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	std::string text = this->uiChapter->getObject<tovanui::Label>("kelm_ui_error_bg/label")->getText();
	EXPECT_NE(text.find("step broke"), std::string::npos) << text;
	EXPECT_NE(text.find("[c:FFFF00]Context:[/c] data/chapters/intro/scenes/hall.scene"), std::string::npos) << text;
	this->ui->hideScriptingError(nullptr);
	// The first update counted 1 before failing; this second call raising it to 2 shows that the
	// handler is not dropped after an error.
	hall->update(0.1f);
	EXPECT_EQ(this->global("intro.hall.frames"), "2");
	this->ui->hideScriptingError(nullptr);
}

namespace
{
	// Lets the test ask for the unloading a low-memory machine does when a scene is left.
	class TextureUnloadingScene : public Scene
	{
	public:
		using Scene::Scene;
		using Scene::unloadSceneTextures;
	};
}

TEST_F(GameTest, LeavingASceneOnALowMemoryMachineUnloadsOnlyScenePictures)
{
	this->switchTo("intro.hall");
	Chapter* intro = this->chapter("intro");
	tovanui::ImageBox* root = Session::activeScene->getRootObject();
	// dynamic_cast gives null unless the chapter's entry is a tovanui::Image, and the ASSERT then
	// stops the test before either pointer is used.
	tovanui::Image* hallImage = dynamic_cast<tovanui::Image*>(intro->getImage("hall"));
	tovanui::Image* cellarImage = dynamic_cast<tovanui::Image*>(intro->getImage("cellar"));
	ASSERT_TRUE(hallImage != nullptr && cellarImage != nullptr);

	// An interface picture and a picture of no dataset shown in the scene stay.
	ASSERT_TRUE(kelmtest::writePng(this->folder + "/data/ui/pointer.png", 4, 4));
	tovanui::Texture* pointer = new tovanui::Texture("data/ui/pointer",
		tovan::renderSystem->createTexture(true, "data/ui/pointer.png", tovan::Texture::ON_DEMAND), false);
	this->uiChapter->registerTexture(pointer);
	tovanui::Image* pointerImage = new tovanui::Image(pointer, "pointer", vekta::Rectangle(0, 0, 4, 4));
	this->uiChapter->registerImage(pointerImage);
	// This texture uses the same file but is owned only by the unique_ptr and registered in no
	// chapter, so it is the picture of no dataset.
	std::unique_ptr<tovanui::Texture> loose(new tovanui::Texture("data/ui/pointer",
		tovan::renderSystem->createTexture(true, "data/ui/pointer.png", tovan::Texture::ON_DEMAND), false));
	tovanui::Image looseImage(loose.get(), "loose", vekta::Rectangle(0, 0, 4, 4));
	// The chapter's picture reached only through a composite goes with the others.
	tovanui::CompositeImage* composite = new tovanui::CompositeImage("framed_cellar", vekta::Vector2(1, 1));
	composite->addReference(cellarImage, vekta::Rectangle(0, 0, 1, 1));
	intro->registerImage(composite);

	const std::pair<const char*, tovanui::Image*> shown[] = { { "pointer_box", pointerImage }, { "loose_box", &looseImage }, { "composite_box", composite } };
	for (const auto& entry : shown)
	{
		tovanui::ImageBox* box = new tovanui::ImageBox(entry.first);
		intro->registerObjects(box);
		box->setImage(entry.second);
		root->addChild(box);
	}
	// All four textures are loaded first so that the checks after unloading can tell unloaded ones
	// from ones never loaded.
	for (tovanui::Texture* texture : { hallImage->getTexture(), cellarImage->getTexture(), pointer, loose.get() })
	{
		ASSERT_TRUE(texture->load()) << texture->getFilename();
	}

	// A separate Scene over the same chapter and name gives access to the protected unloading
	// while Session::activeScene stays untouched.
	TextureUnloadingScene leaving(intro, "hall", "hall.scene");
	leaving.unloadSceneTextures();
	EXPECT_FALSE(hallImage->getTexture()->getRenderTexture()->isLoaded());
	EXPECT_FALSE(cellarImage->getTexture()->getRenderTexture()->isLoaded());
	EXPECT_TRUE(pointer->getRenderTexture()->isLoaded());
	EXPECT_TRUE(loose->getRenderTexture()->isLoaded());

	// The boxes are destroyed before looseImage and loose go out of scope at the end of the test,
	// so no box on the root is left pointing at them.
	for (const auto& entry : shown)
	{
		intro->destroyObjects(intro->getObject(entry.first));
	}
}
