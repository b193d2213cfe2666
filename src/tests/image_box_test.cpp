// The engine's image box: a button only when it has a "Click", "MouseDown" or "MouseUp"
// handler, otherwise transparent to pointer input.

#include <string>
#include <vector>

#include <tovanui/CallbackEvent.h>
#include <tovanui/EventArgs.h>
#include <tovanui/tovanuiMain.h>

#include "game_support.h"
#include "objects/KelmImageBox.h"

namespace
{
	// Handler calls in order; dispatch turns them into its result and then empties the vector.
	std::vector<std::string>& fired()
	{
		static std::vector<std::string> lines;
		return lines;
	}

	// Templated on the address of a name array, so each event type gets its own plain function
	// pointer that writes, for example, "Click:1" for key 1.
	template <const char* Type> void note(tovanui::EventArgs* args)
	{
		fired().push_back(std::string(Type) + qsprintf(":%d", (int)args->keyCode).c_str());
	}

	// Arrays with linkage, so their addresses can serve as template arguments to note.
	const char click[] = "Click";
	const char mouseDown[] = "MouseDown";
	const char mouseUp[] = "MouseUp";
	const char mouseCancel[] = "MouseCancel";

	// Takes every press and release that reaches it.
	class Probe : public tovanui::Object
	{
	public:
		Probe() : tovanui::Object("probe") { }
		// Both handlers return true, so any press or release that reaches the probe counts as
		// taken.
		bool onMouseDown(tovan::Key) override { fired().push_back("probe down"); return true; }
		bool onMouseUp(tovan::Key) override { fired().push_back("probe up"); return true; }
	};

	class ImageBoxTest : public GameTest
	{
	protected:
		void SetUp() override
		{
			GameTest::SetUp();
			fired().clear();
			this->switchTo("intro.hall");
			ASSERT_NE(Session::activeScene, nullptr);
			this->sceneRoot = Session::activeScene->getRootObject();
			Probe* probe = new Probe();
			// The probe covers the 400 × 400 area under the box. Input the box passes on shows up
			// as "probe down" or "probe up".
			probe->setRect(0.0f, 0.0f, 400.0f, 400.0f);
			Session::activeScene->attachObject(probe);
			this->box = new KelmImageBox("box");
			this->box->setRect(100.0f, 100.0f, 50.0f, 50.0f);
			Session::activeScene->attachObject(this->box);
		}

		void give(const std::vector<const char*>& handlers)
		{
			for (const char* type : handlers)
			{
				// Picks the instantiation that matches the type name; any other name falls through
				// to the MouseCancel recorder.
				tovanui::CallbackEvent::Callback callback = (std::string(type) == click ? &note<click> : std::string(type) == mouseDown ? &note<mouseDown> :
					std::string(type) == mouseUp ? &note<mouseUp> : &note<mouseCancel>);
				this->box->registerEvent(type, new tovanui::CallbackEvent(callback));
			}
		}

		// The cursor over a point of the box's own space (outside it for (-10, -10)).
		void moveTo(float x, float y)
		{
			// The cached hit in every dataset is cleared, so the next dispatch looks again at the
			// new cursor position.
			tovanui::setCursorPosition(this->box->getDerivedPoint(vekta::Vector2(x, y)));
			for (const auto& entry : tovanui::getDatasets())
			{
				entry.second->clearChildUnderCursor();
			}
		}

		std::string press() { return this->dispatch(true); }
		std::string release() { return this->dispatch(false); }

		std::string dispatch(bool down)
		{
			// The result is "taken" or "passed" followed by the handler lines fired, e.g. "taken
			// MouseDown:1", and the record is emptied for the next call.
			bool taken = (down ? this->sceneRoot->dispatchMouseDown(tovan::Key(1)) : this->sceneRoot->dispatchMouseUp(tovan::Key(1)));
			tovanui::processEvents();
			std::string text = (taken ? "taken" : "passed");
			for (const std::string& line : fired())
			{
				text += " " + line;
			}
			fired().clear();
			return text;
		}

		tovanui::Object* sceneRoot = nullptr;
		KelmImageBox* box = nullptr;
	};
}

TEST_F(ImageBoxTest, ActsAsAButtonOnlyWithClickOrPressHandlers)
{
	struct Case
	{
		const char* what;
		std::vector<const char*> handlers;
		const char* down;
		const char* up;
	};
	// The hover case also lists no handlers; its HoverStarted handler is added inside the loop.
	// Hover alone must leave the box transparent, just like no handlers.
	const Case cases[] =
	{
		{ "no handlers", { }, "taken probe down", "taken probe up" },
		{ "only a hover handler", { }, "taken probe down", "taken probe up" },
		{ "Click", { click }, "taken", "taken Click:1" },
		{ "MouseDown", { mouseDown }, "taken MouseDown:1", "taken" },
		{ "MouseUp only: the click it recognises runs nothing", { mouseUp }, "taken", "taken MouseUp:1" },
		{ "all three", { mouseDown, mouseUp, click }, "taken MouseDown:1", "taken MouseUp:1 Click:1" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// All handlers are removed at the start of each case, so none carry over from the previous
		// one.
		this->box->unregisterEvent(click);
		this->box->unregisterEvent(mouseDown);
		this->box->unregisterEvent(mouseUp);
		this->box->unregisterEvent("HoverStarted");
		if (std::string(c.what) == "only a hover handler")
		{
			this->box->registerEvent("HoverStarted", new tovanui::CallbackEvent(&note<mouseCancel>));
		}
		this->give(c.handlers);
		this->moveTo(25.0f, 25.0f);
		EXPECT_EQ(this->press(), c.down);
		EXPECT_EQ(this->release(), c.up);
	}
	EXPECT_EQ(std::string(this->box->getClassName()), "ImageBox");
}

// A cover over the whole scene, as a game's interface lays one over it: without handlers the
// pointer is not over the cover but over what lies below, so a button there is hovered and
// clicked; with a handler the cover takes the click itself.
TEST_F(ImageBoxTest, AClickPassesThroughACoverWithoutHandlersToAButtonBelow)
{
	this->give({ click });
	KelmImageBox* cover = new KelmImageBox("cover");
	cover->setRect(0.0f, 0.0f, 400.0f, 400.0f);
	Session::activeScene->attachObject(cover);
	this->moveTo(25.0f, 25.0f);
	vekta::Vector2 cursor = tovanui::getCursorPosition();

	// The cover was attached after the box, yet the hit test skips it because it has no handlers.
	EXPECT_EQ(this->sceneRoot->getChildUnderPoint(cursor), this->box);
	EXPECT_EQ(this->press(), "taken");
	EXPECT_EQ(this->release(), "taken Click:1");

	// Its own children are still found.
	tovanui::Object* badge = new tovanui::Object("badge");
	badge->setRect(120.0f, 120.0f, 10.0f, 10.0f);
	cover->addChild(badge);
	// A cover without handlers is still searched for children, so the badge at the cursor is
	// found.
	EXPECT_EQ(this->sceneRoot->getChildUnderPoint(cursor), badge);
	cover->removeChild(badge);
	delete badge;

	// With a press handler the cover takes the hit, and the box below gets neither the press nor
	// the click.
	cover->registerEvent(mouseDown, new tovanui::CallbackEvent(&note<mouseDown>));
	this->moveTo(25.0f, 25.0f);
	EXPECT_EQ(this->sceneRoot->getChildUnderPoint(cursor), cover);
	EXPECT_EQ(this->press(), "taken MouseDown:1");
	EXPECT_EQ(this->release(), "taken") << "the box below hears no click";
}

TEST_F(ImageBoxTest, PressThenMoveOffOrCancelGivesNoClick)
{
	this->give({ mouseDown, mouseUp, click, mouseCancel });
	this->moveTo(25.0f, 25.0f);
	EXPECT_EQ(this->press(), "taken MouseDown:1");
	EXPECT_TRUE(this->box->isPushed());
	// The cursor leaves the box while it is still pushed.
	this->moveTo(-10.0f, -10.0f);
	// The object below takes the release; the box above it hears a cancel.
	EXPECT_EQ(this->release(), "taken probe up MouseCancel:1") << "neither MouseUp nor Click off the box";
	EXPECT_FALSE(this->box->isPushed());

	this->moveTo(25.0f, 25.0f);
	EXPECT_EQ(this->press(), "taken MouseDown:1");
	// A cancel sent directly while pushed clears the push. The following release then fires only
	// MouseUp.
	this->box->onMouseCancel(tovan::Key(1));
	tovanui::processEvents();
	EXPECT_EQ(fired(), std::vector<std::string>({ "MouseCancel:1" }));
	fired().clear();
	EXPECT_FALSE(this->box->isPushed());
	EXPECT_EQ(this->release(), "taken MouseUp:1") << "a cancelled press completes no click";

	// Without handlers a cancel fires nothing, even with a "MouseCancel" handler.
	this->box->unregisterEvent(click);
	this->box->unregisterEvent(mouseDown);
	this->box->unregisterEvent(mouseUp);
	this->box->onMouseCancel(tovan::Key(1));
	tovanui::processEvents();
	EXPECT_TRUE(fired().empty());
}

TEST_F(ImageBoxTest, DatasetImageBoxesAreTheEnginesAndClonesKeepTheirHandlers)
{
	// The library's "ImageBox" factory is swapped for the engine's, so dataset objects of that
	// class are KelmImageBox.
	tovanui::unregisterObjectFactory("ImageBox");
	tovanui::registerObjectFactory("ImageBox", &KelmImageBox::createInstance);
	std::unique_ptr<tovanui::Object> created(tovanui::createObject("ImageBox", "made"));
	ASSERT_NE(dynamic_cast<KelmImageBox*>(created.get()), nullptr);
	EXPECT_EQ(std::string(created->getClassName()), "ImageBox");

	this->give({ click });
	// The short name is returned as "intro.hall", qualified by the chapter of the scene the box is
	// in.
	this->box->setProperty("image", "hall");
	EXPECT_EQ(std::string(this->box->getProperty("image")), "intro.hall");
	std::unique_ptr<KelmImageBox> copy(this->box->clone());
	// The clone also counts as a button, so the Click handler registered just before it is carried
	// over.
	EXPECT_TRUE(copy->hasButtonHandlers());
	EXPECT_EQ(copy->getImage(), this->box->getImage());
}
