// Handlers that scripts attach to GUI objects: code texts with the firing object's name, run
// in a scene or globally, and Lua functions with their arguments kept in the registry.

#include <tovanui/EventArgs.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>

#include "LogCapture.h"
#include "lua/LuaCallbackEvent.h"
#include "lua/SceneCode.h"
#include "game_support.h"
#include "ui_support.h"

using LuaInterface::LuaCallbackEvent;
using LuaInterface::LuaFunctionCallbackEvent;

namespace
{
	// One recorded call to the executeInScene seam.
	struct SceneCall
	{
		Scene* scene;
		std::string code;
		bool inNamespace;
	};

	// A function-local static, so it outlives every test; SetUp clears it.
	std::vector<SceneCall>& sceneCalls()
	{
		static std::vector<SceneCall> calls;
		return calls;
	}

	// Records the call and always reports success; the code is never run.
	bool recordSceneCall(Scene* scene, const qstr& code, bool inNamespace)
	{
		sceneCalls().push_back(SceneCall{ scene, code, inNamespace });
		return true;
	}
}

// SetUp puts the recorder in place of LuaInterface::executeInScene, and TearDown restores the
// saved function before the base class tears down.
class LuaCallbackEventTest : public uitest::UITest
{
protected:
	void SetUp() override
	{
		UITest::SetUp();
		this->savedSceneSeam = LuaInterface::executeInScene;
		LuaInterface::executeInScene = &recordSceneCall;
		sceneCalls().clear();
	}

	void TearDown() override
	{
		LuaInterface::executeInScene = this->savedSceneSeam;
		UITest::TearDown();
	}

	// Fires the event as the named object would.
	void fire(tovanui::Event* event, const qstr& objectName = "door")
	{
		// The stack object is the sender only for the duration of execute.
		tovanui::Object object(objectName);
		tovanui::EventArgs args(&object);
		event->execute(&args);
	}

	std::string errorText()
	{
		// Reads the error screen's text; an empty string when the label is not there.
		tovanui::Label* label = dynamic_cast<tovanui::Label*>(this->dataset->tryGetObject("kelm_ui_error_bg/label"));
		return (label != nullptr ? std::string(label->getText()) : std::string());
	}

private:
	bool (*savedSceneSeam)(Scene*, const qstr&, bool) = nullptr;
};

// Each %s becomes the firing object's name as a Lua string literal. The name with quotes, a
// backslash, a newline and "]]" must come back unchanged, so every one of them is escaped. The
// last name stays text and never runs as code.
TEST_F(LuaCallbackEventTest, CodeGetsTheFiringObjectsNameAsAStringLiteral)
{
	const struct { const char* code; const char* object; const char* result; } cases[] =
	{
		{ "result = 'plain'", "door", "plain" },
		{ "result = %s", "door", "door" },
		{ "result = %s .. '+' .. %s", "door", "door+door" },
		// A name that would break out of quotes pasted around it stays one string.
		{ "result = %s", "it's \"a\"\\b\nc]]", "it's \"a\"\\b\nc]]" },
		{ "result = %s", "x') os.exit(1) --", "x') os.exit(1) --" },
	};
	for (const auto& c : cases)
	{
		this->run("result = nil");
		LuaCallbackEvent event(c.code, nullptr);
		this->fire(&event, c.object);
		EXPECT_EQ(this->global("result"), c.result) << c.code;
		EXPECT_FALSE(this->ui->isErrorScreenShown()) << c.code;
	}
}

TEST_F(LuaCallbackEventTest, CodeRunsInTheSceneNamespaceOrGlobally)
{
	// Any non-null pointer will do: the recorder only stores and compares it.
	Scene* scene = reinterpret_cast<Scene*>(this);
	LuaCallbackEvent inScene("hit(%s)", scene);
	this->fire(&inScene);
	ASSERT_EQ(sceneCalls().size(), 1u);
	EXPECT_EQ(sceneCalls()[0].scene, scene);
	// The name arrives as a double-quoted literal.
	EXPECT_EQ(sceneCalls()[0].code, "hit(\"door\")");
	EXPECT_TRUE(sceneCalls()[0].inNamespace);

	// Without a scene (objects of the user-interface dataset) the code runs globally, and a
	// failure reaches the error screen instead of the caller.
	LuaCallbackEvent global("result = 'global'; error('broken handler')", nullptr);
	this->fire(&global);
	EXPECT_EQ(sceneCalls().size(), 1u);
	// The assignment before error() took effect, so the code ran up to the failure, and nothing
	// went through the scene seam.
	EXPECT_EQ(this->global("result"), "global");
	EXPECT_TRUE(this->ui->isErrorScreenShown());
	EXPECT_NE(this->errorText().find("broken handler"), std::string::npos);

	std::unique_ptr<LuaCallbackEvent> copy(inScene.clone());
	EXPECT_EQ(copy->code, inScene.code);
	EXPECT_EQ(copy->scene, scene);
}

TEST_F(LuaCallbackEventTest, FunctionGetsItsArgumentsInOrderAndNoEventRecord)
{
	// select('#', ...) counts exactly the two given arguments, so no event record is passed before
	// them.
	this->run("function handler(...) count = select('#', ...); first, second = ... end");
	LuaFunctionCallbackEvent event(this->reference("handler"), { this->reference("'one'"), this->reference("{ n = 2 }") });
	// The stack top must be the same after firing, so the call leaves nothing on the Lua stack.
	int top = lua_gettop(this->L);
	this->fire(&event);
	EXPECT_EQ(lua_gettop(this->L), top);
	EXPECT_EQ(this->global("count"), "2");
	EXPECT_EQ(this->global("first"), "one");
	EXPECT_EQ(this->global("second.n"), "2");
	EXPECT_FALSE(this->ui->isErrorScreenShown());
}

TEST_F(LuaCallbackEventTest, CodeBeforeAndAfterSurroundTheCall)
{
	this->run("trail = ''; function handler() trail = trail .. 'f' end");
	LuaFunctionCallbackEvent event(this->reference("handler"), {});
	event.codeBefore = "trail = trail .. 'b'";
	event.codeAfter = "trail = trail .. 'a'";
	this->fire(&event);
	// The order is code before, then the function, then code after.
	EXPECT_EQ(this->global("trail"), "bfa");

	// A failing function still lets the code after run.
	this->run("trail = ''; function handler() error('inside') end");
	LuaFunctionCallbackEvent failing(this->reference("handler"), {});
	failing.codeAfter = "trail = trail .. 'a'";
	this->fire(&failing);
	EXPECT_EQ(this->global("trail"), "a");
}

TEST_F(LuaCallbackEventTest, FailuresGoToTheErrorScreenWithTheirContext)
{
	const struct { const char* what; const char* function; const char* text; } cases[] =
	{
		{ "error", "function() error('kaput') end", "kaput" },
		{ "error value that is no string", "function() error({}) end", "LuaFunctionCallbackEvent" },
		{ "nil function", "nil", "attempt to call a nil value" },
	};
	for (const auto& c : cases)
	{
		kelmtest::LogCapture log;
		LuaFunctionCallbackEvent event(this->reference(c.function), {});
		int top = lua_gettop(this->L);
		this->fire(&event);
		EXPECT_EQ(lua_gettop(this->L), top) << c.what;
		ASSERT_TRUE(this->ui->isErrorScreenShown()) << c.what;
		std::string text = this->errorText();
		EXPECT_NE(text.find(c.text), std::string::npos) << c.what << ": " << text;
		EXPECT_NE(text.find("Context:[/c] LuaFunctionCallbackEvent"), std::string::npos) << c.what << ": " << text;
		EXPECT_TRUE(log.contains("Scripting Error: ")) << c.what;
		// Hides the screen so the next case's check starts from a hidden screen.
		this->ui->hideScriptingError(nullptr);
	}
}

TEST_F(LuaCallbackEventTest, AClonedEventKeepsItsOwnReferences)
{
	this->run("calls = ''; function handler(tag) calls = calls .. tag end");
	LuaFunctionCallbackEvent* original = new LuaFunctionCallbackEvent(this->reference("handler"), { this->reference("'x'") });
	// The clone takes registry references of its own rather than sharing the original's.
	std::unique_ptr<LuaFunctionCallbackEvent> copy(original->clone());
	EXPECT_NE(copy->functionRef, original->functionRef);
	EXPECT_NE(copy->argumentRefs[0], original->argumentRefs[0]);
	// Deleting the original releases its references. The next two references can then reuse those
	// registry slots.
	delete original;
	// The released slots are handed out again; the copy must not reach these values.
	int stranger = this->reference("function() calls = calls .. 'stranger' end");
	int strangerArgument = this->reference("'y'");
	this->fire(copy.get());
	// Only "x" was added, so the copy called its own handler with its own argument.
	EXPECT_EQ(this->global("calls"), "x");
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	luaL_unref(this->L, LUA_REGISTRYINDEX, stranger);
	luaL_unref(this->L, LUA_REGISTRYINDEX, strangerArgument);
}

TEST_F(LuaCallbackEventTest, AnEventOnAnObjectRunsWhenTheDatasetDeliversIt)
{
	this->run("function handler(n) clicked = n end");
	tovanui::ImageBox* box = new tovanui::ImageBox("box");
	this->root->registerChild(box);
	box->registerEvent(tovanui::Event::Click, new LuaFunctionCallbackEvent(this->reference("handler"), { this->reference("7") }));
	box->registerEvent(tovanui::Event::MouseDown, new LuaCallbackEvent("pressed = %s", nullptr));
	// triggerEvent only queues the event; the handlers run in processEvents.
	EXPECT_TRUE(box->triggerEvent(tovanui::Event::Click, nullptr));
	EXPECT_TRUE(box->triggerEvent(tovanui::Event::MouseDown, nullptr));
	this->dataset->processEvents();
	EXPECT_EQ(this->global("clicked"), "7");
	EXPECT_EQ(this->global("pressed"), "box");
}

// Handlers on objects of a running scene: code runs in the scene's namespace through the
// scene, and a failure covers the game with the error screen.
class SceneHandlerTest : public GameTest
{
};

TEST_F(SceneHandlerTest, AFailingHandlerInASceneShowsTheErrorScreen)
{
	// A switch with no fade, then one frame, so the scene is active before its root is used.
	Session::switchScene("intro.hall", "", 0.0f, "");
	this->frame();
	ASSERT_NE(Session::activeScene, nullptr);
	tovanui::Object* root = Session::activeScene->getRootObject();
	ASSERT_NO_THROW(LuaInterface::execute(LuaInterface::luaState, "marker = 'scene'", "intro.hall"));
	// The handler reads marker from the scene's namespace and assigns seen there, which is why it
	// is read back as intro.hall.seen.
	root->registerEvent(tovanui::Event::Click, new LuaCallbackEvent("seen = marker .. ':' .. %s; error('handler broke')", Session::activeScene));
	ASSERT_TRUE(root->triggerEvent(tovanui::Event::Click, nullptr));
	root->getDataset()->processEvents();
	// The root object of the scene "hall" is named hall_sceneRootObject.
	EXPECT_EQ(this->global("intro.hall.seen"), "scene:hall_sceneRootObject");
	ASSERT_TRUE(this->ui->isErrorScreenShown());
	auto* body = this->uiChapter->getObject<tovanui::Label>("kelm_ui_error_bg/label");
	std::string text = body->getText();
	EXPECT_NE(text.find("handler broke"), std::string::npos) << text;
	EXPECT_NE(text.find("[c:00FF00]STACK TRACE[/c]"), std::string::npos) << text;
	// The context is the path of the scene file.
	EXPECT_NE(text.find("[c:FFFF00]Context:[/c] data/chapters/intro/scenes/hall.scene"), std::string::npos) << text;
	// Continue takes the overlay away; the scene is still there.
	tovanui::Object* resume = this->uiChapter->getObject("kelm_ui_error_bg/continue");
	// The continue button hides the overlay on the next processEvents, leaving the same scene root
	// in place.
	ASSERT_TRUE(resume->triggerEvent(tovanui::Event::Click, nullptr));
	this->uiChapter->processEvents();
	EXPECT_FALSE(this->ui->isErrorScreenShown());
	EXPECT_EQ(Session::activeScene->getRootObject(), root);
}
